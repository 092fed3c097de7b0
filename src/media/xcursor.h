// X11 cursor files.
#pragma once

#include "model/file_context.h"

namespace kavelin::media {

// "Xcur" with a 16-byte header: the nominal sizes and the number of
// pictures. Always decides.
void AnalyseXcursor(model::FileContext& info);

}  // namespace kavelin::media
