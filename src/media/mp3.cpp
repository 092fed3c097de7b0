// MPEG audio (MP3, MP2, MP1), with or without an ID3v2 tag in front.
//
// ID3v2 tag:
//   +0   3  "ID3"
//   +3   2  version (2, 3 or 4) and revision
//   +5   1  flags; 10h: a footer of 10 bytes follows the tag
//   +6   4  size of the tag behind its header, 7 bits in each byte
//
// Frame header, 32 bits, big-endian:
//   bits 31-21  sync, all ones
//   bits 20-19  version: 00 MPEG-2.5, 10 MPEG-2, 11 MPEG-1
//   bits 18-17  layer: 01 III, 10 II, 11 I
//   bit  16     no CRC
//   bits 15-12  bit rate index
//   bits 11-10  sample rate index
//   bit  9      padding
//   bits 7-6    channel mode: 11 mono
//
// A variable rate file has a "Xing" (or, at a constant rate, "Info") frame
// first, behind the side information: +4 flags (1 frames, 2 bytes), then the
// frame count and the byte count, 32-bit big-endian each. Fraunhofer's
// encoder writes "VBRI" 32 bytes behind the header instead: +10 bytes,
// +14 frames. Without either, the play time follows from the size at the
// first frame's bit rate; an ID3v1 tag ("TAG", 128 bytes) at the end does
// not count.
#include "media/mp3.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "media/flac.h"
#include "media/media_report.h"
#include "support/bytes.h"
#include "support/file_access.h"
#include "support/text.h"
#include "texts/texts.h"

namespace kavelin::media {

namespace {

constexpr int kId3HeaderSize = 10;
constexpr int kId3Flags = 5;
constexpr int kId3Size = 6;
constexpr std::uint8_t kId3Footer = 0x10;
constexpr int kId3v1Size = 128;
// Padding between the tag and the first frame that is searched.
constexpr int kMaxSyncSearch = 4096;
constexpr int kVbriOffset = 36;
constexpr std::uint32_t kXingFrames = 1;
constexpr std::uint32_t kXingBytes = 2;
// Enough for the side information, the VBR header and its counts.
constexpr int kFirstFrameRead = 64;

constexpr int kBitRates[2][3][16] = {
    // MPEG-1: layers I, II, III
    {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, -1},
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, -1},
     {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, -1}},
    // MPEG-2 and 2.5
    {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, -1},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, -1},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, -1}},
};
constexpr int kSampleRates[3] = {44100, 48000, 32000};

// Offset of the Xing header in the frame: behind the header and the side
// information, whose size depends on version and channels.
int XingOffset(const MpegFrame& frame) {
  if (frame.version == 10) return frame.channels == 1 ? 4 + 17 : 4 + 32;
  return frame.channels == 1 ? 4 + 9 : 4 + 17;
}

bool SameStream(const MpegFrame& a, const MpegFrame& b) {
  return a.valid && b.valid && a.version == b.version && a.layer == b.layer &&
         a.sampleRate == b.sampleRate;
}

// Size in bytes of the ID3v2 tag at offset 0 (header and footer included),
// or 0 when the header is not one.
std::int64_t Id3Size(const unsigned char* header) {
  if (std::memcmp(header, "ID3", 3) != 0) return 0;
  if (header[3] < 2 || header[3] > 4 || header[4] == 0xFF) return 0;
  std::int64_t size = 0;
  for (int i = 0; i < 4; ++i) {
    if (header[kId3Size + i] & 0x80) return 0;
    size = (size << 7) | header[kId3Size + i];
  }
  size += kId3HeaderSize;
  if (header[kId3Flags] & kId3Footer) size += kId3HeaderSize;
  return size;
}

// The frame at position and the one behind it agree, or the file ends
// right after the first; behind a tag, which says enough, the first frame
// may also be cut off by the end of the file.
bool FramesFollow(support::File& file, std::int64_t size, std::int64_t position,
                  const MpegFrame& frame, bool tagged) {
  if (!frame.valid || frame.length == 0) return false;
  const std::int64_t next = position + frame.length;
  if (next == size || (tagged && next > size)) return true;
  unsigned char header[4] = {};
  if (!support::ReadInside(file, size, next, header, 4)) return false;
  return SameStream(frame, DecodeMpegFrame(header));
}

void ReportFrames(model::FileContext& info, std::int64_t audioStart) {
  support::File& file = info.file;
  const std::int64_t size = info.entry.size;
  std::array<unsigned char, kFirstFrameRead> data{};
  const std::size_t got = static_cast<std::size_t>(std::min<std::int64_t>(size - audioStart, kFirstFrameRead));
  if (!support::ReadInside(file, size, audioStart, data.data(), got)) return;
  const MpegFrame frame = DecodeMpegFrame(data.data());
  if (!frame.valid) return;

  std::int64_t frames = -1;
  std::int64_t bytes = -1;
  bool variable = false;
  int constantRate = frame.bitRate;
  const int xing = XingOffset(frame);
  if (got >= static_cast<std::size_t>(xing + 16) &&
      (std::memcmp(data.data() + xing, "Xing", 4) == 0 ||
       std::memcmp(data.data() + xing, "Info", 4) == 0)) {
    variable = data[xing] == 'X';
    // The encoder may write the tag frame at a higher rate than the music;
    // the frame behind it tells the rate of a constant-rate file.
    unsigned char next[4] = {};
    if (!variable && frame.length > 0 &&
        support::ReadInside(file, size, audioStart + frame.length, next, 4)) {
      const MpegFrame music = DecodeMpegFrame(next);
      if (SameStream(frame, music)) constantRate = music.bitRate;
    }
    const std::uint32_t flags = support::Be32(data.data() + xing + 4);
    int field = xing + 8;
    if (flags & kXingFrames) {
      frames = support::Be32(data.data() + field);
      field += 4;
    }
    if ((flags & kXingBytes) && got >= static_cast<std::size_t>(field + 4)) {
      bytes = support::Be32(data.data() + field);
    }
  } else if (got >= kVbriOffset + 18 && std::memcmp(data.data() + kVbriOffset, "VBRI", 4) == 0) {
    variable = true;
    bytes = support::Be32(data.data() + kVbriOffset + 10);
    frames = support::Be32(data.data() + kVbriOffset + 14);
  }

  double seconds = -1;
  // The first frame of a variable rate file holds the tag, not music: its
  // rate says nothing, and only the byte count gives the average.
  std::int64_t rate = variable ? 0 : constantRate;
  if (frames >= 0) {
    seconds = static_cast<double>(frames) * frame.samples / frame.sampleRate;
    if (variable && bytes > 0 && seconds > 0) {
      rate = static_cast<std::int64_t>(static_cast<double>(bytes) * 8 / seconds / 1000 + 0.5);
    }
  } else if (frame.bitRate > 0) {
    std::int64_t audioBytes = size - audioStart;
    char tag[3] = {};
    if (size - kId3v1Size >= audioStart &&
        support::ReadInside(file, size, size - kId3v1Size, tag, 3) && std::memcmp(tag, "TAG", 3) == 0) {
      audioBytes -= kId3v1Size;
    }
    seconds = static_cast<double>(audioBytes) * 8 / (frame.bitRate * 1000.0);
  }

  if (rate > 0) {
    info.Write(" ");
    info.WriteInt(rate);
    info.Write(texts::TodayBitRate);
  }
  if (variable) info.Write(texts::TodayVariableRate);
  WriteSoundFormat(info, frame.sampleRate, 0, frame.channels);
  if (seconds >= 0) WritePlayTime(info, seconds);
}

void WriteMpegName(model::FileContext& info, const MpegFrame& frame) {
  info.WriteWord(model::Category::Sound);
  info.Write(texts::TodayMpegVersion);
  info.Write(frame.version == 10 ? "1" : frame.version == 20 ? "2" : "2.5");
  info.Write(texts::TodayMpegLayer);
  info.WriteInt(frame.layer);
  info.Write(texts::TodayMpegShort);
  info.WriteInt(frame.layer);
  info.Write(")");
}

}  // namespace

MpegFrame DecodeMpegFrame(const unsigned char* header) {
  MpegFrame frame;
  const std::uint32_t bits = support::Be32(header);
  if ((bits & 0xFFE00000u) != 0xFFE00000u) return frame;
  const unsigned versionBits = (bits >> 19) & 3;
  const unsigned layerBits = (bits >> 17) & 3;
  const unsigned rateIndex = (bits >> 12) & 15;
  const unsigned sampleIndex = (bits >> 10) & 3;
  if (versionBits == 1 || layerBits == 0 || rateIndex == 15 || sampleIndex == 3) return frame;
  frame.version = versionBits == 3 ? 10 : versionBits == 2 ? 20 : 25;
  frame.layer = 4 - static_cast<int>(layerBits);
  frame.bitRate = kBitRates[frame.version == 10 ? 0 : 1][frame.layer - 1][rateIndex];
  frame.sampleRate = kSampleRates[sampleIndex] / (frame.version == 10 ? 1 : frame.version == 20 ? 2 : 4);
  frame.channels = ((bits >> 6) & 3) == 3 ? 1 : 2;
  frame.samples = frame.layer == 1 ? 384 : (frame.layer == 3 && frame.version != 10) ? 576 : 1152;
  const int padding = static_cast<int>((bits >> 9) & 1);
  if (frame.bitRate > 0) {
    const int slot = frame.layer == 1 ? 4 : 1;
    frame.length = (frame.samples / 8 / slot * frame.bitRate * 1000 / frame.sampleRate + padding) * slot;
  }
  frame.valid = true;
  return frame;
}

bool AnalyseId3(model::FileContext& info) {
  support::File& file = info.file;
  const std::int64_t size = info.entry.size;
  unsigned char header[kId3HeaderSize] = {};
  if (!support::ReadInside(file, size, 0, header, kId3HeaderSize)) return false;
  const std::int64_t tagSize = Id3Size(header);
  if (tagSize == 0) return false;

  // The first frame: at the end of the tag, or behind some zero bytes of
  // padding, read at once.
  std::vector<unsigned char> area;
  if (tagSize < size) {
    area.resize(static_cast<std::size_t>(std::min<std::int64_t>(size - tagSize, kMaxSyncSearch + 3)));
    if (!support::ReadInside(file, size, tagSize, area.data(), area.size())) area.clear();
  }
  for (std::size_t i = 0; i + 4 <= area.size(); ++i) {
    const unsigned char* bytes = area.data() + i;
    const std::int64_t position = tagSize + static_cast<std::int64_t>(i);
    if (std::memcmp(bytes, "fLaC", 4) == 0) {
      AnalyseFlac(info, position);
      return true;
    }
    if (bytes[0] != 0xFF) {
      if (bytes[0] != 0) break;  // only zero bytes pad a tag
      continue;
    }
    const MpegFrame frame = DecodeMpegFrame(bytes);
    if (FramesFollow(file, size, position, frame, true)) {
      WriteMpegName(info, frame);
      ReportFrames(info, position);
      return true;
    }
  }
  info.WriteWord(model::Category::Sound);
  info.Write(texts::TodayMpegAudio);
  return true;
}

bool AnalyseMpegAudio(model::FileContext& info) {
  unsigned char header[4] = {};
  if (!support::ReadInside(info.file, info.entry.size, 0, header, 4)) return false;
  const MpegFrame frame = DecodeMpegFrame(header);
  if (!FramesFollow(info.file, info.entry.size, 0, frame, false)) return false;
  WriteMpegName(info, frame);
  ReportFrames(info, 0);
  return true;
}

}  // namespace kavelin::media
