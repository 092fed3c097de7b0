// HEIF pictures: HEIC and AVIF.
#pragma once

#include "model/file_context.h"

namespace kavelin::media {

// A file of the ISO base media format whose brands name a HEIF picture
// (HEVC or AV1 coded): the picture size. Declines other brands.
bool AnalyseHeif(model::FileContext& info);

}  // namespace kavelin::media
