// ARJ archives, plain and inside self-extracting DOS programs.
#pragma once

#include <cstdint>

#include "model/file_context.h"

namespace kavelin::archive {

// Lists the ARJ archive whose main header (60 EA) stands at base: 0 for a
// plain archive, the position inside the program for a self-extractor
// (which adds " SFX -" to the kind text). Always reports the file as ARJ;
// a damaged member chain only ends the walk early (a first member header
// that is damaged gives 0 members).
void ListArj(model::FileContext& info, std::int64_t base);

}  // namespace kavelin::archive
