// BMP and DIB bitmaps.
//
//   file header, 14 bytes (little-endian), from the base offset
//   +0   2  "BM"
//   +2   4  file size                    (not read)
//   +6   4  reserved                     (not read)
//   +10  4  offset of the pixels         (not read)
//   information header (Windows form, 40 bytes and more)
//   +14  4  size of this header          (not read)
//   +18  4  width in pixels (signed)
//   +22  4  height in pixels (signed; negative for rows stored top-down,
//           shown without its sign)
//   +26  2  planes                       (not read)
//   +28  2  bits per pixel
//   +30  4  compression, 0 = none, 1 = RLE8, 2 = RLE4, 3 = bit fields
#include "media/bmp.h"

#include "support/file_access.h"
#include "texts/texts.h"

namespace kavelin::media {

namespace {

constexpr std::int64_t kWidth = 18;
constexpr std::int64_t kHeight = 22;
constexpr std::int64_t kBitsPerPixel = 28;
constexpr std::int64_t kCompression = 30;
// Bits per pixel outside this range are no bitmap's: only the heading shows.
constexpr std::uint16_t kFewestBits = 1;
constexpr std::uint16_t kMostBits = 99;
constexpr int kBitsWidth = 2;
constexpr int kWidthWidth = 4;

std::int32_t ReadSignedLongAt(support::File& file, std::int64_t offset) {
  return static_cast<std::int32_t>(support::ReadLongAt(file, offset));
}

}  // namespace

bool AnalyseBmp(model::FileContext& info, std::int64_t base) {
  const std::uint16_t bits = support::ReadWordAt(info.file, base + kBitsPerPixel);
  info.WriteBareWord(model::Category::Graphics);
  info.Write(" - Bitmap (BMP/DIB),");
  if (bits >= kFewestBits && bits <= kMostBits) {
    info.WriteInt(bits, kBitsWidth);
    info.Write(" Bit/pix, ");
    info.WriteInt(ReadSignedLongAt(info.file, base + kWidth), kWidthWidth);
    info.Write("*");
    // A negative height stores the rows top-down; the picture is as high.
    const std::int64_t height = ReadSignedLongAt(info.file, base + kHeight);
    info.WriteInt(height < 0 ? -height : height);
    info.Write(", ");
    const std::int32_t compression = ReadSignedLongAt(info.file, base + kCompression);
    if (compression == 0) {
      info.Write(" nicht kompr.");
    } else {
      info.Write(" Kompr.:");
      info.WriteInt(compression);
    }
  }
  return true;
}

}  // namespace kavelin::media
