// Targa pictures.
#pragma once

#include "model/file_context.h"

namespace kavelin::media {

// True when the header passes the checks (a weak signature: the table asks
// late) and the pixel depth, width and height were written.
bool AnalyseTga(model::FileContext& info);

}  // namespace kavelin::media
