// OS/2 bundles, InstallShield archives, cabinets, expand files, ARCV, COFF
// libraries and TAR archives end to end: result lines in both editions, the
// member listings of -a and its filter, -b, the closing summary, members of
// more than 2 GiB, and damaged archives that end cleanly while the run goes
// on. Cabinets, SZDD files, libraries and TAR archives come from the real
// tools (tests/fixtures/archive); the other formats are built here from
// their layouts.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "e2e/run_program.h"

namespace kavelin::e2e {
namespace {

using namespace std::string_view_literals;

const std::string kSummaryRule =
    "-------------------------------------------------------------------\r\n";
const std::string kTotalsRule = "    ---------------------------------------------------";

std::string Fixture(const std::string& name) { return ReadFixture("archive/" + name); }

// ---------------------------------------------------------------------------
// Builders for the formats no packaged tool writes.

// An OS/2 bundle member header; an empty name gives the older variant.
std::string BundleHeader(std::uint32_t unpacked, std::uint32_t next, std::string_view name,
                         unsigned nameLength) {
  Bytes header;
  header.Raw({0xA5, 0x96}).PadTo(16).Le32(unpacked).Le32(next);
  if (!name.empty()) {
    header.Text("FTCOMP").PadTo(39).Byte(nameLength).Zeros(1).Text(name);
  }
  return header.PadTo(91).data;
}

struct BundleMember {
  std::string name;  // empty: older variant
  std::uint32_t unpacked;
  std::size_t packedLength;
};

std::string Bundle(const std::vector<BundleMember>& members) {
  std::string bytes;
  for (std::size_t i = 0; i < members.size(); ++i) {
    const BundleMember& m = members[i];
    const std::size_t next = i + 1 < members.size() ? bytes.size() + 91 + m.packedLength : 0;
    bytes += BundleHeader(m.unpacked, static_cast<std::uint32_t>(next), m.name,
                          static_cast<unsigned>(m.name.size()));
    bytes.append(m.packedLength, 'p');
  }
  return bytes;
}

// InstallShield version 2: entries from offset 13, each holding the position
// of the next at 5 and its name at 15.
std::string InstallShield2Entry(std::uint32_t next, std::string_view name) {
  return Bytes().Zeros(5).Le32(next).Le16(111).Le32(2222).Byte(static_cast<unsigned>(name.size()))
      .Text(name).Zeros(4).data;
}

std::string InstallShield2(const std::vector<std::string>& names) {
  Bytes bytes;
  bytes.Raw({0x65, 0x5D}).PadTo(13);
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::size_t entrySize = InstallShield2Entry(0, names[i]).size();
    const std::size_t next = i + 1 < names.size() ? bytes.data.size() + entrySize : 0;
    bytes.Text(InstallShield2Entry(static_cast<std::uint32_t>(next), names[i]));
  }
  return bytes.data;
}

// InstallShield version 3: the first entry at the position held at 41; each
// entry gives its own length at 34 and its name at 40.
std::string InstallShield3Entry(std::uint32_t length, std::string_view name) {
  return Bytes().Zeros(34).Le32(length).Zeros(2).Byte(static_cast<unsigned>(name.size()))
      .Text(name).data;
}

std::string InstallShield3Header(std::uint32_t firstEntry) {
  return Bytes().Raw({0x13, 0x5D, 0x65, 0x8C}).PadTo(41).Le32(firstEntry).PadTo(64).data;
}

std::string InstallShield3(const std::vector<std::string>& names) {
  std::string bytes = InstallShield3Header(64);
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::size_t length = InstallShield3Entry(0, names[i]).size();
    bytes += InstallShield3Entry(i + 1 < names.size() ? static_cast<std::uint32_t>(length) : 0,
                                 names[i]);
  }
  return bytes;
}

// A cabinet header announcing count file entries at firstEntry.
std::string CabinetHeader(std::uint32_t firstEntry, unsigned count) {
  return Bytes().Text("MSCF").Zeros(12).Le32(firstEntry).Zeros(8).Le16(count).Le16(0)
      .PadTo(36).data;
}

std::string CabinetEntry(std::uint32_t unpacked, std::string_view name) {
  return Bytes().Le32(unpacked).Zeros(12).Text(name).Byte(0).data;
}

std::string OldSz(std::uint32_t unpacked, std::size_t packedLength) {
  return Bytes().Text("SZ \x88\xF0\x27\x33\xD1"sv).Le32(unpacked).Fill(packedLength, 'p').data;
}

std::string Szdd(std::uint32_t unpacked, std::size_t packedLength) {
  return Bytes().Text("SZDD\x88\xF0\x27\x33" "At"sv).Le32(unpacked).Fill(packedLength, 'p').data;
}

std::string Arcv(std::uint32_t unpacked, std::uint32_t packed) {
  return Bytes().Text("ARCV").PadTo(12).Byte(4).Text("NAME").Le32(unpacked).Le32(packed)
      .Fill(50, 'z').data;
}

// An 11-digit octal size field with its terminator.
std::string Octal(std::uint64_t value, char terminator = '\0') {
  std::string digits(11, '0');
  for (int i = 10; i >= 0; --i, value /= 8) digits[static_cast<std::size_t>(i)] = '0' + value % 8;
  return digits + terminator;
}

// A TAR header block with the given name, mode field and size field.
std::string TarHeader(std::string_view name, std::string_view sizeField,
                      std::string_view modeField = "0000644\0"sv) {
  return Bytes().Text(name).PadTo(100).Text(modeField).PadTo(124).Text(sizeField).PadTo(156)
      .Text("0").PadTo(257).Text("ustar\0" "00"sv).PadTo(512).data;
}

std::string TarData(std::size_t length) {
  return Bytes().Fill(length, 'd').PadTo((length + 511) / 512 * 512).data;
}

const std::string kTarEnd(1024, '\0');

std::string ArMember(std::string_view name, std::string_view sizeField, std::string_view data) {
  // Name, then date, owner, group and mode as ar writes them in its
  // deterministic mode.
  std::string header = Bytes().Text(name).Fill(16 - name.size(), ' ')
                           .Text("0           0     0     644     ").data;
  std::string size(sizeField);
  size.resize(10, ' ');
  std::string member = header + size + "`\n" + std::string(data);
  if (member.size() % 2 != 0) member += '\n';
  return member;
}

// ---------------------------------------------------------------------------
// Result lines.

const std::string kNameColumn = "a       .bin";

// The bytes behind the name column of the file's line, without the line end.
std::string ResultFields(const std::string& out, const std::string& nameColumn = kNameColumn) {
  const std::string start = "\r\n" + nameColumn;
  std::size_t begin = out.find(start);
  if (begin == std::string::npos) return "<no line>";
  begin += start.size();
  std::size_t end = out.find("\r\n", begin);
  return out.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

// The English form of German output: the archive texts of the two editions.
std::string EnglishOf(std::string text) {
  static const std::pair<std::string, std::string> kTexts[] = {
      {" Archiv -", " Archive -"},  {" Progr.", " Devel."},       {"  1 Datei   ", "  1 File    "},
      {" Dateien ", " Files   "},   {"%  Größe: ", "%  Sizes: "},
      {"DOS-Fehler: Lesefehler von Diskette/Platte", "DOS-Error: (Nr.100)"},
  };
  return ReplaceEach(std::move(text), kTexts);
}

struct LineCase {
  std::string name;
  std::string bytes;
  std::string german;  // result fields in UTF-8; English through EnglishOf
  std::vector<std::string> options = {};
};

std::ostream& operator<<(std::ostream& out, const LineCase& c) { return out << c.name; }

std::string TestName(const ::testing::TestParamInfo<LineCase>& info) { return info.param.name; }

std::vector<LineCase> ResultLineCases() {
  const std::string bundle = Bundle({{"README.TXT", 1000, 40}, {"KAVELIN.EXE", 5000, 30}});
  const std::string is2 = InstallShield2({"SETUP.EXE", "README.TXT", "APP.DLL"});
  const std::string is3 = InstallShield3({"INSTALL.EXE", "DATA.Z"});
  return {
      // Real tools.
      {"CabinetStored", Fixture("gcab-plain.cab"),
       " Archiv - MS-Cabinet  5 Dateien 100.3%  Größe: 3,078 / 3,070"},
      {"CabinetMszip", Fixture("gcab-mszip.cab"),
       " Archiv - MS-Cabinet  2 Dateien   2.8%  Größe: 86 / 3,025"},
      {"Szdd", Fixture("mscompress-setup.inf_"),
       " Archiv - MS Expand(sz)   1 Datei    14.5%  Größe: 434 / 3,000"},
      // The symbol index and the long-name table are no members.
      {"CoffLibraryWithSymbolIndex", Fixture("ar-objects.a"),
       " Archiv -  Progr.Library (COFF) -  2 Dateien 100.0%  Größe: 2,224 / 2,224"},
      {"CoffLibraryWithLongNames", Fixture("ar-longnames.a"),
       " Archiv -  Progr.Library (COFF) -  3 Dateien 100.0%  Größe: 70 / 70"},
      // 25, 1024, 0, a directory and 6 bytes: 2, 3, 1, 1 and 2 blocks.
      {"TarUstar", Fixture("tar-ustar.tar"),
       " Archiv - TAr -  5 Dateien 436.8%  Größe: 4,608 / 1,055"},
      // The long-name blocks are no members: they count for the packed size
      // of the member they name.
      {"TarGnuLongNames", Fixture("tar-gnu-longname.tar"),
       " Archiv - TAr -  3 Dateien 81920.0%  Größe: 4,096 / 5"},
      // Built from the layouts.
      {"BundleNewVariant", bundle,
       " Archiv - OS/2 Bundle -   2 Dateien   1.2%  Größe: 70 / 6,000"},
      {"BundleOldVariant", Bundle({{"", 300, 10}, {"", 400, 5}}),
       " Archiv - OS/2 Bundle -   2 Dateien   2.1%  Größe: 15 / 700"},
      {"InstallShield2CountOnly", is2, " Archiv - InstallShield (Ver.2?) -   3 Dateien "},
      {"InstallShield3OneByteOfFileSize", is3,
       " Archiv - InstallShield (Ver.3?) -   2 Dateien   0.6%  Größe: 1 / 163"},
      {"OldSz", OldSz(5000, 100),
       " Archiv - MS Expand(SZ)   1 Datei     2.0%  Größe: 98 / 5,000"},
      {"Kwaj",
       Bytes().Text("KWAJ\x88\xF0\x27\xD1"sv).Le16(3).Le16(18).Le16(0).Zeros(10).Text("data").data,
       " Archiv - MS Expand(KW)  88 F0 27 D1 03 00 12 00 00 00 00 00 00 00 00 00"},
      {"KwajShort", Bytes().Text("KWAJ\x88\xF0"sv).data, " Archiv - MS Expand(KW)  88 F0"},
      // "SZ" of neither form: the first 16 bytes and nothing else.
      {"SzOtherForm", Bytes().Text("SZXY0123456789abcdefgh").data,
       " 53 5A 58 59 30 31 32 33 34 35 36 37 38 39 61 62"},
      {"Arcv", Arcv(9000, 1234), " Archiv - ARCV   1 Datei    13.7%  Größe: 1,234 / 9,000"},
      // Old TAR: blanks in the octal fields (16 octal: 14 bytes), no "ustar".
      {"TarWithBlanks",
       Bytes().Text(TarHeader("OLD.TXT", "         16 ", "   644 \0"sv)).PadTo(257).Zeros(8)
               .PadTo(512).data + TarData(14) + kTarEnd,
       " Archiv - TAr -  1 Datei   7314.3%  Größe: 1,024 / 14"},
      // A size in base-256, as GNU tar writes it for 8 GiB and more: the
      // walk goes on behind its data.
      {"TarBase256Size",
       TarHeader("BIG.DAT", "\x80\0\0\0\0\0\0\0\0\0\x03\xE8"sv) + TarData(1000) +
           TarHeader("AFTER.TXT", Octal(5)) + TarData(5) + kTarEnd,
       " Archiv - TAr -  2 Dateien 254.7%  Größe: 2,560 / 1,005"},
      // A header at the start whose fields are not octal: not TAR, and the
      // table goes on to the unknown files.
      {"TarDeclined", Bytes().Text("x").PadTo(100).Text("rw-r--r").PadTo(200).data,
       " -- Unbek.Dateiart: \"78 00 00 00 00 00 00 00 00  Länge:200\""},

      // -b: only the kind, except for the expand files and ARCV, which have
      // no brief stop.
      {"CabinetBrief", Fixture("gcab-plain.cab"), " Archiv - MS-Cabinet", {"-b"}},
      {"SzddBrief", Fixture("mscompress-setup.inf_"),
       " Archiv - MS Expand(sz)   1 Datei    14.5%  Größe: 434 / 3,000", {"-b"}},
      {"OldSzBrief", OldSz(5000, 100),
       " Archiv - MS Expand(SZ)   1 Datei     2.0%  Größe: 98 / 5,000", {"-b"}},
      {"ArcvBrief", Arcv(9000, 1234), " Archiv - ARCV   1 Datei    13.7%  Größe: 1,234 / 9,000",
       {"-b"}},
      {"BundleBrief", bundle, " Archiv - OS/2 Bundle - ", {"-b"}},
      {"InstallShield2Brief", is2, " Archiv - InstallShield (Ver.2?) - ", {"-b"}},
      {"InstallShield3Brief", is3, " Archiv - InstallShield (Ver.3?) - ", {"-b"}},
      {"CoffLibraryBrief", Fixture("ar-objects.a"), " Archiv -  Progr.Library (COFF) -", {"-b"}},
      {"TarBrief", Fixture("tar-ustar.tar"), " Archiv - TAr -", {"-b"}},

      // Sizes of 2 GiB and more print as they are, and add up beyond 4 GiB.
      {"BundleMembersBeyond4GiB",
       Bundle({{"DISK1.IMG", 3000000000u, 10}, {"DISK2.IMG", 3000000000u, 10}}),
       " Archiv - OS/2 Bundle -   2 Dateien   0.0%  Größe: 20 / 6,000,000,000"},
      {"CabinetMemberOf4GiB",
       CabinetHeader(36, 1) + CabinetEntry(0xFFFFFFFF, "HUGE.ISO") + std::string(20, 'd'),
       " Archiv - MS-Cabinet  1 Datei     0.0%  Größe: 20 / 4,294,967,295"},
      {"SzddOf4GiB", Szdd(0xFFFFFFFF, 20),
       " Archiv - MS Expand(sz)   1 Datei     0.0%  Größe: 20 / 4,294,967,295"},
      {"ArcvOf2And4GiB", Arcv(0xFFFFFFFF, 0x80000000),
       " Archiv - ARCV   1 Datei    50.0%  Größe: 2,147,483,648 / 4,294,967,295"},
      // A ratio of 1000 or more takes more than its 5 columns.
      {"TarRatioBeyondItsColumns", TarHeader("SMALL", Octal(3)) + TarData(3) + kTarEnd,
       " Archiv - TAr -  1 Datei   34133.3%  Größe: 1,024 / 3"},
  };
}

class ContainerLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(ContainerLine, GivesItsResultInBothEditions) {
  const LineCase& c = GetParam();
  TempTree tree;
  tree.Write("a.bin", c.bytes);
  std::vector<std::string> args = c.options;
  args.push_back("a.bin");
  const int exitCode = c.german.starts_with(" -- Unbek.Dateiart:") ? 1 : 0;

  RunResult german = RunProgram(kGerman, args, tree.root);
  EXPECT_EQ(ResultFields(german.out), Cp850(c.german));
  EXPECT_EQ(german.exitCode, exitCode);
  std::string english = c.german;
  if (english.starts_with(" -- Unbek.Dateiart:")) {
    english.replace(0, 19, " -- Unknown filetype:");
    english.replace(english.find(" Länge:"), 8, " Len:");
  }
  RunResult englishRun = RunProgram(kEnglish, args, tree.root);
  EXPECT_EQ(ResultFields(englishRun.out), Cp850(EnglishOf(english)));
  EXPECT_EQ(englishRun.exitCode, exitCode);
}

INSTANTIATE_TEST_SUITE_P(Containers, ContainerLine, ::testing::ValuesIn(ResultLineCases()),
                         TestName);

// ---------------------------------------------------------------------------
// Whole output: the result line, the directory header and the summary.

struct BothOutputs {
  RunResult german;
  RunResult english;
  std::string dir;
};

BothOutputs RunBoth(const std::vector<std::pair<std::string, std::string>>& files,
                    std::vector<std::string> args) {
  TempTree tree;
  for (const auto& [name, bytes] : files) tree.Write(name, bytes);
  BothOutputs run;
  run.german = RunProgram(kGerman, args, tree.root);
  run.english = RunProgram(kEnglish, args, tree.root);
  run.dir = fs::canonical(tree.root).string();
  return run;
}

std::string DirectoryHeader(const std::string& dir, const std::string& summary) {
  return "\r\n*** " + dir + " *** " + summary + "\r\n";
}

TEST(ContainerOutput, CabinetWithoutMemberList) {
  BothOutputs run = RunBoth({{"a.bin", Fixture("gcab-plain.cab")}}, {"a.bin"});
  EXPECT_EQ(run.german.exitCode, 0);
  EXPECT_EQ(run.german.out,
            Opening(kGerman) + DirectoryHeader(run.dir, "1 Datei - 3,262 Byte") +
                Cp850("a       .bin Archiv - MS-Cabinet  5 Dateien 100.3%  Größe: 3,078 / "
                      "3,070\r\n") +
                kSummaryRule +
                Cp850(" 1 Datei mit 3,262 Bytes in 1 Verzeichnis in Erwägung gezogen\r\n") +
                " 1 Datei mit 3,262 Bytes in 1 Verzeichnis untersucht\r\n" +
                Cp850(" 1 Archiv(e) - 100.3% 5 Dateien, Größe: 3,078 / 3,070\r\n") +
                " Insgesamt also 3,254 Byte (wenn Archive expandiert)\r\n"
                "\r\n");
  EXPECT_EQ(run.english.exitCode, 0);
  EXPECT_EQ(run.english.out,
            Opening(kEnglish) + DirectoryHeader(run.dir, "1 File - 3,262 Byte") +
                "a       .bin Archive - MS-Cabinet  5 Files   100.3%  Sizes: 3,078 / 3,070\r\n" +
                kSummaryRule +
                " 1 file with 3,262 bytes in 1 directory found\r\n"
                " 1 file with 3,262 bytes in 1 directory scanned\r\n"
                " 1 Archive(s) - 100.3% 5 Files, Sizes: 3,078 / 3,070\r\n"
                " Total size: 3,254 Bytes (with expanded archives)\r\n"
                "\r\n");
}

// The cabinet's own member lines: the name in 13 columns (a longer one is not
// cut), the size in 9 without digit groups; then the frame's rule and totals.
TEST(ContainerOutput, CabinetWithMemberList) {
  const std::string members =
      "      readme.txt        25\r\n"
      "       setup.inf      3000\r\n"
      "           a.bin         1\r\n"
      "       empty.dat         0\r\n"
      "   a-long-member-name.txt        44\r\n" +
      kTotalsRule + "\r\n";
  BothOutputs run = RunBoth({{"a.bin", Fixture("gcab-plain.cab")}}, {"-a", "a.bin"});
  EXPECT_EQ(run.german.exitCode, 0);
  EXPECT_EQ(run.german.out,
            Opening(kGerman) + DirectoryHeader(run.dir, "1 Datei - 3,262 Byte") +
                "a       .bin Archiv - MS-Cabinet\r\n" + members +
                "        3,078 /         3,070   100.3%     5 Dateien \r\n" + kSummaryRule +
                Cp850(" 1 Datei mit 3,262 Bytes in 1 Verzeichnis in Erwägung gezogen\r\n") +
                " 1 Datei mit 3,262 Bytes in 1 Verzeichnis untersucht\r\n" +
                Cp850(" 1 Archiv(e) - 100.3% 5 Dateien, Größe: 3,078 / 3,070\r\n") +
                " Insgesamt also 3,254 Byte (wenn Archive expandiert)\r\n"
                "\r\n");
  EXPECT_EQ(run.english.exitCode, 0);
  EXPECT_EQ(run.english.out,
            Opening(kEnglish) + DirectoryHeader(run.dir, "1 File - 3,262 Byte") +
                "a       .bin Archive - MS-Cabinet\r\n" + members +
                "        3,078 /         3,070   100.3%     5 Files   \r\n" + kSummaryRule +
                " 1 file with 3,262 bytes in 1 directory found\r\n"
                " 1 file with 3,262 bytes in 1 directory scanned\r\n"
                " 1 Archive(s) - 100.3% 5 Files, Sizes: 3,078 / 3,070\r\n"
                " Total size: 3,254 Bytes (with expanded archives)\r\n"
                "\r\n");
}

// ---------------------------------------------------------------------------
// Member listings of -a, with and without a filter: everything from the
// result line to the summary.

struct ListingCase {
  std::string name;
  std::string bytes;
  std::vector<std::string> options;
  std::string german;  // UTF-8; English through EnglishOf
};

std::ostream& operator<<(std::ostream& out, const ListingCase& c) { return out << c.name; }

std::string Listing(const std::string& out) {
  const std::string start = "\r\n" + kNameColumn;
  std::size_t begin = out.find(start);
  if (begin == std::string::npos) return "<no line>";
  std::size_t end = out.find(kSummaryRule, begin);
  return out.substr(begin + 2, end == std::string::npos ? std::string::npos : end - begin - 2);
}

std::vector<ListingCase> ListingCases() {
  const std::string bundle = Bundle({{"README.TXT", 1000, 40}, {"KAVELIN.EXE", 5000, 30}});
  const std::string rule = kTotalsRule + "\r\n";
  return {
      // The filter looks at the upper-cased names; the totals line has no TXT.
      {"CabinetFiltered", Fixture("gcab-plain.cab"), {"-atxt"},
       "a       .bin Archiv - MS-Cabinet\r\n"
       "      readme.txt        25\r\n"
       "   a-long-member-name.txt        44\r\n" + kTotalsRule + "\r\n"},
      // The bundle ends its result line first: an empty line follows.
      {"Bundle", bundle, {"-a"},
       "a       .bin Archiv - OS/2 Bundle - \r\n"
       "\r\n"
       "            0 /         1,000     0.0%   README.TXT\r\n"
       "            0 /         5,000     0.0%   KAVELIN.EXE\r\n" + rule +
       "           70 /         6,000     1.2%     2 Dateien \r\n"},
      // The filter hides the totals line too: its count text has no EXE.
      {"BundleFiltered", bundle, {"-aexe"},
       "a       .bin Archiv - OS/2 Bundle - \r\n"
       "\r\n"
       "            0 /         5,000     0.0%   KAVELIN.EXE\r\n" + kTotalsRule + "\r\n"},
      {"BundleOldVariant", Bundle({{"", 300, 10}, {"", 400, 5}}), {"-a"},
       "a       .bin Archiv - OS/2 Bundle - \r\n"
       "\r\n"
       "            0 /           300     0.0%    ?(unbek.Variante)\r\n"
       "            0 /           400     0.0%    ?(unbek.Variante)\r\n" + rule +
       "           15 /           700     2.1%     2 Dateien \r\n"},
      // A name length beyond the header: the name ends with the header.
      {"BundleNameLongerThanItsHeader",
       BundleHeader(10, 0, std::string(60, 'N'), 200) + std::string(9, 'p'), {"-a"},
       "a       .bin Archiv - OS/2 Bundle - \r\n"
       "\r\n"
       "            0 /            10     0.0%   " + std::string(50, 'N') + "\r\n" + rule +
       "            9 /            10    90.0%     1 Datei   \r\n"},
      // Version 2 knows no sizes: 9 blanks for the ratio, the count alone.
      {"InstallShield2", InstallShield2({"SETUP.EXE", "README.TXT", "APP.DLL"}), {"-a"},
       "a       .bin Archiv - InstallShield (Ver.2?) - \r\n"
       "            0 /             0            SETUP.EXE\r\n"
       "            0 /             0            README.TXT\r\n"
       "            0 /             0            APP.DLL\r\n" + kTotalsRule +
       "  3 Dateien \r\n"},
      {"InstallShield3", InstallShield3({"INSTALL.EXE", "DATA.Z"}), {"-a"},
       "a       .bin Archiv - InstallShield (Ver.3?) - \r\n"
       "            1 /             1   100.0%   INSTALL.EXE\r\n"
       "            1 /             1   100.0%   DATA.Z\r\n" + rule +
       "            1 /           163     0.6%     2 Dateien \r\n"},
      {"InstallShield3Filtered", InstallShield3({"INSTALL.EXE", "DATA.Z"}), {"-a.z"},
       "a       .bin Archiv - InstallShield (Ver.3?) - \r\n"
       "            1 /             1   100.0%   DATA.Z\r\n" + kTotalsRule + "\r\n"},
      // Names as `ar tv` shows them: the symbol index "/" is no member, the
      // "/" that ends a name and the blanks behind it go.
      {"CoffLibrary", Fixture("ar-objects.a"), {"-a"},
       "a       .bin Archiv -  Progr.Library (COFF) -\r\n"
       "        1,112 /         1,112   100.0%   one.o\r\n"
       "        1,112 /         1,112   100.0%   two.o\r\n" + rule +
       "        2,224 /         2,224   100.0%     2 Dateien \r\n"},
      // Odd sizes: the next header follows the pad byte. "/0" is the name
      // at offset 0 of the long-name table "//", which is no member.
      {"CoffLibraryLongNames", Fixture("ar-longnames.a"), {"-a"},
       "a       .bin Archiv -  Progr.Library (COFF) -\r\n"
       "           44 /            44   100.0%   a-long-member-name.txt\r\n"
       "           25 /            25   100.0%   readme.txt\r\n"
       "            1 /             1   100.0%   a.bin\r\n" + rule +
       "           70 /            70   100.0%     3 Dateien \r\n"},
      {"CoffLibraryFiltered", Fixture("ar-objects.a"), {"-aTWO"},
       "a       .bin Archiv -  Progr.Library (COFF) -\r\n"
       "        1,112 /         1,112   100.0%   two.o\r\n" + kTotalsRule + "\r\n"},
      // A member of exactly 1024 bytes takes three blocks; the zero blocks at
      // the end are not members.
      {"TarUstar", Fixture("tar-ustar.tar"), {"-a"},
       "a       .bin Archiv - TAr -\r\n"
       "        1,024 /            25   4096.0%   readme.txt\r\n"
       "        1,536 /         1,024   150.0%   exactly1k.bin\r\n"
       "          512 /             0            empty.dat\r\n"
       "          512 /             0            docs/\r\n"
       "        1,024 /             6   17066.7%   docs/notes.txt\r\n" + rule +
       "        4,608 /         1,055   436.8%     5 Dateien \r\n"},
      {"TarFiltered", Fixture("tar-ustar.tar"), {"-aDOCS"},
       "a       .bin Archiv - TAr -\r\n"
       "          512 /             0            docs/\r\n"
       "        1,024 /             6   17066.7%   docs/notes.txt\r\n" + kTotalsRule + "\r\n"},
      // GNU long names: the name blocks ("././@LongLink") are no members;
      // the member they serve shows the whole name, and its packed size
      // holds the name's blocks.
      {"TarGnuLongNames", Fixture("tar-gnu-longname.tar"), {"-a"},
       "a       .bin Archiv - TAr -\r\n"
       "          512 /             0            ./\r\n"
       "        1,536 /             0            ./directory-with-a-rather-long-name-directory"
       "-with-a-rather-long-name-directory-with-a-rather-long-name-/\r\n"
       "        2,048 /             5   40960.0%   ./directory-with-a-rather-long-name-directory"
       "-with-a-rather-long-name-directory-with-a-rather-long-name-/"
       "file-at-the-end-of-a-long-path.txt\r\n" + rule +
       "        4,096 /             5   81920.0%     3 Dateien \r\n"},
      // A name that fills its 100 bytes ends there, not in the mode field.
      {"TarNameOfFullLength",
       TarHeader("KAV", Octal(0)) + TarHeader(std::string(100, 'L'), Octal(2)) + TarData(2) +
           kTarEnd,
       {"-a"},
       "a       .bin Archiv - TAr -\r\n"
       "          512 /             0            KAV\r\n"
       "        1,024 /             2   51200.0%   " + std::string(100, 'L') + "\r\n" + rule +
       "        1,536 /             2   76800.0%     2 Dateien \r\n"},
      // The expand files have no members of their own: rule and totals.
      {"Szdd", Fixture("mscompress-setup.inf_"), {"-a"},
       "a       .bin Archiv - MS Expand(sz) \r\n" + rule +
       "          434 /         3,000    14.5%     1 Datei   \r\n"},
      {"Arcv", Arcv(9000, 1234), {"-a"},
       "a       .bin Archiv - ARCV \r\n" + rule +
       "        1,234 /         9,000    13.7%     1 Datei   \r\n"},
      {"Kwaj", Bytes().Text("KWAJ\x88\xF0\x27\xD1"sv).Le16(3).Le16(18).Le16(0).Zeros(10).data,
       {"-a"},
       "a       .bin Archiv - MS Expand(KW)  88 F0 27 D1 03 00 12 00 00 00 00 00 00 00 00 00\r\n"},
  };
}

class ContainerListing : public ::testing::TestWithParam<ListingCase> {};

TEST_P(ContainerListing, ListsItsMembersInBothEditions) {
  const ListingCase& c = GetParam();
  std::vector<std::string> args = c.options;
  args.push_back("a.bin");
  BothOutputs run = RunBoth({{"a.bin", c.bytes}}, args);
  EXPECT_EQ(Listing(run.german.out), Cp850(c.german));
  EXPECT_EQ(run.german.exitCode, 0);
  EXPECT_EQ(Listing(run.english.out), Cp850(EnglishOf(c.german)));
  EXPECT_EQ(run.english.exitCode, 0);
}

INSTANTIATE_TEST_SUITE_P(Containers, ContainerListing, ::testing::ValuesIn(ListingCases()),
                         [](const ::testing::TestParamInfo<ListingCase>& info) {
                           return info.param.name;
                         });

// ---------------------------------------------------------------------------
// The summary's archive block over several containers in one run.

std::vector<std::pair<std::string, std::string>> SeveralContainers() {
  return {
      {"lib.a", Fixture("ar-longnames.a")},          // 3 members, 70 / 70
      {"pack.cab", Fixture("gcab-mszip.cab")},       // 2 members, 86 / 3,025
      {"setup.in_", Fixture("mscompress-setup.inf_")},  // 1 member, 434 / 3,000
      {"docs.tar", Fixture("tar-ustar.tar")},        // 5 members, 4,608 / 1,055
      {"old.sz", OldSz(6000, 186)},                  // 1 member, 184 / 6,000
      {"setup.is", InstallShield2({"A", "B", "C"})},  // 3 members, no sizes
      {"kw.kwj", Bytes().Text("KWAJ").Zeros(20).data},  // not counted
  };
}

std::string SummaryTail(const std::string& out, std::string_view from) {
  std::size_t at = out.find(from);
  return at == std::string::npos ? "<none>" : out.substr(at);
}

TEST(ContainerSummary, CountsEveryListedContainer) {
  BothOutputs run = RunBoth(SeveralContainers(), {"*.*"});
  EXPECT_EQ(run.german.exitCode, 0);
  EXPECT_EQ(SummaryTail(run.german.out, " 6 Archiv(e)"),
            Cp850(" 6 Archiv(e) - 40.9% 15 Dateien, Größe: 5,382 / 13,150\r\n"
                  "    davon 2 Archiv(e) mit nur einer Datei.\r\n"
                  " Insgesamt also 14,673 Byte (wenn Archive expandiert)\r\n"
                  "\r\n"));
  EXPECT_EQ(run.english.exitCode, 0);
  EXPECT_EQ(SummaryTail(run.english.out, " 6 Archive(s)"),
            " 6 Archive(s) - 40.9% 15 Files, Sizes: 5,382 / 13,150\r\n"
            "      and 2 Archive(s) with only one File.\r\n"
            " Total size: 14,673 Bytes (with expanded archives)\r\n"
            "\r\n");
}

// With -b only the expand files still count.
TEST(ContainerSummary, BriefCountsOnlyTheExpandFiles) {
  BothOutputs run = RunBoth(SeveralContainers(), {"-b", "*.*"});
  EXPECT_EQ(run.german.exitCode, 0);
  EXPECT_EQ(SummaryTail(run.german.out, " 2 Archiv(e)"),
            Cp850(" 2 Archiv(e) -  6.9% 2 Dateien, Größe: 618 / 9,000\r\n"
                  "    davon 2 Archiv(e) mit nur einer Datei.\r\n"
                  " Insgesamt also 15,287 Byte (wenn Archive expandiert)\r\n"
                  "\r\n"));
  EXPECT_EQ(run.english.exitCode, 0);
  EXPECT_EQ(SummaryTail(run.english.out, " 2 Archive(s)"),
            " 2 Archive(s) -  6.9% 2 Files, Sizes: 618 / 9,000\r\n"
            "      and 2 Archive(s) with only one File.\r\n"
            " Total size: 15,287 Bytes (with expanded archives)\r\n"
            "\r\n");
}

// ---------------------------------------------------------------------------
// Damaged containers: each ends with a sane line, and the next file of the
// run gets its own.

const std::string kNextFile = OldSz(5000, 100);
const std::string kNextFileFields =
    " Archiv - MS Expand(SZ)   1 Datei     2.0%  Größe: 98 / 5,000";

std::vector<LineCase> DamagedCases() {
  const std::string arch = "!<arch>\n";
  return {
      {"BundleLinkToItself",
       BundleHeader(100, 101, "A", 1) + std::string(10, 'p') + BundleHeader(200, 101, "B", 1) +
           std::string(10, 'p'),
       " Archiv - OS/2 Bundle -   2 Dateien   6.7%  Größe: 20 / 300"},
      {"BundleLinkBack",
       BundleHeader(100, 101, "A", 1) + std::string(10, 'p') + BundleHeader(200, 202, "B", 1) +
           std::string(10, 'p') + BundleHeader(300, 101, "C", 1) + std::string(10, 'p'),
       " Archiv - OS/2 Bundle -   3 Dateien   5.0%  Größe: 30 / 600"},
      {"BundleLinkBeyondFile", BundleHeader(100, 5000, "A", 1) + std::string(10, 'p'),
       " Archiv - OS/2 Bundle -   1 Datei    10.0%  Größe: 10 / 100"},
      {"BundleHeaderCut", BundleHeader(100, 0, "A", 1).substr(0, 60),
       " Archiv - OS/2 Bundle -   0 Dateien "},
      {"BundleSecondHeaderCut",
       BundleHeader(100, 101, "A", 1) + std::string(10, 'p') +
           BundleHeader(200, 0, "B", 1).substr(0, 50),
       " Archiv - OS/2 Bundle -   1 Datei    60.0%  Größe: 60 / 100"},

      {"InstallShield2LinkToItself",
       Bytes().Raw({0x65, 0x5D}).PadTo(13).Text(InstallShield2Entry(13, "A")).data,
       " Archiv - InstallShield (Ver.2?) -   1 Datei   "},
      {"InstallShield2LinkBack",
       Bytes().Raw({0x65, 0x5D}).PadTo(13).Text(InstallShield2Entry(43, "A")).PadTo(43)
           .Text(InstallShield2Entry(13, "B")).data,
       " Archiv - InstallShield (Ver.2?) -   2 Dateien "},
      {"InstallShield2LinkBeyondFile",
       Bytes().Raw({0x65, 0x5D}).PadTo(13).Text(InstallShield2Entry(9999, "A")).data,
       " Archiv - InstallShield (Ver.2?) -   1 Datei   "},
      {"InstallShield2NoEntry", Bytes().Raw({0x65, 0x5D}).PadTo(13).data,
       " Archiv - InstallShield (Ver.2?) -   0 Dateien "},

      {"InstallShield3FirstEntryBeyondFile", InstallShield3Header(5000),
       " Archiv - InstallShield (Ver.3?) -   0 Dateien   1.6%  Größe: 1 / 64"},
      {"InstallShield3LengthBeyondFile", InstallShield3Header(64) + InstallShield3Entry(9999, "A"),
       " Archiv - InstallShield (Ver.3?) -   1 Datei     0.9%  Größe: 1 / 106"},
      {"InstallShield3HeaderCut", InstallShield3Header(64).substr(0, 30),
       " Archiv - InstallShield (Ver.3?) -   0 Dateien   3.3%  Größe: 1 / 30"},
      {"InstallShield3EntryCut", InstallShield3Header(64) + std::string(20, 'e'),
       " Archiv - InstallShield (Ver.3?) -   0 Dateien   1.2%  Größe: 1 / 84"},

      {"CabinetFirstEntryBeyondFile", CabinetHeader(5000, 3), " Archiv - MS-Cabinet  0 Dateien "},
      // 65,535 entries announced, one there: the data behind it is no entry.
      {"CabinetAnnouncesTooMany",
       CabinetHeader(36, 65535) + CabinetEntry(25, "ONE.TXT") + std::string(20, 'd'),
       " Archiv - MS-Cabinet  1 Datei    80.0%  Größe: 20 / 25"},
      {"CabinetNameRunsToTheEnd",
       CabinetHeader(36, 1) + Bytes().Le32(10).Zeros(12).Text("NAME").data,
       " Archiv - MS-Cabinet  0 Dateien "},
      {"CabinetEntryCut", CabinetHeader(36, 2) + std::string(10, 'e'),
       " Archiv - MS-Cabinet  0 Dateien "},
      {"CabinetNoEntries", CabinetHeader(36, 0) + std::string(20, 'd'),
       " Archiv - MS-Cabinet  0 Dateien "},

      // Size fields the file does not hold: the read error, and no totals.
      {"SzddCut", Bytes().Text("SZDD\x88\xF0\x27\x33" "A"sv).data,
       " Archiv - MS Expand(sz)  ---DOS-Fehler: Lesefehler von Diskette/Platte "},
      {"OldSzCut", Bytes().Text("SZ \x88\xF0\x27"sv).data,
       " Archiv - MS Expand(SZ)  ---DOS-Fehler: Lesefehler von Diskette/Platte "},
      {"ArcvSizesBeyondFile", Bytes().Text("ARCV").PadTo(12).Byte(200).Zeros(10).data,
       " Archiv - ARCV  ---DOS-Fehler: Lesefehler von Diskette/Platte "},
      {"ArcvCut", Bytes().Text("ARCV\x01\x02"sv).data,
       " Archiv - ARCV  ---DOS-Fehler: Lesefehler von Diskette/Platte "},

      {"CoffSizeBeyondFile", arch + ArMember("a.o/", "4", "abcd") + ArMember("b.o/", "99999", "xy"),
       " Archiv -  Progr.Library (COFF) -  1 Datei   100.0%  Größe: 4 / 4"},
      // A sign is no part of a size: the walk cannot step back.
      {"CoffNegativeSize", arch + ArMember("a.o/", "-60", "") + ArMember("b.o/", "4", "abcd"),
       " Archiv -  Progr.Library (COFF) -  2 Dateien 100.0%  Größe: 4 / 4"},
      {"CoffSizeNotANumber", arch + ArMember("a.o/", "12ab", "") + ArMember("b.o/", "4", "abcd"),
       " Archiv -  Progr.Library (COFF) -  2 Dateien 100.0%  Größe: 4 / 4"},
      {"CoffHeaderCut", arch + ArMember("a.o/", "4", "abcd").substr(0, 30),
       " Archiv -  Progr.Library (COFF) -  0 Dateien "},
      {"CoffSignatureOnly", arch, " Archiv -  Progr.Library (COFF) -  0 Dateien "},

      {"TarSecondMemberCut",
       TarHeader("A", Octal(5)) + TarData(5) + TarHeader("B", Octal(5000)) + std::string(1000, 'd'),
       " Archiv - TAr -  1 Datei   20480.0%  Größe: 1,024 / 5"},
      {"TarHeaderCut",
       TarHeader("A", Octal(5)) + TarData(5) + TarHeader("B", Octal(5)).substr(0, 200),
       " Archiv - TAr -  1 Datei   20480.0%  Größe: 1,024 / 5"},
      {"TarWithoutEndBlocks", TarHeader("A", Octal(5)) + TarData(5),
       " Archiv - TAr -  1 Datei   20480.0%  Größe: 1,024 / 5"},
      {"TarFirstMemberBeyondFile", TarHeader("A", Octal(99999)) + std::string(100, 'd'),
       " Archiv - TAr -  0 Dateien "},
      {"TarNegativeBase256Size",
       TarHeader("A", "\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x00"sv) + TarData(5) + kTarEnd,
       " -- Unbek.Dateiart: \"41 00 00 00 00 00 00 00 00  Länge:2048\""},
  };
}

class DamagedContainer : public ::testing::TestWithParam<LineCase> {};

TEST_P(DamagedContainer, EndsCleanlyAndTheRunGoesOn) {
  const LineCase& c = GetParam();
  TempTree tree;
  tree.Write("a.bin", c.bytes);
  tree.Write("z.bin", kNextFile);
  // A read error on the line makes the exit code 2, an unknown file 1.
  const int exitCode = c.german.find("---DOS-Fehler") != std::string::npos ? 2
                       : c.german.starts_with(" -- Unbek.Dateiart:")       ? 1
                                                                            : 0;
  for (const char* program : {kGerman, kEnglish}) {
    RunResult run = RunProgram(program, {"*.bin"}, tree.root);
    std::string german = c.german;
    std::string next = kNextFileFields;
    if (program == kEnglish) {
      if (german.starts_with(" -- Unbek.Dateiart:")) {
        german.replace(0, 19, " -- Unknown filetype:");
        german.replace(german.find(" Länge:"), 8, " Len:");
      }
      german = EnglishOf(german);
      next = EnglishOf(next);
    }
    EXPECT_EQ(ResultFields(run.out), Cp850(german)) << program;
    EXPECT_EQ(ResultFields(run.out, "z       .bin"), Cp850(next)) << program;
    EXPECT_EQ(run.exitCode, exitCode) << program;
  }
}

INSTANTIATE_TEST_SUITE_P(Containers, DamagedContainer, ::testing::ValuesIn(DamagedCases()),
                         TestName);

// ---------------------------------------------------------------------------
// Members of 2 GiB and more, in sparse files: true sizes, sums beyond 4 GiB,
// and the walk finds the member behind them.

// A file of the given size holding the pieces at their offsets, zeros
// elsewhere (holes where the file system allows).
void WriteSparse(const fs::path& path, std::uint64_t size,
                 const std::vector<std::pair<std::uint64_t, std::string>>& pieces) {
  { std::ofstream create(path, std::ios::binary | std::ios::trunc); }
  fs::resize_file(path, size);
  std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
  for (const auto& [offset, bytes] : pieces) {
    out.seekp(static_cast<std::streamoff>(offset));
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
}

TEST(ContainerLargeMembers, TrueSizesBeyond2GiB) {
  TempTree tree;
  constexpr std::uint64_t kBig = 3000000000u;  // a multiple of 512
  WriteSparse(tree.root / "a.bin", 512 + kBig + 512 + 512 + 1024,
              {{0, TarHeader("BIG.ISO", Octal(kBig))},
               {512 + kBig, TarHeader("AFTER.TXT", Octal(5)) + TarData(5)}});
  WriteSparse(tree.root / "b.bin", 8 + 60 + kBig + 62,
              {{0, "!<arch>\n" + ArMember("big.o/", "3000000000", "")},
               {8 + 60 + kBig, ArMember("b.o/", "2", "xy")}});
  const std::string rule = kTotalsRule + "\r\n";
  const std::string tar =
      "a       .bin Archiv - TAr -\r\n"
      "3,000,000,512 / 3,000,000,000   100.0%   BIG.ISO\r\n"
      "        1,024 /             5   20480.0%   AFTER.TXT\r\n" + rule +
      "3,000,001,536 / 3,000,000,005   100.0%     2 Dateien \r\n";
  const std::string library =
      "b       .bin Archiv -  Progr.Library (COFF) -\r\n"
      "3,000,000,000 / 3,000,000,000   100.0%   big.o\r\n"
      "            2 /             2   100.0%   b.o\r\n" + rule +
      "3,000,000,002 / 3,000,000,002   100.0%     2 Dateien \r\n";
  for (const char* program : {kGerman, kEnglish}) {
    RunResult run = RunProgram(program, {"-a", "*.bin"}, tree.root);
    const std::size_t start = run.out.find("a       .bin");
    const std::size_t end = run.out.find(kSummaryRule);
    ASSERT_NE(start, std::string::npos) << run.out;
    ASSERT_NE(end, std::string::npos) << run.out;
    std::string expected = tar + library;
    if (program == kEnglish) expected = EnglishOf(expected);
    EXPECT_EQ(run.out.substr(start, end - start), expected) << program;
    EXPECT_EQ(run.exitCode, 0) << program;
  }
}

}  // namespace
}  // namespace kavelin::e2e
