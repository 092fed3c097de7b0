// ARJ archives.
//
// Main header, at the base offset:
//    0  2  id 60 EA
//    2  2  basic header size H
//    4  H  basic header; byte 8 of the header (4 into the basic header)
//          holds the archive flags, bit 04h: continued on a further volume
//  4+H  4  CRC of the basic header
//  8+H  2  size E of the first extended header; 0 ends the extended headers
//
// Member header:
//    0  2  id 60 EA
//    2  2  basic header size S; 0 marks the end of the archive
//    4  1  size F of the fixed part of the basic header (30 in old archives)
//    7  1  host system (0 DOS, 1 PRIMOS, 2 UNIX, .. 9 VAX VMS)
//    8  1  member flags, bit 08h: continued from a previous volume
//   16  4  packed size
//   20  4  unpacked size
//  4+F  .  member name, zero-terminated, behind the fixed part
//  4+S  4  CRC of the basic header
//  8+S  2  size E of the member's extended header (E + 4 bytes when E != 0)
//    .  .  packed data, then the next member header
#include "archive/arj.h"

#include <array>
#include <string_view>

#include "archive/archive_frame.h"
#include "support/bytes.h"
#include "support/file_access.h"
#include "support/text.h"

namespace kavelin::archive {

namespace {

using support::Le16;
using support::Le32;

constexpr std::uint16_t kArjId = 0xEA60;

constexpr int kMainHeaderRead = 32;
constexpr int kMainBasicSize = 2;
constexpr int kMainFlags = 8;
constexpr std::uint8_t kMainVolumeFlag = 0x04;

constexpr int kMemberHeaderRead = 34;
constexpr int kMemberId = 0;
constexpr int kMemberBasicSize = 2;
constexpr int kMemberFixedSize = 4;
constexpr int kMemberHost = 7;
constexpr int kMemberFlags = 8;
constexpr int kMemberPacked = 16;
constexpr int kMemberUnpacked = 20;
constexpr std::uint8_t kMemberContinuedFlag = 0x08;
// Larger basic headers are not ARJ's.
constexpr std::uint16_t kMaxBasicSize = 2600;

// Id and size word in front of a basic header, the CRC behind it, and the
// extended-header size word.
constexpr std::int64_t kIdAndSize = 4;
constexpr std::int64_t kCrcSize = 4;
constexpr std::int64_t kExtendedSizeWord = 2;

constexpr int kHostSystems = 16;
constexpr std::array<std::string_view, 10> kHostNames = {
    "", "PRIMOS", "UNIX", "AMIGA", "MAC-OS", "OS/2", "APPLE GS", "ATARI ST", "NEXT", "VAX VMS",
};

}  // namespace

void ListArj(model::FileContext& info, std::int64_t base) {
  support::File& file = info.file;
  const std::int64_t size = info.entry.size;

  if (!ArchiveKind(info, base != 0 ? " - ARJ - SFX -" : " - ARJ -")) return;

  unsigned char main[kMainHeaderRead] = {};
  support::ReadAt(file, base, main, kMainHeaderRead);
  std::int64_t position = base + kIdAndSize + Le16(main + kMainBasicSize) + kCrcSize;

  std::int64_t count = 0;
  std::int64_t packedSum = 0;
  std::int64_t unpackedSum = 0;
  bool continued = false;
  std::array<bool, kHostSystems> hosts = {};
  std::int64_t previousPacked = 0;

  // Every step moves forward by at least the header frame, and sizes are
  // unsigned: the walk cannot come back to a header it has read.
  while (true) {
    // The extended-header size word of the previous header; when it lies
    // beyond the end of the file, so does everything after it.
    if (position + kExtendedSizeWord > size) break;
    const std::uint16_t extended = support::ReadWordAt(file, position);
    position += previousPacked + kExtendedSizeWord;
    if (extended != 0) position += extended + kCrcSize;

    if (position + kMemberHeaderRead >= size) break;
    unsigned char header[kMemberHeaderRead] = {};
    support::ReadAt(file, position, header, kMemberHeaderRead);
    const std::uint16_t basicSize = Le16(header + kMemberBasicSize);
    if (Le16(header + kMemberId) != kArjId || basicSize == 0 || basicSize > kMaxBasicSize) break;

    const std::uint8_t flags = header[kMemberFlags];
    if ((flags & kMemberContinuedFlag) != 0) {
      continued = true;
    } else {
      ++count;
    }
    const std::int64_t packed = Le32(header + kMemberPacked);
    const std::int64_t unpacked = Le32(header + kMemberUnpacked);
    if (info.options.listMembers) {
      const std::int64_t name = position + kIdAndSize + header[kMemberFixedSize];
      MemberLine(info, support::ReadZStringAt(file, name), packed, unpacked);
    }
    packedSum += packed;
    unpackedSum += unpacked;
    previousPacked = packed;
    position += kIdAndSize + basicSize + kCrcSize;

    const std::uint8_t host = header[kMemberHost];
    if (host < kHostSystems) hosts[host] = true;
  }

  ArchiveTotals(info, count, packedSum, unpackedSum);

  if ((main[kMainFlags] & kMainVolumeFlag) != 0) {
    info.Write(continued ? " x. von n " : " 1. von n ");
  } else if (continued) {
    info.Write(" n. von n ");
  }
  for (std::size_t host = 1; host < kHostNames.size(); ++host) {
    if (hosts[host]) info.Write(kHostNames[host]);
  }

  info.RequestUnpack("arj");
}

}  // namespace kavelin::archive
