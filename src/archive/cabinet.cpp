// Microsoft cabinets.
//
//   header (CFHEADER)
//      0   4  "MSCF"
//     16   4  position of the first file entry
//     28   2  number of file entries
//
//   file entry (CFFILE), one after the other from that position
//      0   4  unpacked size of the file
//      4  12  folder offset, folder, date, time, attributes (not used)
//     16      name, zero-terminated; the next entry follows its zero
//
// The packed data (CFDATA) follows the last entry: what the file holds
// beyond that counts as the packed size.
//
// The members have a line of their own: three blanks, the name in 13
// columns, a blank, the unpacked size in 9 columns without digit groups.
#include "archive/cabinet.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "archive/archive_frame.h"
#include "support/bytes.h"
#include "support/file_access.h"
#include "support/text.h"

namespace kavelin::archive {

namespace {

constexpr int kHeaderRead = 30;
constexpr int kFirstEntry = 16;
constexpr int kEntryCount = 28;

constexpr int kEntrySize = 16;
constexpr int kEntryUnpackedSize = 0;
// A cabinet name has at most 255 characters before its zero.
constexpr int kNameField = 256;

constexpr int kNameWidth = 13;
constexpr int kSizeWidth = 9;

// The name behind an entry and the position after its zero; false when the
// zero does not come within the longest name (a cut or damaged entry).
bool ReadEntryName(support::File& file, std::int64_t offset, std::int64_t fileSize,
                   support::Text& name, std::int64_t& next) {
  if (offset >= fileSize) return false;
  unsigned char field[kNameField] = {};
  const int got = support::ReadAt(file, offset, field, kNameField);
  const void* zero = got > 0 ? std::memchr(field, 0, static_cast<std::size_t>(got)) : nullptr;
  if (zero == nullptr) return false;
  const int length = static_cast<int>(static_cast<const unsigned char*>(zero) - field);
  name = support::BytesText(field, length);
  next = offset + length + 1;
  return true;
}

void CabinetMemberLine(model::FileContext& info, const support::Text& name, std::uint32_t unpacked) {
  if (!MemberFilterMatches(info.options.memberFilter, support::UpperText(name))) return;
  MemberRecord(info, name, 0, unpacked, KnownSizes::kUnpackedOnly);
  info.WriteLine();
  info.Write("   ");
  info.WriteWidth(name, kNameWidth);
  info.Write(" ");
  info.WriteWidth(support::IntText(unpacked), kSizeWidth);
}

}  // namespace

void ListCabinet(model::FileContext& info) {
  unsigned char header[kHeaderRead] = {};
  support::ReadAt(info.file, 0, header, kHeaderRead);
  if (!ArchiveKind(info, " - MS-Cabinet")) return;

  const std::int64_t fileSize = info.entry.size;
  const int announced = support::Le16(header + kEntryCount);
  std::int64_t position = support::Le32(header + kFirstEntry);
  std::int64_t count = 0;
  std::int64_t unpackedSum = 0;
  // An entry that does not lie whole in the file ends the walk: the ones
  // after it cannot be found.
  for (int i = 0; i < announced; ++i) {
    if (position > fileSize - kEntrySize) break;
    unsigned char entry[kEntrySize] = {};
    if (support::ReadAt(info.file, position, entry, kEntrySize) < kEntrySize) break;
    support::Text name;
    std::int64_t next = 0;
    if (!ReadEntryName(info.file, position + kEntrySize, fileSize, name, next)) break;
    const std::uint32_t unpacked = support::Le32(entry + kEntryUnpackedSize);
    unpackedSum += unpacked;
    ++count;
    if (info.options.listMembers) CabinetMemberLine(info, name, unpacked);
    position = next;
  }

  ArchiveTotals(info, count, std::max<std::int64_t>(fileSize - position, 0), unpackedSum);
  info.RequestUnpack("mscf");
}

}  // namespace kavelin::archive
