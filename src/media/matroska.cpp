// Matroska and WebM: elements of EBML, each an identifier, a size and the
// contents.
//
//   identifier  1 to 4 bytes; the count of leading zero bits of the first
//               byte tells the length; the marker bit stays in the value
//   size        1 to 8 bytes, told the same way; the marker bit is not part
//               of the value; all value bits one: size unknown (the element
//               runs to the end of its parent)
//
//   1A45DFA3 EBML header
//     4282   document type, a string: "matroska", "webm"
//   18538067 Segment
//     1549A966 Info
//       2AD7B1   time code scale in nanoseconds (default 1,000,000)
//       4489     duration in time code units, a 4 or 8 byte float
//     1654AE6B Tracks
//       AE       track entry
//         83       track type: 1 video, 2 audio, 17 subtitles
//         86       codec identifier, a string ("V_VP9", "A_OPUS" ...)
//         E0       video: B0 pixel width, BA pixel height
//     1F43B675 Cluster: the frames; the walk ends at the first one
#include "media/matroska.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <string>
#include <vector>

#include "media/media_report.h"
#include "notice/tidy_text.h"
#include "support/bytes.h"
#include "support/file_access.h"
#include "support/text.h"
#include "texts/texts.h"

namespace kavelin::media {

namespace {

constexpr std::uint32_t kEbmlHeader = 0x1A45DFA3;
constexpr std::uint32_t kDocType = 0x4282;
constexpr std::uint32_t kSegment = 0x18538067;
constexpr std::uint32_t kInfo = 0x1549A966;
constexpr std::uint32_t kTimecodeScale = 0x2AD7B1;
constexpr std::uint32_t kDuration = 0x4489;
constexpr std::uint32_t kTracks = 0x1654AE6B;
constexpr std::uint32_t kTrackEntry = 0xAE;
constexpr std::uint32_t kTrackType = 0x83;
constexpr std::uint32_t kCodecId = 0x86;
constexpr std::uint32_t kVideo = 0xE0;
constexpr std::uint32_t kPixelWidth = 0xB0;
constexpr std::uint32_t kPixelHeight = 0xBA;
constexpr std::uint32_t kCluster = 0x1F43B675;
constexpr std::uint64_t kDefaultScale = 1000000;
constexpr int kTrackVideo = 1;
constexpr int kTrackAudio = 2;

// Elements looked at on one level, and the tracks named.
constexpr int kMaxElements = 1024;
constexpr int kMaxTracks = 16;
constexpr int kMaxCodecLength = 32;
constexpr int kMaxStringLength = 64;

struct Element {
  std::uint32_t id = 0;
  std::int64_t data = 0;  // offset of the contents
  std::int64_t end = 0;   // offset past the contents
};

// The element at position inside a parent that ends at parentEnd.
bool ReadElement(support::File& file, std::int64_t position, std::int64_t parentEnd, Element& e) {
  std::array<unsigned char, 12> bytes{};
  const std::int64_t available = std::min<std::int64_t>(parentEnd - position, bytes.size());
  if (available < 2 || !support::ReadInside(file, parentEnd, position, bytes.data(),
                                    static_cast<std::size_t>(available))) {
    return false;
  }
  const int idLength = std::countl_zero(static_cast<unsigned char>(bytes[0])) + 1;
  if (idLength > 4 || idLength >= available) return false;
  e.id = 0;
  for (int i = 0; i < idLength; ++i) e.id = (e.id << 8) | bytes[i];
  const unsigned char first = bytes[idLength];
  const int sizeLength = std::countl_zero(first) + 1;
  if (sizeLength > 8 || idLength + sizeLength > available) return false;
  std::uint64_t size = first & (0xFFu >> sizeLength);
  bool unknown = size == (0xFFu >> sizeLength);
  for (int i = 1; i < sizeLength; ++i) {
    const unsigned char b = bytes[idLength + i];
    size = (size << 8) | b;
    unknown = unknown && b == 0xFF;
  }
  e.data = position + idLength + sizeLength;
  if (unknown) {
    e.end = parentEnd;
  } else {
    if (size > static_cast<std::uint64_t>(parentEnd - e.data)) return false;
    e.end = e.data + static_cast<std::int64_t>(size);
  }
  return true;
}

std::uint64_t ReadUnsigned(support::File& file, const Element& e) {
  const std::int64_t length = e.end - e.data;
  if (length < 1 || length > 8) return 0;
  std::array<unsigned char, 8> bytes{};
  if (!support::ReadInside(file, e.end, e.data, bytes.data(), static_cast<std::size_t>(length))) return 0;
  std::uint64_t value = 0;
  for (int i = 0; i < length; ++i) value = (value << 8) | bytes[i];
  return value;
}

double ReadFloat(support::File& file, const Element& e) {
  const std::int64_t length = e.end - e.data;
  std::array<unsigned char, 8> bytes{};
  if ((length != 4 && length != 8) ||
      !support::ReadInside(file, e.end, e.data, bytes.data(), static_cast<std::size_t>(length))) {
    return -1;
  }
  if (length == 4) return static_cast<double>(std::bit_cast<float>(support::Be32(bytes.data())));
  return std::bit_cast<double>(support::Be64(bytes.data()));
}

std::string ReadString(support::File& file, const Element& e, int maxLength) {
  const std::int64_t length = std::min<std::int64_t>(e.end - e.data, maxLength);
  std::string text(static_cast<std::size_t>(std::max<std::int64_t>(length, 0)), '\0');
  if (length <= 0 || !support::ReadInside(file, e.end, e.data, text.data(), text.size())) return {};
  text.resize(std::strlen(text.c_str()));  // a string may be padded with zeros
  return text;
}

struct Movie {
  std::string docType;
  double durationUnits = -1;
  std::uint64_t scale = kDefaultScale;
  bool hasVideo = false;
  std::uint64_t width = 0;
  std::uint64_t height = 0;
  std::vector<std::string> codecs;
};

void ReadTrackEntry(support::File& file, const Element& entry, Movie& movie) {
  std::int64_t position = entry.data;
  Element e;
  std::uint64_t type = 0;
  std::string codec;
  std::uint64_t width = 0;
  std::uint64_t height = 0;
  for (int i = 0; i < kMaxElements && position < entry.end; ++i) {
    if (!ReadElement(file, position, entry.end, e)) break;
    if (e.id == kTrackType) type = ReadUnsigned(file, e);
    if (e.id == kCodecId) codec = ReadString(file, e, kMaxCodecLength);
    if (e.id == kVideo) {
      std::int64_t inner = e.data;
      Element v;
      for (int j = 0; j < kMaxElements && inner < e.end; ++j) {
        if (!ReadElement(file, inner, e.end, v)) break;
        if (v.id == kPixelWidth) width = ReadUnsigned(file, v);
        if (v.id == kPixelHeight) height = ReadUnsigned(file, v);
        inner = v.end;
      }
    }
    position = e.end;
  }
  if (type == kTrackVideo && !movie.hasVideo) {
    movie.hasVideo = true;
    movie.width = width;
    movie.height = height;
  }
  if ((type == kTrackVideo || type == kTrackAudio) && !codec.empty()) {
    movie.codecs.push_back(codec);
  }
}

void ReadSegment(support::File& file, const Element& segment, Movie& movie) {
  std::int64_t position = segment.data;
  Element e;
  for (int i = 0; i < kMaxElements && position < segment.end; ++i) {
    if (!ReadElement(file, position, segment.end, e) || e.id == kCluster) break;
    if (e.id == kInfo) {
      std::int64_t inner = e.data;
      Element f;
      for (int j = 0; j < kMaxElements && inner < e.end; ++j) {
        if (!ReadElement(file, inner, e.end, f)) break;
        if (f.id == kTimecodeScale) movie.scale = ReadUnsigned(file, f);
        if (f.id == kDuration) movie.durationUnits = ReadFloat(file, f);
        inner = f.end;
      }
    }
    if (e.id == kTracks) {
      std::int64_t inner = e.data;
      Element t;
      int tracks = 0;
      for (int j = 0; j < kMaxElements && inner < e.end && tracks < kMaxTracks; ++j) {
        if (!ReadElement(file, inner, e.end, t)) break;
        if (t.id == kTrackEntry) {
          ++tracks;
          ReadTrackEntry(file, t, movie);
        }
        inner = t.end;
      }
    }
    // An element of unknown size inside the segment would swallow the rest.
    if (e.end == segment.end) break;
    position = e.end;
  }
}

}  // namespace

bool AnalyseMatroska(model::FileContext& info) {
  support::File& file = info.file;
  const std::int64_t size = info.entry.size;
  Element header, e;
  if (!ReadElement(file, 0, size, header) || header.id != kEbmlHeader) return false;
  Movie movie;
  std::int64_t position = header.data;
  for (int i = 0; i < kMaxElements && position < header.end; ++i) {
    if (!ReadElement(file, position, header.end, e)) break;
    if (e.id == kDocType) movie.docType = ReadString(file, e, kMaxStringLength);
    position = e.end;
  }
  if (movie.docType != "matroska" && movie.docType != "webm") return false;

  // The segment follows the header (some writers put Void elements between).
  position = header.end;
  for (int i = 0; i < kMaxElements && position < size; ++i) {
    if (!ReadElement(file, position, size, e)) break;
    if (e.id == kSegment) {
      ReadSegment(file, e, movie);
      break;
    }
    position = e.end;
  }

  const bool webm = movie.docType == "webm";
  info.WriteWord(movie.hasVideo || movie.codecs.empty() ? model::Category::Video : model::Category::Sound);
  info.Write(webm ? texts::TodayWebm
                      : movie.hasVideo || movie.codecs.empty() ? texts::TodayMatroska
                                                               : texts::TodayMatroskaAudio);
  if (movie.hasVideo && movie.width > 0 && movie.height > 0) {
    WritePictureSize(info, movie.width, movie.height);
  }
  for (std::size_t i = 0; i < movie.codecs.size(); ++i) {
    info.Write(i == 0 ? " " : ",");
    info.Write(notice::ShownText(movie.codecs[i], kMaxCodecLength));
  }
  if (movie.durationUnits > 0 && movie.scale > 0) {
    WritePlayTime(info, movie.durationUnits * static_cast<double>(movie.scale) / 1e9);
  }
  return true;
}

}  // namespace kavelin::media
