// Pieces shared by the reports of today's picture, sound and video formats:
// the picture size, and the sound details and play time in the manner of the
// WAVE report.
#pragma once

#include <cstdint>

#include "model/file_context.h"

namespace kavelin::media {

// " " width "*" height.
void WritePictureSize(model::FileContext& info, std::uint64_t width, std::uint64_t height);

// " Abtastr.:" rate, then "-" bits " Bit" when bits is not 0, then the
// channels (" Mono", " Stereo", " Kanäle:" n; nothing for 0).
void WriteSoundFormat(model::FileContext& info, std::uint64_t sampleRate, unsigned bits, unsigned channels);

// Longest play time believed (a larger one comes from a damaged field).
constexpr double kMaxPlayTime = 1.0e8;

// " Dauer:" seconds with two decimals "s", added to the file's play time; a
// time that is not finite, negative or beyond kMaxPlayTime is left out.
void WritePlayTime(model::FileContext& info, double seconds);

}  // namespace kavelin::media
