// Relocatable object modules in the Intel object module format (OMF).
#pragma once

#include "model/file_context.h"

namespace kavelin::exe {

// Writes the category word and the module name, and with -v the comment
// records at the start of the file, when the first record is a sound module
// header; false (nothing written) otherwise.
bool AnalyseOmf(model::FileContext& info);

}  // namespace kavelin::exe
