// JPEG pictures.
#pragma once

#include "model/file_context.h"

namespace kavelin::media {

// FF D8: the size, the number of components and the coding process from
// the frame header, found by walking the segments in front of it. Always
// decides; without a frame header only the name of the format shows.
void AnalyseJpeg(model::FileContext& info);

}  // namespace kavelin::media
