// Excel sheets of BIFF 2 to 4 (first byte 09).
#pragma once

#include "model/file_context.h"

namespace kavelin::docs {

// Prints the Excel version and the kind of document; false (nothing
// printed) when the first record is no BOF record of those versions.
bool AnalyseExcel(model::FileContext& info);

}  // namespace kavelin::docs
