// PGP 2.x packet files: key rings, signatures, encrypted messages.
#pragma once

#include "model/file_context.h"

namespace kavelin::docs {

// Walks the packet chain from the start of the file; true (and the data
// result set) when at least two sound packets or one compressed packet
// lead it. With -c lists the packets it walks.
bool AnalysePgp(model::FileContext& info);

}  // namespace kavelin::docs
