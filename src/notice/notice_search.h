// The copyright notice search.
#pragma once

#include "model/file_context.h"

namespace kavelin::notice {

// Bytes the backward scan counts as text: 20h to 7Ah except "$".
bool IsNoticeTextByte(unsigned char c);

// Moves position back over text bytes, examining at most count bytes from
// the byte at position itself. Stops on the first byte that is not text;
// when all count bytes were text, position becomes -1 ("none").
void BackToDelimiter(const unsigned char* block, int& position, int count);

// Searches the first 300,000 bytes for "opyright" and cuts out the notice
// with the text before it; stores it in quotedText. True when found.
bool NoticeSearch(model::FileContext& info);

// A notice-like text at the very start of the file (first 90 bytes); stored
// in quotedText. True when found.
bool HeaderNotice(model::FileContext& info);

}  // namespace kavelin::notice
