// ELF files: Unix programs, libraries, object and core files.
#pragma once

#include "model/file_context.h"

namespace kavelin::exe {

// Prints the file type and the processor of an ELF file behind the name
// column; the category stays 0.
void AnalyseElf(model::FileContext& info);

}  // namespace kavelin::exe
