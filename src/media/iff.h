// IFF files: ILBM and PBM pictures, SimCity 2000 cities, other forms by name.
#pragma once

#include "model/file_context.h"

namespace kavelin::media {

// Names the form type and walks the chunks for a city's name and the
// scenario mark; with -c it lists every chunk identifier.
void AnalyseIff(model::FileContext& info);

}  // namespace kavelin::media
