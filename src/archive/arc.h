// ARC archives (SEA's ARC and its descendants).
#pragma once

#include "model/file_context.h"

namespace kavelin::archive {

// Lists the ARC archive at the start of the file. False, with nothing
// printed, when the first header's method is not 8 (crunched) or 9
// (squashed): the file is then not taken for ARC.
bool ListArc(model::FileContext& info);

}  // namespace kavelin::archive
