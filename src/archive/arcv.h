// ARCV archives.
#pragma once

#include "ident/file_context.h"

namespace kavelin::archive {

// Reports a file that begins with "ARCV": one member with its two sizes.
void ListArcv(ident::FileContext& info);

}  // namespace kavelin::archive
