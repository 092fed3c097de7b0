// RAR archives, versions 1.5 to 4 and 5: the marker names the version; the
// members come from libarchive, which walks the headers and steps over the
// packed data.
//
//   RAR 1.5 to 4: marker block, 7 bytes, then the main archive header
//   +0   7  "Rar!" 1A 07 00
//   +7   2  CRC of the main header
//   +9   1  header type 73h (main archive header)
//   +10  2  flags
//   +12  2  header size (13 or more)
//
//   RAR 5: signature, 8 bytes, then headers with variable-length fields
//   +0   8  "Rar!" 1A 07 01 00
#include <array>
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

using namespace std::string_view_literals;

constexpr std::string_view kConfigKey = "rar";
constexpr std::string_view kMarker4 = "Rar!\x1A\x07\x00"sv;
constexpr std::string_view kMarker5 = "Rar!\x1A\x07\x01\x00"sv;
constexpr int kHeaderSize = 14;
constexpr int kMainType = 9;
constexpr int kMainSize = 12;
constexpr std::uint8_t kMainHeader = 0x73;
constexpr std::uint16_t kMainHeaderMinSize = 13;

}  // namespace

bool ListRar(model::FileContext& info) {
  std::array<unsigned char, kHeaderSize> header{};
  const int got = support::ReadAt(info.file, 0, header.data(), kHeaderSize);
  std::string_view version;
  if (got >= static_cast<int>(kMarker5.size()) && support::MatchText(header.data(), kMarker5)) {
    version = "5";
  } else if (got == kHeaderSize && support::MatchText(header.data(), kMarker4) &&
             header[kMainType] == kMainHeader &&
             support::Le16(header.data() + kMainSize) >= kMainHeaderMinSize) {
    version = "1.5-4";
  } else {
    return false;
  }
  support::Text kind(texts::KindRar);
  kind += version;
  kind += texts::KindEnd;
  if (!ArchiveKind(info, kind)) return true;
  FinishMemberWalk(info, WalkMembers(info, MemberSource::Rar, false), kConfigKey);
  return true;
}

}  // namespace kavelin::archive
