// Listers of today's archives and compressed streams. Each is called by the
// signature table once the fixed bytes of its format stand in the header;
// it checks the structure behind them and declines (false, nothing
// printed) when that does not hold, so the table goes on.
//
// Archives list their members through libarchive (libarchive_members.h);
// compressed streams count as one member whose size their own header or
// trailer gives, and with -a show the tar or cpio archive they hold.
#pragma once

#include "ident/file_context.h"

namespace kavelin::archive {

bool ListSevenZip(ident::FileContext& info);
bool ListXz(ident::FileContext& info);
bool ListBzip2(ident::FileContext& info);
bool ListZstd(ident::FileContext& info);
bool ListLz4(ident::FileContext& info);
bool ListLzip(ident::FileContext& info);
bool ListRar(ident::FileContext& info);
bool ListCpio(ident::FileContext& info);
bool ListIso9660(ident::FileContext& info);
bool ListSquashfs(ident::FileContext& info);
bool ListRpm(ident::FileContext& info);

}  // namespace kavelin::archive
