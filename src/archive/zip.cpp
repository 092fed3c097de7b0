// ZIP lister: walks the local headers one after the other from the first.
//
//   local file header, 30 bytes, then the name, the extra field and the data
//   +0   4  "PK" 03 04
//   +4   1  version needed to extract, low byte  (shown with -v)
//   +5   1  version needed to extract, high byte (shown with -v)
//   +6  12  flags, method, time, date, CRC       (not read)
//   +18  4  packed size
//   +22  4  unpacked size
//   +26  2  name length n
//   +28  2  extra field length e
//   +30  n  name
//   the next header follows at +30 + n + e + packed size
//
// The central directory is never read: the walk ends at the first block that
// is not a local header (normally the first central directory record, whose
// bytes +4 and +5 hold the version and system of the packer that made it) or
// at the end of the file. A member written with a data descriptor has its
// sizes 0 here, so the walk ends inside its data, after that member.
//
// Sizes are unsigned 32-bit and summed in 64 bits, so a member of 2 GiB or
// more prints its true size, and every header moves the walk forward.
//
// ZIP64: a member of 4 GiB or more holds FFFFFFFFh in a size field and its
// true size in the ZIP64 record of the extra field:
//   extra field: records of a 2-byte id, a 2-byte length and the data
//   id 0001h (ZIP64): 8 bytes unpacked size, when the unpacked size field
//           holds FFFFFFFFh; then 8 bytes packed size, when the packed size
//           field does (in a local header both stand there)
// The true sizes count and move the walk; sums stop at the largest 64-bit
// number instead of overflowing.
#include "archive/zip.h"

#include <array>
#include <cstdint>
#include <limits>
#include <string_view>
#include <vector>

#include "archive/archive_frame.h"
#include "support/bytes.h"
#include "support/file_access.h"
#include "support/text.h"

namespace kavelin::archive {

namespace {

using namespace std::string_view_literals;

constexpr std::string_view kKind = " - Zip -";
constexpr std::string_view kSelfExtractor = " SFX -";
constexpr std::string_view kDamaged = " Fehlerhaftes ZIP-File/Error in ZIP";
constexpr std::string_view kNeedVersion = " need Vers.";
constexpr std::string_view kConfigKey = "zip";

constexpr std::string_view kLocalSignature = "PK\x03\x04"sv;
constexpr int kHeaderSize = 30;
constexpr int kVersionLow = 4;
constexpr int kVersionHigh = 5;
constexpr int kPackedSize = 18;
constexpr int kUnpackedSize = 22;
constexpr int kNameLength = 26;
constexpr int kExtraLength = 28;
// A name this long or longer is counted but not listed.
constexpr std::uint16_t kLongestListedName = 254;

using Block = std::array<unsigned char, kHeaderSize>;

constexpr std::uint32_t kZip64Mark = 0xFFFFFFFFu;
constexpr std::uint16_t kZip64Id = 0x0001;
constexpr int kExtraRecordHeader = 4;

std::int64_t SaturatingAdd(std::int64_t sum, std::uint64_t value) {
  constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  if (value > kMax - static_cast<std::uint64_t>(sum < 0 ? 0 : sum)) {
    return std::numeric_limits<std::int64_t>::max();
  }
  return sum + static_cast<std::int64_t>(value);
}

// The true sizes from the ZIP64 record of the extra field at offset, for the
// fields that hold FFFFFFFFh; a field without its record keeps FFFFFFFFh.
void ReadZip64Sizes(support::File& file, std::int64_t offset, std::uint16_t extraLength,
                    std::uint64_t& packed, std::uint64_t& unpacked) {
  std::vector<unsigned char> extra(extraLength);
  if (extraLength == 0) return;
  const int got = support::ReadAt(file, offset, extra.data(), extraLength);
  // Each record moves the walk on by its header at least.
  for (int at = 0; at + kExtraRecordHeader <= got;) {
    const std::uint16_t id = support::Le16(extra.data() + at);
    const int length = support::Le16(extra.data() + at + 2);
    const int data = at + kExtraRecordHeader;
    if (length > got - data) return;
    if (id == kZip64Id) {
      int field = data;
      if (unpacked == kZip64Mark && field + 8 <= data + length) {
        unpacked = support::Le64(extra.data() + field);
        field += 8;
      }
      if (packed == kZip64Mark && field + 8 <= data + length) packed = support::Le64(extra.data() + field);
      return;
    }
    at = data + length;
  }
}

// The n name bytes behind the header; bytes past the end of the file read
// as zeros.
support::Text ReadName(support::File& file, std::int64_t offset, std::uint16_t length) {
  support::Text name(length, '\0');
  if (length > 0) support::ReadAt(file, offset, name.data(), length);
  return name;
}

}  // namespace

void ListZip(model::FileContext& info, std::int64_t baseOffset) {
  const bool fullInfo = ArchiveKind(info, kKind);
  if (baseOffset != 0) info.Write(kSelfExtractor);
  if (!fullInfo) return;

  const std::int64_t fileSize = info.entry.size;
  std::int64_t offset = baseOffset;
  std::int64_t members = 0;
  std::int64_t packedSum = 0;
  std::int64_t unpackedSum = 0;
  Block block;
  do {
    block.fill(0);
    support::ReadAt(info.file, offset, block.data(), kHeaderSize);
    if (!support::MatchText(block.data(), kLocalSignature)) break;
    std::uint64_t packed = support::Le32(block.data() + kPackedSize);
    std::uint64_t unpacked = support::Le32(block.data() + kUnpackedSize);
    const std::uint16_t nameLength = support::Le16(block.data() + kNameLength);
    const std::uint16_t extraLength = support::Le16(block.data() + kExtraLength);
    if (packed == kZip64Mark || unpacked == kZip64Mark) {
      ReadZip64Sizes(info.file, offset + kHeaderSize + nameLength, extraLength, packed, unpacked);
    }
    ++members;
    packedSum = SaturatingAdd(packedSum, packed);
    unpackedSum = SaturatingAdd(unpackedSum, unpacked);
    if (info.options.listMembers && nameLength <= kLongestListedName) {
      MemberLine(info, ReadName(info.file, offset + kHeaderSize, nameLength),
                 SaturatingAdd(0, packed), SaturatingAdd(0, unpacked));
    }
    offset = SaturatingAdd(offset + kHeaderSize + nameLength + extraLength, packed);
  } while (offset < fileSize);

  // The base offset is not part of this test: a self-extractor's program
  // counts as room for the members.
  if (packedSum > fileSize - kHeaderSize) {
    info.Write(kDamaged);
    return;
  }
  ArchiveTotals(info, members, packedSum, unpackedSum);
  if (info.options.verbose) {
    info.Write(kNeedVersion);
    info.Write(support::IntText(block[kVersionLow]));
    info.Write(support::IntText(block[kVersionHigh]));
  }
  info.RequestUnpack(kConfigKey);
}

}  // namespace kavelin::archive
