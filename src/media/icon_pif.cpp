// Windows icons and cursors, and program information files (PIF). Both
// begin with a zero byte; neither has a signature of its own.
//
//   icon or cursor file (little-endian)
//   +0   2  reserved, 0
//   +2   2  resource type: 1 icon, 2 cursor
//   +4   2  number of images
//   +6   16 bytes per image, of which the first image's are read:
//        +6  1  width   (0 stands for 256 and is not taken)
//        +7  1  height
//        +8  1  colour count (0: 256 colours or more)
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

#include <cstdint>

#include "notice/tidy_text.h"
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

bool ColourCountFits(std::uint8_t colours) {
  return colours <= kMostPaletteColours || colours == 32 || colours == 64 || colours == 128;
}

bool TryIconOrCursor(model::FileContext& info) {
  support::File& file = info.file;
  if (support::ReadByteAt(file, kReservedHigh) != 0) return false;
  const std::uint16_t type = support::ReadWordAt(file, kResourceType);
  const std::uint8_t width = support::ReadByteAt(file, kFirstWidth);
  const std::uint8_t height = support::ReadByteAt(file, kFirstHeight);
  const std::uint8_t colours = support::ReadByteAt(file, kFirstColours);
  if (width == 0 || height == 0 || !ColourCountFits(colours)) return false;
  const std::uint16_t images = support::ReadWordAt(file, kImageCount);

  if (type == kIconType) {
    // A true-colour icon declares no colour count; it is not taken.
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
