// ARC lister: walks the member headers one after the other from offset 0.
//
//   member header, 29 bytes, then the packed data
//   +0   1  1Ah header mark (only the signature table tests it, and only once)
//   +1   1  method; 0 marks the end of the archive
//   +2  13  name, zero-terminated
//   +15  4  packed size
//   +19  4  date and time (not read)
//   +23  2  CRC (not read)
//   +25  4  unpacked size
//   the next header follows at +29 + packed size
//
// Every header is read with this layout, whatever its method (the oldest
// stored members have a shorter one). Only a first member that was crunched
// or squashed makes the file an ARC archive.
//
// Sizes are unsigned 32-bit and summed in 64 bits; every header moves the
// walk forward by at least its own 29 bytes.
#include "archive/arc.h"

#include <array>
#include <string_view>

#include "archive/archive_frame.h"
#include "support/bytes.h"
#include "support/error_text.h"
#include "support/file_access.h"
#include "support/text.h"

namespace kavelin::archive {

namespace {

constexpr std::string_view kKind = " - ARC -";
constexpr std::string_view kConfigKey = "arc";

constexpr int kHeaderSize = 29;
constexpr int kMethod = 1;
constexpr int kName = 2;
constexpr int kNameField = 13;
constexpr int kPackedSize = 15;
constexpr int kUnpackedSize = 25;
constexpr std::uint8_t kEndOfArchive = 0;
constexpr std::uint8_t kCrunched = 8;
constexpr std::uint8_t kSquashed = 9;

using Block = std::array<unsigned char, kHeaderSize>;

// Reads the header at offset into the zeroed block. False when the read
// left an error, which then stands in the file's error field.
bool ReadHeader(model::FileContext& info, std::int64_t offset, Block& block) {
  block.fill(0);
  support::ReadAt(info.file, offset, block.data(), kHeaderSize);
  return info.NoteIoError("") == 0;
}

}  // namespace

bool ListArc(model::FileContext& info) {
  Block block;
  if (!ReadHeader(info, 0, block)) return false;
  if (block[kMethod] != kCrunched && block[kMethod] != kSquashed) return false;
  if (!ArchiveKind(info, kKind)) return true;

  const std::int64_t fileSize = info.entry.size;
  std::int64_t offset = 0;
  std::int64_t members = 0;
  std::int64_t packedSum = 0;
  std::int64_t unpackedSum = 0;
  do {
    if (!ReadHeader(info, offset, block) || block[kMethod] == kEndOfArchive) break;
    const std::uint32_t packed = support::Le32(block.data() + kPackedSize);
    const std::uint32_t unpacked = support::Le32(block.data() + kUnpackedSize);
    ++members;
    packedSum += packed;
    unpackedSum += unpacked;
    if (info.options.listMembers) {
      // The name's 13 bytes are the positions 0 to 12 of the field.
      MemberLine(info, support::BufferText(block.data() + kName, kNameField - 1), packed, unpacked);
    }
    offset += std::int64_t{kHeaderSize} + packed;
  } while (offset < fileSize);

  ArchiveTotals(info, members, packedSum, unpackedSum);
  info.RequestUnpack(kConfigKey);
  return true;
}

}  // namespace kavelin::archive
