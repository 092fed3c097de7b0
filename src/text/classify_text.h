// Text files: whether a file that no signature claimed is text, and if so
// which kind of text, in which language, with which line ends.
#pragma once

#include <string_view>

#include "model/file_context.h"
#include "support/text.h"

namespace kavelin::text {

using support::Text;

// Size of the blocks the classifier looks at.
constexpr int kBlockSize = 600;

// True when the file is Wordstar or text: the category, the description
// and perhaps a quoted text (title, mail headers or a preview) are set.
// False when it is no text; nothing is set then.
bool ClassifyText(model::FileContext& info);

// A text that begins with "[" and is a JSON array or TOML, which the older
// table would take for an INI file: classified as ClassifyText does. False
// (nothing set) for any other file.
bool ClassifyJsonOrToml(model::FileContext& info);

// The tidied bytes between the first start marker in the block and the
// first end marker after it (at most 255); empty when either is missing.
Text TextBetween(const unsigned char* block, int length, std::string_view startMarker,
                 std::string_view endMarker);

}  // namespace kavelin::text
