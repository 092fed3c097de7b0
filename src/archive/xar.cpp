// xar archives (the packages of macOS, and Safari extensions), big-endian:
//
//   +0   4  "xar!"
//   +4   2  size of this header (28, or more with a checksum name)
//   +6   2  version (1)
//   +8   8  packed size of the table of contents (zlib)
//   +16  8  unpacked size of the table of contents (XML)
//   +24  4  checksum: 0 none, 1 SHA-1, 2 MD5, 3 named after the header
//   the table of contents, then the heap with the members' data
#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

#include "archive/archive_frame.h"
#include "archive/today_archives.h"
#include "support/bytes.h"
#include "support/file_access.h"
#include "support/text.h"
#include "texts/texts.h"

namespace kavelin::archive {

namespace {

constexpr int kHeaderSize = 28;
constexpr int kHeaderLength = 4;
constexpr int kVersion = 6;
constexpr int kTocPacked = 8;
constexpr int kTocUnpacked = 16;
constexpr std::uint16_t kMaxHeaderLength = 4096;

}  // namespace

bool ListXar(model::FileContext& info) {
  const std::int64_t size = info.entry.size;
  std::array<unsigned char, kHeaderSize> header{};
  if (!support::ReadInside(info.file, size, 0, header.data(), header.size())) return false;
  const std::uint16_t headerLength = support::Be16(header.data() + kHeaderLength);
  const std::uint64_t tocPacked = support::Be64(header.data() + kTocPacked);
  if (headerLength < kHeaderSize || headerLength > kMaxHeaderLength ||
      tocPacked > static_cast<std::uint64_t>(size - headerLength)) {
    return false;
  }
  support::Text kind(texts::KindXar);
  kind += support::IntText(support::Be16(header.data() + kVersion));
  if (!ArchiveKind(info, kind)) return true;
  info.Write(texts::KindXarToc);
  const std::uint64_t toc = support::Be64(header.data() + kTocUnpacked);
  info.WriteInt(static_cast<std::int64_t>(
      std::min<std::uint64_t>(toc, std::numeric_limits<std::int64_t>::max())));
  info.Write(texts::TodayBytes);
  return true;
}

}  // namespace kavelin::archive
