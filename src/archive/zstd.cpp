// Zstandard streams: the unpacked size from the frame header of the first
// frame, where the packer wrote it (it does when it knows the size in
// advance, as for a file); otherwise unknown (0).
//
//   frame header
//   +0   4  28 B5 2F FD
//   +4   1  frame header descriptor:
//           bits 7-6 size field flag, bit 5 single segment, bit 4 unused,
//           bit 3 reserved (0), bit 2 checksum, bits 1-0 dictionary id flag
//   +5   0/1  window descriptor (absent in a single segment)
//        0/1/2/4  dictionary id (flag 0, 1, 2, 3)
//        0/1/2/4/8  content size: flag 0 gives 1 byte in a single segment,
//           else none; flag 1 gives 2 bytes (value + 256); 2 gives 4; 3 gives 8
#include <array>
#include <cstdint>
#include <limits>
#include <string_view>

#include "archive/archive_frame.h"
#include "archive/compressed_stream.h"
#include "archive/today_archives.h"
#include "support/file_access.h"
#include "support/text.h"
#include "texts/texts.h"

namespace kavelin::archive {

namespace {

constexpr std::string_view kConfigKey = "zstd";
constexpr int kDescriptor = 4;
constexpr int kHeaderMax = 18;
constexpr std::uint8_t kReservedBit = 0x08;
constexpr std::uint8_t kSingleSegment = 0x20;
constexpr int kDictionarySizes[] = {0, 1, 2, 4};
constexpr std::uint64_t kTwoByteBias = 256;

}  // namespace

bool ListZstd(model::FileContext& info) {
  std::array<unsigned char, kHeaderMax> header{};
  const int got = support::ReadAt(info.file, 0, header.data(), kHeaderMax);
  if (got <= kDescriptor) return false;
  const std::uint8_t descriptor = header[kDescriptor];
  if (descriptor & kReservedBit) return false;
  const bool single = (descriptor & kSingleSegment) != 0;
  const int sizeFlag = descriptor >> 6;
  const int sizeBytes = sizeFlag == 0 ? (single ? 1 : 0) : 1 << sizeFlag;
  const int sizeOffset = kDescriptor + 1 + (single ? 0 : 1) + kDictionarySizes[descriptor & 3];
  if (sizeOffset + sizeBytes > got) return false;

  std::uint64_t size = 0;
  for (int i = sizeBytes - 1; i >= 0; --i) size = (size << 8) | header[sizeOffset + i];
  if (sizeBytes == 2) size += kTwoByteBias;
  if (size > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) size = 0;

  if (!ArchiveKind(info, texts::KindZstd)) return true;
  ListCompressedStream(info, static_cast<std::int64_t>(size), kConfigKey);
  return true;
}

}  // namespace kavelin::archive
