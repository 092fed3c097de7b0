// Time zone information files.
#pragma once

#include "model/file_context.h"

namespace kavelin::docs {

// "TZif", the version and 15 zero bytes: version, number of transitions
// and the rule for times after the last one. Always decides.
void AnalyseTzif(model::FileContext& info);

}  // namespace kavelin::docs
