// TIFF pictures in Motorola byte order.
#pragma once

#include "model/file_context.h"

namespace kavelin::media {

// "MM" 00 2A: size and bits per pixel from the first directory. Declines
// when the directory does not lie inside the file.
bool AnalyseTiffMotorola(model::FileContext& info);

}  // namespace kavelin::media
