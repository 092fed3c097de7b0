// Damaged files for every walk of the media analysers: sizes that are zero
// or negative, positions past the end, chunks that contain themselves,
// names without an end. Each walk ends, and the line says what could be
// read. Then every media fixture cut short at many lengths, in one run.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "e2e/media_support.h"

namespace kavelin::e2e::media {
namespace {

using namespace std::string_literals;
using namespace std::string_view_literals;

const std::string kReadError = " ---DOS-Fehler: Lesefehler von Diskette/Platte ";

std::string Repeat(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

std::vector<MediaCase> RiffWalkCases() {
  const std::string format = Chunk("fmt ", WaveFormat(1, 1, 8000, 8000, 8));
  return {
      // The RIFF size promises more than the file holds: the walk ends
      // with the file, without an error.
      {"RiffSizeBeyondTheFile",
       Bytes().Text("RIFF").Le32(0xFFFFFFFF).Text("WAVE").Text(format)
           .Text(Chunk("data", std::string(80, '\x80'))).data,
       " Geräusch - WAVE-Format PCM Mono Abtastr.:8000-8 Bit Dauer:0.01s 2 Teile, 0 Listen", {},
       {"-v"}},
      {"RiffSizeZero",
       Bytes().Text("RIFF").Le32(0).Text("WAVE").Text(format).Text(Chunk("data", "xx")).data,
       " Geräusch - WAVE-Format 0 Teile, 0 Listen", {}, {"-v"}},
      // A size that is negative as a signed number moves far forward.
      {"NegativeChunkSize",
       RiffFile("XYZW", Bytes().Text("JUNK").Le32(0xFFFFFFF8).Zeros(16).Text(Chunk("INAM", "x\0"sv)).data),
       " RIFF - XYZW 1 Teile, 0 Listen Verschwendet: 4,294,967,288 Byte (JUNK)", {}, {"-v"}},
      // The walk runs while the position is below the RIFF size, which
      // counts from offset 8: the last empty chunk stands at that size.
      {"ZeroSizeChunks", RiffFile("XYZW", Repeat(Bytes().Text("ZERO").Le32(0).data, 100)),
       " RIFF - XYZW 99 Teile, 0 Listen", {}, {"-v"}},
      // A list is entered whatever its size says.
      {"ListOfSizeZero",
       RiffFile("XYZW", Bytes().Text("LIST").Le32(0).Text("INFO").Text(Chunk("INAM", "x\0"sv)).data),
       " RIFF - XYZW \"x \" 2 Teile, 1 Listen", {}, {"-v"}},
      // A "movi" list that claims to hold the whole file and itself.
      {"MoviContainingItself",
       RiffFile("XYZW", Bytes().Text("LIST").Le32(0xFFFFFFFC).Text("movi").Text(Chunk("00dc", "ab")).data),
       " RIFF - XYZW 1 Teile, 1 Listen", {}, {"-v"}},
      {"MoviOfSizeZero",
       RiffFile("XYZW", Bytes().Text("LIST").Le32(0).Text("movi").Text(Chunk("INAM", "y\0"sv)).data),
       " RIFF - XYZW 2 Teile, 1 Listen", {}, {"-v"}},
      // A chunk header cut short by the end of the file ends the walk.
      {"ChunkHeaderCutShort", RiffFile("XYZW", Chunk("INAM", "x\0"sv) + "ABCDE"),
       " RIFF - XYZW \"x \" 1 Teile, 0 Listen", {}, {"-v"}},
      {"ListTypeCutShort", Bytes().Text("RIFF").Le32(100).Text("XYZW").Text("LIST").Le32(4).data,
       " RIFF - XYZW 1 Teile, 1 Listen", {}, {"-v"}},
      // The form type lies past the end: the read error silences the line.
      {"RiffHeaderOnly", Bytes().Text("RIFF").Le32(100).data, kReadError},
      // The format chunk's data lies past the end.
      {"FormatChunkAtTheEnd", Bytes().Text("RIFF").Le32(100).Text("WAVE").Text("fmt ").Le32(16).data,
       " Geräusch - WAVE-Format" + kReadError},
      // A text that the end of the file cuts short ends there.
      {"TextChunkPastTheEnd", RiffFile("XYZW", Bytes().Text("INAM").Le32(50).Text("abc").data),
       " RIFF - XYZW \"abc\""},
      // A main header cut short: what is missing reads as zero.
      {"MainHeaderCutShort",
       RiffFile("AVI ", List("hdrl", Bytes().Text("avih").Le32(56)
                                         .Text(MainHeader(66667, 40960, 150, 320, 240).substr(0, 20)).data)),
       " Grafik - Video, (AVI), 0*0, 150 Bilder,  10s,  40 kB/s"},
  };
}

std::vector<MediaCase> IffAndVoiceWalkCases() {
  const std::string end = "\0"s;
  return {
      // The first chunk is read even when the file ends before it.
      {"IffHeaderOnly", Bytes().Text("FORM").Be32(4).Text("ILBM").data, " Grafik - IFF" + kReadError},
      {"IffNegativeSize",
       IffFile("ILBM", Bytes().Text("BMHD").Be32(0xFFFFFFFF).Zeros(20).Text(IffChunk("BODY", "x")).data),
       " Grafik - IFFBMHD ", {}, {"-c"}},
      // Chunks of size 0: 8 bytes each; the last one, with fewer than 12
      // bytes from its start to the end, is not read.
      {"IffZeroSizes", IffFile("XXXX", Repeat(Bytes().Text("ZERO").Be32(0).data, 10)),
       " Daten - IFF Datei - unbekannter Unter-Typ: XXXX" + Repeat("ZERO ", 9), {}, {"-c"}},
      {"IffSizePastTheEnd", IffFile("ILBM", Bytes().Text("BMHD").Be32(1000).Zeros(20).data),
       " Grafik - IFFBMHD ", {}, {"-c"}},
      // The city's name runs past the end: the string reader gives nothing.
      {"CityNamePastTheEnd",
       IffFile("SCDH", IffChunk("MISC", std::string(8, '\0')) +
                           Bytes().Text("CNAM").Be32(32).Byte(20).Text("Kavelton").data),
       " Daten - Spiel SimCity 2000-Stadt \"\""},

      {"VoiceHeaderOnly", VocHeader(1, 10), " Geräusch Voice File (SB), Vers.1.10 - "},
      {"VoiceSignatureOnly", "Creative Voice File\x1A", " Geräusch Voice File (SB), Vers.0.0 - "},
      {"VoiceZeroLengthBlocks", VocHeader(1, 10) + Repeat(VocBlock(4, ""), 50) + VocSound(0, 4) + end,
       " Geräusch Voice File (SB), Vers.1.10 -  4 Samp."},
      // A length of 16 MB in a small file: counted as stored, then the end.
      {"VoiceLengthPastTheEnd",
       VocHeader(1, 10) + Bytes().Raw({1, 0xFF, 0xFF, 0xFF, 0x83, 0}).Fill(8, 0x80).data,
       " Geräusch Voice File (SB), Vers.1.10 -  16,777,213 Samp."},
      {"VoiceSoundTooShort", VocHeader(1, 10) + VocBlock(1, "\x83") + end,
       " Geräusch Voice File (SB), Vers.1.10 - "},
      // A silence block whose length lies past the end counts as one sample.
      {"VoiceSilenceCutShort", VocHeader(1, 10) + Bytes().Raw({3, 3, 0, 0}).data,
       " Geräusch Voice File (SB), Vers.1.10 -  1 Samp."},
  };
}

std::vector<MediaCase> HelpWalkCases() {
  const std::string magic = "\x3F\x5F\x03\x00"s;
  std::string cutAtSystem = HelpFile({{"|CONTEXT", "ctx"}, {"|SYSTEM", "x"}});
  cutAtSystem.resize(cutAtSystem.rfind("|SYSTEM") + 8);
  std::vector<InternalFile> hundred;
  for (int i = 0; i < 100; ++i) hundred.push_back({"|N" + std::to_string(i), "d"});
  return {
      {"NegativeDirectoryOffset", Bytes().Text(magic).Le32(0xFFFFFF00).Zeros(8).data,
       " Hilfe - Windows (unbek.Variante mit0 Einträgen)"},
      {"NamesWithoutEnd", Bytes().Text(magic).Le32(16).Zeros(8).Fill(600, 'A').data,
       " Hilfe - Windows (unbek.Variante mit0 Einträgen)"},
      {"EmptyNamesOnly", Bytes().Text(magic).Le32(16).Zeros(408).data,
       " Hilfe - Windows (unbek.Variante mit0 Einträgen)"},
      {"SystemOffsetPastTheEnd",
       HelpFile({{"|CONTEXT", "ctx"}, {"|SYSTEM", SystemData("T"), 0x7FFFFFF0}}),
       " Hilfe - Windows \"" + kReadError},
      {"SystemEntryCutShort", cutAtSystem, kReadError},
      // The entry's file lies past the end: the listing stops at its name.
      {"ListingDanglingOffset", HelpFile({{"|CONTEXT", "ctx", 0xFFFFFFF0}, {"|FONT", "f"}}),
       "\r\n  |CONTEXT      \r\n Hilfe - Windows", {}, {"-c"}},
      {"VerboseWalksToTheEnd", HelpFile(hundred), " Hilfe - Windows (unbek.Variante mit100 Einträgen)",
       {}, {"-v"}},
      {"NameOf254Characters", HelpFile({{"|" + std::string(253, 'N'), "d"}}),
       " Hilfe - Windows (unbek.Variante mit1 Einträgen)"},
  };
}

class DamagedRiff : public ::testing::TestWithParam<MediaCase> {};
TEST_P(DamagedRiff, WalkEnds) { ExpectBothEditions(GetParam()); }
INSTANTIATE_TEST_SUITE_P(Media, DamagedRiff, ::testing::ValuesIn(RiffWalkCases()), CaseName);

class DamagedIffAndVoice : public ::testing::TestWithParam<MediaCase> {};
TEST_P(DamagedIffAndVoice, WalkEnds) { ExpectBothEditions(GetParam()); }
INSTANTIATE_TEST_SUITE_P(Media, DamagedIffAndVoice, ::testing::ValuesIn(IffAndVoiceWalkCases()),
                         CaseName);

class DamagedHelp : public ::testing::TestWithParam<MediaCase> {};
TEST_P(DamagedHelp, WalkEnds) { ExpectBothEditions(GetParam()); }
INSTANTIATE_TEST_SUITE_P(Media, DamagedHelp, ::testing::ValuesIn(HelpWalkCases()), CaseName);

// Every media fixture, those of the tools and some built ones, cut short at
// many lengths, all in one run with -c and -v: each file gets its line.
TEST(DamagedMedia, CutFixturesEndCleanly) {
  std::vector<std::string> fixtures;
  for (const char* name : {"bmp24.bmp", "bmp8rle.bmp", "rgb24.pcx", "palette.tga", "palette-rle.tga",
                           "truecolour.tga", "three.ico", "truecolour.ico", "rgba32.ico", "png.ico", "modern.ico",
                           "topdown.bmp", "hotspot.cur", "two.cur",
                           "mono8.wav", "stereo16.wav", "info.wav", "tone.voc", "mjpeg.avi"}) {
    fixtures.push_back(Fixture(name));
  }
  fixtures.push_back(HelpFile({{"|CONTEXT", "ctx"}, {"|bm", Bmp(16, 8, 8, 0)}, {"|Phrases", "p"},
                               {"|SYSTEM", SystemData("Kavelin Help")}}));
  fixtures.push_back(IffFile("SCDH", IffChunk("CNAM", "\x08Kavelton"s) + IffChunk("SCEN", "12345678")));
  fixtures.push_back(VocHeader(1, 10) + VocBlock(5, "Kav\0"sv) + VocSound(1, 40) +
                     VocBlock(3, "\x10\x00\x83"sv) + "\0"s);
  fixtures.push_back(Pif95("Kavelin Shell", "COMMAND.COM", 1000));
  fixtures.push_back(Pif3("Kavelin Editor"));
  fixtures.push_back(RiffFile("ACON", List("fram", Chunk("icon", IconFile(1, 1, 32, 32, 16)))));

  TempTree tree;
  std::vector<std::string> names;
  for (const std::string& bytes : fixtures) {
    for (std::size_t cut : {1, 2, 3, 4, 5, 7, 8, 9, 11, 12, 13, 15, 16, 17, 18, 19, 20, 21, 22, 23,
                            24, 25, 26, 27, 29, 30, 31, 33, 36, 40, 44, 47, 55, 60, 64, 80, 100,
                            101, 120, 128, 200, 300, 545, 700, 1000, 1100, 2000, 4000, 5000}) {
      if (cut >= bytes.size()) continue;
      char name[16];
      std::snprintf(name, sizeof name, "t%05zu", names.size() + 1);
      tree.Write(std::string(name) + ".cut", std::string_view(bytes).substr(0, cut));
      names.push_back(name);
    }
  }
  RunResult run = RunProgram(kGerman, {"-c", "-v", "*.cut"}, tree.root);
  // Cut files may end in a read error (exit 2); the run never breaks.
  EXPECT_TRUE(run.exitCode >= 0 && run.exitCode <= 2) << run.exitCode;
  for (const std::string& name : names) {
    const std::string line = "\r\n" + name + "  .cut";
    const std::size_t first = run.out.find(line);
    EXPECT_NE(first, std::string::npos) << name;
    EXPECT_EQ(run.out.find(line, first + 1), std::string::npos) << name;
  }
  EXPECT_NE(run.out.find(Cp850(" untersucht\r\n")), std::string::npos);
}

}  // namespace
}  // namespace kavelin::e2e::media
