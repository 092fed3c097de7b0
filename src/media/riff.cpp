// RIFF containers.
//
//   file (all numbers little-endian, also in a file that begins "RIFX")
//   +0   4  "RIFF" or "RIFX"
//   +4   4  RIFF size: the chunk walk runs while the position is below it
//   +8   4  form type; the chunks of a WebP picture ("WEBP") are read by
//           webp.cpp behind the heading
//   +12     first chunk
//
//   chunk
//   +0   4  identifier
//   +4   4  size of the data
//   +8      data; the next chunk starts at an even position
//   A "LIST" chunk holds its list type at +8 and its sub-chunks from +12.
//
//   "fmt " of a WAVE file, 15 bytes read
//   +0   2  format tag, 1 = PCM
//   +2   2  channels
//   +4   4  samples per second
//   +8   4  average bytes per second
//   +12  2  block alignment             (not read)
//   +14  1  bits per sample (low byte of a word)
//
//   "avih" in the "hdrl" list of an AVI file, 56 bytes read
//   +0   4  microseconds per frame
//   +4   4  maximum bytes per second
//   +16  4  total frames
//   +32  4  width
//   +36  4  height
//
//   "strh", 8 bytes read
//   +0   4  stream type, "vids" for video
//   +4   4  handler, the video codec
//
// Sizes are unsigned and positions 64-bit, so every chunk moves the walk
// forward by at least 8 bytes. The walk ends at the RIFF size, at the end of
// the file, or at a chunk header that the end of the file cuts short.
#include "media/riff.h"

#include <array>
#include <cstdint>
#include <string_view>

#include "media/webp.h"
#include "support/bytes.h"
#include "support/cp850.h"
#include "support/file_access.h"
#include "support/text.h"
#include "texts/texts.h"

namespace kavelin::media {

namespace {

using model::Category;
using support::Text;

constexpr std::int64_t kRiffSize = 4;
constexpr std::int64_t kFormType = 8;
constexpr std::int64_t kFirstChunk = 12;
constexpr int kCodeLength = 4;

constexpr int kChunkHeaderSize = 8;  // identifier and size
constexpr int kChunkHeaderRead = 12;  // with the list type of a "LIST"
constexpr int kChunkSize = 4;
constexpr int kListType = 8;
constexpr std::int64_t kChunkData = 8;
constexpr std::int64_t kListContents = 12;

constexpr int kFormatRead = 15;
constexpr int kFormatTag = 0;
constexpr int kChannels = 2;
constexpr int kSampleRate = 4;
constexpr int kBytesPerSecond = 8;
constexpr int kBitsPerSample = 14;
constexpr std::uint16_t kPcm = 1;

constexpr int kMainHeaderRead = 56;
constexpr int kMicrosecondsPerFrame = 0;
constexpr int kMaxBytesPerSecond = 4;
constexpr int kTotalFrames = 16;
constexpr int kVideoWidth = 32;
constexpr int kVideoHeight = 36;
constexpr std::uint64_t kMicrosecondsPerSecond = 1000000;
constexpr std::uint32_t kBytesPerKilobyte = 1024;
constexpr int kFigureWidth = 4;

constexpr int kStreamHeaderRead = 8;
constexpr int kStreamType = 0;
constexpr int kHandler = 4;

// Texts of the form-type table are held in fields of this many characters.
constexpr std::size_t kFormTextLength = 43;
constexpr int kNoLimit = 255;

enum class FormKind { Wave, AnimatedIcon, Avi, Webp, Other };

struct RiffForm {
  std::string_view code;
  // The heading, which begins with the category word.
  const std::string_view* text;
  Category category;
  const std::string_view* word;
  FormKind kind;
};

// The first match wins.
constexpr RiffForm kForms[] = {
    {"WAVE", &texts::RiffWave, Category::Sound, &texts::CatSoundWord, FormKind::Wave},
    {"ACON", &texts::RiffAnimatedIcon, Category::Graphics, &texts::CatGraphicsWord,
     FormKind::AnimatedIcon},
    {"CDR4", &texts::RiffCorelDraw4, Category::Graphics, &texts::CatGraphicsWord, FormKind::Other},
    {"CDR ", &texts::RiffCorelDraw3, Category::Graphics, &texts::CatGraphicsWord, FormKind::Other},
    {"show", &texts::RiffCorelShow, Category::Graphics, &texts::CatGraphicsWord, FormKind::Other},
    {"AVI ", &texts::RiffAvi, Category::Graphics, &texts::CatGraphicsWord, FormKind::Avi},
    {"cmov", &texts::RiffCorelMove, Category::Graphics, &texts::CatGraphicsWord, FormKind::Other},
    {"actr", &texts::RiffCorelMoveLibrary, Category::Graphics, &texts::CatGraphicsWord,
     FormKind::Other},
    {"RMMP", &texts::RiffMultimediaMovie, Category::Graphics, &texts::CatGraphicsWord,
     FormKind::Other},
    {"RMID", &texts::RiffMidi, Category::Sound, &texts::CatSoundWord, FormKind::Other},
    {"WEBP", &texts::TodayWebpForm, Category::Graphics, &texts::CatGraphicsWord, FormKind::Webp},
};

struct Codec {
  std::string_view handler;
  std::string_view text;
};

constexpr Codec kCodecs[] = {
    {"cvid", " CinePack"},     {"rt21", " Indeo 2.1"}, {"iv31", " Indeo 3.1"},
    {"yvu9", " Indeo Raw"},    {"msvc", " MS Video1"}, {"mrle", " MS RLE"},
    {"JPEG", " JPEG"},         {"MJPG", " Motion-JPEG"}, {"ULTI", " IBM UltiMotion"},
};

struct RiffWalk {
  FormKind kind = FormKind::Other;
  std::int64_t position = kFirstChunk;
  Text lastListType = "    ";
  std::int64_t chunks = 0;
  std::int64_t lists = 0;
  std::int64_t icons = 0;
  std::int64_t junkBytes = 0;
  std::uint32_t bytesPerSecond = 0;  // of the last format chunk
};

// Writes the heading and returns the kind of the form.
FormKind WriteHeading(model::FileContext& info, std::string_view formType, bool littleEndian) {
  for (const RiffForm& form : kForms) {
    if (form.code == formType) {
      std::string_view heading = form.text->substr(0, kFormTextLength);
      // The word the heading begins with is the category's own.
      if (heading.starts_with(*form.word)) {
        info.WriteBareWord(form.category);
        heading.remove_prefix(form.word->size());
      }
      info.Write(heading);
      return form.kind;
    }
  }
  if (formType.starts_with("CDR")) {
    info.WriteBareWord(Category::Graphics);
    info.Write(" - COREL!Draw Vers.1 oder 2");
  } else {
    info.Write(littleEndian ? " RIFF - " : " RIFX - ");
    info.Write(formType);
  }
  return FormKind::Other;
}

// A line of the -c listing: it ends the line before it.
void WriteStructureLine(model::FileContext& info, std::string_view head, std::string_view code,
                        std::uint32_t size) {
  info.WriteLine();
  info.Write(head);
  info.Write(code);
  info.Write(CP850("  Größe: "));
  info.WriteInt(size);
}

// The text of an information chunk, at most its size and 255 characters.
void WriteChunkText(model::FileContext& info, std::int64_t data, std::uint32_t size) {
  info.Write(support::ReadTextAt(info.file, data, size, kNoLimit, false, false));
  info.Write("\"");
}

void HandleWaveFormat(model::FileContext& info, std::int64_t data, RiffWalk& walk) {
  support::File& file = info.file;
  std::array<unsigned char, kFormatRead> f{};
  support::ReadAt(file, data, f.data(), kFormatRead);
  walk.bytesPerSecond = support::Le32(&f[kBytesPerSecond]);
  if (!info.options.fullInfo) return;

  const std::uint16_t tag = support::Le16(&f[kFormatTag]);
  if (tag == kPcm) {
    info.Write(" PCM");
  } else {
    info.Write(" F:");
    info.WriteInt(tag);
  }
  const std::uint16_t channels = support::Le16(&f[kChannels]);
  if (channels == 2) {
    info.Write(" Stereo");
  } else if (channels == 1) {
    info.Write(" Mono");
  } else {
    info.Write(CP850(" Kanäle:"));
    info.WriteInt(channels);
  }
  info.Write(texts::SampleRateLabel);
  info.WriteInt(support::Le32(&f[kSampleRate]));
  info.Write("-");
  info.WriteInt(f[kBitsPerSample]);
  info.Write(" Bit");
}

void HandleWaveData(model::FileContext& info, std::uint32_t size, const RiffWalk& walk) {
  if (walk.bytesPerSecond == 0) return;
  const double seconds = static_cast<double>(size) / walk.bytesPerSecond;
  info.Write(texts::PlayTimeLabel);
  info.Write(support::RealText(seconds, 0, 2));
  info.Write("s");
  info.report.totals.playTime += seconds;
}

void HandleMainHeader(model::FileContext& info, std::int64_t data) {
  std::array<unsigned char, kMainHeaderRead> a{};
  support::ReadAt(info.file, data, a.data(), kMainHeaderRead);
  const std::uint32_t frames = support::Le32(&a[kTotalFrames]);
  // 64 bits: frames times microseconds overflow 32 bits after a few minutes.
  const std::uint64_t seconds =
      std::uint64_t{frames} * support::Le32(&a[kMicrosecondsPerFrame]) / kMicrosecondsPerSecond;
  info.Write(", ");
  info.WriteInt(support::Le32(&a[kVideoWidth]));
  info.Write("*");
  info.WriteInt(support::Le32(&a[kVideoHeight]));
  info.Write(",");
  info.WriteInt(frames, kFigureWidth);
  info.Write(" ");
  info.Write(texts::PicturesWord);
  info.Write(",");
  info.WriteInt(static_cast<std::int64_t>(seconds), kFigureWidth);
  info.Write("s,");
  info.WriteInt(support::Le32(&a[kMaxBytesPerSecond]) / kBytesPerKilobyte, kFigureWidth);
  info.Write(" kB/s");
}

void HandleStreamHeader(model::FileContext& info, std::int64_t data) {
  std::array<unsigned char, kStreamHeaderRead> s{};
  support::ReadAt(info.file, data, s.data(), kStreamHeaderRead);
  if (support::BytesText(&s[kStreamType], kCodeLength) != "vids") return;
  const Text handler = support::BytesText(&s[kHandler], kCodeLength);
  for (const Codec& codec : kCodecs) {
    if (codec.handler == handler) {
      info.Write(codec.text);
      return;
    }
  }
  info.Write(" CoDec: ");
  info.Write(handler);
}

// One chunk other than a list: the first case that applies.
void HandleChunk(model::FileContext& info, std::string_view id, std::uint32_t size, RiffWalk& walk) {
  const model::Options& options = info.options;
  const std::int64_t data = walk.position + kChunkData;
  if ((id == "INAM" || id == "ICMT" || id == "IKEY" || (id == "ISBJ" && options.verbose)) &&
      options.fullInfo) {
    info.Write(" \"");
    WriteChunkText(info, data, size);
  } else if (id == "ISFT" && options.fullInfo) {
    info.Write(" Erstellt mit \"");
    WriteChunkText(info, data, size);
  } else if (walk.kind == FormKind::Wave && id == "fmt ") {
    HandleWaveFormat(info, data, walk);
  } else if (walk.kind == FormKind::Wave && id == "data") {
    HandleWaveData(info, size, walk);
  } else if (walk.kind == FormKind::AnimatedIcon && id == "icon") {
    ++walk.icons;
  } else if (walk.lastListType == "hdrl" && id == "avih") {
    HandleMainHeader(info, data);
  } else if (walk.kind == FormKind::Avi && id == "strh") {
    HandleStreamHeader(info, data);
  } else if (id == "JUNK") {
    walk.junkBytes += size;
  }
}

void WalkChunks(model::FileContext& info, std::int64_t riffSize, std::int64_t fileSize,
                RiffWalk& walk) {
  support::File& file = info.file;
  const bool listing = info.options.listStructure;
  while (walk.position < riffSize && walk.position < fileSize) {
    std::array<unsigned char, kChunkHeaderRead> chunk{};
    if (support::ReadAt(file, walk.position, chunk.data(), kChunkHeaderRead) < kChunkHeaderSize) {
      break;
    }
    ++walk.chunks;
    const Text id = support::BytesText(chunk.data(), kCodeLength);
    const std::uint32_t size = support::Le32(&chunk[kChunkSize]);

    if (id == "LIST") {
      ++walk.lists;
      walk.lastListType = support::BytesText(&chunk[kListType], kCodeLength);
      if (listing) WriteStructureLine(info, "    LIST - typ: ", walk.lastListType, size);
      // The frames of a video are not walked; any other list is entered.
      walk.position += walk.lastListType == "movi" ? std::int64_t{size} + kChunkData
                                                   : kListContents;
      continue;
    }
    if (listing) WriteStructureLine(info, "    Chunk: ", id, size);
    HandleChunk(info, id, size, walk);
    walk.position += std::int64_t{size} + kChunkData;
    if (walk.position % 2 != 0) ++walk.position;
  }
}

void WriteClosingTexts(model::FileContext& info, const RiffWalk& walk) {
  const bool verbose = info.options.verbose;
  if (verbose) {
    info.Write(" ");
    info.WriteInt(walk.chunks);
    info.Write(" Teile, ");
    info.WriteInt(walk.lists);
    info.Write(" Listen");
  }
  if (walk.icons > 0) {
    info.Write(" ");
    info.WriteInt(walk.icons);
    info.Write(" Icon");
  }
  if (verbose && walk.junkBytes > 0) {
    info.Write(" Verschwendet: ");
    info.Write(support::GroupedNumber(walk.junkBytes));
    info.Write(" Byte (JUNK)");
  }
}

}  // namespace

void AnalyseRiff(model::FileContext& info, bool littleEndian) {
  support::File& file = info.file;
  const std::int64_t riffSize = support::ReadLongAt(file, kRiffSize);
  const Text formType = support::ReadStringAt(file, kFormType, kCodeLength);

  RiffWalk walk;
  walk.kind = WriteHeading(info, formType, littleEndian);
  if (walk.kind == FormKind::Webp) WriteWebpDetails(info);
  WalkChunks(info, riffSize, info.entry.size, walk);
  WriteClosingTexts(info, walk);
}

}  // namespace kavelin::media
