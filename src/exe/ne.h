// Segmented "NE" executables: 16-bit OS/2 and Windows programs, libraries
// and drivers.
#pragma once

#include <cstdint>

#include "model/file_context.h"

namespace kavelin::exe {

// Reports the NE executable whose header starts at ne: target system,
// flags, program kind, module description, the version resource and the
// version strings; with -m the module name and the imported modules.
void AnalyseNe(model::FileContext& info, std::int64_t ne);

}  // namespace kavelin::exe
