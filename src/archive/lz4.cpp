// LZ4 frames: the unpacked size from the frame descriptor, where the packer
// wrote it (the lz4 tool does so only when asked); otherwise unknown (0).
//
//   frame header
//   +0   4  04 22 4D 18
//   +4   1  FLG: bits 7-6 version (01), bit 5 block independence, bit 4
//           block checksum, bit 3 content size present, bit 2 content
//           checksum, bit 1 reserved (0), bit 0 dictionary id present
//   +5   1  BD: bits 6-4 largest block size (4 to 7); the other bits 0
//   +6   8  content size, when FLG bit 3 is set
#include <array>
#include <cstdint>
#include <limits>
#include <string_view>

#include "archive/archive_frame.h"
#include "archive/compressed_stream.h"
#include "archive/today_archives.h"
#include "support/bytes.h"
#include "support/file_access.h"
#include "support/text.h"
#include "texts/texts.h"

namespace kavelin::archive {

namespace {

constexpr std::string_view kConfigKey = "lz4";
constexpr int kHeaderSize = 14;
constexpr int kFlags = 4;
constexpr int kBlockDescriptor = 5;
constexpr int kContentSize = 6;
constexpr std::uint8_t kVersionMask = 0xC0;
constexpr std::uint8_t kVersionOne = 0x40;
constexpr std::uint8_t kReservedFlag = 0x02;
constexpr std::uint8_t kContentSizeFlag = 0x08;
constexpr std::uint8_t kBlockReserved = 0x8F;
constexpr int kSmallestBlockCode = 4;

}  // namespace

bool ListLz4(model::FileContext& info) {
  std::array<unsigned char, kHeaderSize> header{};
  const int got = support::ReadAt(info.file, 0, header.data(), kHeaderSize);
  if (got <= kBlockDescriptor) return false;
  const std::uint8_t flags = header[kFlags];
  const std::uint8_t block = header[kBlockDescriptor];
  if ((flags & kVersionMask) != kVersionOne || (flags & kReservedFlag) ||
      (block & kBlockReserved) || ((block >> 4) & 7) < kSmallestBlockCode) {
    return false;
  }
  std::uint64_t size = 0;
  if ((flags & kContentSizeFlag) && got >= kContentSize + 8) {
    size = support::Le64(header.data() + kContentSize);
  }
  if (size > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) size = 0;

  if (!ArchiveKind(info, texts::KindLz4)) return true;
  ListCompressedStream(info, static_cast<std::int64_t>(size), kConfigKey);
  return true;
}

}  // namespace kavelin::archive
