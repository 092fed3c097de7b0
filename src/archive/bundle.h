// OS/2 bundles: the packed files of OS/2 installation disks.
#pragma once

#include "model/file_context.h"

namespace kavelin::archive {

// Lists the members of a file that begins with A5h 96h.
void ListBundle(model::FileContext& info);

}  // namespace kavelin::archive
