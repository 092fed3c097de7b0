// Targa pictures.
#pragma once

#include "ident/file_context.h"

namespace kavelin::media {

// True when the header passes the checks (a weak signature: the table asks
// late) and the pixel depth, width and height were written.
bool AnalyseTga(ident::FileContext& info);

}  // namespace kavelin::media
