// SQLite 3 databases; the header of the first page, big-endian:
//
//   +0  16  "SQLite format 3" 00
//   +16  2  page size in bytes; 1 stands for 65,536
//   +28  4  size of the database in pages (valid when +92 equals +24)
//   +24  4  change counter
//   +56  4  text encoding: 1 UTF-8, 2 UTF-16le, 3 UTF-16be
//   +92  4  the change counter at which +28 was last written
#include "docs/sqlite.h"

#include <array>

#include "support/bytes.h"
#include "support/file_access.h"
#include "support/text.h"
#include "texts/texts.h"

namespace kavelin::docs {

namespace {

constexpr int kHeaderRead = 100;
constexpr int kPageSize = 16;
constexpr int kChangeCounter = 24;
constexpr int kPageCount = 28;
constexpr int kEncoding = 56;
constexpr int kValidFor = 92;
constexpr std::uint32_t kLargestPage = 65536;

}  // namespace

void AnalyseSqlite(model::FileContext& info) {
  const std::int64_t size = info.entry.size;
  std::array<unsigned char, kHeaderRead> header{};
  const bool whole = support::ReadInside(info.file, size, 0, header.data(), header.size());
  info.WriteWord(model::Category::Data);
  info.Write(texts::TodaySqlite);
  if (!whole) return;
  std::uint32_t pageSize = support::Be16(header.data() + kPageSize);
  if (pageSize == 1) pageSize = kLargestPage;
  std::int64_t pages = support::Be32(header.data() + kPageCount);
  if (pages == 0 || support::Be32(header.data() + kValidFor) != support::Be32(header.data() + kChangeCounter)) {
    pages = pageSize > 0 ? size / pageSize : 0;
  }
  if (pageSize >= 512) {
    info.Write(" ");
    info.WriteInt(pages);
    info.Write(texts::TodayPages);
    info.Write(" ");
    info.WriteInt(pageSize);
    info.Write(texts::TodayBytes);
  }
  switch (support::Be32(header.data() + kEncoding)) {
    case 1: info.Write(", UTF-8"); break;
    case 2: info.Write(", UTF-16le"); break;
    case 3: info.Write(", UTF-16be"); break;
    default: break;
  }
}

}  // namespace kavelin::docs
