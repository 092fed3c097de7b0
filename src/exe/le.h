// Linear "LE" executables (virtual device drivers and other 32-bit programs).
#pragma once

#include <cstdint>

#include "model/file_context.h"

namespace kavelin::exe {

// Reports the LE executable whose header starts at le: the module
// description, the version strings, and with -v the format's name.
void AnalyseLe(model::FileContext& info, std::int64_t le);

}  // namespace kavelin::exe
