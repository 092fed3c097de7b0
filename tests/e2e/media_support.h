// Helpers of the end-to-end tests of pictures, sound, video and help files:
// builders of small files in these formats, the result of one file in both
// editions, and the English form of a German result.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "e2e/run_program.h"

namespace kavelin::e2e::media {

inline const std::string kNameColumn = "a       .bin";
inline const std::string kRule =
    "\r\n-------------------------------------------------------------------\r\n";

// Everything printed for a.bin: from behind its name column to the end of
// its last line (several lines under -c), without the final line end.
inline std::string FileResult(const std::string& out) {
  const std::string start = "\r\n" + kNameColumn;
  std::size_t begin = out.find(start);
  if (begin == std::string::npos) return "<no line>";
  begin += start.size();
  std::size_t end = out.find(kRule, begin);
  return out.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

// The English edition's form of a German result: the texts in which the
// editions differ for these formats, everywhere in the result.
inline std::string EnglishOf(std::string text) {
  static const std::pair<std::string, std::string> kTexts[] = {
      {" Grafik - Animation - COREL!Move-Bibliothek", " Graphics - Animation - COREL!Move-Biblioth"},
      {" Grafik", " Graphics"},
      {" Geräusch", " Sound"},
      {" Daten", " Data"},
      {" Hilfe", " Help"},
      {" Abtastr.:", " Samplerate:"},
      {" Dauer:", " Length:"},
      {"Bilder", "Pictures"},
      {"Spiel", "Game"},
      {" Länge:", " Len:"},
      {"Unbek.Dateiart:", "Unknown filetype:"},
      {" Binär -", " Binary -"},
      {"DOS-Fehler: Lesefehler von Diskette/Platte ", "DOS-Error: (Nr.100) "},
  };
  return ReplaceEach(std::move(text), kTexts);
}

// A file, the options of the run, and what both editions print for it.
struct MediaCase {
  MediaCase(std::string caseName, std::string fixture, std::string germanResult,
            std::string englishResult = {}, std::vector<std::string> runOptions = {})
      : name(std::move(caseName)), bytes(std::move(fixture)), german(std::move(germanResult)),
        english(std::move(englishResult)), options(std::move(runOptions)) {}
  std::string name;
  std::string bytes;
  std::string german;   // UTF-8; line ends written as "\r\n"
  std::string english;  // empty: EnglishOf (german)
  std::vector<std::string> options;
};

inline std::ostream& operator<<(std::ostream& out, const MediaCase& c) { return out << c.name; }

inline std::string CaseName(const ::testing::TestParamInfo<MediaCase>& info) {
  return info.param.name;
}

// Runs both programs on the case's file (as a.bin) and compares its result
// and the exit code.
inline void ExpectBothEditions(const MediaCase& c) {
  TempTree tree;
  tree.Write("a.bin", c.bytes);
  std::vector<std::string> args = c.options;
  args.push_back("a.bin");
  // A read error on the line makes the exit code 2, an unknown file 1.
  const int exitCode = c.german.find("DOS-Fehler") != std::string::npos             ? 2
                       : c.german.find(" -- Unbek.Dateiart:") != std::string::npos ? 1
                                                                                   : 0;
  RunResult german = RunProgram(kGerman, args, tree.root);
  EXPECT_EQ(FileResult(german.out), Cp850(c.german));
  EXPECT_EQ(german.exitCode, exitCode);
  RunResult english = RunProgram(kEnglish, args, tree.root);
  EXPECT_EQ(FileResult(english.out), Cp850(c.english.empty() ? EnglishOf(c.german) : c.english));
  EXPECT_EQ(english.exitCode, exitCode);
}

// A file of the media fixtures, made by the tools named in their README.
inline std::string Fixture(const std::string& name) {
  return ReadFixture("media/" + name);
}

// --- PCX, BMP, Targa, icons, PIF ---------------------------------------

inline std::string Pcx(unsigned version, unsigned encoding, unsigned bits, unsigned maxX,
                       unsigned maxY, unsigned planes, unsigned bytesPerLine) {
  return Bytes().Byte(0x0A).Byte(version).Byte(encoding).Byte(bits).Le16(0).Le16(0).Le16(maxX)
      .Le16(maxY).PadTo(65).Byte(planes).Le16(bytesPerLine).PadTo(128).data;
}

inline std::string Bmp(std::uint32_t width, std::uint32_t height, unsigned bits,
                       std::uint32_t compression) {
  return Bytes().Text("BM").Le32(1078).Le32(0).Le32(54).Le32(40).Le32(width).Le32(height).Le16(1)
      .Le16(bits).Le32(compression).PadTo(80).data;
}

inline std::string Tga(unsigned mapType, unsigned imageType, unsigned entrySize, unsigned width,
                       unsigned height, unsigned depth, unsigned descriptor) {
  return Bytes().Byte(0).Byte(mapType).Byte(imageType).Le16(0).Le16(2).Byte(entrySize).Le16(0)
      .Le16(0).Le16(width).Le16(height).Byte(depth).Byte(descriptor).Fill(6, 0x55).data;
}

// An icon (type 1) or cursor (type 2) file whose images are all alike.
inline std::string IconFile(unsigned type, unsigned count, unsigned width, unsigned height,
                            unsigned colours) {
  Bytes b;
  b.Le16(0).Le16(type).Le16(count);
  for (unsigned i = 0; i < count; ++i) {
    b.Byte(width).Byte(height).Byte(colours).Byte(0).Le16(1).Le16(4).Le32(0x2E8)
        .Le32(6 + 16 * count);
  }
  return b.PadTo(6 + 16 * count + 64).data;
}

// A program information file of Windows 3.x: 545 bytes, 0 at 100.
inline std::string Pif3(std::string_view title) {
  return Bytes().Byte(0).Byte(0x5A).Text(title).Fill(30 - title.size(), ' ').At(36, "EDIT.COM")
      .PadTo(545).data;
}

// The Windows 95 form: 80h at 32, the program's name at 36.
inline std::string Pif95(std::string_view title, std::string_view program, std::size_t size) {
  return Bytes().Byte(0).Byte(0x5A).Text(title).Fill(28 - title.size(), ' ').PadTo(32).Byte(0x80)
      .PadTo(36).Text(program).Byte(0).PadTo(size).data;
}

// --- RIFF ----------------------------------------------------------------

// A chunk, padded to an even length.
inline std::string Chunk(std::string_view id, std::string_view data) {
  Bytes b;
  b.Text(id).Le32(static_cast<std::uint32_t>(data.size())).Text(data);
  if (data.size() % 2 != 0) b.Byte(0);
  return b.data;
}

inline std::string List(std::string_view type, std::string_view contents) {
  return Chunk("LIST", std::string(type) + std::string(contents));
}

inline std::string RiffFile(std::string_view form, std::string_view chunks,
                            std::string_view magic = "RIFF") {
  return Bytes().Text(magic).Le32(static_cast<std::uint32_t>(4 + chunks.size())).Text(form)
      .Text(chunks).data;
}

inline std::string WaveFormat(unsigned tag, unsigned channels, std::uint32_t rate,
                              std::uint32_t bytesPerSecond, unsigned bits) {
  return Bytes().Le16(tag).Le16(channels).Le32(rate).Le32(bytesPerSecond).Le16(channels * bits / 8)
      .Le16(bits).data;
}

inline std::string MainHeader(std::uint32_t microsecondsPerFrame, std::uint32_t maxBytesPerSecond,
                              std::uint32_t frames, std::uint32_t width, std::uint32_t height) {
  return Bytes().Le32(microsecondsPerFrame).Le32(maxBytesPerSecond).Le32(0).Le32(0x10).Le32(frames)
      .Le32(0).Le32(2).Le32(0x10000).Le32(width).Le32(height).Zeros(16).data;
}

inline std::string StreamHeader(std::string_view type, std::string_view handler) {
  return Bytes().Text(type).Text(handler).Zeros(48).data;
}

// --- IFF and voice files -----------------------------------------------

inline std::string IffChunk(std::string_view id, std::string_view data) {
  return Bytes().Text(id).Be32(static_cast<std::uint32_t>(data.size())).Text(data).data;
}

inline std::string IffFile(std::string_view form, std::string_view chunks) {
  return Bytes().Text("FORM").Be32(static_cast<std::uint32_t>(4 + chunks.size())).Text(form)
      .Text(chunks).data;
}

inline std::string VocHeader(unsigned major, unsigned minor) {
  return Bytes().Text("Creative Voice File\x1A").Le16(26).Byte(minor).Byte(major)
      .Le16(0x1129).data;
}

inline std::string VocBlock(unsigned type, std::string_view data) {
  const auto size = static_cast<std::uint32_t>(data.size());
  return Bytes().Byte(type).Byte(size).Byte(size >> 8).Byte(size >> 16).Text(data).data;
}

// A block of sound data: time constant, packing and the samples.
inline std::string VocSound(unsigned packing, std::size_t bytes) {
  return VocBlock(1, Bytes().Byte(0x83).Byte(packing).Fill(bytes, 0x80).data);
}

// --- Help files ----------------------------------------------------------

// An internal file of a help file: its name in the directory and its data.
// The reserved space counts the 9-byte file header, as the help compiler
// writes it; offsetOverride, when not 0, is written in the directory entry
// instead of the file's true offset.
struct InternalFile {
  std::string name;
  std::string data;
  std::uint32_t offsetOverride = 0;
};

// The system file's data: its header, then the title record.
inline std::string SystemData(std::string_view title) {
  return Bytes().Le16(0x036C).Le16(33).Le16(1).Le32(0).Le16(0).Le16(1)
      .Le16(static_cast<std::uint32_t>(title.size() + 1)).Text(title).Byte(0).data;
}

// Container header, the internal files' data, and the directory at the end:
// its entries stand one behind the other from the first page on, followed
// by the zeros of the rest of the page.
inline std::string HelpFile(const std::vector<InternalFile>& files) {
  Bytes b;
  b.Raw({0x3F, 0x5F, 0x03, 0x00}).Le32(0).Le32(0xFFFFFFFF).Le32(0);
  std::vector<std::uint32_t> offsets;
  for (const InternalFile& f : files) {
    offsets.push_back(static_cast<std::uint32_t>(b.data.size()));
    const auto used = static_cast<std::uint32_t>(f.data.size());
    b.Le32(used + 9).Le32(used).Byte(0x04).Text(f.data);
  }
  const auto directory = static_cast<std::uint32_t>(b.data.size());
  std::string entries;
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::uint32_t offset = files[i].offsetOverride != 0 ? files[i].offsetOverride : offsets[i];
    entries += Bytes().Text(files[i].name).Byte(0).Le32(offset).data;
  }
  const auto directorySize = static_cast<std::uint32_t>(55 + entries.size() + 8);
  b.Le32(directorySize + 9).Le32(directorySize).Byte(0x04);
  b.Raw({0x3B, 0x29}).Le16(0x0402).Le16(0x400).Text("z4").Zeros(30);  // tree header, 38 bytes
  b.Le16(0).Le16(static_cast<std::uint32_t>(files.size())).Le16(0xFFFF).Le16(0xFFFF);
  b.Text(entries).Zeros(8);
  b.At(4, Bytes().Le32(directory).data);
  b.At(12, Bytes().Le32(static_cast<std::uint32_t>(b.data.size())).data);
  return b.data;
}

}  // namespace kavelin::e2e::media
