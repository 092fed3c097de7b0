// TAR archives.
#pragma once

#include "model/file_context.h"

namespace kavelin::archive {

// Lists a TAR archive; false, with nothing written, when the first header is
// not one.
bool ListTar(model::FileContext& info);

}  // namespace kavelin::archive
