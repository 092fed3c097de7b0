// Windows "PE" executables and libraries.
#pragma once

#include <cstdint>

#include "model/file_context.h"

namespace kavelin::exe {

// Reports the PE image whose signature stands at pe: subsystem, processor,
// a description (the description entry, the text at the start of ".rdata",
// or else the version strings), and with -v the required versions.
void AnalysePe(model::FileContext& info, std::int64_t pe);

}  // namespace kavelin::exe
