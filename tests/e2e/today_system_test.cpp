// Files of a Linux system end to end: terminal descriptions, OpenPGP
// keys, glibc locales, typelibs, Sun sound, Java key stores, run-time
// images and class-data archives, the system's caches and databases,
// lzop, lrzip and LZMA streams, raw PNM pictures, partition maps and ext
// images, made by the real tools (tests/fixtures/today-system, with the
// script that made them), each examined as a.bin by both programs and the
// whole result compared; then formats no tool here writes, built from
// their layout, damaged forms that the rows must decline, the folder as
// one run and its --json records.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "e2e/fuzz_seeds.h"
#include "e2e/json_lines.h"
#include "e2e/run_program.h"

namespace kavelin::e2e {
namespace {

// The name column as a result line shows a.bin: the stem padded to eight characters, then the dot
// and the extension, as in "A       .TXT" of the walk tests.
const std::string kNameColumn = "a       .bin";

std::string SystemFixture(const std::string& name) { return ReadFixture("today-system/" + name); }

// The bytes behind the name column on the line of a.bin, without its end.
std::string ResultOf(const std::string& out) {
  // The line is searched with the CRLF that starts it, so the name column is only matched at the
  // start of a line; the first such line wins.
  const std::string start = "\r\n" + kNameColumn;
  std::size_t begin = out.find(start);
  // Every expected result begins with a space, so this marker can never pass a comparison, and a
  // missing line still fails with a readable value.
  if (begin == std::string::npos) return "<no line>";
  begin += start.size();
  // If no CRLF follows, find returns npos, npos - begin wraps to a huge count, and substr takes
  // the rest of the output.
  return out.substr(begin, out.find("\r\n", begin) - begin);
}

// One parameter of BothEditions: the name serves as test name and seed name, the bytes are written
// as a.bin, and the two texts are what follows the name column, converted with Cp850 before the
// comparison.
struct SystemCase {
  std::string name;
  std::string bytes;
  std::string german;   // UTF-8
  std::string english;  // UTF-8
};

std::ostream& operator<<(std::ostream& out, const SystemCase& c) { return out << c.name; }

// A fixture under today-system with each edition's result text; the folder tests below also write
// these files under their own names.
struct FixtureResult {
  std::string fixture;
  std::string german;
  std::string english;
};

std::vector<FixtureResult> FixtureResults() {
  return {
      {"Kavelin-1.0.typelib",
       " Progr. - GObject-Typbibliothek (TYPELIB) Kavelin 1.0, 2 Einträge",
       " Devel. - GObject type library (TYPELIB) Kavelin 1.0, 2 entries"},
      {"LC_COLLATE",
       " Daten - Locale-Kategorie (glibc) LC_COLLATE",
       " Data - Locale category (glibc) LC_COLLATE"},
      {"LC_CTYPE",
       " Daten - Locale-Kategorie (glibc) LC_CTYPE",
       " Data - Locale category (glibc) LC_CTYPE"},
      {"LC_NUMERIC",
       " Daten - Locale-Kategorie (glibc) LC_NUMERIC",
       " Data - Locale category (glibc) LC_NUMERIC"},
      {"SYS_LC_MESSAGES",
       " Daten - Locale-Kategorie (glibc) LC_MESSAGES",
       " Data - Locale category (glibc) LC_MESSAGES"},
      {"apm.img",
       " Daten - Apple-Partitionstabelle (APM) 1 Partition(en)",
       " Data - Apple partition map (APM) 1 partition(s)"},
      {"deep.ppm",
       " Grafik - Portable Pixmap (PPM) 4*2, 48 bit/pix",
       " Graphics - Portable pixmap (PPM) 4*2, 48 bit/pix"},
      {"dynamic.jsa",
       " Progr. - Java-Klassendatenarchiv (JSA), dynamisch Vers.11 \"17.0.15+6-Debian-1deb12u1\"",
       " Devel. - Java class data archive (JSA), dynamic Vers.11 \"17.0.15+6-Debian-1deb12u1\""},
      {"ed25519.gpg",
       " Daten - OpenPGP-Schlüssel (GPG) 1 Schlüssel, EdDSA \"Kavelin Test <test@kavelin.example>\"",
       " Data - OpenPGP keys (GPG) 1 key, EdDSA \"Kavelin Test <test@kavelin.example>\""},
      {"ext2.img",
       " Daten - Dateisystem-Abbild ext2, 131072 Byte \"KAVELIN\"",
       " Data - File system image ext2, 131072 bytes \"KAVELIN\""},
      {"ext3.img",
       " Daten - Dateisystem-Abbild ext3, 2097152 Byte",
       " Data - File system image ext3, 2097152 bytes"},
      {"ext4.img",
       " Daten - Dateisystem-Abbild ext4, 2097152 Byte \"kavelin-root\"",
       " Data - File system image ext4, 2097152 bytes \"kavelin-root\""},
      {"gconv-modules.cache",
       " Daten - Zeichensatzmodule gconv-modules.cache",
       " Data - Character set modules gconv-modules.cache"},
      {"grey.pgm",
       " Grafik - Portable Graymap (PGM) 16*8, 8 bit/pix",
       " Graphics - Portable graymap (PGM) 16*8, 8 bit/pix"},
      {"grid.pbm",
       " Grafik - Portable Bitmap (PBM) 13*5, 1 bit/pix",
       " Graphics - Portable bitmap (PBM) 13*5, 1 bit/pix"},
      {"gschemas.compiled",
       " Daten - GVariant-Datenbank (GVDB)",
       " Data - GVariant database (GVDB)"},
      {"icon-theme.cache",
       " Daten - Icon-Verzeichnis icon-theme.cache",
       " Data - Icon cache icon-theme.cache"},
      {"kavelin-direct.terminfo",
       " Daten - Terminalbeschreibung (terminfo), 32-Bit-Zahlen \"kavelin-direct|kavelin test terminal with direct colour\"",
       " Data - Terminal description (terminfo), 32-bit numbers \"kavelin-direct|kavelin test terminal with direct colour\""},
      {"kavelin.terminfo",
       " Daten - Terminalbeschreibung (terminfo) \"kavelin|kavelin test terminal\"",
       " Data - Terminal description (terminfo) \"kavelin|kavelin test terminal\""},
      {"kv.gdbm",
       " Daten - Datenbank GNU dbm (GDBM)",
       " Data - Database GNU dbm (GDBM)"},
      {"kv.h5",
       " Daten - Hierarchical Data Format 5 (HDF5)",
       " Data - Hierarchical Data Format 5 (HDF5)"},
      {"kv.utf-8.spl",
       " Daten - Vim-Rechtschreibwörterbuch (SPL)",
       " Data - Vim spelling dictionary (SPL)"},
      {"ld.so.cache",
       " Daten - Bibliotheksverzeichnis ld.so.cache",
       " Data - Library cache ld.so.cache"},
      {"locale-archive",
       " Daten - Locale-Archiv (glibc) 1 Locale(s)",
       " Data - Locale archive (glibc) 1 locale(s)"},
      {"mime.cache",
       " Daten - MIME-Typen shared-mime-info (mime.cache)",
       " Data - MIME types shared-mime-info (mime.cache)"},
      {"modules",
       " Progr. - Java-Laufzeitabbild (JIMAGE) Vers.1.0, 6843 Ressourcen",
       " Devel. - Java run-time image (JIMAGE) Vers.1.0, 6843 resources"},
      {"readme.lrz",
       " Archiv - lrzip (LRZ) Vers.0.6 -  1 Datei    25.5%  Größe: 381 / 1,492",
       " Archive - lrzip (LRZ) Vers.0.6 -  1 File     25.5%  Sizes: 381 / 1,492"},
      {"readme.lzma",
       " Archiv - LZMA (LZMA) -  1 Datei   ",
       " Archive - LZMA (LZMA) -  1 File    "},
      {"readme.lzo",
       " Archiv - lzop (LZO) Vers.1.040 -  1 Datei   104.3%  Größe: 1,556 / 1,492",
       " Archive - lzop (LZO) Vers.1.040 -  1 File    104.3%  Sizes: 1,556 / 1,492"},
      {"red.ppm",
       " Grafik - Portable Pixmap (PPM) 16*8, 24 bit/pix",
       " Graphics - Portable pixmap (PPM) 16*8, 24 bit/pix"},
      {"rsa-secret.gpg",
       " Daten - OpenPGP-Schlüssel (GPG), geheim 1 Schlüssel, RSA 2048 \"Kavelin RSA <rsa@kavelin.example>\"",
       " Data - OpenPGP keys (GPG), secret 1 key, RSA 2048 \"Kavelin RSA <rsa@kavelin.example>\""},
      {"static.jsa",
       " Progr. - Java-Klassendatenarchiv (JSA) Vers.11 \"17.0.15+6-Debian-1deb12u1\"",
       " Devel. - Java class data archive (JSA) Vers.11 \"17.0.15+6-Debian-1deb12u1\""},
      {"stereo.au",
       " Geräusch - Sun/NeXT-Audio (AU) PCM Abtastr.:11025-16 Bit Stereo Dauer:0.25s",
       " Sound - Sun/NeXT audio (AU) PCM Samplerate:11025-16 bit stereo Length:0.25s"},
      {"store.jceks",
       " Daten - Java-Schlüsselspeicher (JCEKS) 1 Eintrag",
       " Data - Java key store (JCEKS) 1 entry"},
      {"store.jks",
       " Daten - Java-Schlüsselspeicher (JKS) 2 Einträge",
       " Data - Java key store (JKS) 2 entries"},
      {"tone.au",
       " Geräusch - Sun/NeXT-Audio (AU) µ-law Abtastr.:8000 Mono Dauer:0.50s",
       " Sound - Sun/NeXT audio (AU) µ-law Samplerate:8000 mono Length:0.50s"},
      {"two-keys.gpg",
       " Daten - OpenPGP-Schlüssel (GPG) 2 Schlüssel, EdDSA \"Kavelin Test <test@kavelin.example>\"",
       " Data - OpenPGP keys (GPG) 2 keys, EdDSA \"Kavelin Test <test@kavelin.example>\""},
  };
}

// Overwrites bytes starting at at, keeping the length as long as the patch fits: Patched("abcdef",
// 2, "XY") gives "abXYef".
std::string Patched(std::string bytes, std::size_t at, std::string_view with) {
  bytes.replace(at, with.size(), with);
  return bytes;
}

// Eight bytes made of two Le32 writes, the low half first; 1492 gives the Le32 of 1492 followed by
// the Le32 of 0.
std::string Le64(std::uint64_t value) {
  return Bytes().Le32(static_cast<std::uint32_t>(value)).Le32(static_cast<std::uint32_t>(value >> 32)).data;
}

std::vector<SystemCase> SystemCases() {
  std::vector<SystemCase> cases;
  // Every fixture becomes a case named after its file, so the folder tests and these cases share
  // one list.
  for (const FixtureResult& r : FixtureResults()) cases.push_back({r.fixture, SystemFixture(r.fixture), r.german, r.english});

  // Formats that no tool here writes, and forms the fixtures do not show.
  cases.push_back({"xar", Bytes().Text("xar!").Be16(28).Be16(1).Be32(0).Be32(20).Be32(0).Be32(300).Be32(1).Zeros(40).data,
                   " Archiv - xar (XAR) Vers.1, Inhaltsverzeichnis 300 Byte",
                   " Archive - xar (XAR) Vers.1, table of contents 300 bytes"});
  // Only a magic text, one byte and padding; the expected line shows that this is enough for the
  // row to claim the file.
  cases.push_back({"vim_suggestions", Bytes().Text("VIMsug").Byte(1).Zeros(20).data,
                   " Daten - Vim-Rechtschreibvorschläge (SUG)", " Data - Vim spelling suggestions (SUG)"});
  // A cache with the other header text must get the same description as the ld.so.cache fixture.
  cases.push_back({"old_ld_so_cache", Bytes().Text("ld.so-1.7.0").Zeros(30).data,
                   " Daten - Bibliotheksverzeichnis ld.so.cache", " Data - Library cache ld.so.cache"});
  // Writing a 64-bit 1492 at offset 5 of the LZMA fixture turns on the ratio column: 317 / 1492 ≈
  // 0.2125, shown as 21.2%. The unpatched fixture's expected line shows no sizes at all.
  cases.push_back({"lzma_with_size", Patched(SystemFixture("readme.lzma"), 5, Le64(1492)),
                   " Archiv - LZMA (LZMA) -  1 Datei    21.2%  Größe: 317 / 1,492",
                   " Archive - LZMA (LZMA) -  1 File     21.2%  Sizes: 317 / 1,492"});
  // A JIMAGE header built field by field with Be32; the expected line reads Vers.1.0 and 7
  // resources from it.
  cases.push_back({"jimage_big_endian",
                   Bytes().Raw({0xCA, 0xFE, 0xDA, 0xDA}).Be32(0x10000).Be32(0).Be32(7).Be32(7).Be32(100).Be32(100).Zeros(40).data,
                   " Progr. - Java-Laufzeitabbild (JIMAGE) Vers.1.0, 7 Ressourcen",
                   " Devel. - Java run-time image (JIMAGE) Vers.1.0, 7 resources"});

  // Damaged forms: the row declines and the file stays unknown.
  const std::string unknownDe = " -- Unbek.Dateiart: \"";
  // The unknown line each edition prints: the leading bytes in hex (nine pairs in each case here),
  // then the length; the German edition says Länge and the English one Len.
  const std::string unknownEn = " -- Unknown filetype: \"";
  // Adds a case whose two expected texts both report the file as unknown, so BothEditions also
  // expects exit code 1 for it.
  auto declined = [&](const std::string& name, const std::string& bytes, const std::string& hex, const std::string& length) {
    cases.push_back({name, bytes, unknownDe + hex + " Länge:" + length + "\"", unknownEn + hex + " Len:" + length + "\""});
  };
  // The same fixture is damaged in two ways, and neither way touches the first nine bytes, so both
  // cases expect the same hex.
  const std::string terminfo = SystemFixture("kavelin.terminfo");
  // The names lose their NUL; the sections no longer fit in the file.
  declined("terminfo_names_without_end", Patched(terminfo, 12 + 0x1E - 1, "x"),
           "1A 01 1E 00 02 00 03 00 0B ", "99");
  // The length 60 in the expected line is the cut size; the patched case keeps the fixture's 99
  // bytes.
  declined("terminfo_cut", terminfo.substr(0, 60), "1A 01 1E 00 02 00 03 00 0B ", "60");
  // A version-3 key; a version-4 key followed by a packet that follows no key.
  const std::string key = SystemFixture("ed25519.gpg");
  // Offset 2 is the third byte, and the expected hex shows 03 there, while the next case, which
  // leaves it alone, shows 04.
  declined("openpgp_version_3", Patched(key, 2, "\x03"), "98 33 03 6B 23 D4 C6 16 09 ", "236");
  // Offset 2 + 0x33 lies past the nine bytes that are shown, so the hex matches the fixture's.
  declined("openpgp_second_packet", Patched(key, 2 + 0x33, "\x84"), "98 33 04 6B 23 D4 C6 16 09 ", "236");
  // Four zero bytes at offset 20; Patched keeps the size, so the length stays 4044.
  declined("sun_audio_no_channels", Patched(SystemFixture("tone.au"), 20, std::string(4, '\0')),
           "2E 73 6E 64 00 00 00 2C 00 ", "4044");
  // Only the first 100 bytes are kept; the expected hex shows that the header's start is still
  // there.
  declined("ppm_pixels_cut", SystemFixture("red.ppm").substr(0, 100), "50 36 0A 31 36 20 38 0A 32 ", "100");
  // One zero byte at offset 56 of the block that starts at byte 1024.
  declined("ext_without_magic", Patched(SystemFixture("ext4.img"), 1024 + 56, std::string(1, '\0')),
           "00 00 00 00 00 00 00 00 00 ", "4096");
  // The four bytes at offset 4 become 00 01 00 00; the length stays 184.
  declined("mime_cache_list_past_end", Patched(SystemFixture("mime.cache"), 4, std::string("\x00\x01\x00\x00", 4)),
           "00 01 00 02 00 01 00 00 00 ", "184");
  return cases;
}

class SystemFile : public ::testing::TestWithParam<SystemCase> {};

TEST_P(SystemFile, BothEditions) {
  const SystemCase& c = GetParam();
  // A case counts as known unless its German text is the unknown-file line; known files must end
  // with exit code 0 and unknown ones with 1.
  const bool known = c.german.find("Unbek.Dateiart") == std::string::npos;
  TempTree tree;
  tree.Write("a.bin", c.bytes);
  // Only a.bin is named, so the output holds the one result line that ResultOf picks out.
  const std::vector<std::string> args = {"a.bin"};
  const RunResult german = RunProgram(kGerman, args, tree.root);
  // The programs write their text in code page 850, so the UTF-8 expectation is converted first,
  // for example the umlauts of "Geräusch" and "Größe".
  EXPECT_EQ(ResultOf(german.out), Cp850(c.german));
  EXPECT_EQ(german.exitCode, known ? 0 : 1);
  const RunResult english = RunProgram(kEnglish, args, tree.root);
  EXPECT_EQ(ResultOf(english.out), Cp850(c.english));
  EXPECT_EQ(english.exitCode, known ? 0 : 1);
}

// Same rule as the case names of the records test: each character other than a letter or digit
// becomes an underscore.
std::string CaseName(const ::testing::TestParamInfo<SystemCase>& info) {
  std::string name;
  for (char c : info.param.name) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(System, SystemFile, ::testing::ValuesIn(SystemCases()), CaseName);

// Under -a the lzop stream shows its one member with the name it stores.
TEST(SystemFolder, LzopMemberWithItsName) {
  TempTree tree;
  tree.Write("a.bin", SystemFixture("readme.lzo"));
  const RunResult run = RunProgram(kGerman, {"-a", "a.bin"}, tree.root);
  // With -a the archive line stops after "Vers.1.040 -", and the member line follows with both
  // sizes right-aligned, the ratio 1556 / 1492 = 104.3% and the stored name.
  EXPECT_NE(run.out.find("\r\n" + kNameColumn + " Archiv - lzop (LZO) Vers.1.040 -\r\n"
                         "        1,556 /         1,492   104.3%   readme.txt\r\n"),
            std::string::npos)
      << run.out;
}

// The whole folder in one run: nothing unknown, the play time of the two
// sound files (0.75 s) in the closing lines.
TEST(SystemFolder, AllKnownWithTheirPlayTime) {
  TempTree tree;
  // Each fixture is written under its own name, so one run covers the whole list.
  for (const FixtureResult& r : FixtureResults()) tree.Write(r.fixture, SystemFixture(r.fixture));
  // Without -s, "*" examines only this folder.
  const RunResult run = RunProgram(kGerman, {"*"}, tree.root);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out.find("Unbek.Dateiart"), std::string::npos);
  // stereo.au and tone.au play for 0.25 s and 0.50 s, and the German total shows these 0.75 s as
  // "1 Sekunden".
  EXPECT_NE(run.out.find(Cp850(" Film/Krach-Spieldauer 1 Sekunden\r\n")), std::string::npos) << run.out;
}

// The records of --json: the category from the report, the description
// with the details, the play time in the totals.
TEST(SystemFolder, JsonRecords) {
  TempTree tree;
  // One file for each kind of detail checked: sound, two keys, terminfo, a file system image and
  // an archive.
  for (const char* name : {"tone.au", "two-keys.gpg", "kavelin.terminfo", "ext4.img", "readme.lzo"}) {
    tree.Write(name, SystemFixture(name));
  }
  const RunResult run = RunProgram(kEnglish, {"--json", "tone.au", "two-keys.gpg", "kavelin.terminfo", "ext4.img", "readme.lzo"}, tree.root);
  const JsonLines lines = ParseJsonLines(run.out);
  ASSERT_TRUE(lines.valid) << lines.problem;
  // Five file records and one totals record.
  ASSERT_EQ(lines.records.size(), 6u);
  const struct {
    const char* file;
    const char* category;
    const char* description;
  } kExpected[] = {
      {"tone.au", "sound", "Sun/NeXT audio (AU) \u00b5-law Samplerate:8000 mono Length:0.50s"},
      {"two-keys.gpg", "data", "OpenPGP keys (GPG) 2 keys, EdDSA \"Kavelin Test <test@kavelin.example>\""},
      {"kavelin.terminfo", "data", "Terminal description (terminfo) \"kavelin|kavelin test terminal\""},
      {"ext4.img", "data", "File system image ext4, 2097152 bytes \"kavelin-root\""},
      {"readme.lzo", "archive", "lzop (LZO) Vers.1.040 -  1 File    104.3%  Sizes: 1,556 / 1,492"},
  };
  // Records are found by the end of their path, so their order does not matter; the "/" in front
  // keeps a shorter name from matching the end of a longer one, and when several match, the last
  // one wins.
  for (const auto& expected : kExpected) {
    const JsonRecord* record = nullptr;
    for (const JsonRecord& r : lines.records) {
      if (Field(r, "path").ends_with(std::string("/") + expected.file)) record = &r;
    }
    ASSERT_NE(record, nullptr) << expected.file;
    EXPECT_EQ(Field(*record, "category"), expected.category) << expected.file;
    EXPECT_EQ(Field(*record, "description"), expected.description) << expected.file;
    EXPECT_EQ(Field(*record, "recognised"), "true") << expected.file;
  }
  // tone.au is the only sound among the five, so the total play time is its 0.50 s, written as
  // 0.5.
  EXPECT_EQ(Field(lines.records.back(), "play_time"), "0.5");
  EXPECT_EQ(Field(lines.records.back(), "unknown_files"), "0");
}

// The fixtures and the built cases as seeds of the fuzzer, plain and under -c.
KAVELIN_FUZZ_SEEDS(SystemFolderSeeds) {
  // Every case, the damaged ones too, gives two seeds named after the case: flag 0 for the plain
  // run and kFuzzListStructure for -c.
  for (const SystemCase& c : SystemCases()) {
    WriteFuzzSeed("system-" + c.name, 0, c.bytes);
    WriteFuzzSeed("system-c-" + c.name, kFuzzListStructure, c.bytes);
  }
}

}  // namespace
}  // namespace kavelin::e2e
