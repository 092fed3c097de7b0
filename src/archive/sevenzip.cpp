// 7z archives: the signature header names the version and points to the
// header at the end of the file, which libarchive reads for the members.
//
//   signature header, 32 bytes
//   +0   6  "7z" BC AF 27 1C
//   +6   1  major version (0)
//   +7   1  minor version (2 to 4)
//   +8   4  CRC-32 of the 20 bytes at +12
//   +12  8  offset of the next header, counted from +32
//   +20  8  size of the next header
//   +28  4  CRC-32 of the next header
//
// The member walk reads only that header (names and sizes); the packed
// streams are never decompressed. The header is checked first
// (sevenzip_header.cpp): one that announces more than its bytes can hold
// makes the archive damaged before libarchive sets memory aside for it. A solid block's bytes count for the first
// member read from it.
#include <array>
#include <string_view>

#include "archive/archive_frame.h"
#include "archive/libarchive_members.h"
#include "archive/sevenzip_header.h"
#include "archive/today_archives.h"
#include "support/bytes.h"
#include "support/crc32.h"
#include "support/file_access.h"
#include "support/text.h"
#include "texts/texts.h"

namespace kavelin::archive {

namespace {

constexpr std::string_view kConfigKey = "7z";
constexpr int kSignatureHeaderSize = 32;
constexpr int kMajorVersion = 6;
constexpr int kMinorVersion = 7;
constexpr int kStartHeaderCrc = 8;
constexpr int kStartHeader = 12;
constexpr int kStartHeaderSize = 20;

}  // namespace

bool ListSevenZip(model::FileContext& info) {
  std::array<unsigned char, kSignatureHeaderSize> header{};
  if (support::ReadAt(info.file, 0, header.data(), kSignatureHeaderSize) < kSignatureHeaderSize) {
    return false;
  }
  if (header[kMajorVersion] != 0 ||
      support::Crc32(header.data() + kStartHeader, kStartHeaderSize) !=
          support::Le32(header.data() + kStartHeaderCrc)) {
    return false;
  }
  support::Text kind(texts::Kind7z);
  kind += support::IntText(header[kMajorVersion]) + "." + support::IntText(header[kMinorVersion]);
  kind += texts::KindEnd;
  if (!ArchiveKind(info, kind)) return true;
  const WalkEnd checked = CheckSevenZipHeader(info.file, info.entry.size);
  if (checked != WalkEnd::Complete) {
    FinishMemberWalk(info, MemberWalk{checked}, kConfigKey);
    return true;
  }
  FinishMemberWalk(info, WalkMembers(info, MemberSource::SevenZip, false), kConfigKey);
  return true;
}

}  // namespace kavelin::archive
