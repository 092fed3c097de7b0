// lzop files (big-endian):
//
//   +0   9  89 "LZO" 00 0D 0A 1A 0A
//   +9   2  version of lzop (1040h: 1.04)
//   +11  2  version of the LZO library
//   +13  2  version needed to unpack          (from version 0940h on)
//        1  method (1-3 LZO1X, 128 zlib)
//        1  level                              (from version 0940h on)
//        4  flags: 1/100h a checksum of each unpacked block (Adler-32,
//           CRC-32), 2/200h one of each packed block, 800h a filter
//        4  filter                             (flag 800h only)
//        4  mode, 4 time, 4 high time          (high time from 0940h on)
//        1  length of the name, then the name
//        4  checksum of the header
//        4  length of an extra field, its bytes and its checksum
//                                              (flag 40h only)
//   blocks: 4 unpacked size (0 ends the file), 4 packed size, the
//   checksums the flags ask for (those of the packed block only where it
//   is smaller than the unpacked one), then the packed bytes.
#include <array>
#include <cstdint>
#include <string>

#include "archive/archive_frame.h"
#include "archive/compressed_stream.h"
#include "archive/today_archives.h"
#include "support/bytes.h"
#include "support/file_access.h"
#include "support/text.h"
#include "texts/texts.h"

namespace kavelin::archive {

namespace {

constexpr int kMagicSize = 9;
constexpr int kFixedRead = 40;
constexpr std::uint16_t kNewHeaderVersion = 0x0940;
constexpr std::uint32_t kUnpackedAdler = 0x001;
constexpr std::uint32_t kPackedAdler = 0x002;
constexpr std::uint32_t kExtraField = 0x040;
constexpr std::uint32_t kUnpackedCrc = 0x100;
constexpr std::uint32_t kPackedCrc = 0x200;
constexpr std::uint32_t kFilter = 0x800;
constexpr int kBlockHeader = 8;
constexpr int kMaxBlocks = 1 << 20;

// The hexadecimal version 1040h as "1.040".
std::string VersionText(std::uint16_t version) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text(1, kDigits[version >> 12]);
  text += '.';
  for (int shift = 8; shift >= 0; shift -= 4) text += kDigits[(version >> shift) & 0x0F];
  return text;
}

// The sum of the blocks' unpacked sizes, from the first block on; 0 when a
// block runs past the end of the file or the blocks do not end.
std::int64_t UnpackedSize(support::File& file, std::int64_t size, std::int64_t position,
                          std::uint32_t flags) {
  std::int64_t unpacked = 0;
  for (int block = 0; block < kMaxBlocks; ++block) {
    // The end mark is the unpacked size 0 alone.
    std::array<unsigned char, kBlockHeader> header{};
    if (!support::ReadInside(file, size, position, header.data(), 4)) return 0;
    const std::uint32_t unpackedSize = support::Be32(header.data());
    if (unpackedSize == 0) return unpacked;
    if (!support::ReadInside(file, size, position + 4, header.data() + 4, 4)) return 0;
    const std::uint32_t packedSize = support::Be32(header.data() + 4);
    position += kBlockHeader;
    if (flags & kUnpackedAdler) position += 4;
    if (flags & kUnpackedCrc) position += 4;
    if (packedSize < unpackedSize) {
      if (flags & kPackedAdler) position += 4;
      if (flags & kPackedCrc) position += 4;
    }
    position += packedSize;
    unpacked += unpackedSize;
  }
  return 0;
}

}  // namespace

bool ListLzop(model::FileContext& info) {
  support::File& file = info.file;
  const std::int64_t size = info.entry.size;
  std::array<unsigned char, kFixedRead> header{};
  const int got = support::ReadAt(file, 0, header.data(), kFixedRead);
  if (support::TakeIoError(file) != 0 || got < kFixedRead) return false;
  const std::uint16_t version = support::Be16(header.data() + kMagicSize);
  const bool newHeader = version >= kNewHeaderVersion;
  int at = kMagicSize + 4 + (newHeader ? 2 : 0);
  at += newHeader ? 2 : 1;  // method and level
  const std::uint32_t flags = support::Be32(header.data() + at);
  at += 4;
  if (flags & kFilter) at += 4;
  at += newHeader ? 12 : 8;  // mode and times
  if (at >= got) return false;
  const int nameLength = header[static_cast<std::size_t>(at)];
  std::string name(static_cast<std::size_t>(nameLength), '\0');
  if (nameLength > 0 && !support::ReadInside(file, size, at + 1, name.data(), name.size())) return false;
  std::int64_t position = at + 1 + nameLength + 4;
  if (flags & kExtraField) {
    std::array<unsigned char, 4> extra{};
    if (!support::ReadInside(file, size, position, extra.data(), extra.size())) return false;
    position += 4 + std::int64_t{support::Be32(extra.data())} + 4;
  }
  if (position > size) return false;

  support::Text kind(texts::KindLzop);
  kind += VersionText(version);
  kind += texts::KindEnd;
  if (!ArchiveKind(info, kind)) return true;
  ListOpaqueStream(info, name, UnpackedSize(file, size, position, flags));
  return true;
}

}  // namespace kavelin::archive
