// MP4, QuickTime, M4A and 3GP files.
#pragma once

#include "model/file_context.h"

namespace kavelin::media {

// Files of the ISO base media format: the major brand, the play time of
// the movie header, the picture size of the first video track and the
// codecs of the first video and sound tracks. Declines a file without
// "ftyp" in which no movie box ("moov") is found.
bool AnalyseMp4(model::FileContext& info);

}  // namespace kavelin::media
