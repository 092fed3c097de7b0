// Targa pictures. The format has no signature; the header must look right.
//
//   header, 18 bytes (little-endian), of which 19 are read
//   +0   1  length of the image ID           (not read)
//   +1   1  colour map type, 0 or 1
//   +2   1  image type                       (not read)
//   +3   2  first colour map entry           (not read)
//   +5   2  colour map length                (not read)
//   +7   1  colour map entry size: 16, 24 or 32 bits
//   +8   4  X and Y origin                   (not read)
//   +12  2  width
//   +14  2  height
//   +16  1  pixel depth
//   +17  1  image descriptor: must be 0, so the word at 16 is 1, 8 or 24
#include "media/tga.h"

#include <array>
#include <cstdint>

#include "support/bytes.h"
#include "support/file_access.h"
#include "support/text.h"
#include "texts/texts.h"

namespace kavelin::media {

namespace {

constexpr int kHeaderRead = 19;
constexpr int kColourMapType = 1;
constexpr int kColourMapEntrySize = 7;
constexpr int kWidth = 12;
constexpr int kHeight = 14;
constexpr int kDepth = 16;  // with the image descriptor in the high byte
constexpr int kDepthWidth = 2;
constexpr int kWidthWidth = 4;

bool HeaderLooksRight(const std::array<unsigned char, kHeaderRead>& h) {
  const unsigned char mapType = h[kColourMapType];
  const unsigned char entrySize = h[kColourMapEntrySize];
  const std::uint16_t depthAndDescriptor = support::Le16(&h[kDepth]);
  return (mapType == 0 || mapType == 1) &&
         (entrySize == 16 || entrySize == 24 || entrySize == 32) &&
         (depthAndDescriptor == 1 || depthAndDescriptor == 8 || depthAndDescriptor == 24);
}

}  // namespace

bool AnalyseTga(model::FileContext& info) {
  std::array<unsigned char, kHeaderRead> h{};
  if (support::ReadAt(info.file, 0, h.data(), kHeaderRead) < kHeaderRead) return false;
  if (!HeaderLooksRight(h)) return false;

  info.WriteBareWord(model::Category::Graphics);
  info.Write(" - Targa (TGA),");
  info.WriteInt(h[kDepth], kDepthWidth);
  info.Write(" Bit/pix, ");
  info.WriteInt(support::Le16(&h[kWidth]), kWidthWidth);
  info.Write("*");
  info.WriteInt(support::Le16(&h[kHeight]));
  return true;
}

}  // namespace kavelin::media
