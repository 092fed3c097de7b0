// InstallShield archives of the two early variants.
#pragma once

#include "model/file_context.h"

namespace kavelin::archive {

// Lists the members of a file that begins with 65h 5Dh (version 2).
void ListInstallShield2(model::FileContext& info);
// Lists the members of a file that begins with 13h 5Dh 65h 8Ch (version 3).
void ListInstallShield3(model::FileContext& info);

}  // namespace kavelin::archive
