// TIFF pictures in Motorola (big-endian) byte order.
//
//   +0   2  "MM"
//   +2   2  42, big-endian
//   +4   4  offset of the first image file directory (IFD)
//   IFD: 16-bit number of entries, then 12 bytes each:
//   +0   2  tag: 256 width, 257 height, 258 bits per sample, 277 samples
//           per pixel
//   +2   2  type: 3 SHORT (16-bit), 4 LONG (32-bit)
//   +4   4  count of values
//   +8   4  the value itself when it fits 4 bytes (a SHORT stands in the
//           first two), else the offset of the values
#include "media/tiff.h"

#include <array>
#include <vector>

#include "media/media_report.h"
#include "support/bytes.h"
#include "support/file_access.h"
#include "support/text.h"
#include "texts/texts.h"

namespace kavelin::media {

namespace {

constexpr std::int64_t kFirstIfd = 4;
constexpr int kEntrySize = 12;
// A picture directory has a few dozen entries.
constexpr std::uint16_t kMaxEntries = 512;
constexpr std::uint16_t kTagWidth = 256;
constexpr std::uint16_t kTagHeight = 257;
constexpr std::uint16_t kTagBitsPerSample = 258;
constexpr std::uint16_t kTagSamplesPerPixel = 277;
constexpr std::uint16_t kTypeShort = 3;
constexpr std::uint16_t kTypeLong = 4;

// The first value of an entry of type SHORT or LONG.
std::uint32_t FirstValue(support::File& file, std::int64_t size, const unsigned char* entry) {
  const std::uint16_t type = support::Be16(entry + 2);
  const std::uint32_t count = support::Be32(entry + 4);
  if (type == kTypeShort) {
    if (count <= 2) return support::Be16(entry + 8);
    unsigned char value[2] = {};
    return support::ReadInside(file, size, support::Be32(entry + 8), value, 2) ? support::Be16(value) : 0;
  }
  if (type == kTypeLong) {
    if (count <= 1) return support::Be32(entry + 8);
    unsigned char value[4] = {};
    return support::ReadInside(file, size, support::Be32(entry + 8), value, 4) ? support::Be32(value) : 0;
  }
  return 0;
}

}  // namespace

bool AnalyseTiffMotorola(model::FileContext& info) {
  support::File& file = info.file;
  const std::int64_t size = info.entry.size;
  unsigned char word[4] = {};
  if (!support::ReadInside(file, size, kFirstIfd, word, 4)) return false;
  const std::int64_t ifd = support::Be32(word);
  unsigned char countBytes[2] = {};
  if (ifd < 8 || !support::ReadInside(file, size, ifd, countBytes, 2)) return false;
  const std::uint16_t count = support::Be16(countBytes);
  if (count == 0 || count > kMaxEntries) return false;
  std::vector<unsigned char> entries(std::size_t{count} * kEntrySize);
  if (!support::ReadInside(file, size, ifd + 2, entries.data(), entries.size())) return false;

  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t bits = 1;
  std::uint32_t samples = 1;
  for (std::size_t i = 0; i < count; ++i) {
    const unsigned char* entry = entries.data() + i * kEntrySize;
    switch (support::Be16(entry)) {
      case kTagWidth: width = FirstValue(file, size, entry); break;
      case kTagHeight: height = FirstValue(file, size, entry); break;
      case kTagBitsPerSample: bits = FirstValue(file, size, entry); break;
      case kTagSamplesPerPixel: samples = FirstValue(file, size, entry); break;
      default: break;
    }
  }

  info.WriteWord(model::Category::Graphics);
  info.Write(texts::TodayTiffMotorola);
  WritePictureSize(info, width, height);
  info.Write(", ");
  info.WriteInt(std::int64_t{bits} * samples);
  info.Write(texts::TodayBitPerPixel);
  return true;
}

}  // namespace kavelin::media
