// LHA (LHarc) archives, plain and inside self-extracting DOS programs.
#pragma once

#include <cstdint>

#include "model/file_context.h"

namespace kavelin::archive {

// Lists the LHA archive whose first member header starts at base: 0 for a
// plain archive, the position two bytes before the "-lh" method text inside
// a self-extractor (which adds ",SFX" to the kind text). False, with
// nothing printed, when no "-lh" method text stands at base + 2: a
// self-extractor then counts as damaged.
bool ListLha(model::FileContext& info, std::int64_t base);

}  // namespace kavelin::archive
