// Windows clipboard files (50 C3).
#pragma once

#include "ident/file_context.h"

namespace kavelin::docs {

// Sets the clipboard result with the formats the file holds.
void AnalyseClipboard(ident::FileContext& info);

}  // namespace kavelin::docs
