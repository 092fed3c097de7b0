// AIFF and AIFC sound, IFF forms.
#pragma once

#include "model/file_context.h"

namespace kavelin::media {

// Behind the heading of an IFF file of form "AIFF" or "AIFC": sample rate,
// bits, channels, the compression of an AIFC file and the play time.
void WriteAiffDetails(model::FileContext& info, bool compressed);

// The value of an 80-bit IEEE extended number (big-endian), as AIFF stores
// its sample rate; 0 for one that is not finite or out of range.
double ExtendedValue(const unsigned char* bytes);

}  // namespace kavelin::media
