// Windows icons and cursors, and program information files (PIF). Both
// begin with a zero byte; neither has a signature of its own.
//
//   icon or cursor file (little-endian)
//   +0   2  reserved, 0
//   +2   2  resource type: 1 icon, 2 cursor
//   +4   2  number of images
//   +6   16 bytes per image, of which the first image's are read:
//        +6  1  width   (0 stands for 256: taken only without a colour count)
//        +7  1  height
//        +8  1  colour count (0: 256 colours or more)
//        +9  1  reserved
//        +10 2  planes (cursor: hot spot x)
//        +12 2  bits per pixel (cursor: hot spot y)
//        +14 4  size of the image
//        +18 4  position of the image in the file
//   each image is a bitmap (its information header: +0 4 size of the
//   header, 40 or more, +14 2 bits per pixel) or a PNG picture (+24 1 bit
//   depth, +25 1 colour type of its IHDR chunk).
//
// An icon whose first image declares no colour count holds 256 colours or
// more, or a PNG picture (what icons have held since Windows XP): it is
// taken when its whole directory holds, every image inside the file and
// beginning as a bitmap or a PNG picture, and shown with its sizes and the
// colours of its deepest image.
//
//   PIF, Windows 3.x: exactly 545 bytes
//   +2   30 window title, padded with blanks
//   +100 1  0
//
//   PIF, Windows 95: 967 to 1110 bytes
//   +2   28 window title
//   +32  1  80h
//   +36     program file name, zero-terminated
#include "media/icon_pif.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "notice/tidy_text.h"
#include "support/bytes.h"
#include "support/cp850.h"
#include "support/file_access.h"
#include "support/io_error.h"
#include "texts/texts.h"

namespace kavelin::media {

namespace {

using model::Category;

constexpr std::int64_t kReservedHigh = 1;
constexpr std::int64_t kResourceType = 2;
constexpr std::int64_t kImageCount = 4;
constexpr std::int64_t kFirstWidth = 6;
constexpr std::int64_t kFirstHeight = 7;
constexpr std::int64_t kFirstColours = 8;
constexpr std::uint16_t kIconType = 1;
constexpr std::uint16_t kCursorType = 2;
constexpr std::uint8_t kMostPaletteColours = 16;

constexpr std::int64_t kPifTitle = 2;
constexpr int kPif3TitleLength = 30;
constexpr std::int64_t kPif3Zero = 100;
constexpr std::int64_t kPif3Size = 545;
constexpr int kPif95TitleLength = 28;
constexpr std::int64_t kPif95Mark = 32;
constexpr std::uint8_t kPif95MarkValue = 0x80;
constexpr std::int64_t kPif95Program = 36;
constexpr std::int64_t kPif95SmallestSize = 967;
constexpr std::int64_t kPif95LargestSize = 1110;

constexpr std::int64_t kDirectory = 6;
constexpr std::size_t kEntrySize = 16;
constexpr int kEntryWidth = 0;
constexpr int kEntryHeight = 1;
constexpr int kEntryImageSize = 8;
constexpr int kEntryImagePosition = 12;
// Icons hold a dozen images or so; a directory longer than this is not
// believed.
constexpr std::uint16_t kMostImages = 256;
constexpr std::size_t kMostSizesShown = 16;
constexpr int kImageStart = 26;  // enough of a bitmap header or of a PNG's IHDR
constexpr std::uint32_t kSmallestBitmapHeader = 40;
constexpr std::uint32_t kLargestBitmapHeader = 124;
constexpr int kBitmapBits = 14;
constexpr int kPngBitDepth = 24;
constexpr int kPngColourType = 25;
constexpr int kMostPaletteBits = 8;

bool ColourCountFits(std::uint8_t colours) {
  return colours <= kMostPaletteColours || colours == 32 || colours == 64 || colours == 128;
}

unsigned ChannelsOfPng(std::uint8_t colourType) {
  switch (colourType) {
    case 2: return 3;
    case 4: return 2;
    case 6: return 4;
    default: return 1;
  }
}

// The bits per pixel of an image that begins with these bytes, or 0 when
// it begins neither as a bitmap nor as a PNG picture.
unsigned ImageBits(const std::array<unsigned char, kImageStart>& start) {
  if (std::memcmp(start.data(), "\x89PNG\r\n\x1A\n", 8) == 0) {
    return start[kPngBitDepth] * ChannelsOfPng(start[kPngColourType]);
  }
  const std::uint32_t headerSize = support::Le32(start.data());
  if (headerSize < kSmallestBitmapHeader || headerSize > kLargestBitmapHeader) return 0;
  return support::Le16(start.data() + kBitmapBits);
}

// A width or height of the directory: 0 stands for 256.
unsigned Side(std::uint8_t stored) { return stored == 0 ? 256 : stored; }

// An icon of 256 colours or more: its directory checked image by image.
bool TryIconWithoutColourCount(model::FileContext& info, std::uint16_t images) {
  support::File& file = info.file;
  const std::int64_t size = info.entry.size;
  if (images == 0 || images > kMostImages) return false;
  std::vector<unsigned char> directory(images * kEntrySize);
  if (!support::ReadInside(file, size, kDirectory, directory.data(), directory.size())) return false;
  const std::int64_t firstImage = kDirectory + static_cast<std::int64_t>(directory.size());

  std::vector<std::pair<unsigned, unsigned>> sides;
  unsigned deepest = 0;
  for (std::size_t i = 0; i < images; ++i) {
    const unsigned char* entry = directory.data() + i * kEntrySize;
    const std::int64_t imageSize = support::Le32(entry + kEntryImageSize);
    const std::int64_t position = support::Le32(entry + kEntryImagePosition);
    std::array<unsigned char, kImageStart> start{};
    if (imageSize < kImageStart || position < firstImage || imageSize > size - position ||
        !support::ReadInside(file, size, position, start.data(), start.size())) {
      return false;
    }
    const unsigned bits = ImageBits(start);
    if (bits == 0) return false;
    deepest = std::max(deepest, bits);
    sides.emplace_back(Side(entry[kEntryWidth]), Side(entry[kEntryHeight]));
  }
  std::sort(sides.begin(), sides.end());
  sides.erase(std::unique(sides.begin(), sides.end()), sides.end());

  info.WriteBareWord(Category::Graphics);
  info.Write(" - Icon - ");
  for (std::size_t i = 0; i < sides.size() && i < kMostSizesShown; ++i) {
    if (i > 0) info.Write(",");
    info.WriteInt(sides[i].first);
    info.Write("*");
    info.WriteInt(sides[i].second);
  }
  info.Write(", ");
  if (deepest <= kMostPaletteBits) {
    info.WriteInt(std::int64_t{1} << deepest);
    info.Write(" Farben");
  } else {
    info.WriteInt(deepest);
    info.Write(texts::TodayBitPerPixel);
  }
  if (images > 1) {
    info.Write(", (");
    info.WriteInt(images);
    info.Write(CP850(" Stück)"));
  }
  return true;
}

bool TryIconOrCursor(model::FileContext& info) {
  support::File& file = info.file;
  if (support::ReadByteAt(file, kReservedHigh) != 0) return false;
  const std::uint16_t type = support::ReadWordAt(file, kResourceType);
  const std::uint8_t width = support::ReadByteAt(file, kFirstWidth);
  const std::uint8_t height = support::ReadByteAt(file, kFirstHeight);
  const std::uint8_t colours = support::ReadByteAt(file, kFirstColours);
  if (type == kIconType && colours == 0 && !support::IoErrorPending(file)) {
    return TryIconWithoutColourCount(info, support::ReadWordAt(file, kImageCount));
  }
  if (width == 0 || height == 0 || !ColourCountFits(colours)) return false;
  const std::uint16_t images = support::ReadWordAt(file, kImageCount);

  if (type == kIconType) {
    // No colour count left after a read past the end: nothing is taken.
    if (colours == 0) return false;
    info.WriteBareWord(Category::Graphics);
    info.Write(" - Icon - ");
    info.WriteInt(width);
    info.Write("*");
    info.WriteInt(height);
    info.Write(", ");
    info.WriteInt(colours);
    info.Write(" Farben ");
    if (images > 1) {
      info.Write(", (");
      info.WriteInt(images);
      info.Write(CP850(" Stück) "));
    }
    return true;
  }
  if (type == kCursorType) {
    info.WriteBareWord(Category::Graphics);
    info.Write(" - Cursor ");
    info.WriteInt(width);
    info.Write("*");
    info.WriteInt(height);
    if (images > 1) {
      info.Write(", (");
      info.WriteInt(images);
      info.Write(" St.) ");
    }
    return true;
  }
  return false;
}

bool TryWindows3Pif(model::FileContext& info) {
  if (support::ReadByteAt(info.file, kPif3Zero) != 0 || info.entry.size != kPif3Size) {
    return false;
  }
  info.WriteBareWord(Category::Data);
  info.Write(" - Programm-Info-File (PIF) Win 3.x \"");
  info.Write(notice::TidyText(support::ReadStringAt(info.file, kPifTitle, kPif3TitleLength),
                              notice::kMaxTidyLength));
  info.Write("\"");
  return true;
}

bool TryWindows95Pif(model::FileContext& info) {
  if (support::ReadByteAt(info.file, kPif95Mark) != kPif95MarkValue ||
      info.entry.size < kPif95SmallestSize || info.entry.size > kPif95LargestSize) {
    return false;
  }
  info.WriteBareWord(Category::Data);
  info.Write(" - Programm-Info-File (PIF) Win85 \"");
  info.Write(notice::TidyText(support::ReadStringAt(info.file, kPifTitle, kPif95TitleLength),
                              notice::kMaxTidyLength));
  info.Write("\",\"");
  info.Write(
      notice::TidyText(support::ReadZStringAt(info.file, kPif95Program), notice::kMaxTidyLength));
  info.Write("\"");
  return true;
}

}  // namespace

bool AnalyseIconPif(model::FileContext& info) {
  // A form that read past the end leaves nothing behind for the next one.
  bool accepted = TryIconOrCursor(info);
  support::TakeIoError(info.file);
  if (!accepted) {
    accepted = TryWindows3Pif(info);
    support::TakeIoError(info.file);
  }
  if (!accepted) {
    accepted = TryWindows95Pif(info);
    support::TakeIoError(info.file);
  }
  return accepted;
}

}  // namespace kavelin::media
