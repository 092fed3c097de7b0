// The frame shared by the compressed streams (xz, bzip2, zstd, lz4, lzip).
#pragma once

#include <cstdint>
#include <string_view>

#include "model/file_context.h"

namespace kavelin::archive {

// After the kind text: the stream is one member, packed the whole file,
// unpacked as the stream's own header or trailer says (0 when it does not
// say). Without -a that is all: what the stream holds is never unpacked for
// the totals. With -a a tar or cpio archive inside is listed member by
// member through libarchive (bounded); any other content is the one member,
// without a name, as a GZip file without a stored name shows it.
void ListCompressedStream(model::FileContext& info, std::int64_t unpacked,
                          std::string_view configKey);

// A stream that is not looked into (lzop, lrzip, lzma): one member, named
// as the stream stores it (or without a name), packed the whole file,
// unpacked as its header or blocks say (0 when they do not say).
void ListOpaqueStream(model::FileContext& info, std::string_view name, std::int64_t unpacked);

}  // namespace kavelin::archive
