// lrzip files (long-range zip), version 0.6:
//
//   +0   4  "LRZI"
//   +4   1  major version (0)
//   +5   1  minor version (6)
//   +6   8  unpacked size, little-endian (a salt in encrypted files)
//   +16  5  LZMA properties
//   +21  1  an MD5 sum ends the file
//   +22  1  encrypted
//   +24     the streams of blocks
#include <array>
#include <cstdint>
#include <limits>

#include "archive/archive_frame.h"
#include "archive/compressed_stream.h"
#include "archive/today_archives.h"
#include "support/bytes.h"
#include "support/file_access.h"
#include "support/text.h"
#include "texts/texts.h"

namespace kavelin::archive {

namespace {

constexpr int kHeaderSize = 24;
constexpr int kMajor = 4;
constexpr int kMinor = 5;
constexpr int kSize = 6;
constexpr int kEncrypted = 22;
constexpr std::uint8_t kMaxMinor = 15;

}  // namespace

bool ListLrzip(model::FileContext& info) {
  std::array<unsigned char, kHeaderSize> header{};
  if (!support::ReadInside(info.file, info.entry.size, 0, header.data(), header.size())) return false;
  if (header[kMajor] != 0 || header[kMinor] == 0 || header[kMinor] > kMaxMinor) return false;
  std::uint64_t unpacked = support::Le64(header.data() + kSize);
  if (header[kEncrypted] != 0 ||
      unpacked > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
    unpacked = 0;
  }
  support::Text kind(texts::KindLrzip);
  kind += support::IntText(header[kMajor]) + "." + support::IntText(header[kMinor]);
  kind += texts::KindEnd;
  if (!ArchiveKind(info, kind)) return true;
  ListOpaqueStream(info, "", static_cast<std::int64_t>(unpacked));
  return true;
}

}  // namespace kavelin::archive
