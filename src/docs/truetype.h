// TrueType fonts (00 01 00 00).
#pragma once

#include "model/file_context.h"

namespace kavelin::docs {

// Sets the font result with its full name and version from the name
// table; false when the font has no name table.
bool AnalyseTrueType(model::FileContext& info);

}  // namespace kavelin::docs
