// LHA (LHarc) archives, header levels 0 and 1.
//
// Member header:
//    0  1  header size: the bytes of the header behind the first two
//    1  1  header checksum
//    2  5  method text "-lh?-", ? a digit or letter (5 in "-lh5-")
//    7  4  packed size (level 1: extended headers included)
//   11  4  unpacked size
//   15  4  time stamp
//   19  1  attribute
//   20  1  header level
//   21  1  length n of the member name
//   22  n  member name
//    .  .  packed data, then the next member header; a single zero byte
//          ends the archive
//
// Level 2 headers keep a 16-bit header size at 0 and the name in an
// extended header. They are walked by the same rule all the same: only the
// sizes of their first member come out right, and the walk mostly ends
// behind it.
#include "archive/lha.h"

#include <algorithm>
#include <string_view>

#include "archive/archive_frame.h"
#include "support/bytes.h"
#include "support/file_access.h"
#include "support/io_error.h"
#include "support/text.h"

namespace kavelin::archive {

namespace {

using support::Le32;

constexpr int kHeaderRead = 21;
constexpr int kHeaderSize = 0;
constexpr int kMethodText = 2;
constexpr std::string_view kMethodLh = "-lh";
constexpr int kMethodCharacter = 5;
constexpr int kPacked = 7;
constexpr int kUnpacked = 11;
constexpr std::int64_t kName = 21;
// The size byte and the checksum in front of the counted header bytes.
constexpr std::int64_t kSizeAndChecksum = 2;

bool IsMemberHeader(const unsigned char* header) {
  return support::SameBytes(header + kMethodText, kMethodLh.data(), kMethodLh.size());
}

}  // namespace

bool ListLha(model::FileContext& info, std::int64_t base) {
  support::File& file = info.file;
  const std::int64_t size = info.entry.size;

  unsigned char header[kHeaderRead] = {};
  support::ReadAt(file, base, header, kHeaderRead);
  if (!IsMemberHeader(header)) return false;

  support::Text kind = " - LHA";
  if (base != 0) kind += ",SFX";
  kind += '(';
  kind += static_cast<char>(header[kMethodCharacter]);
  kind += ") - ";
  if (!ArchiveKind(info, kind)) return true;

  std::int64_t count = 0;
  std::int64_t packedSum = 0;
  std::int64_t unpackedSum = 0;
  // The walk starts with the header at the base, 0 for a plain archive.
  // Each header moves the position forward by at least its first two bytes,
  // and sizes are unsigned: the walk ends at the first position that holds
  // no member header, or at the end of the file.
  std::int64_t position = base;
  while (position < size) {
    std::fill(header, header + kHeaderRead, 0);
    support::ReadAt(file, position, header, kHeaderRead);
    if (support::TakeIoError(info.file) != 0 || !IsMemberHeader(header)) break;

    const std::int64_t packed = Le32(header + kPacked);
    const std::int64_t unpacked = Le32(header + kUnpacked);
    if (info.options.listMembers) {
      MemberLine(info, support::ReadShortStringAt(file, position + kName), packed, unpacked);
    }
    ++count;
    packedSum += packed;
    unpackedSum += unpacked;
    position += kSizeAndChecksum + header[kHeaderSize] + packed;
  }

  ArchiveTotals(info, count, packedSum, unpackedSum);
  info.RequestUnpack("lha");
  return true;
}

}  // namespace kavelin::archive
