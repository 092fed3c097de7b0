// The display form of texts taken from files.
#pragma once

#include <string_view>

#include "support/text.h"

namespace kavelin::notice {

using support::Text;

// The longest text TidyText gives back; as its maximum length, the text is
// tidied but not shortened further.
constexpr int kMaxTidyLength = static_cast<int>(support::kMaxText);

// Keeps printable bytes (Latin-1 umlauts become code page 850), drops the
// notice words, removes the blank after ". ; , )" and around "-", trims, and
// shortens runs. Only the first kMaxTidyLength characters of the text count.
// A maximum length below 1 or above kMaxTidyLength means kMaxTidyLength.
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
