// ELF files: Unix programs, libraries, object and core files.
#pragma once

#include "model/file_context.h"

namespace kavelin::exe {

// Writes the category word, the file type and the processor of an ELF file
// behind the name column; the report's category field stays unset.
void AnalyseElf(model::FileContext& info);

}  // namespace kavelin::exe
