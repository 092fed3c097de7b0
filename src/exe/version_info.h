// The version strings of NE, LE and PE executables.
#pragma once

#include <cstdint>

#include "model/file_context.h"

namespace kavelin::exe {

// Looks for the version block's key within the window start .. start +
// length, then for the file description (else the product name) and the file
// version within 1,500 bytes behind it. The description goes to quotedText
// (behind " / " when there is one already), the file version to version.
// wide selects 16-bit keys and texts. True when the block key was found;
// false at once under -b.
bool ReadVersionInfo(model::FileContext& info, std::int64_t start, std::int64_t length,
                     bool wide);

// The windows of NE and LE files, 8-bit keys: the last 50,000 bytes, the
// first 20,000, the whole file; the first that holds a block ends the search.
void ReadVersionInfoNarrow(model::FileContext& info);

// The windows of PE files: 16-bit and 8-bit keys over the last 50,000 bytes
// and the first 20,000, then over the whole file.
void ReadVersionInfoPe(model::FileContext& info);

}  // namespace kavelin::exe
