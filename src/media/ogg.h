// Ogg streams: Vorbis, Opus, FLAC, Speex and Theora.
#pragma once

#include "model/file_context.h"

namespace kavelin::media {

// "OggS" with a first page that begins a stream: the codecs of the
// streams, the sound format or picture size, and the play time from the
// last page of the first stream. Always decides.
void AnalyseOgg(model::FileContext& info);

}  // namespace kavelin::media
