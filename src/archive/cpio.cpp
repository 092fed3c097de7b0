// cpio archives in their four forms; libarchive walks the members, which
// are stored (the packed size of a member is its size).
//
//   "new" (newc) and "crc": 110-byte header of hexadecimal text
//   +0   6  "070701" (newc) or "070702" (crc)
//   +6  104 13 fields of 8 hexadecimal digits (inode, mode, uid, gid, nlink,
//           mtime, file size, dev major, dev minor, rdev major, rdev minor,
//           name size, check)
//   "old character" (odc): 76-byte header of octal text
//   +0   6  "070707"
//   +6   70 dev 6, inode 6, mode 6, uid 6, gid 6, nlink 6, rdev 6, mtime 11,
//           name size 6, file size 11, all octal digits
//   the name (name size bytes) follows each header, then the data; in the
//   "new" and "crc" forms each is padded to a multiple of 4 bytes
//   binary: 26-byte header of 16-bit words in the packer's byte order
//   +0   2  070707 octal: C7 71 (little-endian) or 71 C7 (big-endian)
//   +20  2  name size, the name's terminating zero included
//   +26     the name, zero-terminated
#include <array>
#include <cstdint>
#include <string_view>

#include "archive/archive_frame.h"
#include "archive/libarchive_members.h"
#include "archive/today_archives.h"
#include "support/bytes.h"
#include "support/file_access.h"
#include "support/text.h"
#include "texts/texts.h"

namespace kavelin::archive {

namespace {

constexpr std::string_view kConfigKey = "cpio";
constexpr int kNewHeaderSize = 110;
constexpr int kOdcHeaderSize = 76;
constexpr int kBinaryHeaderSize = 26;
constexpr int kMagicSize = 6;
constexpr int kBinaryNameSize = 20;
// A name longer than this is taken for something that is no cpio header.
constexpr std::uint16_t kMaxBinaryNameSize = 4096;

bool AllDigits(const unsigned char* p, int n, bool hex) {
  for (int i = 0; i < n; ++i) {
    const unsigned char c = p[i];
    const bool digit = hex ? ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') ||
                              (c >= 'A' && c <= 'F'))
                           : (c >= '0' && c <= '7');
    if (!digit) return false;
  }
  return true;
}

// The name size of the "new" and "crc" forms has 8 hexadecimal digits, and
// libarchive sets aside as much memory as a header asks for before it finds
// out that the file is shorter. These headers are therefore walked here
// first: a name longer than kMaxNewName makes the archive damaged before the
// library sees it, and so does a place where a header belongs but none
// stands (the library would search on from there and might take any later
// bytes for a header). The walk ends where a member runs past the file: the
// library then lists the members before it and reports the damage.
constexpr std::uint32_t kMaxNewName = 65536;
constexpr int kNewFileSize = 54;
constexpr int kNewNameSize = 94;
constexpr int kMaxNewMembers = 200000;
constexpr std::string_view kTrailerName = "TRAILER!!!";

std::uint32_t HexField(const unsigned char* p) {
  std::uint32_t value = 0;
  for (int i = 0; i < 8; ++i) {
    const unsigned char c = p[i];
    const std::uint32_t digit = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
    value = value << 4 | digit;
  }
  return value;
}

std::int64_t Padded4(std::int64_t n) { return (n + 3) / 4 * 4; }

bool NewHeadersHold(support::File& file, std::int64_t fileSize) {
  std::int64_t position = 0;
  for (int member = 0; member < kMaxNewMembers && position < fileSize; ++member) {
    std::array<unsigned char, kNewHeaderSize> header{};
    if (fileSize - position < kNewHeaderSize) return true;
    support::ReadAt(file, position, header.data(), kNewHeaderSize);
    if (!support::MatchText(header.data(), "07070") ||
        !AllDigits(header.data() + kMagicSize, kNewHeaderSize - kMagicSize, true)) {
      return false;
    }
    const std::uint32_t nameSize = HexField(header.data() + kNewNameSize);
    const std::uint32_t dataSize = HexField(header.data() + kNewFileSize);
    if (nameSize > kMaxNewName) return false;
    const std::int64_t data = Padded4(position + kNewHeaderSize + nameSize);
    const std::int64_t next = Padded4(data + dataSize);
    if (next > Padded4(fileSize)) return true;
    if (nameSize == kTrailerName.size() + 1 &&
        support::ReadStringAt(file, position + kNewHeaderSize, static_cast<int>(kTrailerName.size())) ==
            kTrailerName) {
      return true;
    }
    position = next;
  }
  return true;
}

// The form's name, or empty when the header is none of them.
std::string_view CpioForm(support::File& file, std::int64_t fileSize, const unsigned char* header,
                          int got) {
  if (got >= kNewHeaderSize && AllDigits(header + kMagicSize, kNewHeaderSize - kMagicSize, true)) {
    if (support::MatchText(header, "070701")) return "newc";
    if (support::MatchText(header, "070702")) return "crc";
  }
  if (got >= kOdcHeaderSize && support::MatchText(header, "070707") &&
      AllDigits(header + kMagicSize, kOdcHeaderSize - kMagicSize, false)) {
    return "odc";
  }
  if (got >= kBinaryHeaderSize) {
    const bool little = header[0] == 0xC7 && header[1] == 0x71;
    const bool big = header[0] == 0x71 && header[1] == 0xC7;
    if (little || big) {
      const std::uint16_t nameSize = little ? support::Le16(header + kBinaryNameSize)
                                            : support::Be16(header + kBinaryNameSize);
      if (nameSize >= 2 && nameSize <= kMaxBinaryNameSize &&
          kBinaryHeaderSize + nameSize <= fileSize &&
          support::ReadByteAt(file, kBinaryHeaderSize + nameSize - 1) == 0 &&
          support::ReadByteAt(file, kBinaryHeaderSize) != 0) {
        return "bin";
      }
    }
  }
  return {};
}

}  // namespace

bool ListCpio(model::FileContext& info) {
  std::array<unsigned char, kNewHeaderSize> header{};
  const int got = support::ReadAt(info.file, 0, header.data(), kNewHeaderSize);
  const std::string_view form = CpioForm(info.file, info.entry.size, header.data(), got);
  if (form.empty()) return false;
  support::Text kind(texts::KindCpio);
  kind += form;
  kind += texts::KindEnd;
  if (!ArchiveKind(info, kind)) return true;
  if ((form == "newc" || form == "crc") && !NewHeadersHold(info.file, info.entry.size)) {
    FinishMemberWalk(info, MemberWalk{WalkEnd::Damaged}, kConfigKey);
    return true;
  }
  FinishMemberWalk(info, WalkMembers(info, MemberSource::Cpio, true), kConfigKey);
  return true;
}

}  // namespace kavelin::archive
