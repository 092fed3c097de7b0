// TAR archives: a 512-byte header block per member, followed by its data in
// whole blocks; zero blocks close the archive. The first 161 bytes of each
// header are read:
//
//      0  100  member name, zero-terminated when shorter
//     96    4  zero in the first header (the name ends before them)
//    100    8  mode, octal digits (7 read, blanks allowed)
//    108    8  owner (not used)
//    116    8  group (not used)
//    124   12  size, octal digits (11 read, blanks allowed; the 12th byte
//              ends the field); or, from GNU tar for members of 8 GiB and
//              more, a binary number: bit 7 of the first byte set, the rest
//              big-endian
//    136   12  modification time (not used)
//    148    8  checksum (not used)
//    156    1  type (not used)
//    157  100  link name (not used)
//    257    6  "ustar" in POSIX and GNU archives (not used)
//
// The closing zero blocks have no valid size field; that ends the walk.
// Headers that only serve the next member (GNU long names, pax extended
// headers) are listed like members.
#include "archive/tar.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "archive/archive_frame.h"
#include "support/bytes.h"
#include "support/error_text.h"
#include "support/file_access.h"
#include "support/text.h"

namespace kavelin::archive {

namespace {

constexpr int kBlock = 512;
constexpr int kHeaderRead = 161;
constexpr int kNameEnd = 96;
constexpr int kMode = 100;
constexpr int kModeDigits = 7;
constexpr int kSize = 124;
constexpr int kSizeDigits = 11;
constexpr int kSizeFieldWidth = 12;
// The name is at most 100 characters: positions 0 to 99.
constexpr int kNameLastPosition = 99;

constexpr unsigned char kBinaryMark = 0x80;
constexpr unsigned char kBinaryNegative = 0x40;

// The size field, or -1 when it holds no valid number.
std::int64_t MemberSize(const unsigned char* header) {
  const unsigned char* field = header + kSize;
  if ((field[0] & kBinaryMark) == 0) {
    return support::OctalValue(reinterpret_cast<const char*>(field), kSizeDigits);
  }
  if ((field[0] & kBinaryNegative) != 0) return -1;
  std::int64_t value = field[0] & (kBinaryNegative - 1);
  for (int i = 1; i < kSizeFieldWidth; ++i) {
    if (value > (std::numeric_limits<std::int64_t>::max() >> 8)) return -1;
    value = (value << 8) | field[i];
  }
  return value;
}

bool IsFirstHeader(const unsigned char* header) {
  return support::Le32(header + kNameEnd) == 0 &&
         support::OctalValue(reinterpret_cast<const char*>(header + kMode), kModeDigits) >= 0 &&
         MemberSize(header) >= 0;
}

// Header and data rounded up to whole blocks.
std::int64_t Span(std::int64_t size) {
  return kBlock + (size + kBlock - 1) / kBlock * kBlock;
}

}  // namespace

bool ListTar(model::FileContext& info) {
  // The name scan may look at every second byte up to twice its length (a
  // name of 16-bit characters): the buffer holds a whole block.
  unsigned char header[kBlock] = {};
  const int got = support::ReadAt(info.file, 0, header, kHeaderRead);
  const bool readFailed = info.NoteIoError("") != 0;
  if (got < kHeaderRead || readFailed || !IsFirstHeader(header)) return false;

  if (!ArchiveKind(info, " - TAr -")) return true;
  const std::int64_t fileSize = info.entry.size;
  std::int64_t count = 0;
  std::int64_t packedSum = 0;
  std::int64_t unpackedSum = 0;
  std::int64_t position = 0;
  // Every step moves at least one block forward: the walk ends.
  while (position < fileSize) {
    std::fill(header, header + kBlock, 0);
    if (support::ReadAt(info.file, position, header, kHeaderRead) < kHeaderRead) break;
    const std::int64_t size = MemberSize(header);
    if (size < 0) break;
    // A member whose data would run past the end of the file (a cut
    // archive, or a damaged size) ends the walk.
    if (size > fileSize - position - kBlock) break;
    const std::int64_t span = Span(size);
    if (info.options.listMembers) {
      MemberLine(info, support::BufferText(header, kNameLastPosition), span, size);
    }
    ++count;
    packedSum += span;
    unpackedSum += size;
    position += span;
  }
  ArchiveTotals(info, count, packedSum, unpackedSum);
  info.RequestUnpack("tar");
  return true;
}

}  // namespace kavelin::archive
