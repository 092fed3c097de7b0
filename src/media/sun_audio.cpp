// Sun/NeXT sound (.au, .snd), big-endian:
//
//   +0   4  ".snd"
//   +4   4  offset of the sound data (24 or more; an annotation text may
//           fill the space between)
//   +8   4  size of the sound data in bytes; FFFFFFFFh: unknown (up to
//           the end of the file)
//   +12  4  encoding: 1 8-bit mu-law, 2/3/4/5 linear PCM of 8/16/24/32
//           bits, 6 32-bit float, 7 64-bit float, 23 G.721 ADPCM (4 bits),
//           24 G.722, 25 G.723 3-bit, 26 G.723 5-bit, 27 8-bit A-law
//   +16  4  sample rate
//   +20  4  channels
#include "media/sun_audio.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "media/media_report.h"
#include "support/bytes.h"
#include "support/file_access.h"
#include "support/text.h"
#include "texts/texts.h"

namespace kavelin::media {

namespace {

constexpr int kHeaderSize = 24;
constexpr int kDataOffset = 4;
constexpr int kDataSize = 8;
constexpr int kEncoding = 12;
constexpr int kRate = 16;
constexpr int kChannels = 20;
constexpr std::uint32_t kUnknownSize = 0xFFFFFFFF;
constexpr std::uint32_t kMaxRate = 1000000;
constexpr std::uint32_t kMaxChannels = 1024;
constexpr std::uint32_t kMaxEncoding = 27;

struct Encoding {
  std::uint32_t code;
  std::string_view name;  // empty: the edition's text for mu-law
  unsigned bits;
};

constexpr Encoding kEncodings[] = {
    {1, "", 8},        {2, "PCM", 8},     {3, "PCM", 16},     {4, "PCM", 24},
    {5, "PCM", 32},    {6, "Float", 32},  {7, "Float", 64},   {23, "G.721", 4},
    {24, "G.722", 8},  {25, "G.723", 3},  {26, "G.723", 5},   {27, "A-law", 8},
};

}  // namespace

bool AnalyseSunAudio(model::FileContext& info) {
  support::File& file = info.file;
  const std::int64_t size = info.entry.size;
  std::array<unsigned char, kHeaderSize> header{};
  if (!support::ReadInside(file, size, 0, header.data(), header.size())) return false;
  const std::int64_t dataOffset = support::Be32(header.data() + kDataOffset);
  const std::uint32_t encoding = support::Be32(header.data() + kEncoding);
  const std::uint32_t rate = support::Be32(header.data() + kRate);
  const std::uint32_t channels = support::Be32(header.data() + kChannels);
  if (dataOffset < kHeaderSize || dataOffset > size || encoding == 0 || encoding > kMaxEncoding ||
      rate == 0 || rate > kMaxRate || channels == 0 || channels > kMaxChannels) {
    return false;
  }
  std::int64_t dataSize = size - dataOffset;
  if (const std::uint32_t stated = support::Be32(header.data() + kDataSize); stated != kUnknownSize) {
    dataSize = std::min<std::int64_t>(dataSize, stated);
  }
  const Encoding* known = nullptr;
  for (const Encoding& e : kEncodings) {
    if (e.code == encoding) known = &e;
  }

  info.WriteWord(model::Category::Sound);
  info.Write(texts::TodaySunAudio);
  info.Write(" ");
  if (known == nullptr) {
    info.Write(texts::TodayEncoding);
    info.WriteInt(encoding);
  } else {
    info.Write(known->name.empty() ? texts::TodayMuLaw : known->name);
  }
  const unsigned bits = known != nullptr && known->name == "PCM" ? known->bits : 0;
  WriteSoundFormat(info, rate, bits, channels);
  if (known != nullptr) {
    WritePlayTime(info, static_cast<double>(dataSize) * 8.0 /
                            (static_cast<double>(known->bits) * channels * rate));
  }
  return true;
}

}  // namespace kavelin::media
