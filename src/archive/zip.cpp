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
#include "archive/zip.h"

#include <array>
#include <string_view>

#include "archive/archive_frame.h"
#include "archive/extract.h"
#include "run/run_state.h"
#include "support/file_access.h"
#include "support/output.h"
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

// The n name bytes behind the header; bytes past the end of the file read
// as zeros.
support::Text ReadName(support::File& file, std::int64_t offset, std::uint16_t length) {
  support::Text name(length, '\0');
  if (length > 0) support::ReadAt(file, offset, name.data(), length);
  return name;
}

}  // namespace

void ListZip(ident::FileContext& info, std::int64_t baseOffset) {
  const bool fullInfo = ArchiveKind(kKind);
  if (baseOffset != 0) support::Write(kSelfExtractor);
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
    const std::uint32_t packed = support::Le32(block.data() + kPackedSize);
    const std::uint32_t unpacked = support::Le32(block.data() + kUnpackedSize);
    const std::uint16_t nameLength = support::Le16(block.data() + kNameLength);
    const std::uint16_t extraLength = support::Le16(block.data() + kExtraLength);
    ++members;
    packedSum += packed;
    unpackedSum += unpacked;
    if (run::runOptions.listMembers && nameLength <= kLongestListedName) {
      MemberLine(ReadName(info.file, offset + kHeaderSize, nameLength), packed, unpacked);
    }
    offset += std::int64_t{kHeaderSize} + nameLength + extraLength + packed;
  } while (offset < fileSize);

  // The base offset is not part of this test: a self-extractor's program
  // counts as room for the members.
  if (packedSum + kHeaderSize > fileSize) {
    support::Write(kDamaged);
    return;
  }
  ArchiveTotals(members, packedSum, unpackedSum);
  if (run::runOptions.verbose) {
    support::Write(kNeedVersion);
    support::Write(support::IntText(block[kVersionLow]));
    support::Write(support::IntText(block[kVersionHigh]));
  }
  ExtractArchive(info, kConfigKey);
}

}  // namespace kavelin::archive
