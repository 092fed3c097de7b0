// JPEG pictures (JFIF, Exif, Adobe and the rest alike), all values
// big-endian: a chain of marker segments.
//
//   +0   2  FF D8, start of image
//   then each segment: FF, its marker byte (more FF bytes before it are
//   fill), and, but for the markers that stand alone (01, D0..D7), a 16-bit
//   length that counts itself and the data behind it:
//        FF  marker  length(2)  data(length - 2)
//
//   frame header, markers C0..CF but C4 (Huffman tables), C8 (reserved)
//   and CC (arithmetic coding conditions):
//   +0   2  FF, marker
//   +2   2  length
//   +4   1  bits per sample
//   +5   2  height (number of lines)
//   +7   2  width (samples per line)
//   +9   1  number of components (1 grey, 3 YCbCr or RGB, 4 CMYK)
//   The marker's low two bits give the process: 0 and 1 sequential (C0
//   itself: baseline), 2 progressive, 3 lossless.
//
// The frame header stands before the first scan (DA); an Exif thumbnail,
// a JPEG of its own, lies inside its APP1 segment and is skipped with it.
#include "media/jpeg.h"

#include <array>
#include <string_view>

#include "media/media_report.h"
#include "support/bytes.h"
#include "support/file_access.h"
#include "texts/texts.h"

namespace kavelin::media {

namespace {

constexpr std::int64_t kFirstSegment = 2;
constexpr int kMarkerAndLength = 4;
constexpr int kFrameRead = 10;
constexpr int kFrameHeight = 5;
constexpr int kFrameWidth = 7;
constexpr int kFrameComponents = 9;
constexpr std::uint16_t kShortestFrame = 8;
constexpr unsigned char kMarkerStart = 0xFF;
constexpr unsigned char kStartOfScan = 0xDA;
constexpr unsigned char kEndOfImage = 0xD9;
// Photos carry a few dozen segments before their frame (Exif, ICC profile
// parts, XMP, tables); a walk this long has lost its way.
constexpr int kMostSteps = 4096;

struct Frame {
  unsigned char marker = 0;
  std::uint16_t width = 0;
  std::uint16_t height = 0;
  unsigned components = 0;
};

bool IsFrameMarker(unsigned char marker) {
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

bool StandsAlone(unsigned char marker) { return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7); }

// Walks the segments from the start to the frame header.
bool FindFrame(support::File& file, std::int64_t size, Frame& frame) {
  std::int64_t position = kFirstSegment;
  for (int step = 0; step < kMostSteps; ++step) {
    std::array<unsigned char, kFrameRead> segment{};
    if (!support::ReadInside(file, size, position, segment.data(), kMarkerAndLength)) return false;
    if (segment[0] != kMarkerStart) return false;
    const unsigned char marker = segment[1];
    if (marker == kMarkerStart) {  // fill byte
      ++position;
      continue;
    }
    if (StandsAlone(marker)) {
      position += 2;
      continue;
    }
    if (marker == kStartOfScan || marker == kEndOfImage || marker == 0x00) return false;
    const std::uint16_t length = support::Be16(segment.data() + 2);
    if (length < 2) return false;
    if (IsFrameMarker(marker)) {
      if (length < kShortestFrame ||
          !support::ReadInside(file, size, position, segment.data(), segment.size())) {
        return false;
      }
      frame.marker = marker;
      frame.height = support::Be16(segment.data() + kFrameHeight);
      frame.width = support::Be16(segment.data() + kFrameWidth);
      frame.components = segment[kFrameComponents];
      return true;
    }
    position += 2 + std::int64_t{length};
  }
  return false;
}

std::string_view ProcessText(unsigned char marker) {
  if (marker == 0xC0) return texts::TodayJpegBaseline;
  switch (marker & 3) {
    case 2: return texts::TodayJpegProgressive;
    case 3: return texts::TodayJpegLossless;
    default: return texts::TodayJpegSequential;
  }
}

}  // namespace

void AnalyseJpeg(model::FileContext& info) {
  Frame frame;
  const bool found = FindFrame(info.file, info.entry.size, frame);
  info.WriteWord(model::Category::Graphics);
  info.Write(" JPEG (JPG)");
  if (!found) return;
  WritePictureSize(info, frame.width, frame.height);
  info.Write(", ");
  info.WriteInt(frame.components);
  info.Write(frame.components == 1 ? texts::TodayJpegComponent : texts::TodayJpegComponents);
  info.Write(ProcessText(frame.marker));
}

}  // namespace kavelin::media
