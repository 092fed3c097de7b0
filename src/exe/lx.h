// Linear "LX" executables: 32-bit OS/2 programs, libraries and drivers.
#pragma once

#include <cstdint>

#include "model/file_context.h"

namespace kavelin::exe {

// Reports the LX executable whose header starts at lx (0 for a file that
// begins with "LX"): target system, processor, module kind and the module
// description, or a copyright notice when there is none.
void AnalyseLx(model::FileContext& info, std::int64_t lx);

}  // namespace kavelin::exe
