// FLAC sound.
#pragma once

#include <cstdint>

#include "model/file_context.h"

namespace kavelin::media {

// The fields of a FLAC STREAMINFO block (34 bytes).
struct FlacStreamInfo {
  std::uint32_t sampleRate = 0;
  unsigned channels = 0;
  unsigned bits = 0;
  std::uint64_t samples = 0;  // 0: not known
};

FlacStreamInfo DecodeFlacStreamInfo(const unsigned char* block);

// Writes the sound format and the play time of a stream info.
void WriteFlacDetails(model::FileContext& info, const FlacStreamInfo& stream);

// "fLaC" at start: sample rate, bits, channels and play time. Always
// decides.
void AnalyseFlac(model::FileContext& info, std::int64_t start);

}  // namespace kavelin::media
