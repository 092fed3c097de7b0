// The display form of texts taken from files.
#pragma once

#include <string_view>

#include "support/text.h"

namespace kavelin::notice {

using support::Text;

// Keeps printable bytes (Latin-1 umlauts become code page 850), drops the
// notice words, removes the blank after ". ; , )" and around "-", trims, and
// shortens runs. Only the first 255 characters of the text count. A maximum
// length below 1 or above 255 means 255.
Text TidyText(std::string_view text, int maxLength);

// A text taken from a file, made fit for the result line (at most
// maxLength characters, control bytes gone).
Text ShownText(std::string_view raw, int maxLength);

// Replaces the first occurrence of oldText by newText, searching from the
// start each time, until oldText no longer occurs.
void ReplaceAll(std::string_view oldText, std::string_view newText, Text& text);

// The part before the first c; without c, the first 254 characters.
Text TextBeforeChar(char c, std::string_view text);

}  // namespace kavelin::notice
