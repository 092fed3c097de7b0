// ISO 9660 images (CD and DVD images): the volume name from the primary
// volume descriptor; the members from libarchive, which reads the directory
// records and never the files' data.
//
//   16 sectors of 2048 bytes of system area (zeros, or a boot record of a
//   hybrid image), then the volume descriptors, one a sector:
//   +8000h  1  descriptor type: 1 = primary volume descriptor
//   +8001h  5  "CD001"
//   +8006h  1  version (1)
//   +8008h 32  system name
//   +8028h 32  volume name, padded with blanks
//   +8050h  4  volume size in sectors (little-endian; big-endian behind it)
//
// libarchive sets aside as much memory as a directory claims, up to the
// volume size, before it reads it; an image whose volume size runs past the
// file is therefore damaged before the library sees it.
//
// The signature lies beyond the header, so the table asks only for files
// that can hold it and that look like an image from their size (whole
// sectors) or their start (an empty system area).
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

constexpr std::string_view kConfigKey = "iso";
constexpr std::int64_t kDescriptorOffset = 0x8000;
constexpr int kDescriptorRead = 0x58;
constexpr int kIdentifier = 1;
constexpr int kVersion = 6;
constexpr int kVolumeName = 0x28;
constexpr int kVolumeNameSize = 32;
constexpr int kVolumeSize = 0x50;
constexpr std::int64_t kSectorSize = 2048;
constexpr std::uint8_t kPrimaryVolume = 1;

// The stored name without its padding; a control byte counts as a blank.
support::Text VolumeName(const unsigned char* field) {
  support::Text name;
  for (int i = 0; i < kVolumeNameSize && field[i] != 0; ++i) {
    name.push_back(field[i] < 0x20 ? ' ' : static_cast<char>(field[i]));
  }
  return support::TrimBlanks(name);
}

}  // namespace

bool ListIso9660(model::FileContext& info) {
  if (info.entry.size < kDescriptorOffset + kDescriptorRead) return false;
  std::array<unsigned char, kDescriptorRead> descriptor{};
  if (support::ReadAt(info.file, kDescriptorOffset, descriptor.data(), kDescriptorRead) <
      kDescriptorRead) {
    return false;
  }
  if (descriptor[0] != kPrimaryVolume || !support::MatchText(descriptor.data() + kIdentifier, "CD001") ||
      descriptor[kVersion] != 1) {
    return false;
  }
  support::Text kind(texts::KindIso);
  kind += '"';
  kind += VolumeName(descriptor.data() + kVolumeName);
  kind += '"';
  kind += texts::KindEnd;
  if (!ArchiveKind(info, kind)) return true;
  if (std::int64_t{support::Le32(descriptor.data() + kVolumeSize)} * kSectorSize > info.entry.size) {
    FinishMemberWalk(info, MemberWalk{WalkEnd::Damaged}, kConfigKey);
    return true;
  }
  FinishMemberWalk(info, WalkMembers(info, MemberSource::Iso9660, true), kConfigKey);
  return true;
}

}  // namespace kavelin::archive
