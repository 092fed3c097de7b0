// ZIP lister: walks the local headers one after the other from the first,
// or, where they cannot be read right, the central directory
// (zip_central.cpp).
//
//   local file header, 30 bytes, then the name, the extra field and the data
//   +0   4  "PK" 03 04
//   +4   1  version needed to extract, low byte  (shown with -v)
//   +5   1  version needed to extract, high byte (shown with -v)
//   +6   2  flags: bit 3, the sizes and CRC follow the data
//   +8  10  method, time, date, CRC              (not read)
//   +18  4  packed size
//   +22  4  unpacked size
//   +26  2  name length n
//   +28  2  extra field length e
//   +30  n  name
//   the next header follows at +30 + n + e + packed size
//
// The walk ends at the first block that is not a local header (normally the
// first central directory record, whose bytes +4 and +5 hold the version and
// system of the packer that made it) or at the end of the file. A header
// whose member would run past the end of the file is broken: the walk ends
// before it, and the archive is damaged.
//
// A member written with a data descriptor (flag bit 3: what Java, Android
// and every writer into a pipe make) has its sizes 0 here, so the walk would
// end inside its data. When a header has that flag, or the walk is broken,
// or it disagrees with the central directory in the count or the sums, the
// members come from the central directory instead, provided the end record
// points at one. The walk must have begun at a local header for that: the
// end record of a self-extractor belongs to the archive at its offset.
// Without a central directory the walk stands as it is.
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
#include <optional>
#include <string_view>

#include "archive/archive_frame.h"
#include "archive/zip_central.h"
#include "support/bytes.h"
#include "support/file_access.h"
#include "support/text.h"

namespace kavelin::archive {

namespace {

using namespace std::string_view_literals;
using zip::SaturatingAdd;

constexpr std::string_view kKind = " - Zip -";
constexpr std::string_view kSelfExtractor = " SFX -";
constexpr std::string_view kDamaged = " Fehlerhaftes ZIP-File/Error in ZIP";
constexpr std::string_view kNeedVersion = " need Vers.";
constexpr std::string_view kConfigKey = "zip";

constexpr std::string_view kLocalSignature = "PK\x03\x04"sv;
constexpr int kHeaderSize = 30;
constexpr int kVersionLow = 4;
constexpr int kVersionHigh = 5;
constexpr int kFlags = 6;
constexpr std::uint16_t kDescriptorFlag = 0x0008;
constexpr int kPackedSize = 18;
constexpr int kUnpackedSize = 22;
constexpr int kNameLength = 26;
constexpr int kExtraLength = 28;

using Block = std::array<unsigned char, kHeaderSize>;

constexpr std::uint32_t kZip64Mark = 0xFFFFFFFFu;

// The n name bytes behind the header; bytes past the end of the file read
// as zeros.
support::Text ReadName(support::File& file, std::int64_t offset, std::uint16_t length) {
  support::Text name(length, '\0');
  if (length > 0) support::ReadAt(file, offset, name.data(), length);
  return name;
}

// Walks the local headers from baseOffset; with list, each member goes
// through MemberLine.
zip::Walk WalkLocalHeaders(model::FileContext& info, std::int64_t baseOffset, bool list) {
  zip::Walk walk;
  const std::int64_t fileSize = info.entry.size;
  std::int64_t offset = baseOffset;
  Block block;
  do {
    block.fill(0);
    support::ReadAt(info.file, offset, block.data(), kHeaderSize);
    if (!support::MatchText(block.data(), kLocalSignature)) break;
    if (offset == baseOffset) walk.started = true;
    if (support::Le16(block.data() + kFlags) & kDescriptorFlag) walk.descriptor = true;
    std::uint64_t packed = support::Le32(block.data() + kPackedSize);
    std::uint64_t unpacked = support::Le32(block.data() + kUnpackedSize);
    const std::uint16_t nameLength = support::Le16(block.data() + kNameLength);
    const std::uint16_t extraLength = support::Le16(block.data() + kExtraLength);
    const std::int64_t data = offset + kHeaderSize + nameLength + extraLength;
    if (data <= fileSize && (packed == kZip64Mark || unpacked == kZip64Mark)) {
      zip::ReadZip64Sizes(info.file, offset + kHeaderSize + nameLength, extraLength, packed, unpacked);
    }
    const std::int64_t next = SaturatingAdd(data, packed);
    if (next > fileSize) {
      walk.broken = true;
      break;
    }
    ++walk.members;
    walk.packed = SaturatingAdd(walk.packed, packed);
    walk.unpacked = SaturatingAdd(walk.unpacked, unpacked);
    if (list && nameLength <= zip::kLongestListedName) {
      MemberLine(info, ReadName(info.file, offset + kHeaderSize, nameLength), SaturatingAdd(0, packed),
                 SaturatingAdd(0, unpacked));
    }
    offset = next;
  } while (offset < fileSize);
  walk.version = {block[kVersionLow], block[kVersionHigh]};
  return walk;
}

bool Disagree(const zip::Walk& a, const zip::Walk& b) {
  return a.members != b.members || a.packed != b.packed || a.unpacked != b.unpacked;
}

}  // namespace

void ListZip(model::FileContext& info, std::int64_t baseOffset) {
  const bool fullInfo = ArchiveKind(info, kKind);
  if (baseOffset != 0) info.Write(kSelfExtractor);
  if (!fullInfo) return;

  // Both walks run once quietly to choose; the chosen one runs again to list.
  zip::Walk walk = WalkLocalHeaders(info, baseOffset, false);
  std::optional<zip::CentralDirectory> directory;
  if (walk.started) directory = zip::FindCentralDirectory(info.file, info.entry.size, baseOffset);
  bool central = false;
  if (directory) {
    const zip::Walk listed = zip::WalkCentralDirectory(info, *directory, baseOffset, false);
    central = walk.descriptor || walk.broken || (!listed.broken && Disagree(walk, listed));
    if (central) walk = listed;
  }
  if (info.options.listMembers) {
    walk = central ? zip::WalkCentralDirectory(info, *directory, baseOffset, true)
                   : WalkLocalHeaders(info, baseOffset, true);
  }

  if (walk.broken) {
    info.Write(kDamaged);
    return;
  }
  ArchiveTotals(info, walk.members, walk.packed, walk.unpacked);
  if (info.options.verbose) {
    info.Write(kNeedVersion);
    info.Write(support::IntText(walk.version[0]));
    info.Write(support::IntText(walk.version[1]));
  }
  info.RequestUnpack(kConfigKey);
}

}  // namespace kavelin::archive
