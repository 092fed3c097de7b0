// PNG and APNG pictures.
#pragma once

#include "model/file_context.h"

namespace kavelin::media {

// 89 "PNG" 0D 0A 1A 0A with "IHDR" at 12: size, bits per pixel, interlace,
// and the frames of an animated PNG. Always decides.
void AnalysePng(model::FileContext& info);

}  // namespace kavelin::media
