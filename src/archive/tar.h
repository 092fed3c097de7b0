// TAR archives.
#pragma once

#include "ident/file_context.h"

namespace kavelin::archive {

// Lists a TAR archive; false, with nothing written, when the first header is
// not one.
bool ListTar(ident::FileContext& info);

}  // namespace kavelin::archive
