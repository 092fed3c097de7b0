// Sound Blaster voice files ("Creative Voice File").
#pragma once

#include "ident/file_context.h"

namespace kavelin::media {

// Writes the version, walks the blocks for comments, repeats and damage,
// and ends with the number of samples of sound and silence.
void AnalyseVoc(ident::FileContext& info);

}  // namespace kavelin::media
