// RIFF containers: WAVE sound, AVI video, animated cursors and other forms.
#pragma once

#include "model/file_context.h"

namespace kavelin::media {

// Names the form type and walks the chunks, writing what it knows of them.
// littleEndian is set for "RIFF" and clear for "RIFX"; it only chooses the
// heading of an unknown form (sizes are read little-endian in both).
// The play time of WAVE sound is added to the file's totals.
void AnalyseRiff(model::FileContext& info, bool littleEndian);

}  // namespace kavelin::media
