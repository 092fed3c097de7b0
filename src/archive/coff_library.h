// COFF object libraries (the ar format).
#pragma once

#include <cstdint>

#include "model/file_context.h"

namespace kavelin::archive {

// Lists the members of a library whose first member header is at start
// (8, behind the "!<arch>" line). Libraries are not unpacked.
void ListCoffLibrary(model::FileContext& info, std::int64_t start);

}  // namespace kavelin::archive
