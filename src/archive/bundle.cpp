// OS/2 bundles: a chain of 91-byte member headers, the first at offset 0,
// each followed by the packed data of its member.
//
//    0   2  A5 96
//   16   4  unpacked size of the member
//   20   4  position of the next member header; 0 after the last
//   24   6  "FTCOMP" in the newer variant
//   39   1  name length L (newer variant)
//   41   L  member name (newer variant), inside the header
//   91      packed data
//
// The older variant keeps the name elsewhere; its members are listed as of
// an unknown variant.
#include "archive/bundle.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "archive/archive_frame.h"
#include "support/bytes.h"
#include "support/file_access.h"
#include "support/io_error.h"
#include "support/text.h"

namespace kavelin::archive {

namespace {

constexpr int kHeaderSize = 91;
constexpr int kUnpackedSize = 16;
constexpr int kNextHeader = 20;
constexpr int kVariantMark = 24;
constexpr int kNameLength = 39;
constexpr int kName = 41;
constexpr std::string_view kNewVariant = "FTCOMP";
constexpr std::string_view kUnknownVariant = " ?(unbek.Variante)";

}  // namespace

void ListBundle(model::FileContext& info) {
  if (!ArchiveKind(info, " - OS/2 Bundle - ")) return;
  const bool listing = info.options.listMembers;
  // The member lines begin with their own line end: an empty line follows.
  if (listing) info.WriteLine();

  const std::int64_t fileSize = info.entry.size;
  std::string_view key = "bundle";
  std::int64_t count = 0;
  std::int64_t unpackedSum = 0;
  std::int64_t position = 0;
  // Every header must lie whole in the file, and the positions only move
  // forward: the walk ends after fewer steps than the file has bytes.
  while (position <= fileSize - kHeaderSize) {
    unsigned char header[kHeaderSize] = {};
    if (support::ReadAt(info.file, position, header, kHeaderSize) < kHeaderSize) break;
    support::Text name;
    if (support::MatchText(header + kVariantMark, kNewVariant)) {
      key = "bundle2";
      const int length = std::min<int>(header[kNameLength], kHeaderSize - kName);
      name = support::BytesText(header + kName, length);
    } else {
      name = kUnknownVariant;
    }
    const std::uint32_t unpacked = support::Le32(header + kUnpackedSize);
    if (listing) MemberLine(info, name, 0, unpacked, KnownSizes::kUnpackedOnly);
    unpackedSum += unpacked;
    ++count;
    const std::int64_t next = support::Le32(header + kNextHeader);
    if (support::TakeIoError(info.file) != 0) break;
    // 0 closes the chain; a link back to this header or an earlier one
    // would repeat the walk for ever.
    if (next <= position) break;
    position = next;
  }

  ArchiveTotals(info, count, fileSize - kHeaderSize * count, unpackedSum);
  info.RequestUnpack(key);
}

}  // namespace kavelin::archive
