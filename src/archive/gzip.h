// GZip files, and the older compress format, which is named only.
#pragma once

#include <cstdint>

#include "model/file_context.h"

namespace kavelin::archive {

// Reports the GZip stream of length bytes that starts at start (0 and the
// file size for a GZip file) as an archive of one member: packed size the
// whole length, unpacked size from the trailer. A compress-format file
// (1F 9D) is named as " - GZip - (alt) " and nothing more, also without -b;
// any other start prints nothing.
void ListGzip(model::FileContext& info, std::int64_t start, std::int64_t length);

}  // namespace kavelin::archive
