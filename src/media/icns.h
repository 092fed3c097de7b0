// Apple icon files.
#pragma once

#include "model/file_context.h"

namespace kavelin::media {

// "icns" with the file's size behind it: the number of icons and the
// largest size. Always decides.
void AnalyseIcns(model::FileContext& info);

}  // namespace kavelin::media
