// ZOO archives.
//
// Archive header, at offset 0:
//    0  20  banner text, e.g. "ZOO 2.10 Archive." 1A, padded with zeros
//   20   4  tag DC A7 C4 FD
//   24   4  position of the first directory entry
//
// Directory entry, a chain through the file:
//    0   4  tag DC A7 C4 FD
//    6   4  position of the next entry; 0 in the closing entry
//   20   4  unpacked size
//   24   4  packed size
//   38  13  member name (8.3), zero-terminated
//
// The entries lie in the order of the chain, each behind the previous one.
#include "archive/zoo.h"

#include <cstdint>
#include <string_view>

#include "archive/archive_frame.h"
#include "support/bytes.h"
#include "support/file_access.h"
#include "support/io_error.h"
#include "support/text.h"

namespace kavelin::archive {

namespace {

using support::Le32;

constexpr std::string_view kZooTag = "\xDC\xA7\xC4\xFD";
// The tag is looked for among the first bytes of the file.
constexpr int kTagScan = 100;
constexpr int kStartRead = 12;
constexpr int kStartPosition = 4;  // behind the tag

constexpr int kEntryRead = 138;
constexpr int kEntryNext = 6;
constexpr int kEntryUnpacked = 20;
constexpr int kEntryPacked = 24;
constexpr int kEntryName = 38;
constexpr int kNameMaxCount = 100;
// BufferText may read a name as 16-bit characters, up to twice its count
// behind the start; the rest of the entry buffer stays zero.
constexpr int kEntryBuffer = kEntryName + 2 * kNameMaxCount + 1;
// The banner's version text starts behind "ZOO".
constexpr std::int64_t kBannerVersion = 3;

}  // namespace

bool ListZoo(model::FileContext& info) {
  support::File& file = info.file;
  const std::int64_t size = info.entry.size;

  unsigned char start[kTagScan] = {};
  const int got = support::ReadAt(file, 0, start, kTagScan);
  const int tag = support::FindInBuffer(start, got, kZooTag);
  if (tag < 0) return false;

  if (!ArchiveKind(info, " - ZOO -")) return true;

  unsigned char archiveHeader[kStartRead] = {};
  support::ReadAt(file, tag, archiveHeader, kStartRead);
  std::int64_t position = Le32(archiveHeader + kStartPosition);

  std::int64_t count = 0;
  std::int64_t packedSum = 0;
  std::int64_t unpackedSum = 0;
  while (position != 0 && position < size) {
    // Zeroed before each read, so that a short entry at the end of the file
    // takes nothing from the entry before it.
    unsigned char entry[kEntryBuffer] = {};
    support::ReadAt(file, position, entry, kEntryRead);
    if (support::TakeIoError(info.file) != 0) break;
    if (!support::SameBytes(entry, kZooTag.data(), kZooTag.size())) break;
    const std::int64_t next = Le32(entry + kEntryNext);
    if (next == 0) break;  // the closing entry

    const std::int64_t packed = Le32(entry + kEntryPacked);
    const std::int64_t unpacked = Le32(entry + kEntryUnpacked);
    if (info.options.listMembers) {
      MemberLine(info, support::BufferText(entry + kEntryName, kNameMaxCount), packed, unpacked);
    }
    ++count;
    packedSum += packed;
    unpackedSum += unpacked;
    // An entry that links back to itself or to an earlier one ends the walk.
    if (next <= position) break;
    position = next;
  }

  ArchiveTotals(info, count, packedSum, unpackedSum);
  info.Write(support::ReadLineAt(file, kBannerVersion));
  info.RequestUnpack("zoo");
  return true;
}

}  // namespace kavelin::archive
