// BMP and DIB bitmaps, also those stored inside help files.
#pragma once

#include <cstdint>

#include "model/file_context.h"

namespace kavelin::media {

// Describes the bitmap whose file header starts at base: bits per pixel,
// width, height and compression. Always true: "BM" is enough, and a
// bits-per-pixel field out of range leaves only the heading.
bool AnalyseBmp(model::FileContext& info, std::int64_t base);

}  // namespace kavelin::media
