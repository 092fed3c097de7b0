// lzip files: the version from the member header, the unpacked size from
// the trailers, walked backwards from the end of the file member by member.
//
//   member header, 6 bytes
//   +0   4  "LZIP"
//   +4   1  version (1)
//   +5   1  coded dictionary size
//   LZMA data, then the member trailer, 20 bytes
//   +0   4  CRC-32 of the unpacked data
//   +4   8  unpacked size
//   +12  8  member size (header, data and trailer)
//
// Anything out of place makes the size unknown (0).
#include <array>
#include <cstdint>
#include <limits>
#include <string_view>

#include "archive/archive_frame.h"
#include "archive/compressed_stream.h"
#include "archive/today_archives.h"
#include "support/bytes.h"
#include "support/file_access.h"
#include "support/text.h"
#include "texts/texts.h"

namespace kavelin::archive {

namespace {

constexpr std::string_view kConfigKey = "lzip";
constexpr std::string_view kMagic = "LZIP";
constexpr int kHeaderSize = 6;
constexpr int kVersion = 4;
constexpr int kTrailerSize = 20;
constexpr int kDataSize = 4;
constexpr int kMemberSize = 12;
constexpr int kMaxMembers = 4096;

std::int64_t UnpackedSize(support::File& file, std::int64_t fileSize) {
  std::uint64_t unpacked = 0;
  std::int64_t end = fileSize;
  for (int member = 0; member < kMaxMembers && end > 0; ++member) {
    std::array<unsigned char, kTrailerSize> trailer{};
    if (end < kHeaderSize + kTrailerSize) return 0;
    if (support::ReadAt(file, end - kTrailerSize, trailer.data(), kTrailerSize) != kTrailerSize) {
      return 0;
    }
    const std::uint64_t memberSize = support::Le64(trailer.data() + kMemberSize);
    const std::uint64_t dataSize = support::Le64(trailer.data() + kDataSize);
    if (memberSize < kHeaderSize + kTrailerSize || memberSize > static_cast<std::uint64_t>(end)) {
      return 0;
    }
    if (dataSize > (std::numeric_limits<std::uint64_t>::max() >> 2) - unpacked) return 0;
    end -= static_cast<std::int64_t>(memberSize);
    if (support::ReadStringAt(file, end, 4) != kMagic) return 0;
    unpacked += dataSize;
  }
  if (end != 0) return 0;
  return unpacked > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
             ? 0
             : static_cast<std::int64_t>(unpacked);
}

}  // namespace

bool ListLzip(model::FileContext& info) {
  std::array<unsigned char, kHeaderSize> header{};
  if (support::ReadAt(info.file, 0, header.data(), kHeaderSize) < kHeaderSize) return false;
  const std::uint8_t version = header[kVersion];
  if (version == 0 || version > 1) return false;
  support::Text kind(texts::KindLzip);
  kind += support::IntText(version);
  kind += texts::KindEnd;
  if (!ArchiveKind(info, kind)) return true;
  ListCompressedStream(info, UnpackedSize(info.file, info.entry.size), kConfigKey);
  return true;
}

}  // namespace kavelin::archive
