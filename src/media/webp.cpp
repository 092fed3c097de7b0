// WebP pictures: "RIFF", the size, "WEBP", then chunks (4-byte type,
// 32-bit little-endian size, the data, a pad byte after an odd size). The
// first chunk tells the kind:
//
//   "VP8 "  lossy:     +3 9D 01 2A, +6 width, +8 height (16-bit, low 14
//                      bits)
//   "VP8L"  lossless:  +0 2F, +1 32 bits: width - 1 (14 bits), height - 1
//                      (14 bits)
//   "VP8X"  extended:  +0 flags (02 animation), +4 canvas width - 1, +7
//                      canvas height - 1 (24-bit each); the picture
//                      follows in a "VP8 " or "VP8L" chunk, or as "ANMF"
//                      frames, whose own chunks begin 16 bytes into their
//                      data
#include "media/webp.h"

#include <array>
#include <cstring>

#include "media/media_report.h"
#include "support/bytes.h"
#include "support/file_access.h"
#include "support/text.h"
#include "texts/texts.h"

namespace kavelin::media {

namespace {

constexpr std::int64_t kFirstChunk = 12;
constexpr int kChunkHeader = 8;
constexpr int kDataRead = 12;
constexpr std::uint8_t kAnimationFlag = 0x02;
constexpr int kFrameHeader = 16;
// Frames counted in an animation.
constexpr int kMaxChunks = 10000;

enum class Coding { Unknown, Lossy, Lossless };

Coding CodingOf(const unsigned char* type) {
  if (std::memcmp(type, "VP8 ", 4) == 0) return Coding::Lossy;
  if (std::memcmp(type, "VP8L", 4) == 0) return Coding::Lossless;
  return Coding::Unknown;
}

}  // namespace

void WriteWebpDetails(model::FileContext& info) {
  support::File& file = info.file;
  const std::int64_t size = info.entry.size;
  std::array<unsigned char, kChunkHeader + kDataRead> chunk{};
  if (!support::ReadInside(file, size, kFirstChunk, chunk.data(), chunk.size())) return;
  const unsigned char* data = chunk.data() + kChunkHeader;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  Coding coding = CodingOf(chunk.data());
  bool animated = false;
  int frames = 0;
  if (coding == Coding::Lossy) {
    if (data[3] != 0x9D || data[4] != 0x01 || data[5] != 0x2A) return;
    width = support::Le16(data + 6) & 0x3FFF;
    height = support::Le16(data + 8) & 0x3FFF;
  } else if (coding == Coding::Lossless) {
    if (data[0] != 0x2F) return;
    const std::uint32_t bits = support::Le32(data + 1);
    width = (bits & 0x3FFF) + 1;
    height = ((bits >> 14) & 0x3FFF) + 1;
  } else if (std::memcmp(chunk.data(), "VP8X", 4) == 0) {
    animated = (data[0] & kAnimationFlag) != 0;
    width = support::Le24(data + 4) + 1;
    height = support::Le24(data + 7) + 1;
    // The chunks behind: the picture's coding, or the frames.
    std::int64_t position = kFirstChunk;
    for (int i = 0; i < kMaxChunks; ++i) {
      std::array<unsigned char, kChunkHeader> header{};
      if (!support::ReadInside(file, size, position, header.data(), header.size())) break;
      const std::uint32_t length = support::Le32(header.data() + 4);
      if (std::memcmp(header.data(), "ANMF", 4) == 0) {
        ++frames;
        unsigned char inner[4] = {};
        if (coding == Coding::Unknown &&
            support::ReadInside(file, size, position + kChunkHeader + kFrameHeader, inner, 4)) {
          coding = CodingOf(inner);
        }
      } else if (!animated && CodingOf(header.data()) != Coding::Unknown) {
        coding = CodingOf(header.data());
        break;
      }
      position += kChunkHeader + std::int64_t{length} + (length & 1);
    }
  } else {
    return;
  }

  WritePictureSize(info, width, height);
  if (coding == Coding::Lossy) info.Write(texts::TodayWebpLossy);
  if (coding == Coding::Lossless) info.Write(texts::TodayWebpLossless);
  if (animated) {
    info.Write(texts::TodayWebpAnimated);
    info.Write(", ");
    info.WriteInt(frames);
    info.Write(texts::TodayFrames);
  }
}

}  // namespace kavelin::media
