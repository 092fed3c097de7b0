// MP4 and QuickTime files: a tree of boxes (iso_box.h).
//
//   "ftyp"  +0 4  major brand ("isom", "mp42", "qt  ", "M4A ", "3gp4" ...)
//   "moov"        the movie box:
//     "mvhd"  +0 1  version; version 0: +12 time scale, +16 duration, both
//                   32-bit; version 1: +20 time scale (32-bit), +24
//                   duration (64-bit)
//     "trak"        one per track:
//       "mdia"
//         "hdlr"  +8 4  handler: "vide" video, "soun" sound
//         "minf" / "stbl" / "stsd"
//                 +4 4  number of sample descriptions, then the first:
//                 +8 4  its size, +12 4 its format ("avc1", "mp4a" ...);
//                       for video +40 2 width, +42 2 height
//
// QuickTime files of the older kind have no "ftyp"; they begin with
// "moov", "mdat", "wide", "free" or "skip" boxes.
#include "media/mp4.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "media/iso_box.h"
#include "media/media_report.h"
#include "notice/tidy_text.h"
#include "support/bytes.h"
#include "support/file_access.h"
#include "support/text.h"
#include "texts/texts.h"

namespace kavelin::media {

namespace {

constexpr int kMvhdVersion0Scale = 12;
constexpr int kMvhdVersion1Scale = 20;
// 32 bytes cover the version-1 layout: the scale at 20 and the 64-bit duration at 24 to 31.
// Version 0 needs only the first 20.
constexpr int kMvhdRead = 32;
constexpr int kHdlrType = 8;
constexpr int kStsdFirstFormat = 12;
constexpr int kStsdWidth = 40;
// The video width at 40 and the height at 42, two bytes each, end at byte 44.
constexpr int kStsdRead = 44;
constexpr int kMaxTracks = 64;
// A duration of all ones means the duration is unknown, so no play time is shown.
constexpr std::uint32_t kUnknownDuration = 0xFFFFFFFF;

// Filled from the ftyp and moov boxes, then written by AnalyseMp4. A seconds value of -1 means no
// play time, and a codec whose first byte is 0 means none was found.
struct Movie {
  char brand[4] = {};
  bool hasBrand = false;
  double seconds = -1;
  bool hasVideo = false;
  bool hasSound = false;
  std::uint16_t width = 0;
  std::uint16_t height = 0;
  char videoCodec[4] = {};
  char soundCodec[4] = {};
};

void ReadMovieHeader(support::File& file, const IsoBox& mvhd, Movie& movie) {
  std::array<unsigned char, kMvhdRead> data{};
  const std::int64_t length = mvhd.end - mvhd.data;
  // The version-0 fields end at byte 20 (12 + 4 + 4), so a shorter box is ignored. The read is
  // bounded by the box's own end.
  if (length < 20 || !support::ReadInside(file, mvhd.end, mvhd.data, data.data(),
                                  static_cast<std::size_t>(std::min<std::int64_t>(length, kMvhdRead)))) {
    return;
  }
  std::uint32_t scale = 0;
  std::uint64_t duration = 0;
  if (data[0] == 1) {
    // Version 1 needs all 32 bytes, or the 64-bit duration would be read from zero fill.
    if (length < kMvhdRead) return;
    scale = support::Be32(data.data() + kMvhdVersion1Scale);
    duration = support::Be64(data.data() + kMvhdVersion1Scale + 4);
    if (duration == ~std::uint64_t{0}) return;
  } else {
    scale = support::Be32(data.data() + kMvhdVersion0Scale);
    duration = support::Be32(data.data() + kMvhdVersion0Scale + 4);
    if (duration == kUnknownDuration) return;
  }
  // A zero scale would divide by zero. For example, scale 600 and duration 36000 give 60 seconds.
  if (scale == 0 || duration == 0) return;
  movie.seconds = static_cast<double>(duration) / scale;
}

void ReadTrack(support::File& file, const IsoBox& trak, Movie& movie) {
  IsoBox mdia, hdlr, minf, stbl, stsd;
  if (!FindIsoBox(file, trak.data, trak.end, "mdia", mdia)) return;
  if (!FindIsoBox(file, mdia.data, mdia.end, "hdlr", hdlr)) return;
  char handler[4] = {};
  if (!support::ReadInside(file, hdlr.end, hdlr.data + kHdlrType, handler, 4)) return;
  const bool video = std::memcmp(handler, "vide", 4) == 0;
  const bool sound = std::memcmp(handler, "soun", 4) == 0;
  // Only the first video track and the first sound track are used. Tracks with other handlers, and
  // later tracks of a kind already seen, return here.
  if ((!video || movie.hasVideo) && (!sound || movie.hasSound)) return;

  std::array<unsigned char, kStsdRead> entry{};
  bool described = FindIsoBox(file, mdia.data, mdia.end, "minf", minf) &&
                   FindIsoBox(file, minf.data, minf.end, "stbl", stbl) &&
                   FindIsoBox(file, stbl.data, stbl.end, "stsd", stsd);
  // A sound track needs only the entry count at 4 and the format at 12 to 15, which is 16 bytes.
  // Video also needs the picture size.
  const std::size_t wanted = video ? kStsdRead : kStsdFirstFormat + 4;
  described = described && support::ReadInside(file, stsd.end, stsd.data, entry.data(), wanted) &&
              support::Be32(entry.data() + 4) > 0;
  if (video) {
    // The flag is set even without a description, so a later video track can't replace this one.
    // Its codec and size then stay empty.
    movie.hasVideo = true;
    if (described) {
      std::memcpy(movie.videoCodec, entry.data() + kStsdFirstFormat, 4);
      movie.width = support::Be16(entry.data() + kStsdWidth);
      movie.height = support::Be16(entry.data() + kStsdWidth + 2);
    }
  } else {
    movie.hasSound = true;
    if (described) std::memcpy(movie.soundCodec, entry.data() + kStsdFirstFormat, 4);
  }
}

bool BrandIs(const Movie& movie, std::string_view prefix) {
  // Only the prefix's length is compared, so "3g" matches "3gp4" as well as "3g2a". NameOf
  // therefore tests "3g2" before "3g".
  return movie.hasBrand && std::memcmp(movie.brand, prefix.data(), prefix.size()) == 0;
}

std::string_view NameOf(const Movie& movie) {
  // A file without a brand, such as older QuickTime beginning with moov, is named as QuickTime.
  if (!movie.hasBrand || BrandIs(movie, "qt  ")) return texts::TodayMov;
  if (BrandIs(movie, "M4A ") || BrandIs(movie, "M4B ") || BrandIs(movie, "M4P ")) {
    return texts::TodayM4a;
  }
  if (BrandIs(movie, "M4V")) return texts::TodayM4v;
  if (BrandIs(movie, "3g2")) return texts::Today3g2;
  if (BrandIs(movie, "3g")) return texts::Today3gp;
  return texts::TodayMp4;
}

void WriteCodec(model::FileContext& info, const char* codec, bool& first) {
  if (codec[0] == 0) return;
  info.Write(first ? " " : ",");
  info.Write(notice::ShownText(std::string_view(codec, 4), 4));
  first = false;
}

}  // namespace

bool AnalyseMp4(model::FileContext& info) {
  support::File& file = info.file;
  const std::int64_t size = info.entry.size;
  Movie movie;
  IsoBox first, moov;
  if (!ReadIsoBox(file, 0, size, first)) return false;
  if (first.Is("ftyp")) {
    // The brand counts only when its four bytes lie inside the ftyp box.
    movie.hasBrand = support::ReadInside(file, first.end, first.data, movie.brand, 4);
  }
  const bool found = FindIsoBox(file, 0, size, "moov", moov);
  // The file is declined only when it has neither a brand nor a movie box anywhere.
  if (!movie.hasBrand && !found) return false;

  if (found) {
    IsoBox mvhd, box;
    if (FindIsoBox(file, moov.data, moov.end, "mvhd", mvhd)) ReadMovieHeader(file, mvhd, movie);
    std::int64_t position = moov.data;
    int tracks = 0;
    // Each pass steps to the box's end. The walk stops at the end of moov, at a box that can't be
    // read, or at the box and track caps.
    for (int i = 0; i < kMaxBoxesPerLevel && tracks < kMaxTracks && position < moov.end; ++i) {
      if (!ReadIsoBox(file, position, moov.end, box)) break;
      if (box.Is("trak")) {
        ++tracks;
        ReadTrack(file, box, movie);
      }
      position = box.end;
    }
  }

  model::Category category = model::Category::Video;
  // Any video track makes the file a video. Without one, a sound track or an M4A-family brand
  // makes it sound, even when no moov was found.
  if (!movie.hasVideo && (movie.hasSound || NameOf(movie) == texts::TodayM4a)) {
    category = model::Category::Sound;
  }
  info.WriteWord(category);
  info.Write(NameOf(movie));
  if (movie.hasBrand) {
    info.Write(texts::TodayBrand);
    info.Write(notice::ShownText(std::string_view(movie.brand, 4), 4));
  }
  if (movie.hasVideo && movie.width > 0 && movie.height > 0) {
    WritePictureSize(info, movie.width, movie.height);
  }
  bool firstCodec = true;
  // The video codec is written first, after a space, and the sound codec follows after a comma. A
  // missing codec is skipped.
  WriteCodec(info, movie.videoCodec, firstCodec);
  WriteCodec(info, movie.soundCodec, firstCodec);
  if (movie.seconds >= 0) WritePlayTime(info, movie.seconds);
  return true;
}

}  // namespace kavelin::media
