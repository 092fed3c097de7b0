// Raw portable anymaps of netpbm (.pbm, .pgm, .ppm): a text header, then
// the pixels in binary.
//
//   "P4" bitmap, "P5" graymap, "P6" pixmap
//   white space (blanks, tabs, line ends; "#" begins a comment to the end
//   of its line), the width, white space, the height, and for P5 and P6
//   white space and the largest value (1 to 65535); one white-space byte
//   ends the header.
//   pixels: P4 one bit each, rows filled to whole bytes; P5 one sample,
//   P6 three, of one byte each (two, big-endian, above a largest value of
//   255); a file may hold several pictures one after the other.
//
// The header is text: it is held to the picture fitting in the file.
#include "media/pnm.h"

#include <array>
#include <cstdint>

#include "media/media_report.h"
#include "support/file_access.h"
#include "texts/texts.h"

namespace kavelin::media {

namespace {

constexpr std::uint16_t kHeaderRead = 512;
constexpr std::int64_t kMaxSide = 1 << 20;
constexpr std::int64_t kMaxValue = 65535;
constexpr int kMaxDigits = 8;

bool IsBlank(unsigned char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Reads a decimal number after white space and comments; false when there
// is none within the bytes read.
bool ReadNumber(const unsigned char* bytes, int length, int& at, std::int64_t& value) {
  bool spaced = false;
  while (at < length && (IsBlank(bytes[at]) || bytes[at] == '#')) {
    spaced = true;
    if (bytes[at] == '#') {
      while (at < length && bytes[at] != '\n' && bytes[at] != '\r') ++at;
    } else {
      ++at;
    }
  }
  if (!spaced) return false;
  value = 0;
  int digits = 0;
  while (at < length && bytes[at] >= '0' && bytes[at] <= '9' && digits < kMaxDigits) {
    value = value * 10 + (bytes[at] - '0');
    ++at;
    ++digits;
  }
  return digits > 0 && at < length && IsBlank(bytes[at]);
}

}  // namespace

bool AnalysePnm(model::FileContext& info) {
  const std::int64_t size = info.entry.size;
  std::array<unsigned char, kHeaderRead> bytes{};
  const int got = support::ReadAt(info.file, 0, bytes.data(), kHeaderRead);
  if (support::TakeIoError(info.file) != 0 || got < 3 || bytes[0] != 'P') return false;
  const char kind = static_cast<char>(bytes[1]);
  if (kind != '4' && kind != '5' && kind != '6') return false;
  int at = 2;
  std::int64_t width = 0;
  std::int64_t height = 0;
  std::int64_t largest = 1;
  if (!ReadNumber(bytes.data(), got, at, width) || !ReadNumber(bytes.data(), got, at, height)) return false;
  if (kind != '4' && !ReadNumber(bytes.data(), got, at, largest)) return false;
  if (width < 1 || width > kMaxSide || height < 1 || height > kMaxSide || largest < 1 ||
      largest > kMaxValue) {
    return false;
  }
  const std::int64_t dataStart = at + 1;
  const std::int64_t sampleBytes = largest > 255 ? 2 : 1;
  std::int64_t bitsPerPixel = 1;
  std::int64_t dataSize = (width + 7) / 8 * height;
  if (kind == '5') {
    bitsPerPixel = 8 * sampleBytes;
    dataSize = width * height * sampleBytes;
  } else if (kind == '6') {
    bitsPerPixel = 24 * sampleBytes;
    dataSize = width * height * 3 * sampleBytes;
  }
  if (dataSize > size - dataStart) return false;

  info.WriteWord(model::Category::Graphics);
  info.Write(kind == '4' ? texts::TodayPbm : kind == '5' ? texts::TodayPgm : texts::TodayPpm);
  WritePictureSize(info, static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height));
  info.Write(", ");
  info.WriteInt(bitsPerPixel);
  info.Write(texts::TodayBitPerPixel);
  return true;
}

}  // namespace kavelin::media
