// PCX pictures (Paintbrush).
#pragma once

#include "model/file_context.h"

namespace kavelin::media {

// Writes the version, bits per pixel, the maximum coordinates, planes,
// bytes per line, the manufacturer byte and whether the picture is
// run-length encoded.
void AnalysePcx(model::FileContext& info);

}  // namespace kavelin::media
