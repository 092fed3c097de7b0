// Files made by real tools (tests/fixtures/media, with the commands that
// made them), and the play time that sound and animations add to the
// summary.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/media_support.h"

namespace kavelin::e2e::media {
namespace {

std::vector<MediaCase> ToolCases() {
  const std::string aviMain =
      " Grafik - Video, (AVI), 32*24,   5 Bilder,   1s,  24 kB/s Motion-JPEG Erstellt mit \"Lavf59.27.100 \"";
  return {
      {"ImageMagickBmp24", Fixture("bmp24.bmp"),
       " Grafik - Bitmap (BMP/DIB),24 Bit/pix,    8*6,  nicht kompr."},
      {"ImageMagickBmp8Rle", Fixture("bmp8rle.bmp"),
       " Grafik - Bitmap (BMP/DIB), 8 Bit/pix,   16*8,  Kompr.:1"},
      {"ImageMagickPcx", Fixture("rgb24.pcx"),
       " Grafik - Paintbrush (PCX), 8 Bit/pix,  15*7 P3 B16 Herst.:10 RLE"},
      {"ImageMagickTarga", Fixture("palette.tga"), " Grafik - Targa (TGA), 8 Bit/pix,   16*8"},
      {"NetpbmTarga", Fixture("palette-rle.tga"), " Grafik - Targa (TGA), 8 Bit/pix,   16*8"},
      // No colour map, so no colour map entry size: not taken as Targa. Its
      // header (image type 2) then matches the symbol-file row.
      {"TrueColourTarga", Fixture("truecolour.tga"), " Progr. - ext.Debug-Infos (SYM)",
       " Devel. - ext.Debug-Infos (SYM)"},
      {"IcotoolIcon", Fixture("three.ico"), " Grafik - Icon - 16*16, 16 Farben , (3 Stück) "},
      // Icons that declare no colour count: 256 colours, 32 bits, a PNG
      // picture inside, and the three that ImageMagick makes of one picture.
      {"IcotoolTrueColourIcon", Fixture("truecolour.ico"), " Grafik - Icon - 16*16, 256 Farben"},
      {"Icotool32BitIcon", Fixture("rgba32.ico"), " Grafik - Icon - 16*16, 32 bit/pix"},
      {"IcotoolPngIcon", Fixture("png.ico"), " Grafik - Icon - 256*256, 24 bit/pix"},
      {"ImageMagickIcon", Fixture("modern.ico"),
       " Grafik - Icon - 16*16,32*32,256*256, 32 bit/pix, (3 Stück)"},
      // Rows stored top-down: the height without its sign.
      {"TopDownBmp", Fixture("topdown.bmp"), " Grafik - Bitmap (BMP/DIB),24 Bit/pix,   31*17,  nicht kompr."},
      {"IcotoolCursor", Fixture("hotspot.cur"), " Grafik - Cursor 32*32"},
      {"IcotoolTwoCursors", Fixture("two.cur"), " Grafik - Cursor 16*16, (2 St.) "},
      {"SoxMono8", Fixture("mono8.wav"),
       " Geräusch - WAVE-Format PCM Mono Abtastr.:8000-8 Bit Dauer:0.25s"},
      {"SoxStereo16", Fixture("stereo16.wav"),
       " Geräusch - WAVE-Format PCM Stereo Abtastr.:11025-16 Bit Dauer:0.10s"},
      {"FfmpegWaveTexts", Fixture("info.wav"),
       " Geräusch - WAVE-Format PCM Mono Abtastr.:8000-8 Bit \"A test \" \"Kavelin tone \" Erstellt "
       "mit \"Lavf59.27.100 \" Dauer:0.13s"},
      {"SoxVoice", Fixture("tone.voc"), " Geräusch Voice File (SB), Vers.1.10 -  800 Samp."},
      {"FfmpegAvi", Fixture("mjpeg.avi"), aviMain},
      {"FfmpegAviVerbose", Fixture("mjpeg.avi"),
       aviMain + " 13 Teile, 4 Listen Verschwendet: 5,396 Byte (JUNK)", {}, {"-v"}},
      {"FfmpegAviBrief", Fixture("mjpeg.avi"),
       " Grafik - Video, (AVI), 32*24,   5 Bilder,   1s,  24 kB/s Motion-JPEG", {}, {"-b"}},
      // Every chunk line ends the line before it: the heading stands alone,
      // and what a chunk shows follows its line.
      {"FfmpegAviChunks", Fixture("mjpeg.avi"),
       " Grafik - Video, (AVI)"
       "\r\n    LIST - typ: hdrl  Größe: 4664"
       "\r\n    Chunk: avih  Größe: 56, 32*24,   5 Bilder,   1s,  24 kB/s"
       "\r\n    LIST - typ: strl  Größe: 4320"
       "\r\n    Chunk: strh  Größe: 56 Motion-JPEG"
       "\r\n    Chunk: strf  Größe: 40"
       "\r\n    Chunk: JUNK  Größe: 4120"
       "\r\n    Chunk: vprp  Größe: 68"
       "\r\n    Chunk: JUNK  Größe: 260"
       "\r\n    LIST - typ: INFO  Größe: 26"
       "\r\n    Chunk: ISFT  Größe: 14 Erstellt mit \"Lavf59.27.100 \""
       "\r\n    Chunk: JUNK  Größe: 1016"
       "\r\n    LIST - typ: movi  Größe: 3092"
       "\r\n    Chunk: idx1  Größe: 80 13 Teile, 4 Listen Verschwendet: 5,396 Byte (JUNK)",
       {}, {"-c", "-v"}},
  };
}

class ToolMadeFiles : public ::testing::TestWithParam<MediaCase> {};
TEST_P(ToolMadeFiles, ReportInBothEditions) { ExpectBothEditions(GetParam()); }
INSTANTIATE_TEST_SUITE_P(Media, ToolMadeFiles, ::testing::ValuesIn(ToolCases()), CaseName);

// ---------------------------------------------------------------------------
// Play time in the summary

std::string AnimatorHeader(unsigned frames, unsigned delay) {
  return Bytes().Le32(4096).Le16(0xAF11).Le16(frames).Le16(320).Le16(200).Le16(8).Le16(0)
      .Le16(delay).PadTo(128).data;
}

// A WAVE file at 1 byte per second whose data chunk claims size bytes.
std::string WaveOfSeconds(std::uint32_t seconds, std::size_t present) {
  return RiffFile("WAVE", Chunk("fmt ", WaveFormat(1, 1, 1, 1, 8)) +
                              Bytes().Text("data").Le32(seconds).Fill(present, 0x80).data);
}

std::string PlayTimeLine(const std::string& out) {
  const std::string start = "\r\n Film/Krach-Spieldauer ";
  std::size_t at = out.find(start);
  if (at == std::string::npos) return "<none>";
  at += 2;
  return out.substr(at, out.find("\r\n", at) - at);
}

TEST(PlayTime, RoundsToWholeSeconds) {
  TempTree tree;
  tree.Write("a.wav", RiffFile("WAVE", Chunk("fmt ", WaveFormat(1, 1, 1000, 1000, 8)) +
                                           Chunk("data", std::string(2600, '\x80'))));
  RunResult run = RunProgram(kGerman, {"a.wav"}, tree.root);
  EXPECT_EQ(PlayTimeLine(run.out), " Film/Krach-Spieldauer 3 Sekunden");
  RunResult english = RunProgram(kEnglish, {"a.wav"}, tree.root);
  EXPECT_NE(english.out.find("\r\n Movie/Sound-playtime 3 seconds\r\n"), std::string::npos)
      << english.out;
}

// WAVE sound and animations add up; the play time of an AVI file does not
// count.
TEST(PlayTime, SoundAndAnimationsAddUp) {
  TempTree tree;
  tree.Write("a.wav", RiffFile("WAVE", Chunk("fmt ", WaveFormat(1, 1, 1000, 1000, 8)) +
                                           Chunk("data", std::string(2600, '\x80'))));
  tree.Write("b.fli", AnimatorHeader(100, 5));  // 7 seconds
  tree.Write("c.wav", Fixture("mono8.wav"));    // 0.25 seconds
  tree.Write("d.avi", Fixture("mjpeg.avi"));    // 1 second, not counted
  RunResult run = RunProgram(kGerman, {"*"}, tree.root);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(PlayTimeLine(run.out), " Film/Krach-Spieldauer 10 Sekunden");
}

// Play times beyond 32 bits: two WAVE files that claim 2^32 - 1 seconds of
// data each, and the longest animation.
TEST(PlayTime, SumsBeyond32Bits) {
  TempTree tree;
  tree.Write("a.wav", WaveOfSeconds(0xFFFFFFFF, 4));
  tree.Write("b.wav", WaveOfSeconds(0xFFFFFFFF, 4));
  tree.Write("c.fli", AnimatorHeader(65535, 65535));  // 61,354,803 seconds
  RunResult run = RunProgram(kGerman, {"*"}, tree.root);
  EXPECT_NE(run.out.find(Cp850("a       .wav Geräusch - WAVE-Format PCM Mono Abtastr.:1-8 Bit "
                               "Dauer:4294967295.00s\r\n")),
            std::string::npos)
      << run.out;
  EXPECT_EQ(PlayTimeLine(run.out), " Film/Krach-Spieldauer 8651289393 Sekunden");
}

}  // namespace
}  // namespace kavelin::e2e::media
