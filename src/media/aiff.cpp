// AIFF and AIFC sound: "FORM", the size, "AIFF" or "AIFC", then chunks
// (4-byte type, 32-bit big-endian size, the data, a pad byte after an odd
// size). The common chunk:
//
//   "COMM" +0  2  channels
//          +2  4  sample frames
//          +6  2  bits per sample
//          +8 10  sample rate, 80-bit extended: sign and 15-bit exponent
//                 (bias 16383), 64-bit mantissa with its leading one
//          +18 4  AIFC only: compression ("NONE", "sowt", "fl32" ...)
#include "media/aiff.h"

#include <array>
#include <cmath>
#include <cstring>
#include <string_view>

#include "media/media_report.h"
#include "notice/tidy_text.h"
#include "support/bytes.h"
#include "support/file_access.h"
#include "support/text.h"
#include "texts/texts.h"

namespace kavelin::media {

namespace {

constexpr std::int64_t kFirstChunk = 12;
constexpr int kChunkHeader = 8;
constexpr int kCommonRead = 22;
constexpr int kChannels = 0;
constexpr int kFrames = 2;
constexpr int kBits = 6;
constexpr int kRate = 8;
constexpr int kCompression = 18;
constexpr int kMaxChunks = 256;
constexpr int kExponentBias = 16383;

}  // namespace

double ExtendedValue(const unsigned char* bytes) {
  const int exponent = support::Be16(bytes) & 0x7FFF;
  const std::uint64_t mantissa = support::Be64(bytes + 2);
  if (exponent == 0x7FFF || (bytes[0] & 0x80)) return 0;
  const double value = std::ldexp(static_cast<double>(mantissa), exponent - kExponentBias - 63);
  return std::isfinite(value) ? value : 0;
}

void WriteAiffDetails(model::FileContext& info, bool compressed) {
  support::File& file = info.file;
  const std::int64_t size = info.entry.size;
  std::int64_t position = kFirstChunk;
  for (int i = 0; i < kMaxChunks; ++i) {
    std::array<unsigned char, kChunkHeader + kCommonRead> chunk{};
    if (!support::ReadInside(file, size, position, chunk.data(), kChunkHeader)) return;
    const std::uint32_t length = support::Be32(chunk.data() + 4);
    if (std::memcmp(chunk.data(), "COMM", 4) == 0) {
      const std::size_t wanted = compressed ? kCommonRead : kCompression;
      if (length < wanted ||
          !support::ReadInside(file, size, position + kChunkHeader, chunk.data() + kChunkHeader, wanted)) {
        return;
      }
      const unsigned char* data = chunk.data() + kChunkHeader;
      const double rate = ExtendedValue(data + kRate);
      const std::uint32_t frames = support::Be32(data + kFrames);
      WriteSoundFormat(info, static_cast<std::uint64_t>(rate < 1e12 ? rate : 0), support::Be16(data + kBits),
                       support::Be16(data + kChannels));
      if (compressed) {
        info.Write(texts::TodayCompression);
        const std::string_view compression(reinterpret_cast<const char*>(data + kCompression), 4);
        info.Write(notice::ShownText(compression, 4));
      }
      if (rate > 0) WritePlayTime(info, frames / rate);
      return;
    }
    position += kChunkHeader + std::int64_t{length} + (length & 1);
  }
}

}  // namespace kavelin::media
