// Windows clipboard files (50 C3).
#pragma once

#include "model/file_context.h"

namespace kavelin::docs {

// Sets the clipboard result with the formats the file holds.
void AnalyseClipboard(model::FileContext& info);

}  // namespace kavelin::docs
