// xz streams: the check type from the stream header, the unpacked size from
// the index at the end of each stream.
//
//   stream header, 12 bytes
//   +0   6  FD "7zXZ" 00
//   +6   1  00
//   +7   1  check type: 0 none, 1 CRC32, 4 CRC64, 10 SHA-256
//   +8   4  CRC-32 of the 2 bytes at +6
//   blocks ..., then the index:
//        1  00 (index indicator)
//        n  number of records (multibyte integer)
//        per record: unpadded size, uncompressed size (multibyte integers)
//        padding to a multiple of 4, CRC-32
//   stream footer, 12 bytes
//   +0   4  CRC-32 of the 6 bytes at +4
//   +4   4  backward size: index size / 4 - 1
//   +8   2  stream flags (as in the header)
//   +10  2  "YZ"
//   streams may follow one another, with zero padding (multiples of 4)
//   between them and at the end.
//
// The walk goes from the last footer backwards through the streams and
// never touches a block. Anything out of place makes the size unknown (0).
#include <array>
#include <cstdint>
#include <limits>
#include <string_view>

#include "archive/archive_frame.h"
#include "archive/compressed_stream.h"
#include "archive/today_archives.h"
#include "support/bytes.h"
#include "support/crc32.h"
#include "support/file_access.h"
#include "support/text.h"
#include "texts/texts.h"

namespace kavelin::archive {

namespace {

constexpr std::string_view kConfigKey = "xz";
constexpr int kStreamHeaderSize = 12;
constexpr int kFlagsOffset = 6;
constexpr int kCheckType = 7;
constexpr int kHeaderCrc = 8;
constexpr int kFlagsSize = 2;
constexpr int kFooterSize = 12;
constexpr int kBackwardSize = 4;
constexpr int kFooterMagic = 10;
constexpr std::uint8_t kCheckMax = 15;
// Bounds of the backward walk.
constexpr int kMaxStreams = 64;
constexpr std::int64_t kMaxPadding = 65536;
constexpr std::int64_t kMaxIndexRecords = 1 << 20;
constexpr int kMaxIntegerBytes = 9;

std::string_view CheckName(std::uint8_t check) {
  switch (check) {
    case 0: return texts::XzNoCheck;
    case 1: return "CRC32";
    case 4: return "CRC64";
    case 10: return "SHA-256";
    default: return texts::XzUnknownCheck;
  }
}

// Reads a multibyte integer at position and moves past it; false when it
// runs past the limit or over its 9 bytes.
bool ReadInteger(support::File& file, std::int64_t& position, std::int64_t limit,
                 std::uint64_t& value) {
  value = 0;
  for (int i = 0; i < kMaxIntegerBytes && position < limit; ++i) {
    const std::uint8_t byte = support::ReadByteAt(file, position++);
    value |= std::uint64_t{byte & 0x7Fu} << (7 * i);
    if ((byte & 0x80) == 0) return true;
  }
  return false;
}

// The stream whose footer ends at end: adds its unpacked size and gives the
// position where the stream begins; false when its index does not hold.
bool WalkStream(support::File& file, std::int64_t end, std::uint64_t& unpacked,
                std::int64_t& streamStart) {
  std::array<unsigned char, kFooterSize> footer{};
  const std::int64_t footerStart = end - kFooterSize;
  if (footerStart < kStreamHeaderSize) return false;
  if (support::ReadAt(file, footerStart, footer.data(), kFooterSize) != kFooterSize) return false;
  if (footer[kFooterMagic] != 'Y' || footer[kFooterMagic + 1] != 'Z') return false;
  const std::int64_t indexSize = (std::int64_t{support::Le32(footer.data() + kBackwardSize)} + 1) * 4;
  const std::int64_t indexStart = footerStart - indexSize;
  if (indexStart < kStreamHeaderSize) return false;
  std::int64_t position = indexStart;
  if (support::ReadByteAt(file, position++) != 0) return false;
  std::uint64_t records = 0;
  if (!ReadInteger(file, position, footerStart, records) || records > kMaxIndexRecords) return false;
  std::uint64_t blocksSize = 0;
  for (std::uint64_t r = 0; r < records; ++r) {
    std::uint64_t unpadded = 0;
    std::uint64_t size = 0;
    if (!ReadInteger(file, position, footerStart, unpadded)) return false;
    if (!ReadInteger(file, position, footerStart, size)) return false;
    // Sizes beyond the file's own cannot be true; they also keep the sums
    // far from overflowing.
    if (unpadded > static_cast<std::uint64_t>(indexStart)) return false;
    if (size > (std::numeric_limits<std::uint64_t>::max() >> 2) - unpacked) return false;
    blocksSize += (unpadded + 3) & ~std::uint64_t{3};
    unpacked += size;
    if (blocksSize > static_cast<std::uint64_t>(indexStart)) return false;
  }
  streamStart = indexStart - static_cast<std::int64_t>(blocksSize) - kStreamHeaderSize;
  if (streamStart < 0) return false;
  return support::ReadLongAt(file, streamStart) == 0x587A37FDu;  // FD "7zX"
}

// The unpacked size of all streams, or 0 when it cannot be told.
std::int64_t UnpackedSize(support::File& file, std::int64_t fileSize) {
  std::uint64_t unpacked = 0;
  std::int64_t end = fileSize;
  for (int stream = 0; stream < kMaxStreams && end > 0; ++stream) {
    // Zero padding after a stream comes in groups of four bytes.
    std::int64_t padding = 0;
    while (end >= 4 && padding < kMaxPadding && support::ReadLongAt(file, end - 4) == 0) {
      end -= 4;
      padding += 4;
    }
    std::int64_t start = 0;
    if (!WalkStream(file, end, unpacked, start)) return 0;
    if (start >= end) return 0;
    end = start;
  }
  if (end != 0) return 0;
  return unpacked > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
             ? 0
             : static_cast<std::int64_t>(unpacked);
}

}  // namespace

bool ListXz(model::FileContext& info) {
  std::array<unsigned char, kStreamHeaderSize> header{};
  if (support::ReadAt(info.file, 0, header.data(), kStreamHeaderSize) < kStreamHeaderSize) {
    return false;
  }
  if (header[kFlagsOffset] != 0 || header[kCheckType] > kCheckMax ||
      support::Crc32(header.data() + kFlagsOffset, kFlagsSize) !=
          support::Le32(header.data() + kHeaderCrc)) {
    return false;
  }
  support::Text kind(texts::KindXz);
  kind += CheckName(header[kCheckType]);
  kind += texts::KindEnd;
  if (!ArchiveKind(info, kind)) return true;
  ListCompressedStream(info, UnpackedSize(info.file, info.entry.size), kConfigKey);
  return true;
}

}  // namespace kavelin::archive
