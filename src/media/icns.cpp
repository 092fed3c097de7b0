// Apple icon files (ICNS).
//
//   +0   4  "icns"
//   +4   4  size of the file, big-endian
//   +8      elements: 4-byte type, 32-bit big-endian size (header
//           included), the data. The type tells the icon's size ("ic08"
//           256*256, "is32" 16*16 ...); masks, the table of contents and
//           other elements are no icons.
#include "media/icns.h"

#include <array>
#include <cstring>
#include <string_view>

#include "media/media_report.h"
#include "support/bytes.h"
#include "support/file_access.h"
#include "support/text.h"
#include "texts/texts.h"

namespace kavelin::media {

namespace {

constexpr std::int64_t kFirstElement = 8;
constexpr int kElementHeader = 8;
// A file holds a dozen or two icons.
constexpr int kMaxElements = 256;

struct IconType {
  std::string_view type;
  int size;  // width and height in pixels
};

constexpr IconType kIconTypes[] = {
    {"ICON", 32}, {"ICN#", 32}, {"icm#", 16}, {"icm4", 16}, {"icm8", 16},
    {"ics#", 16}, {"ics4", 16}, {"ics8", 16}, {"is32", 16}, {"icl4", 32},
    {"icl8", 32}, {"il32", 32}, {"ich#", 48}, {"ich4", 48}, {"ich8", 48},
    {"ih32", 48}, {"it32", 128}, {"icp4", 16}, {"icp5", 32}, {"icp6", 64},
    {"ic07", 128}, {"ic08", 256}, {"ic09", 512}, {"ic10", 1024}, {"ic11", 32},
    {"ic12", 64}, {"ic13", 256}, {"ic14", 512}, {"ic04", 16}, {"ic05", 32},
    {"icsb", 18}, {"icsB", 36}, {"sb24", 24}, {"SB24", 48},
};

int IconSize(const unsigned char* type) {
  for (const IconType& icon : kIconTypes) {
    if (std::memcmp(icon.type.data(), type, 4) == 0) return icon.size;
  }
  return 0;
}

}  // namespace

void AnalyseIcns(model::FileContext& info) {
  const std::int64_t size = info.entry.size;
  int icons = 0;
  int largest = 0;
  std::int64_t position = kFirstElement;
  for (int i = 0; i < kMaxElements && position < size; ++i) {
    std::array<unsigned char, kElementHeader> element{};
    if (!support::ReadInside(info.file, size, position, element.data(), element.size())) break;
    const std::uint32_t length = support::Be32(element.data() + 4);
    if (length < kElementHeader || length > size - position) break;
    if (const int iconSize = IconSize(element.data()); iconSize > 0) {
      ++icons;
      if (iconSize > largest) largest = iconSize;
    }
    position += length;
  }
  info.WriteWord(model::Category::Graphics);
  info.Write(texts::TodayIcns);
  info.Write(" ");
  info.WriteInt(icons);
  info.Write(texts::TodayIcons);
  if (largest > 0) {
    info.Write(texts::TodayUpTo);
    WritePictureSize(info, largest, largest);
  }
}

}  // namespace kavelin::media
