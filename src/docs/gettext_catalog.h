// Message catalogues of GNU gettext.
#pragma once

#include "model/file_context.h"

namespace kavelin::docs {

// DE 12 04 95 (little-endian) or 95 04 12 DE (big-endian) with tables that
// lie inside the file: the number of messages and the language of the
// header entry. Declines anything else.
bool AnalyseGettextCatalog(model::FileContext& info);

}  // namespace kavelin::docs
