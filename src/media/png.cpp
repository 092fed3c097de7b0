// PNG pictures and their animated form (APNG).
//
//   +0   8  89 "PNG" 0D 0A 1A 0A
//   +8      chunks: 32-bit big-endian length of the data, 4-byte type, the
//           data, a 32-bit CRC; the first chunk is IHDR:
//   +8   4  13
//   +12  4  "IHDR"
//   +16  4  width, big-endian
//   +20  4  height
//   +24  1  bit depth (per channel)
//   +25  1  colour type: 0 grey, 2 RGB, 3 palette, 4 grey + alpha, 6 RGB + alpha
//   +26  2  compression, filter
//   +28  1  interlace: 1 Adam7
//
// An animated PNG carries an "acTL" chunk before its first "IDAT": 32-bit
// number of frames, 32-bit number of plays.
#include "media/png.h"

#include <array>
#include <cstring>

#include "media/media_report.h"
#include "support/bytes.h"
#include "support/file_access.h"
#include "support/text.h"
#include "texts/texts.h"

namespace kavelin::media {

namespace {

constexpr std::int64_t kFirstChunk = 8;
constexpr int kIhdrData = 16;
constexpr int kIhdrSize = 13;
constexpr int kWidth = 0;
constexpr int kHeight = 4;
constexpr int kBitDepth = 8;
constexpr int kColourType = 9;
constexpr int kInterlace = 12;
constexpr int kChunkHeader = 8;
constexpr int kChunkFrame = 12;  // length, type and CRC around the data
// Chunks looked at before the picture data; acTL stands near the start.
constexpr int kMaxChunks = 64;
constexpr std::uint32_t kMaxChunkLength = 0x7FFFFFFF;

unsigned ChannelsOf(std::uint8_t colourType) {
  switch (colourType) {
    case 0: return 1;
    case 2: return 3;
    case 3: return 1;
    case 4: return 2;
    case 6: return 4;
    default: return 1;
  }
}

// The frame count of the acTL chunk, or 0 when the picture is still.
std::uint32_t AnimationFrames(support::File& file, std::int64_t size) {
  std::int64_t position = kFirstChunk;
  for (int i = 0; i < kMaxChunks; ++i) {
    std::array<unsigned char, kChunkHeader + 4> chunk{};
    if (!support::ReadInside(file, size, position, chunk.data(), chunk.size())) return 0;
    const std::uint32_t length = support::Be32(chunk.data());
    if (length > kMaxChunkLength) return 0;
    if (std::memcmp(chunk.data() + 4, "acTL", 4) == 0) {
      return support::Be32(chunk.data() + kChunkHeader);
    }
    if (std::memcmp(chunk.data() + 4, "IDAT", 4) == 0) return 0;
    if (std::memcmp(chunk.data() + 4, "IEND", 4) == 0) return 0;
    position += std::int64_t{length} + kChunkFrame;
  }
  return 0;
}

}  // namespace

void AnalysePng(model::FileContext& info) {
  std::array<unsigned char, kIhdrSize> ihdr{};
  const bool whole = support::ReadInside(info.file, info.entry.size, kIhdrData, ihdr.data(), ihdr.size());
  const std::uint32_t frames = whole ? AnimationFrames(info.file, info.entry.size) : 0;

  info.WriteWord(model::Category::Graphics);
  info.Write(frames > 0 ? texts::TodayApng : texts::TodayPng);
  if (!whole) return;
  WritePictureSize(info, support::Be32(ihdr.data() + kWidth), support::Be32(ihdr.data() + kHeight));
  info.Write(", ");
  info.WriteInt(ihdr[kBitDepth] * ChannelsOf(ihdr[kColourType]));
  info.Write(texts::TodayBitPerPixel);
  if (frames > 0) {
    info.Write(", ");
    info.WriteInt(frames);
    info.Write(texts::TodayFrames);
  }
  if (ihdr[kInterlace] == 1) info.Write(texts::TodayInterlaced);
}

}  // namespace kavelin::media
