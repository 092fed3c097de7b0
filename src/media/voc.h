// Sound Blaster voice files ("Creative Voice File").
#pragma once

#include "model/file_context.h"

namespace kavelin::media {

// Writes the version, walks the blocks for comments, repeats and damage,
// and ends with the number of samples of sound and silence.
void AnalyseVoc(model::FileContext& info);

}  // namespace kavelin::media
