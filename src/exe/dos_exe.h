// DOS programs with an "MZ" header, and everything built on that header.
#pragma once

#include <cstdint>

#include "model/file_context.h"

namespace kavelin::exe {

// Decides, in this order: a self-extracting ZIP, ARJ or LHA archive (handed
// to its lister), a packed DOS program, a new-style executable behind the
// DOS stub (handed to its analyser), or a plain DOS program with its
// minimum load size.
void AnalyseDosExe(model::FileContext& info);

// The directory of a multiple-executable file whose "W3" signature stands
// at offset: the count in the description, with -a a line per contained
// file.
void ListW3Directory(model::FileContext& info, std::int64_t offset);

}  // namespace kavelin::exe
