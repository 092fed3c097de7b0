// Windows icons and cursors, and Windows program information files (PIF).
#pragma once

#include "model/file_context.h"

namespace kavelin::media {

// For files whose first byte is 0: tries an icon or cursor, then the PIF of
// Windows 3.x, then that of Windows 95. True when one of them was written.
bool AnalyseIconPif(model::FileContext& info);

}  // namespace kavelin::media
