// Apple icon files.
#pragma once

#include "ident/file_context.h"

namespace kavelin::media {

// "icns" with the file's size behind it: the number of icons and the
// largest size. Always decides.
void AnalyseIcns(ident::FileContext& info);

}  // namespace kavelin::media
