// FLAC sound.
//
//   +0   4  "fLaC"
//   +4   1  metadata block header: bit 7 last block, bits 6-0 type (0 is
//           STREAMINFO, always the first)
//   +5   3  length of the block, big-endian (34)
//   +8  34  STREAMINFO, big-endian bit fields:
//           +0 16 min block size, +2 16 max block size, +4 24 min frame
//           size, +7 24 max frame size, then from +10: 20 bits sample rate,
//           3 bits channels - 1, 5 bits bits per sample - 1, 36 bits total
//           samples (0: unknown), then 16 bytes MD5
#include "media/flac.h"

#include <array>

#include "media/media_report.h"
#include "support/bytes.h"
#include "support/file_access.h"
#include "support/text.h"
#include "texts/texts.h"

namespace kavelin::media {

namespace {

constexpr int kStreamInfo = 8;
constexpr int kStreamInfoSize = 34;
constexpr int kFields = 10;

}  // namespace

FlacStreamInfo DecodeFlacStreamInfo(const unsigned char* block) {
  const unsigned char* p = block + kFields;
  FlacStreamInfo stream;
  stream.sampleRate = (std::uint32_t{p[0]} << 12) | (std::uint32_t{p[1]} << 4) | (p[2] >> 4);
  stream.channels = ((p[2] >> 1) & 7) + 1;
  stream.bits = (((p[2] & 1u) << 4) | (p[3] >> 4)) + 1;
  stream.samples = (std::uint64_t{p[3] & 0x0Fu} << 32) | support::Be32(p + 4);
  return stream;
}

void WriteFlacDetails(model::FileContext& info, const FlacStreamInfo& stream) {
  WriteSoundFormat(info, stream.sampleRate, stream.bits, stream.channels);
  if (stream.sampleRate > 0 && stream.samples > 0) {
    WritePlayTime(info, static_cast<double>(stream.samples) / stream.sampleRate);
  }
}

void AnalyseFlac(model::FileContext& info, std::int64_t start) {
  std::array<unsigned char, kStreamInfoSize> block{};
  unsigned char header[kStreamInfo] = {};
  const bool whole =
      support::ReadInside(info.file, info.entry.size, start, header, kStreamInfo) &&
      (header[4] & 0x7F) == 0 &&
      support::ReadInside(info.file, info.entry.size, start + kStreamInfo, block.data(), block.size());
  info.WriteWord(model::Category::Sound);
  info.Write(texts::TodayFlac);
  if (whole) WriteFlacDetails(info, DecodeFlacStreamInfo(block.data()));
}

}  // namespace kavelin::media
