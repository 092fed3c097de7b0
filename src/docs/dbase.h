// dBase tables (first byte 02, 03, 83h, 8Bh or F5h).
#pragma once

#include "model/file_context.h"

namespace kavelin::docs {

// Prints the record count, the record length and the date of the last
// change; false (nothing printed) when the header is not plausible.
bool AnalyseDbase(model::FileContext& info);

}  // namespace kavelin::docs
