// Microsoft cabinets.
#pragma once

#include "model/file_context.h"

namespace kavelin::archive {

// Lists the files of a cabinet (a file that begins with "MSCF"), each on a
// line of the cabinet's own layout.
void ListCabinet(model::FileContext& info);

}  // namespace kavelin::archive
