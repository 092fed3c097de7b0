// Unpacking a listed archive with the unpacker named in Kavelin.cfg (-x).
#pragma once

#include <string_view>

#include "ident/file_context.h"

namespace kavelin::archive {

// Unpacks the archive into a temporary directory and examines what comes
// out. Does nothing unless -x is in force. The file may be closed and
// reopened: callers must not rely on its position afterwards.
void ExtractArchive(ident::FileContext& info, std::string_view configKey);

}  // namespace kavelin::archive
