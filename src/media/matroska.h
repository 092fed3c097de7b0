// Matroska and WebM files.
#pragma once

#include "model/file_context.h"

namespace kavelin::media {

// 1A 45 DF A3: the document type of the EBML header ("matroska" or
// "webm"), the picture size of the first video track, the codecs of the
// tracks and the play time. Declines other document types.
bool AnalyseMatroska(model::FileContext& info);

}  // namespace kavelin::media
