// Sun/NeXT sound (.au, .snd).
#pragma once

#include "model/file_context.h"

namespace kavelin::media {

// ".snd" and a header whose fields hold: the encoding, the sample rate,
// the channels and the play time (added to the file's totals). Declines
// a header out of bounds.
bool AnalyseSunAudio(model::FileContext& info);

}  // namespace kavelin::media
