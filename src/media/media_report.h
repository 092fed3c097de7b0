// Pieces shared by the reports of today's picture, sound, video, font and
// data formats: bounded reads, the category word written inline, and the
// sound details and play time in the manner of the WAVE report.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ident/file_context.h"
#include "support/file_access.h"

namespace kavelin::media {

// Reads count bytes at offset only when they lie inside the file of the
// given size; false (and nothing read, no error left) when they do not, or
// when fewer arrive.
bool ReadInside(support::File& file, std::int64_t fileSize, std::int64_t offset,
                void* buffer, std::size_t count);

// The category word as the result line prints it (" Grafik -", " Filmchen -"
// ...), for a report written behind the name column.
void WriteCategory(std::uint8_t category);

// " " width "*" height.
void WritePictureSize(std::uint64_t width, std::uint64_t height);

// " Abtastr.:" rate, then "-" bits " Bit" when bits is not 0, then the
// channels (" Mono", " Stereo", " Kanäle:" n; nothing for 0).
void WriteSoundFormat(std::uint64_t sampleRate, unsigned bits, unsigned channels);

// Longest play time believed (a larger one comes from a damaged field).
constexpr double kMaxPlayTime = 1.0e8;

// " Dauer:" seconds with two decimals "s", added to the run's play time; a
// time that is not finite, negative or beyond kMaxPlayTime is left out.
void WritePlayTime(double seconds);

// A text taken from a file, made fit for the result line (at most
// maxLength characters, control bytes gone).
support::Text ShownText(std::string_view raw, int maxLength);

}  // namespace kavelin::media
