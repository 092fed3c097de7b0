// InstallShield archives.
//
// Version 2: directory entries chained from offset 13. Only the chain and the
// names are read; the sizes are not, so members and totals carry 0.
//
//   entry  0   5  (not used)
//          5   4  position of the next entry; 0 after the last
//          9   2  size (not used)
//         11   4  size (not used)
//         15 1+n  member name with a leading length byte
//
// Version 3: the 32-bit value at file offset 41 is the position of the first
// directory entry; each entry gives its own length, the distance to the next.
//
//   entry  0  34  (not used)
//         34   4  length of this entry; 0 after the last
//         40 1+n  member name with a leading length byte
//
// The sizes of version 3 are not known either: every member shows 1 / 1, and
// the totals are 1 packed byte against the file size.
#include "archive/installshield.h"

#include <cstdint>

#include "archive/archive_frame.h"
#include "support/bytes.h"
#include "support/file_access.h"
#include "support/text.h"

namespace kavelin::archive {

namespace {

constexpr std::int64_t kV2FirstEntry = 13;
constexpr int kV2EntrySize = 271;  // the name field at its longest
constexpr int kV2NextEntry = 5;
constexpr int kV2Name = 15;

constexpr std::int64_t kV3FirstEntryField = 41;
constexpr int kV3EntrySize = 40;
constexpr int kV3EntryLength = 34;
constexpr int kV3Name = 40;

}  // namespace

void ListInstallShield2(model::FileContext& info) {
  if (!ArchiveKind(info, " - InstallShield (Ver.2?) - ")) return;
  const std::int64_t fileSize = info.entry.size;
  std::int64_t count = 0;
  std::int64_t position = kV2FirstEntry;
  // The positions only move forward inside the file: fewer steps than bytes.
  while (position < fileSize) {
    // The last entry may be shorter than the buffer; what it lacks reads 0.
    unsigned char entry[kV2EntrySize] = {};
    support::ReadAt(info.file, position, entry, kV2EntrySize);
    if (info.options.listMembers) {
      MemberLine(info, support::BytesText(entry + kV2Name + 1, entry[kV2Name]), 0, 0, KnownSizes::kNone);
    }
    ++count;
    const std::int64_t next = support::Le32(entry + kV2NextEntry);
    // 0 closes the chain; a link back to this entry or an earlier one would
    // repeat the walk for ever.
    if (next <= position) break;
    position = next;
  }
  ArchiveTotals(info, count, 0, 0);
  info.RequestUnpack("is");
}

void ListInstallShield3(model::FileContext& info) {
  if (!ArchiveKind(info, " - InstallShield (Ver.3?) - ")) return;
  const std::int64_t fileSize = info.entry.size;
  // A file too short to hold the position of its first entry has none.
  std::int64_t position = fileSize;
  if (fileSize >= kV3FirstEntryField + 4) {
    position = support::ReadLongAt(info.file, kV3FirstEntryField);
  }
  std::int64_t count = 0;
  // Entry lengths are unsigned: every step moves forward inside the file.
  while (position < fileSize) {
    unsigned char entry[kV3EntrySize] = {};
    if (support::ReadAt(info.file, position, entry, kV3EntrySize) < kV3EntrySize) break;
    if (info.options.listMembers) {
      MemberLine(info, support::ReadShortStringAt(info.file, position + kV3Name), 1, 1, KnownSizes::kNone);
    }
    ++count;
    const std::uint32_t length = support::Le32(entry + kV3EntryLength);
    if (length == 0) break;
    position += length;
  }
  ArchiveTotals(info, count, 1, fileSize);
  info.RequestUnpack("instshield");
}

}  // namespace kavelin::archive
