// IFF files (sizes big-endian).
//
//   file
//   +0   4  "FORM"
//   +4   4  form size                  (not read)
//   +8   4  form type: "ILBM", "PBM ", "SCDH" (SimCity 2000), "AIFF" and
//           "AIFC" (sound, whose common chunk aiff.cpp reads), ...
//   +12     first chunk
//
//   chunk
//   +0   4  identifier
//   +4   4  size of the data, big-endian
//   +8      data; the next chunk follows it directly (a pad byte after an
//           odd size is not skipped)
//
//   "CNAM" of a SimCity 2000 city: a length byte and the city's name
//   "SCEN": the city is a scenario
//
// Sizes are unsigned and positions 64-bit: every chunk moves the walk
// forward by at least 8 bytes, and the walk ends near the end of the file.
#include "media/iff.h"

#include <array>
#include <cstdint>

#include "media/aiff.h"
#include "support/bytes.h"
#include "support/file_access.h"
#include "support/text.h"
#include "texts/texts.h"

namespace kavelin::media {

namespace {

using support::Text;

constexpr int kHeaderRead = 12;
constexpr int kFormType = 8;
constexpr std::int64_t kFirstChunk = 12;
constexpr int kCodeLength = 4;
constexpr int kChunkRead = 12;
constexpr int kChunkSize = 4;
constexpr std::int64_t kChunkData = 8;
// The walk goes on while a whole chunk header and more lies ahead.
constexpr std::int64_t kChunkAhead = 12;

void WriteFormType(model::FileContext& info, std::string_view formType) {
  if (formType == "ILBM") {
    info.WriteBareWord(model::Category::Graphics);
    info.Write(" - IFF");
  } else if (formType == "PBM ") {
    info.WriteBareWord(model::Category::Graphics);
    info.Write(" - DeLuxePaint");
  } else if (formType == "AIFF" || formType == "AIFC") {
    info.WriteBareWord(model::Category::Sound);
    info.Write(" -");
    info.Write(formType == "AIFF" ? texts::TodayAiff : texts::TodayAifc);
  } else if (formType == "SCDH") {
    info.WriteBareWord(model::Category::Data);
    info.Write(" - ");
    info.Write(texts::GameWord);
    info.Write(" SimCity 2000-Stadt");
  } else {
    info.WriteBareWord(model::Category::Data);
    info.Write(" - IFF Datei - unbekannter Unter-Typ: ");
    info.Write(formType);
  }
}

}  // namespace

void AnalyseIff(model::FileContext& info) {
  support::File& file = info.file;
  std::array<unsigned char, kHeaderRead> header{};
  support::ReadAt(file, 0, header.data(), kHeaderRead);
  const Text formType = support::BytesText(&header[kFormType], kCodeLength);
  WriteFormType(info, formType);
  if (formType == "AIFF" || formType == "AIFC") WriteAiffDetails(info, formType == "AIFC");

  std::int64_t position = kFirstChunk;
  do {
    std::array<unsigned char, kChunkRead> chunk{};
    support::ReadAt(file, position, chunk.data(), kChunkRead);
    const Text id = support::BytesText(chunk.data(), kCodeLength);
    const std::uint32_t size = support::Be32(&chunk[kChunkSize]);
    if (info.options.listStructure) {
      info.Write(id);
      info.Write(" ");
    }
    if (id == "CNAM") {
      info.Write(" \"");
      info.Write(support::ReadShortStringAt(file, position + kChunkData));
      info.Write("\"");
    } else if (id == "SCEN") {
      info.Write(" (Szenario)");
    }
    position += std::int64_t{size} + kChunkData;
  } while (position + kChunkAhead < info.entry.size);
}

}  // namespace kavelin::media
