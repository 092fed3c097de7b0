// WebP pictures, a RIFF form.
#pragma once

#include "model/file_context.h"

namespace kavelin::media {

// Behind the heading of a RIFF file of form "WEBP": the picture size and
// whether it is lossy, lossless or animated (with its frames).
void WriteWebpDetails(model::FileContext& info);

}  // namespace kavelin::media
