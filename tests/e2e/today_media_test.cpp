// Today's pictures, sound, video, fonts, data and texts end to end: files
// made by real tools (tests/fixtures/today, with the script that made
// them), each examined as a.bin by both programs, and the whole result
// compared; then the folder as one run with its play time, and a check
// of the families against `file` where it is installed.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/fuzz_seeds.h"
#include "e2e/run_program.h"

namespace kavelin::e2e {
namespace {

// This is the name column as the program prints a.bin: the base name padded to eight characters,
// followed by the extension.
const std::string kNameColumn = "a       .bin";

// Reads from the today subfolder of the fixture tree, so every TodayCase fixture must exist there.
std::string TodayFixture(const std::string& name) {
  return ReadFixture("today/" + name);
}

// The bytes behind the name column on the line of a.bin, without its end.
std::string ResultOf(const std::string& out) {
  // Putting the line break in front anchors the match to the start of a result line.
  const std::string start = "\r\n" + kNameColumn;
  std::size_t begin = out.find(start);
  // A missing line yields a text that no expectation holds, so the test fails and shows it.
  if (begin == std::string::npos) return "<no line>";
  begin += start.size();
  // Without a closing CRLF, the length becomes npos minus begin, and substr then takes the rest of
  // the output.
  return out.substr(begin, out.find("\r\n", begin) - begin);
}

// Pairs one fixture with the result fields that each edition must print for it; each expected text
// starts with the space after the name column.
struct TodayCase {
  std::string fixture;
  // Held in UTF-8 and passed through Cp850 before every comparison, both here and in the family
  // test.
  std::string german;   // UTF-8
  std::string english;  // UTF-8
};

// Lets gtest print a failing parameter by its fixture name.
std::ostream& operator<<(std::ostream& out, const TodayCase& c) { return out << c.fixture; }

// Builds the list afresh on each call. The parameterised test, the folder run, the fuzz seeds and
// the file check all walk this list, so an entry added here reaches every one of them. Pairs such
// as cbr.mp3 and raw.mp3, or de.mo and de-big.mo, expect the same text from different files.
std::vector<TodayCase> TodayCases() {
  return {
      {"alpha.png",
       " Grafik - Portable Network Graphics (PNG) 16*8, 32 bit/pix",
       " Graphics - Portable Network Graphics (PNG) 16*8, 32 bit/pix"},
      {"alpha.webp",
       " Grafik - WebP (WEBP) 16*8, verlustbehaftet",
       " Graphics - WebP (WEBP) 16*8, lossy"},
      {"anim.png",
       " Grafik - Animated Portable Network Graphics (APNG) 16*8, 24 bit/pix, 3 Bilder",
       " Graphics - Animated Portable Network Graphics (APNG) 16*8, 24 bit/pix, 3 frames"},
      {"anim.webp",
       " Grafik - WebP (WEBP) 16*8, verlustbehaftet, animiert, 3 Bilder",
       " Graphics - WebP (WEBP) 16*8, lossy, animated, 3 frames"},
      {"arithmetic.jpg",
       " Grafik - JPEG (JPG) 16*8, 3 Komponenten, sequenziell",
       " Graphics - JPEG (JPG) 16*8, 3 components, sequential"},
      {"arrow.xcur",
       " Grafik - X11-Mauszeiger (XCUR) Größen:8,12,16, 1 Bilder",
       " Graphics - X11 cursor (XCUR) sizes:8,12,16, 1 frames"},
      {"baseline.jpg",
       " Grafik - JPEG (JPG) 16*8, 3 Komponenten, Baseline",
       " Graphics - JPEG (JPG) 16*8, 3 components, baseline"},
      {"busy.xcur",
       " Grafik - X11-Mauszeiger (XCUR) Größen:8,12, 3 Bilder",
       " Graphics - X11 cursor (XCUR) sizes:8,12, 3 frames"},
      {"cbr.mp3",
       " Geräusch - MPEG-2 Layer 3 (MP3) 32 kBit/s Abtastr.:22050 Mono Dauer:1.07s",
       " Sound - MPEG-2 Layer 3 (MP3) 32 kbit/s Samplerate:22050 mono Length:1.07s"},
      {"cert.pem",
       " Text - Zertifikat (PEM)7bit Unix \"BEGIN CERTIFICATE-MIIBeDCCA\"",
       " Text - Certificate (PEM)7bit Unix \"BEGIN CERTIFICATE-MIIBeDCC\""},
      {"cff.otf",
       " Zeichensatz - OpenType mit CFF (OTF) \"Kavelin Test Regular\"",
       " Font - OpenType with CFF (OTF) \"Kavelin Test Regular\""},
      {"cff.woff",
       " Zeichensatz - Web Open Font Format (WOFF) CFF, 9 Tabellen",
       " Font - Web Open Font Format (WOFF) CFF, 9 tables"},
      {"clip.3gp",
       " Filmchen - 3GPP-Film (3GP) Marke:3gp4 176*144 s263 Dauer:0.50s",
       " Movie - 3GPP movie (3GP) brand:3gp4 176*144 s263 Length:0.50s"},
      {"clip.mkv",
       " Filmchen - Matroska (MKV) 32*16 V_MPEG4/ISO/ASP,A_VORBIS Dauer:1.03s",
       " Movie - Matroska (MKV) 32*16 V_MPEG4/ISO/ASP,A_VORBIS Length:1.03s"},
      {"clip.mov",
       " Filmchen - Quicktime-Film (MOV) Marke:qt 32*16 mp4v Dauer:1.00s",
       " Movie - QuickTime movie (MOV) brand:qt 32*16 mp4v Length:1.00s"},
      {"clip.mp4",
       " Filmchen - MPEG-4 (MP4) Marke:isom 32*16 avc1,mp4a Dauer:1.00s",
       " Movie - MPEG-4 (MP4) brand:isom 32*16 avc1,mp4a Length:1.00s"},
      {"clip.ogv",
       " Filmchen - Ogg Theora (OGV) 32*16, Vorbis Dauer:1.00s",
       " Movie - Ogg Theora (OGV) 32*16, Vorbis Length:1.00s"},
      {"clip.webm",
       " Filmchen - WebM (WEBM) 32*16 V_VP8,A_OPUS Dauer:1.01s",
       " Movie - WebM (WEBM) 32*16 V_VP8,A_OPUS Length:1.01s"},
      {"cmyk.jpg",
       " Grafik - JPEG (JPG) 16*8, 4 Komponenten, Baseline",
       " Graphics - JPEG (JPG) 16*8, 4 components, baseline"},
      {"cut.tzif",
       " Daten - Zeitzonen-Info (TZIF) Version 2, 76 Wechsel",
       " Data - Time zone information (TZIF) version 2, 76 transitions"},
      {"de-big.mo",
       " Daten - Übersetzungskatalog gettext (MO) 3 Meldungen Sprache:de",
       " Data - Message catalogue gettext (MO) 3 messages language:de"},
      {"de.mo",
       " Daten - Übersetzungskatalog gettext (MO) 3 Meldungen Sprache:de",
       " Data - Message catalogue gettext (MO) 3 messages language:de"},
      // The thumbnail inside the Exif segment is not the picture.
      {"exif.jpg",
       " Grafik - JPEG (JPG) 48*32, 3 Komponenten, Baseline",
       " Graphics - JPEG (JPG) 48*32, 3 components, baseline"},
      {"flac.oga",
       " Geräusch - Ogg FLAC (OGA) Abtastr.:8000-16 Bit Mono Dauer:0.50s",
       " Sound - Ogg FLAC (OGA) Samplerate:8000-16 bit mono Length:0.50s"},
      {"glyph.woff",
       " Zeichensatz - Web Open Font Format (WOFF) TrueType, 10 Tabellen",
       " Font - Web Open Font Format (WOFF) TrueType, 10 tables"},
      {"glyph.woff2",
       " Zeichensatz - Web Open Font Format 2 (WOFF2) TrueType, 10 Tabellen",
       " Font - Web Open Font Format 2 (WOFF2) TrueType, 10 tables"},
      {"grey.jpg",
       " Grafik - JPEG (JPG) 16*8, 1 Komponente, Baseline",
       " Graphics - JPEG (JPG) 16*8, 1 component, baseline"},
      {"hello.py",
       " Text - Skript für python3 7bit Unix \"usr/bin/env python3 print\"",
       " Text - Script for python3 7bit Unix \"usr/bin/env python3 print\""},
      {"hello.rb",
       " Text - Skript für ruby 7bit Unix \"usr/bin/ruby-w puts \"kavelin\"",
       " Text - Script for ruby 7bit Unix \"usr/bin/ruby-w puts \"kavelin\""},
      {"icon.icns",
       " Grafik - Apple-Icons (ICNS) 1 Icons, bis 128*128",
       " Graphics - Apple icons (ICNS) 1 icons, up to 128*128"},
      {"intel-alpha.tif",
       " Grafik - Tagged Image File Format, Intel (TIF) 16*8, 32 bit/pix",
       " Graphics - Tagged Image File Format, Intel (TIF) 16*8, 32 bit/pix"},
      {"intel-bilevel.tif",
       " Grafik - Tagged Image File Format, Intel (TIF) 16*8, 1 bit/pix",
       " Graphics - Tagged Image File Format, Intel (TIF) 16*8, 1 bit/pix"},
      {"intel-grey16.tif",
       " Grafik - Tagged Image File Format, Intel (TIF) 16*8, 16 bit/pix",
       " Graphics - Tagged Image File Format, Intel (TIF) 16*8, 16 bit/pix"},
      {"intel.tif",
       " Grafik - Tagged Image File Format, Intel (TIF) 16*8, 24 bit/pix",
       " Graphics - Tagged Image File Format, Intel (TIF) 16*8, 24 bit/pix"},
      {"interlaced.png",
       " Grafik - Portable Network Graphics (PNG) 16*8, 8 bit/pix, Zeilensprung",
       " Graphics - Portable Network Graphics (PNG) 16*8, 8 bit/pix, interlaced"},
      {"key.pem",
       " Text - privater Schlüssel (PEM)7bit Unix \"BEGIN PRIVATE KEY-M\"",
       " Text - Private key (PEM)7bit Unix \"BEGIN PRIVATE KEY-MIGHAgEA\""},
      {"layer2.mp2",
       " Geräusch - MPEG-1 Layer 2 (MP2) 64 kBit/s Abtastr.:32000 Stereo Dauer:0.50s",
       " Sound - MPEG-1 Layer 2 (MP2) 64 kbit/s Samplerate:32000 stereo Length:0.50s"},
      {"lossless.jpg",
       " Grafik - JPEG (JPG) 16*8, 3 Komponenten, verlustfrei",
       " Graphics - JPEG (JPG) 16*8, 3 components, lossless"},
      {"lossless.webp",
       " Grafik - WebP (WEBP) 16*8, verlustfrei",
       " Graphics - WebP (WEBP) 16*8, lossless"},
      {"lossy.webp",
       " Grafik - WebP (WEBP) 16*8, verlustbehaftet",
       " Graphics - WebP (WEBP) 16*8, lossy"},
      {"motorola.tif",
       " Grafik - Tagged Image File Format, Motorola (TIF) 16*8, 24 bit/pix",
       " Graphics - Tagged Image File Format, Motorola (TIF) 16*8, 24 bit/pix"},
      {"notes.json",
       " Text - JSON-Daten (JSON)7bit Unix \"name\": \"kavelin\",\"kinds\": \"",
       " Text - JSON data (JSON)7bit Unix \"name\": \"kavelin\",\"kinds\": [\""},
      {"notes.sqlite",
       " Daten - Datenbank SQLite 3 (SQLITE) 2 Seiten zu 4096 Byte, UTF-8",
       " Data - Database SQLite 3 (SQLITE) 2 pages of 4096 bytes, UTF-8"},
      {"notes.xml",
       " Text - XML-Dokument (XML)7bit Unix \"xml version=\"1.0\" encodin\"",
       " Text - XML document (XML)7bit Unix \"xml version=\"1.0\" encodin\""},
      {"pair.ttc",
       " Zeichensatz - TrueType-Sammlung (TTC) 2 Schriften \"Kavelin One Regular\"",
       " Font - TrueType collection (TTC) 2 fonts \"Kavelin One Regular\""},
      {"palette.png",
       " Grafik - Portable Network Graphics (PNG) 16*8, 8 bit/pix",
       " Graphics - Portable Network Graphics (PNG) 16*8, 8 bit/pix"},
      {"picture.avif",
       " Grafik - AV1 Image File (AVIF) 64*32",
       " Graphics - AV1 Image File (AVIF) 64*32"},
      {"picture.heic",
       " Grafik - High Efficiency Image File (HEIC) 64*64",
       " Graphics - High Efficiency Image File (HEIC) 64*64"},
      // Frames are counted within a size: one size has one picture, the
      // other two.
      {"pointer.xcur",
       " Grafik - X11-Mauszeiger (XCUR) Größen:16,24, 2 Bilder",
       " Graphics - X11 cursor (XCUR) sizes:16,24, 2 frames"},
      {"progressive.jpg",
       " Grafik - JPEG (JPG) 16*8, 3 Komponenten, progressiv",
       " Graphics - JPEG (JPG) 16*8, 3 components, progressive"},
      {"raw.mp3",
       " Geräusch - MPEG-2 Layer 3 (MP3) 32 kBit/s Abtastr.:22050 Mono Dauer:1.07s",
       " Sound - MPEG-2 Layer 3 (MP3) 32 kbit/s Samplerate:22050 mono Length:1.07s"},
      {"red.svg",
       " Grafik - SVG-Grafik (SVG)7bit Unix \"xml version=\"1.0\"?> <svg xm\"",
       " Graphics - SVG drawing (SVG)7bit Unix \"xml version=\"1.0\"?> <svg x\""},
      {"rgb.png",
       " Grafik - Portable Network Graphics (PNG) 16*8, 24 bit/pix",
       " Graphics - Portable Network Graphics (PNG) 16*8, 24 bit/pix"},
      {"sound.mka",
       " Geräusch - Matroska (MKA) A_OPUS Dauer:1.01s",
       " Sound - Matroska (MKA) A_OPUS Length:1.01s"},
      {"tone.aifc",
       " Geräusch - Audio Interchange File Format, komprimiert (AIFC) Abtastr.:8000-16 Bit Stereo Kompr.:NONE Dauer:0.13s",
       " Sound - Audio Interchange File Format, compressed (AIFC) Samplerate:8000-16 bit stereo compr.:NONE Length:0.13s"},
      {"tone.aiff",
       " Geräusch - Audio Interchange File Format (AIFF) Abtastr.:8000-8 Bit Mono Dauer:0.25s",
       " Sound - Audio Interchange File Format (AIFF) Samplerate:8000-8 bit mono Length:0.25s"},
      {"tone.flac",
       " Geräusch - Free Lossless Audio Codec (FLAC) Abtastr.:8000-16 Bit Mono Dauer:0.50s",
       " Sound - Free Lossless Audio Codec (FLAC) Samplerate:8000-16 bit mono Length:0.50s"},
      {"tone.m4a",
       " Geräusch - MPEG-4 Audio (M4A) Marke:M4A mp4a Dauer:0.50s",
       " Sound - MPEG-4 audio (M4A) brand:M4A mp4a Length:0.50s"},
      {"tone.ogg",
       " Geräusch - Ogg Vorbis (OGG) Abtastr.:8000 Mono Dauer:0.50s",
       " Sound - Ogg Vorbis (OGG) Samplerate:8000 mono Length:0.50s"},
      {"tone.opus",
       " Geräusch - Ogg Opus (OPUS) Abtastr.:48000 Stereo Dauer:0.50s",
       " Sound - Ogg Opus (OPUS) Samplerate:48000 stereo Length:0.50s"},
      {"town.tzif",
       " Daten - Zeitzonen-Info (TZIF) Version 2, 1 Wechsel \"CET-1CEST,M3.5.0,M10.5.0/3\"",
       " Data - Time zone information (TZIF) version 2, 1 transitions \"CET-1CEST,M3.5.0,M10.5.0/3\""},
      {"vbr.mp3",
       " Geräusch - MPEG-2 Layer 3 (MP3) 12 kBit/s VBR Abtastr.:22050 Mono Dauer:1.07s",
       " Sound - MPEG-2 Layer 3 (MP3) 12 kbit/s VBR Samplerate:22050 mono Length:1.07s"},
      {"wide.sqlite",
       " Daten - Datenbank SQLite 3 (SQLITE) 2 Seiten zu 512 Byte, UTF-16le",
       " Data - Database SQLite 3 (SQLITE) 2 pages of 512 bytes, UTF-16le"},
  };
}

// Parameterised over TodayCases and carries no state of its own.
class TodayFile : public ::testing::TestWithParam<TodayCase> {};

// Each fixture is written as a.bin, so the result rests on its contents rather than on its own
// name or extension, and the expected line always sits under the fixed name column.
TEST_P(TodayFile, BothEditions) {
  const TodayCase& c = GetParam();
  TempTree tree;
  tree.Write("a.bin", TodayFixture(c.fixture));
  // Both editions run on the same tree, and every case must also end with exit code 0.
  const RunResult german = RunProgram(kGerman, {"a.bin"}, tree.root);
  EXPECT_EQ(ResultOf(german.out), Cp850(c.german));
  EXPECT_EQ(german.exitCode, 0);
  const RunResult english = RunProgram(kEnglish, {"a.bin"}, tree.root);
  EXPECT_EQ(ResultOf(english.out), Cp850(c.english));
  EXPECT_EQ(english.exitCode, 0);
}

// Gives each instance a name gtest accepts by turning every character other than a letter or digit
// into an underscore, so "de-big.mo" becomes de_big_mo. Fixture names must stay distinct after
// this mapping, or two instances would clash.
std::string CaseName(const ::testing::TestParamInfo<TodayCase>& info) {
  std::string name;
  // The cast keeps std::isalnum away from negative char values, which it does not accept.
  for (char c : info.param.fixture) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

// Runs BothEditions once for each TodayCases entry, named by CaseName.
INSTANTIATE_TEST_SUITE_P(Today, TodayFile, ::testing::ValuesIn(TodayCases()), CaseName);

// The whole folder in one run: nothing unknown, and the play times of the
// sound and video files summed in the closing lines (whole seconds).
TEST(TodayFolder, AllKnownWithTheirPlayTime) {
  // Writes every case's fixture into one temporary folder under its own name, so extensions are
  // present in this run.
  TempTree tree;
  for (const TodayCase& c : TodayCases()) tree.Write(c.fixture, TodayFixture(c.fixture));
  // A single German run covers all the files, and the closing lines with the totals are part of
  // out.
  const RunResult run = RunProgram(kGerman, {"*"}, tree.root);
  EXPECT_EQ(run.exitCode, 0);
  // Unbek.Dateiart marks an unrecognised file in the German edition, so its absence means every
  // fixture was identified.
  EXPECT_EQ(run.out.find("Unbek.Dateiart"), std::string::npos);
  // The Dauer values of the 18 sound and video cases add up to 13.14 s, which appears as 13 whole
  // seconds; adding or changing a timed fixture shifts this number.
  EXPECT_NE(run.out.find(Cp850(" Film/Krach-Spieldauer 13 Sekunden\r\n")), std::string::npos)
      << run.out;
}

// The fixtures as seeds of the fuzzer, plain and under -c.
KAVELIN_FUZZ_SEEDS(TodayFolderSeeds) {
  // Writes two seeds per fixture, with flag byte 0 and with kFuzzListStructure, and the today- and
  // today-c- prefixes keep their names apart.
  for (const TodayCase& c : TodayCases()) {
    WriteFuzzSeed("today-" + c.fixture, 0, TodayFixture(c.fixture));
    WriteFuzzSeed("today-c-" + c.fixture, kFuzzListStructure, TodayFixture(c.fixture));
  }
}

// The family of a file as `file` describes it: the first rule whose text
// occurs in the description names the families Kavelin may give.
struct FamilyRule {
  // Searched for as a substring of file's description; the rules are tried in array order and the
  // first hit wins.
  std::string_view text;
  // Matched with find, so a word such as sound is found inside "video sound"; Matroska data lists
  // both because the cases hold a Matroska video, clip.mkv, and a Matroska sound, sound.mka.
  std::string_view families;  // words of Kavelin's families, blank-separated
};

// Order matters here: text comes last because the word occurs in many descriptions, and any rule
// placed after a broader match would never be reached.
constexpr FamilyRule kFileFamilies[] = {
    {"Web/P image", "picture"},   {"PNG image", "picture"},      {"TIFF image", "picture"},
    {"JPEG image", "picture"},
    {"HEIF Image", "picture"},    {"AVIF Image", "picture"},     {"Mac OS X icon", "picture"},
    {"X11 cursor", "picture"},    {"SVG", "picture"},            {"Theora video", "video"},
    {"QuickTime movie", "video"}, {"MP4 Base Media", "video"},   {"3GPP", "video"},
    {"WebM", "video"},            {"Matroska data", "video sound"}, {"M4A", "sound"},
    {"Audio file", "sound"},      {"MPEG ADTS", "sound"},        {"FLAC audio", "sound"},
    {"Vorbis audio", "sound"},    {"Opus audio", "sound"},       {"AIFF", "sound"},
    {"font", "font"},             {"Web Open Font", "font"},     {"SQLite", "database"},
    {"message catalog", "data"},  {"timezone data", "data"},     {"script", "text"},
    {"PEM", "text"},              {"JSON", "text"},              {"XML", "text"},
    {"text", "text"},
};

// The family of Kavelin's German result by its category word.
std::string KavelinFamily(const std::string& result) {
  // Maps the category word at the start of a German result to one of the family words used in the
  // rule table.
  if (result.starts_with(" Grafik -")) return "picture";
  // The category word passes through Cp850 just as the expected text does at the caller, so both
  // sides hold the same bytes for ä.
  if (result.starts_with(Cp850(" Geräusch -"))) return "sound";
  if (result.starts_with(" Filmchen -")) return "video";
  if (result.starts_with(" Zeichensatz -")) return "font";
  // Databases are tested before plain Daten, which would otherwise claim them as data.
  if (result.starts_with(" Daten - Datenbank")) return "database";
  if (result.starts_with(" Daten -")) return "data";
  if (result.starts_with(" Text -")) return "text";
  // "none" appears in no rule's families, so a result that matches no category fails the check.
  return "none";
}

std::string FileDescription(const std::string& path) {
  // LC_ALL=C keeps file's descriptions in English, which the rule texts expect; error output goes
  // to /dev/null, and the path is quoted for the shell.
  const std::string command = "LC_ALL=C file -b '" + path + "' 2>/dev/null";
  std::string text;
  // If the pipe cannot be opened, text stays empty, matches no rule, and the case fails.
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) text += buffer;
    pclose(pipe);
  }
  // The text keeps file's trailing newline, which does not matter because only find is applied to
  // it.
  return text;
}

// Every fixture: Kavelin's family and the one `file` names agree.
TEST(TodayFolder, FamiliesAgreeWithFile) {
  // Looks file up on PATH through the shell, unlike the archive check, which requires
  // /usr/bin/file.
  if (std::system("command -v file >/dev/null 2>&1") != 0) GTEST_SKIP() << "file is not installed";
  // file reads each fixture directly in the source tree, so nothing is copied.
  for (const TodayCase& c : TodayCases()) {
    const std::string description =
        FileDescription(std::string(KAVELIN_FIXTURES) + "/today/" + c.fixture);
    // Stays empty when no rule matches, and find on an empty view then fails for every family.
    std::string_view families;
    for (const FamilyRule& rule : kFileFamilies) {
      if (description.find(rule.text) != std::string::npos) {
        families = rule.families;
        break;
      }
    }
    // The family comes from the case's expected text rather than from the program's output, so
    // this test needs no run of the program.
    const std::string family = KavelinFamily(Cp850(c.german));
    // Passes when Kavelin's family word occurs in the matched rule's list.
    EXPECT_NE(families.find(family), std::string_view::npos)
        << c.fixture << ": file says " << description << " Kavelin: " << family;
  }
}

}  // namespace
}  // namespace kavelin::e2e
