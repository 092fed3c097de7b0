// The ordered table of signatures that decides each file's outcome.
#pragma once

#include "ident/examine_file.h"
#include "model/file_context.h"

namespace kavelin::ident {

// Runs the rows in order on the header; the first that holds decides.
void RunSignatureTable(FileContext& info, const HeaderBuffer& header);

}  // namespace kavelin::ident
