// ZOO archives.
#pragma once

#include "model/file_context.h"

namespace kavelin::archive {

// Lists a ZOO archive. False, with nothing printed, when the ZOO tag is not
// among the first 100 bytes.
bool ListZoo(model::FileContext& info);

}  // namespace kavelin::archive
