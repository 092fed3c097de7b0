// Listers of today's archives and compressed streams. Each is called by the
// signature table once the fixed bytes of its format stand in the header;
// it checks the structure behind them and declines (false, nothing
// printed) when that does not hold, so the table goes on.
//
// Archives list their members through libarchive (libarchive_members.h);
// compressed streams count as one member whose size their own header or
// trailer gives, and with -a show the tar or cpio archive they hold.
#pragma once

#include "model/file_context.h"

namespace kavelin::archive {

bool ListSevenZip(model::FileContext& info);
bool ListXz(model::FileContext& info);
bool ListBzip2(model::FileContext& info);
bool ListZstd(model::FileContext& info);
bool ListLz4(model::FileContext& info);
bool ListLzip(model::FileContext& info);
bool ListRar(model::FileContext& info);
bool ListCpio(model::FileContext& info);
bool ListIso9660(model::FileContext& info);
bool ListSquashfs(model::FileContext& info);
bool ListRpm(model::FileContext& info);
// Streams of packers that libarchive does not unpack here: the stored name
// and the unpacked size where the stream tells them.
bool ListLzop(model::FileContext& info);
bool ListLrzip(model::FileContext& info);
bool ListLzmaAlone(model::FileContext& info);
// xar archives: the format version and the size of the table of contents.
bool ListXar(model::FileContext& info);
// Disk images that are reported, not listed: Apple partition maps with
// their partitions, ext2/3/4 file systems with their type, label and size.
bool AnalyseApplePartitionMap(model::FileContext& info);
bool MayBeExtImage(const model::FileContext& info, const unsigned char* header);
bool AnalyseExtImage(model::FileContext& info);

}  // namespace kavelin::archive
