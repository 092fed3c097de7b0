// Ogg streams.
//
// Page, all values little-endian:
//   +0   4  "OggS"
//   +4   1  version 0
//   +5   1  flags: 02 first page of a stream, 04 last page
//   +6   8  granule position: the codec's count at the end of the page
//           (all ones: no packet ends on this page)
//   +14  4  stream serial number
//   +18  4  page number, +22 4 CRC
//   +26  1  number of segments n, then n segment lengths, then the data
//
// The first page of each stream holds the codec's first header packet; the
// first pages of all streams stand at the start of the file:
//   01 "vorbis"  +11 channels (8-bit), +12 sample rate (32-bit)
//   "OpusHead"   +9 channels, +10 pre-skip (16-bit), +12 input rate
//   7F "FLAC"    +9 "fLaC", +13 block header, +17 STREAMINFO (flac.h)
//   "Speex   "   +36 sample rate, +48 channels (32-bit each)
//   80 "theora"  +14 picture width, +17 height (24-bit big-endian), +22
//                frame rate numerator, +26 denominator (32-bit
//                big-endian), +40 bits 1-0 and +41 bits 7-5: granule shift
//
// Play time: the granule position of the last page of the first stream;
// samples for sound (Opus always counts 48,000 a second, less the
// pre-skip), frames for Theora (key frame number shifted, plus the frames
// since).
#include "media/ogg.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "media/flac.h"
#include "media/media_report.h"
#include "support/bytes.h"
#include "support/file_access.h"
#include "support/text.h"
#include "texts/texts.h"

namespace kavelin::media {

namespace {

constexpr int kPageHeader = 27;
constexpr int kFlags = 5;
constexpr int kGranule = 6;
constexpr int kSerial = 14;
constexpr int kSegments = 26;
constexpr std::uint8_t kFirstPage = 0x02;
constexpr int kPacketRead = 64;
constexpr int kMaxStreams = 16;
constexpr int kOpusRate = 48000;
// The last page lies within the last 65,307 bytes (header, 255 segment
// lengths and 255 segments of 255 bytes); a stream that ended earlier is
// looked for a few windows further back.
constexpr int kTailWindow = 65535;
constexpr int kMaxTailWindows = 8;

enum class Codec { Other, Vorbis, Opus, Flac, Speex, Theora };

struct Stream {
  Codec codec = Codec::Other;
  std::uint32_t serial = 0;
  std::uint32_t rate = 0;
  unsigned channels = 0;
  unsigned bits = 0;
  std::uint32_t preSkip = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t frameRateNum = 0;
  std::uint32_t frameRateDen = 0;
  unsigned granuleShift = 0;
};

Stream DecodeFirstPacket(const unsigned char* p, std::uint32_t serial) {
  Stream s;
  s.serial = serial;
  if (std::memcmp(p, "\x01vorbis", 7) == 0) {
    s.codec = Codec::Vorbis;
    s.channels = p[11];
    s.rate = support::Le32(p + 12);
  } else if (std::memcmp(p, "OpusHead", 8) == 0) {
    s.codec = Codec::Opus;
    s.channels = p[9];
    s.preSkip = support::Le16(p + 10);
    s.rate = support::Le32(p + 12);
  } else if (std::memcmp(p, "\x7F" "FLAC", 5) == 0 && std::memcmp(p + 9, "fLaC", 4) == 0) {
    s.codec = Codec::Flac;
    const FlacStreamInfo info = DecodeFlacStreamInfo(p + 17);
    s.rate = info.sampleRate;
    s.channels = info.channels;
    s.bits = info.bits;
  } else if (std::memcmp(p, "Speex   ", 8) == 0) {
    s.codec = Codec::Speex;
    s.rate = support::Le32(p + 36);
    s.channels = support::Le32(p + 48) > 255 ? 0 : support::Le32(p + 48);
  } else if (std::memcmp(p, "\x80theora", 7) == 0) {
    s.codec = Codec::Theora;
    s.width = support::Be24(p + 14);
    s.height = support::Be24(p + 17);
    s.frameRateNum = support::Be32(p + 22);
    s.frameRateDen = support::Be32(p + 26);
    s.granuleShift = ((p[40] & 3u) << 3) | (p[41] >> 5);
  }
  return s;
}

// The first pages of the streams, one after the other from the start.
std::vector<Stream> ReadStreams(support::File& file, std::int64_t size) {
  std::vector<Stream> streams;
  std::int64_t position = 0;
  while (static_cast<int>(streams.size()) < kMaxStreams) {
    std::array<unsigned char, kPageHeader + 255> header{};
    if (!support::ReadInside(file, size, position, header.data(), kPageHeader)) break;
    if (std::memcmp(header.data(), "OggS", 4) != 0 || !(header[kFlags] & kFirstPage)) break;
    const int segments = header[kSegments];
    if (segments > 0 &&
        !support::ReadInside(file, size, position + kPageHeader, header.data() + kPageHeader, segments)) {
      break;
    }
    std::int64_t body = 0;
    for (int i = 0; i < segments; ++i) body += header[kPageHeader + i];
    const std::int64_t data = position + kPageHeader + segments;
    std::array<unsigned char, kPacketRead> packet{};
    const std::int64_t wanted = std::min<std::int64_t>({body, kPacketRead, size - data});
    if (wanted > 0) support::ReadInside(file, size, data, packet.data(), static_cast<std::size_t>(wanted));
    streams.push_back(DecodeFirstPacket(packet.data(), support::Le32(header.data() + kSerial)));
    position = data + body;
  }
  return streams;
}

// The granule position of the last page of the stream, or -1.
std::int64_t LastGranule(support::File& file, std::int64_t size, std::uint32_t serial) {
  // Only the bytes read are looked at: no need to clear it first.
  const std::unique_ptr<unsigned char[]> window(new unsigned char[kTailWindow + kPageHeader]);
  std::int64_t end = size;
  for (int w = 0; w < kMaxTailWindows && end > 0; ++w) {
    const std::int64_t start = std::max<std::int64_t>(0, end - kTailWindow);
    // Reads a page header's length past the window, so that a page that
    // begins near its end is seen whole.
    const std::int64_t length = std::min<std::int64_t>(size - start, kTailWindow + kPageHeader);
    if (length < kPageHeader) return -1;
    std::size_t got = 0;
    for (std::int64_t done = 0; done < length;) {
      const std::int64_t piece = std::min<std::int64_t>(length - done, 0xFFFF);
      if (!support::ReadInside(file, size, start + done, window.get() + done, static_cast<std::size_t>(piece))) {
        return -1;
      }
      done += piece;
      got = static_cast<std::size_t>(done);
    }
    for (std::size_t i = static_cast<std::size_t>(std::min<std::int64_t>(end - start, length - kPageHeader) );
         i-- > 0;) {
      if (i + kPageHeader > got) continue;
      const unsigned char* page = window.get() + i;
      if (std::memcmp(page, "OggS", 4) != 0 || page[4] != 0) continue;
      if (support::Le32(page + kSerial) != serial) continue;
      const std::uint64_t granule = support::Le64(page + kGranule);
      if (granule == ~std::uint64_t{0}) continue;
      return static_cast<std::int64_t>(granule & 0x7FFFFFFFFFFFFFFFull);
    }
    end = start;
  }
  return -1;
}

double SecondsOf(const Stream& s, std::int64_t granule) {
  if (granule < 0) return -1;
  switch (s.codec) {
    case Codec::Vorbis:
    case Codec::Flac:
    case Codec::Speex:
      return s.rate > 0 ? static_cast<double>(granule) / s.rate : -1;
    case Codec::Opus: {
      const std::int64_t samples = granule - s.preSkip;
      return samples >= 0 ? static_cast<double>(samples) / kOpusRate : -1;
    }
    case Codec::Theora: {
      if (s.frameRateNum == 0 || s.granuleShift > 62) return -1;
      const std::int64_t frames =
          (granule >> s.granuleShift) + (granule & ((std::int64_t{1} << s.granuleShift) - 1));
      return static_cast<double>(frames) * s.frameRateDen / s.frameRateNum;
    }
    case Codec::Other: return -1;
  }
  return -1;
}

std::string_view NameOf(Codec codec) {
  switch (codec) {
    case Codec::Vorbis: return texts::TodayOggVorbis;
    case Codec::Opus: return texts::TodayOggOpus;
    case Codec::Flac: return texts::TodayOggFlac;
    case Codec::Speex: return texts::TodayOggSpeex;
    case Codec::Theora: return texts::TodayOggTheora;
    case Codec::Other: break;
  }
  return texts::TodayOggOther;
}

std::string_view CodecWord(Codec codec) {
  switch (codec) {
    case Codec::Vorbis: return "Vorbis";
    case Codec::Opus: return "Opus";
    case Codec::Flac: return "FLAC";
    case Codec::Speex: return "Speex";
    case Codec::Theora: return "Theora";
    case Codec::Other: break;
  }
  return "?";
}

}  // namespace

void AnalyseOgg(model::FileContext& info) {
  const std::vector<Stream> streams = ReadStreams(info.file, info.entry.size);
  // The stream that names the file: the video stream when there is one,
  // else the first.
  const Stream* main = streams.empty() ? nullptr : &streams.front();
  for (const Stream& s : streams) {
    if (s.codec == Codec::Theora) {
      main = &s;
      break;
    }
  }
  if (main == nullptr || main->codec == Codec::Other) {
    info.WriteWord(model::Category::Data);
    info.Write(texts::TodayOggOther);
    return;
  }
  const bool video = main->codec == Codec::Theora;
  info.WriteWord(video ? model::Category::Video : model::Category::Sound);
  info.Write(NameOf(main->codec));
  if (video) {
    WritePictureSize(info, main->width, main->height);
    for (const Stream& s : streams) {
      if (&s == main) continue;
      info.Write(", ");
      info.Write(CodecWord(s.codec));
    }
  } else {
    WriteSoundFormat(info, main->rate, main->bits, main->channels);
  }
  WritePlayTime(info, SecondsOf(*main, LastGranule(info.file, info.entry.size, main->serial)));
}

}  // namespace kavelin::media
