// Raw portable anymaps of netpbm: bitmaps, graymaps and pixmaps.
#pragma once

#include "model/file_context.h"

namespace kavelin::media {

// "P4", "P5" or "P6" and a header (width, height, largest value) whose
// picture fits in the file: the picture size and depth. Declines
// anything else.
bool AnalysePnm(model::FileContext& info);

}  // namespace kavelin::media
