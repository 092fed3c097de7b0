// PCX pictures.
//
//   header, 128 bytes (little-endian)
//   +0   1  manufacturer, 0Ah
//   +1   1  version: 0 PC Paintbrush 2.5, 2 2.8 with palette,
//           3 2.8 without palette, 4 for Windows, 5 3.0 and later
//   +2   1  encoding, 1 = run-length
//   +3   1  bits per pixel of one plane
//   +4   8  minimum X, minimum Y, maximum X, maximum Y (signed words)
//   +12 53  resolution, 16-colour palette, reserved byte  (not read)
//   +65  1  number of colour planes
//   +66  2  bytes per line of one plane (signed)
//   +68 60  palette kind, screen size, filler              (not read)
//
// The size shown is the pair of maximum coordinates as stored: a picture of
// 640 by 480 pixels whose minimum coordinates are 0 shows 639*479.
#include "media/pcx.h"

#include <array>
#include <cstdint>
#include <string_view>

#include "support/bytes.h"
#include "support/file_access.h"
#include "support/text.h"
#include "texts/texts.h"

namespace kavelin::media {

namespace {

constexpr int kHeaderSize = 128;
constexpr int kManufacturer = 0;
constexpr int kVersion = 1;
constexpr int kEncoding = 2;
constexpr int kBitsPerPixel = 3;
constexpr int kMaxX = 8;
constexpr int kMaxY = 10;
constexpr int kPlanes = 65;
constexpr int kBytesPerLine = 66;
constexpr std::uint8_t kRunLength = 1;
constexpr int kBitsWidth = 2;

std::string_view VersionText(std::uint8_t version) {
  switch (version) {
    case 0: return " PC 2.5";
    case 2: return " PC 2.8 (mit Palette)";
    case 3: return " PC 2.8 (ohne Palette)";
    case 4: return " for Windows";
    default: return "";
  }
}

std::int16_t SignedWord(const unsigned char* p) {
  return static_cast<std::int16_t>(support::Le16(p));
}

}  // namespace

void AnalysePcx(model::FileContext& info) {
  // A file shorter than the header reads the missing fields as zero.
  std::array<unsigned char, kHeaderSize> h{};
  support::ReadAt(info.file, 0, h.data(), kHeaderSize);

  info.WriteBareWord(model::Category::Graphics);
  info.Write(" - Paintbrush");
  info.Write(VersionText(h[kVersion]));
  info.Write(" (PCX),");
  info.WriteInt(h[kBitsPerPixel], kBitsWidth);
  info.Write(" Bit/pix, ");
  info.Write(" ");
  info.WriteInt(SignedWord(&h[kMaxX]));
  info.Write("*");
  info.WriteInt(SignedWord(&h[kMaxY]));
  info.Write(" P");
  info.WriteInt(h[kPlanes]);
  info.Write(" B");
  info.WriteInt(SignedWord(&h[kBytesPerLine]));
  info.Write(" Herst.:");
  info.WriteInt(h[kManufacturer]);
  if (h[kEncoding] == kRunLength) info.Write(" RLE");
}

}  // namespace kavelin::media
