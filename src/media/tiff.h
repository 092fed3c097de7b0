// TIFF pictures in either byte order.
#pragma once

#include "model/file_context.h"

namespace kavelin::media {

// "MM" 00 2A: size and bits per pixel from the first directory. Declines
// when the directory does not lie inside the file.
bool AnalyseTiffMotorola(model::FileContext& info);

// "II" 2A 00: the same, in Intel byte order.
bool AnalyseTiffIntel(model::FileContext& info);

}  // namespace kavelin::media
