// TIFF pictures, in Motorola (big-endian, "MM") or Intel (little-endian,
// "II") byte order: every value below in the order the file names.
//
//   +0   2  "MM" or "II"
//   +2   2  42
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
#include <string_view>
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

// Values in the file's byte order.
struct ByteOrder {
  bool bigEndian;
  std::uint16_t Half(const unsigned char* p) const { return bigEndian ? support::Be16(p) : support::Le16(p); }
  std::uint32_t Word(const unsigned char* p) const { return bigEndian ? support::Be32(p) : support::Le32(p); }
};

// The first value of an entry of type SHORT or LONG.
std::uint32_t FirstValue(support::File& file, std::int64_t size, const ByteOrder& order,
                         const unsigned char* entry) {
  const std::uint16_t type = order.Half(entry + 2);
  const std::uint32_t count = order.Word(entry + 4);
  if (type == kTypeShort) {
    if (count <= 2) return order.Half(entry + 8);
    unsigned char value[2] = {};
    return support::ReadInside(file, size, order.Word(entry + 8), value, 2) ? order.Half(value) : 0;
  }
  if (type == kTypeLong) {
    if (count <= 1) return order.Word(entry + 8);
    unsigned char value[4] = {};
    return support::ReadInside(file, size, order.Word(entry + 8), value, 4) ? order.Word(value) : 0;
  }
  return 0;
}

bool AnalyseTiff(model::FileContext& info, const ByteOrder& order, std::string_view heading) {
  support::File& file = info.file;
  const std::int64_t size = info.entry.size;
  unsigned char word[4] = {};
  if (!support::ReadInside(file, size, kFirstIfd, word, 4)) return false;
  const std::int64_t ifd = order.Word(word);
  unsigned char countBytes[2] = {};
  if (ifd < 8 || !support::ReadInside(file, size, ifd, countBytes, 2)) return false;
  const std::uint16_t count = order.Half(countBytes);
  if (count == 0 || count > kMaxEntries) return false;
  std::vector<unsigned char> entries(std::size_t{count} * kEntrySize);
  if (!support::ReadInside(file, size, ifd + 2, entries.data(), entries.size())) return false;

  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t bits = 1;
  std::uint32_t samples = 1;
  for (std::size_t i = 0; i < count; ++i) {
    const unsigned char* entry = entries.data() + i * kEntrySize;
    switch (order.Half(entry)) {
      case kTagWidth: width = FirstValue(file, size, order, entry); break;
      case kTagHeight: height = FirstValue(file, size, order, entry); break;
      case kTagBitsPerSample: bits = FirstValue(file, size, order, entry); break;
      case kTagSamplesPerPixel: samples = FirstValue(file, size, order, entry); break;
      default: break;
    }
  }

  info.WriteWord(model::Category::Graphics);
  info.Write(heading);
  WritePictureSize(info, width, height);
  info.Write(", ");
  info.WriteInt(std::int64_t{bits} * samples);
  info.Write(texts::TodayBitPerPixel);
  return true;
}

}  // namespace

bool AnalyseTiffMotorola(model::FileContext& info) {
  return AnalyseTiff(info, ByteOrder{true}, texts::TodayTiffMotorola);
}

bool AnalyseTiffIntel(model::FileContext& info) {
  return AnalyseTiff(info, ByteOrder{false}, texts::TodayTiffIntel);
}

}  // namespace kavelin::media
