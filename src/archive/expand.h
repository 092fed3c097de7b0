// Files packed by the Microsoft expand programs (SZDD, the older SZ form and
// KWAJ).
#pragma once

#include "model/file_context.h"

namespace kavelin::archive {

// Reports a file that begins with "SZ" or "KWAJ". An "SZ" file of neither
// known form gets only a hexadecimal dump of its first bytes.
void ListExpandFile(model::FileContext& info);

}  // namespace kavelin::archive
