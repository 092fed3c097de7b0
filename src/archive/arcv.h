// ARCV archives.
#pragma once

#include "model/file_context.h"

namespace kavelin::archive {

// Reports a file that begins with "ARCV": one member with its two sizes.
void ListArcv(model::FileContext& info);

}  // namespace kavelin::archive
