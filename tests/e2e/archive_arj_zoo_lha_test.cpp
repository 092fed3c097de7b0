// ARJ, ZOO and LHA archives end to end: archives written by the real
// packers (tests/fixtures/archive) and archives built here from the
// formats' layouts, listed with and without -a, with a filter and under -b,
// in both editions; then damaged archives, each of which must give a sane
// line and let the run go on.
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

using namespace std::string_literals;
using namespace std::string_view_literals;

const std::string kRule = "-------------------------------------------------------------------\r\n";
const std::string kTotalsRule = "    ---------------------------------------------------";

std::string Fixture(const std::string& name) {
  return ReadFixture("archive/" + name);
}

// The name column of a file name of at most 8.3 characters.
std::string NameColumn(const std::string& fileName) {
  std::size_t dot = fileName.find('.');
  std::string stem = fileName.substr(0, dot);
  return stem + std::string(8 - stem.size(), ' ') + fileName.substr(dot);
}

// What a file's examination printed behind its name column, up to (not
// including) the line end before the next line that belongs to no member
// listing; "<no line>" when the file has no line.
std::string ResultBlock(const std::string& out, const std::string& fileName) {
  const std::string start = "\r\n" + NameColumn(fileName);
  std::size_t begin = out.find(start);
  if (begin == std::string::npos) return "<no line>";
  begin += start.size();
  std::size_t end = begin;
  while (true) {
    end = out.find("\r\n", end);
    if (end == std::string::npos) return out.substr(begin);
    // Member lines start with blanks (sizes in 13 columns, the totals rule).
    if (end + 2 < out.size() && out[end + 2] == ' ') {
      end += 2;
      continue;
    }
    return out.substr(begin, end - begin);
  }
}

// The English form of a German listing: the frame's texts differ.
std::string EnglishOf(std::string text) {
  static const std::pair<std::string, std::string> kTexts[] = {
      {" Archiv - ", " Archive - "},
      {"  1 Datei   ", "  1 File    "},
      {" Dateien ", " Files   "},
      {"%  Größe: ", "%  Sizes: "},
  };
  return ReplaceEach(std::move(text), kTexts);
}

// Member lines as MemberLine prints them, each behind a line end.
std::string Member(const std::string& line) { return "\r\n" + line; }

// ---------------------------------------------------------------------------
// ARJ built from its layout: main header, member headers with a fixed part
// of 30 bytes (old archives) or more, packed data of 'x', end header.

struct ArjMember {
  std::string name;
  std::uint32_t packed = 0;
  std::uint32_t unpacked = 0;
  unsigned host = 0;
  unsigned flags = 0;
  unsigned fixed = 30;
};

std::string ArjHeader(const Bytes& basic) {
  return Bytes().Raw({0x60, 0xEA}).Le16(static_cast<std::uint32_t>(basic.data.size()))
      .Text(basic).Le32(0).Le16(0).data;
}

// Bytes of the main header: 4 + 30 + 10 + 4 + 2.
constexpr std::size_t kArjFirstMember = 50;

std::string ArjMainHeader(unsigned flags) {
  Bytes basic;
  basic.Byte(30).Byte(11).Byte(1).Byte(0).Byte(flags).PadTo(30).Text("test.arj").Zeros(2);
  return ArjHeader(basic);
}

std::string ArjMemberHeader(const ArjMember& m) {
  Bytes basic;
  basic.Byte(m.fixed).Byte(11).Byte(1).Byte(m.host).Byte(m.flags).Byte(1).Zeros(6)
      .Le32(m.packed).Le32(m.unpacked).PadTo(m.fixed).Text(m.name).Zeros(2);
  return ArjHeader(basic);
}

std::string Arj(unsigned mainFlags, const std::vector<ArjMember>& members) {
  Bytes b;
  b.Text(ArjMainHeader(mainFlags));
  for (const ArjMember& m : members) b.Text(ArjMemberHeader(m)).Fill(m.packed, 'x');
  b.Raw({0x60, 0xEA, 0, 0});
  return b.data;
}

// ---------------------------------------------------------------------------
// ZOO built from its layout: the 42-byte archive header, then each member's
// 56-byte directory entry followed by its data, then the closing entry.

const std::string kZooTag = "\xDC\xA7\xC4\xFD";
constexpr std::size_t kZooFirstEntry = 42;
constexpr std::size_t kZooEntry = 56;

struct ZooMember {
  std::string name;
  std::uint32_t packed = 0;
  std::uint32_t unpacked = 0;
};

void ZooEntry(Bytes& b, std::uint32_t next, const ZooMember& m) {
  const std::size_t start = b.data.size();
  b.Text(kZooTag).Byte(2).Byte(2).Le32(next).Le32(next == 0 ? 0 : start + kZooEntry)
      .Zeros(6).Le32(m.unpacked).Le32(m.packed).Raw({2, 1, 0, 0}).Zeros(6).Text(m.name)
      .PadTo(start + kZooEntry);
}

std::string Zoo(const std::vector<ZooMember>& members) {
  Bytes b;
  b.Text("ZOO 2.10 Archive.\x1A").PadTo(20).Text(kZooTag).Le32(kZooFirstEntry)
      .Le32(static_cast<std::uint32_t>(-static_cast<std::int32_t>(kZooFirstEntry))).Raw({2, 0, 1})
      .PadTo(kZooFirstEntry);
  for (const ZooMember& m : members) {
    ZooEntry(b, static_cast<std::uint32_t>(b.data.size() + kZooEntry + m.packed), m);
    b.Fill(m.packed, 'z');
  }
  ZooEntry(b, 0, {});
  return b.data;
}

const std::vector<ZooMember> kZooThree = {
    {"readme.txt", 600, 1000}, {"setup.exe", 3000, 4000}, {"empty.dat", 0, 0}};

// ---------------------------------------------------------------------------
// LHA level 0 built from its layout.

std::string LhaMember(char method, const std::string& name, std::uint32_t packed,
                      std::uint32_t unpacked) {
  return Bytes().Byte(static_cast<unsigned>(22 + name.size())).Byte(0)
      .Text(std::string("-lh") + method + "-").Le32(packed).Le32(unpacked).Le32(0).Byte(0x20)
      .Byte(0).Byte(static_cast<unsigned>(name.size())).Text(name).Le16(0).Fill(packed, 'l')
      .data;
}

// ---------------------------------------------------------------------------

struct ListingCase {
  ListingCase(std::string caseName, std::string file, std::string fixture,
              std::vector<std::string> runOptions, std::string germanBlock,
              std::string englishBlock = {})
      : name(std::move(caseName)), fileName(std::move(file)), bytes(std::move(fixture)),
        options(std::move(runOptions)), german(std::move(germanBlock)),
        english(std::move(englishBlock)) {}
  std::string name;
  std::string fileName;
  std::string bytes;
  std::vector<std::string> options;
  std::string german;   // UTF-8
  std::string english;  // empty: EnglishOf (german)
};

std::ostream& operator<<(std::ostream& out, const ListingCase& c) { return out << c.name; }

void ExpectListing(const ListingCase& c) {
  TempTree tree;
  tree.Write(c.fileName, c.bytes);
  std::vector<std::string> args = c.options;
  args.push_back(c.fileName);
  // A read error on the line makes the exit code 2.
  const int exitCode = c.german.find("DOS-Fehler") != std::string::npos ? 2 : 0;
  RunResult german = RunProgram(kGerman, args, tree.root);
  EXPECT_EQ(ResultBlock(german.out, c.fileName), Cp850(c.german));
  EXPECT_EQ(german.exitCode, exitCode);
  RunResult english = RunProgram(kEnglish, args, tree.root);
  EXPECT_EQ(ResultBlock(english.out, c.fileName),
            Cp850(c.english.empty() ? EnglishOf(c.german) : c.english));
  EXPECT_EQ(english.exitCode, exitCode);
}

std::vector<ListingCase> Listings() {
  const std::string plainArj = Fixture("arj_plain.arj");
  const std::string plainMembers = Member("           59 /            81    72.8%   readme.txt") +
                                   Member("          702 /         1,492    47.1%   numbers.txt") +
                                   Member("            0 /             0            empty.dat");
  return {
      // Real archives: today's arj keeps names behind a fixed part of 46
      // bytes and writes UNIX as the host system.
      {"ArjPlain", "plain.arj", plainArj, {},
       " Archiv - ARJ -  3 Dateien  48.4%  Größe: 761 / 1,573UNIX"},
      {"ArjPlainMembers", "plain.arj", plainArj, {"-a"},
       " Archiv - ARJ -" + plainMembers + Member(kTotalsRule) +
           Member("          761 /         1,573    48.4%     3 Dateien UNIX")},
      // The filter hides the other members and the totals line; the host
      // name stays behind the rule.
      {"ArjPlainFilter", "plain.arj", plainArj, {"-anum"},
       " Archiv - ARJ -" + Member("          702 /         1,492    47.1%   numbers.txt") +
           Member(kTotalsRule + "UNIX")},
      {"ArjPlainBrief", "plain.arj", plainArj, {"-b"}, " Archiv - ARJ -"},
      {"ArjFirstVolume", "vol.arj", Fixture("arj_volume.arj"), {"-a"},
       " Archiv - ARJ -" + Member("           81 /            81   100.0%   readme.txt") +
           Member("        9,121 /         9,121   100.0%   long.txt") + Member(kTotalsRule) +
           Member("        9,202 /         9,202   100.0%     2 Dateien  1. von n UNIX")},
      // A member continued from the volume before is listed and summed, not
      // counted.
      {"ArjMiddleVolume", "vol.a01", Fixture("arj_volume.a01"), {},
       " Archiv - ARJ -  0 Dateien 100.0%  Größe: 9,270 / 9,270 x. von n UNIX"},
      {"ArjLastVolume", "vol.a02", Fixture("arj_volume.a02"), {"-a"},
       " Archiv - ARJ -" + Member("        2,002 /         2,002   100.0%   long.txt") +
           Member(kTotalsRule) +
           Member("        2,002 /         2,002   100.0%     0 Dateien  n. von n UNIX")},
      // Built archives: old headers keep the name at 34; host names in
      // ascending order, run together; DOS (0), 10 to 15 and values above
      // 15 print nothing.
      {"ArjOldHeaderHosts", "a.arj",
       Arj(0, {{"OS2.CMD", 10, 20, 5}, {"unix.sh", 30, 60, 2}, {"DOS.BAT", 5, 10, 0},
               {"AMIGA.TXT", 1, 2, 3}}),
       {"-a"},
       " Archiv - ARJ -" + Member("           10 /            20    50.0%   OS2.CMD") +
           Member("           30 /            60    50.0%   unix.sh") +
           Member("            5 /            10    50.0%   DOS.BAT") +
           Member("            1 /             2    50.0%   AMIGA.TXT") + Member(kTotalsRule) +
           Member("           46 /            92    50.0%     4 Dateien UNIXAMIGAOS/2")},
      {"ArjDosOnly", "a.arj", Arj(0, {{"A.TXT", 1, 4, 0}}), {},
       " Archiv - ARJ -  1 Datei    25.0%  Größe: 1 / 4"},
      {"ArjHostsAboveNineUnprinted", "a.arj",
       Arj(0, {{"A.TXT", 1, 4, 12}, {"B.TXT", 1, 4, 200}, {"C.TXT", 1, 4, 9}}), {},
       " Archiv - ARJ -  3 Dateien  25.0%  Größe: 3 / 12VAX VMS"},
      {"ArjLongFixedPart", "a.arj", Arj(0, {{"LONG.TXT", 2, 3, 0, 0, 46}}), {"-a"},
       " Archiv - ARJ -" + Member("            2 /             3    66.7%   LONG.TXT") +
           Member(kTotalsRule) + Member("            2 /             3    66.7%     1 Datei   ")},
      // Volume bit set and a continued member: a middle volume.
      {"ArjBuiltMiddleVolume", "a.arj", Arj(0x04, {{"PART.DAT", 8, 8, 0, 0x08}}), {},
       " Archiv - ARJ -  0 Dateien 100.0%  Größe: 8 / 8 x. von n "},
      // Sizes of 2 GiB and more are unsigned; the walk ends behind the file.
      {"ArjUnsignedSizes", "a.arj", Arj(0, {{"BIG.ISO", 0, 0xF0000000u, 0}}), {"-a"},
       " Archiv - ARJ -" + Member("            0 / 4,026,531,840     0.0%   BIG.ISO") +
           Member(kTotalsRule) + Member("            0 / 4,026,531,840     0.0%     1 Datei   ")},

      // ZOO: three members and the closing entry; the banner's version
      // text follows the totals.
      {"ZooThree", "a.zoo", Zoo(kZooThree), {},
       " Archiv - ZOO -  3 Dateien  72.0%  Größe: 3,600 / 5,000 2.10 Archive."},
      {"ZooThreeMembers", "a.zoo", Zoo(kZooThree), {"-a"},
       " Archiv - ZOO -" + Member("          600 /         1,000    60.0%   readme.txt") +
           Member("        3,000 /         4,000    75.0%   setup.exe") +
           Member("            0 /             0            empty.dat") + Member(kTotalsRule) +
           Member("        3,600 /         5,000    72.0%     3 Dateien  2.10 Archive.")},
      {"ZooFilter", "a.zoo", Zoo(kZooThree), {"-aEXE"},
       " Archiv - ZOO -" + Member("        3,000 /         4,000    75.0%   setup.exe") +
           Member(kTotalsRule + " 2.10 Archive.")},
      {"ZooBrief", "a.zoo", Zoo(kZooThree), {"-b"}, " Archiv - ZOO -"},
      {"ZooEmpty", "a.zoo", Zoo({}), {}, " Archiv - ZOO -  0 Dateien  2.10 Archive."},
      // Unsigned sizes, summed beyond 32 bits.
      {"ZooLargeSizes", "a.zoo", Zoo({{"A.ISO", 0, 0xF0000000u}, {"B.ISO", 0, 0xF0000000u}}),
       {"-a"},
       " Archiv - ZOO -" + Member("            0 / 4,026,531,840     0.0%   A.ISO") +
           Member("            0 / 4,026,531,840     0.0%   B.ISO") + Member(kTotalsRule) +
           Member("            0 / 8,053,063,680     0.0%     2 Dateien  2.10 Archive.")},

      // LHA: level 0 and 1 from the real packer; the method of the first
      // member names the archive.
      {"LhaLevel0", "l0.lzh", Fixture("lha_level0.lzh"), {},
       " Archiv - LHA(5) -   3 Dateien  48.9%  Größe: 769 / 1,573"},
      {"LhaLevel0Members", "l0.lzh", Fixture("lha_level0.lzh"), {"-a"},
       " Archiv - LHA(5) - " + Member("           59 /            81    72.8%   readme.txt") +
           Member("          710 /         1,492    47.6%   numbers.txt") +
           Member("            0 /             0            empty.dat") + Member(kTotalsRule) +
           Member("          769 /         1,573    48.9%     3 Dateien ")},
      // Level 1 packed sizes include the extended headers.
      {"LhaLevel1Members", "l1.lzh", Fixture("lha_level1.lzh"), {"-a"},
       " Archiv - LHA(5) - " + Member("           64 /            81    79.0%   readme.txt") +
           Member("          715 /         1,492    47.9%   numbers.txt") + Member(kTotalsRule) +
           Member("          779 /         1,573    49.5%     2 Dateien ")},
      {"LhaFilter", "l0.lzh", Fixture("lha_level0.lzh"), {"-aREAD"},
       " Archiv - LHA(5) - " + Member("           59 /            81    72.8%   readme.txt") +
           Member(kTotalsRule)},
      {"LhaStored", "st.lzh", Fixture("lha_stored.lzh"), {},
       " Archiv - LHA(0) -   1 Datei   106.2%  Größe: 86 / 81"},
      {"LhaBrief", "l0.lzh", Fixture("lha_level0.lzh"), {"-b"}, " Archiv - LHA(5) - "},
      // Level 2 headers are walked with the level 0/1 rule: the walk ends
      // behind the first member.
      {"LhaLevel2", "l2.lzh", Fixture("lha_level2.lzh"), {},
       " Archiv - LHA(5) -   1 Datei    72.8%  Größe: 59 / 81"},
      {"LhaBuiltMethods", "a.lzh",
       LhaMember('d', "DIR", 0, 0) + LhaMember('1', "A.TXT", 3, 9) + "\0"s, {"-a"},
       " Archiv - LHA(d) - " + Member("            0 /             0            DIR") +
           Member("            3 /             9    33.3%   A.TXT") + Member(kTotalsRule) +
           Member("            3 /             9    33.3%     2 Dateien ")},
  };
}

class ArchiveListing : public ::testing::TestWithParam<ListingCase> {};

TEST_P(ArchiveListing, ListsInBothEditions) { ExpectListing(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Archives, ArchiveListing, ::testing::ValuesIn(Listings()),
                         [](const ::testing::TestParamInfo<ListingCase>& info) {
                           return info.param.name;
                         });

// ---------------------------------------------------------------------------
// Damaged archives: each ends its walk with a sane count and its own line.

std::string ArjWith(std::size_t offset, std::string_view bytes,
                    const std::vector<ArjMember>& members) {
  return Bytes{Arj(0, members)}.At(offset, bytes).data;
}

std::string Cut(std::string bytes, std::size_t size) {
  bytes.resize(size);
  return bytes;
}

const std::vector<ArjMember> kArjTwo = {{"ONE.TXT", 4, 8}, {"TWO.TXT", 2, 8}};
// The second member header: main header, then 4 + 39 + 4 + 2 bytes of the
// first member's header and its 4 packed bytes.
constexpr std::size_t kArjSecondMember = kArjFirstMember + 49 + 4;

std::string ZooWith(std::size_t offset, std::string_view bytes) {
  return Bytes{Zoo(kZooThree)}.At(offset, bytes).data;
}

constexpr std::size_t kZooSecond = kZooFirstEntry + kZooEntry + 600;
constexpr std::size_t kZooNext = 6;

std::string Le32(std::uint32_t value) { return Bytes().Le32(value).data; }

std::vector<ListingCase> DamagedArchives() {
  const std::string lhaTwo = LhaMember('5', "ONE.TXT", 4, 8) + LhaMember('5', "TWO.TXT", 2, 8);
  return {
      // ARJ
      {"ArjIdOnly", "a.arj", "\x60\xEA"s, {"-a"},
       " Archiv - ARJ -" + Member(kTotalsRule + "  0 Dateien ")},
      {"ArjMainHeaderBeyondFile", "a.arj", ArjWith(2, "\xFF\xFF", kArjTwo), {},
       " Archiv - ARJ -  0 Dateien "},
      {"ArjFirstMemberBadId", "a.arj", ArjWith(kArjFirstMember, "\x60\xEB", kArjTwo), {},
       " Archiv - ARJ -  0 Dateien "},
      {"ArjFirstMemberZeroSize", "a.arj", ArjWith(kArjFirstMember + 2, Le32(0).substr(0, 2),
                                                  kArjTwo), {},
       " Archiv - ARJ -  0 Dateien "},
      {"ArjFirstMemberSizeAbove2600", "a.arj",
       ArjWith(kArjFirstMember + 2, Bytes().Le16(2601).data, kArjTwo), {},
       " Archiv - ARJ -  0 Dateien "},
      // A packed size that would cancel the header in 32 bits leads past
      // the end of the file: the member is listed, the walk ends.
      {"ArjPackedSizeBeyondFile", "a.arj", ArjWith(kArjFirstMember + 16, Le32(0xFFFFFFFF), kArjTwo),
       {}, " Archiv - ARJ -  1 Datei   53687091187.5%  Größe: 4,294,967,295 / 8"},
      {"ArjSecondMemberCut", "a.arj", Cut(Arj(0, kArjTwo), kArjSecondMember + 20), {},
       " Archiv - ARJ -  1 Datei    50.0%  Größe: 4 / 8"},
      // The name runs into the end of the file: the read past the end is
      // the file's error.
      {"ArjNameCutByTheEnd", "a.arj", Cut(Arj(0, kArjTwo), kArjFirstMember + 37), {"-a"},
       " Archiv - ARJ - ---DOS-Fehler: Lesefehler von Diskette/Platte ",
       " Archive - ARJ - ---DOS-Error: (Nr.100) "},

      // ZOO
      {"ZooFirstEntryZero", "a.zoo", ZooWith(24, Le32(0)), {},
       " Archiv - ZOO -  0 Dateien  2.10 Archive."},
      {"ZooFirstEntryBeyondFile", "a.zoo", ZooWith(24, Le32(0x7FFFFFF0)), {},
       " Archiv - ZOO -  0 Dateien  2.10 Archive."},
      {"ZooEntryLinksToItself", "a.zoo", ZooWith(kZooSecond + kZooNext, Le32(kZooSecond)), {},
       " Archiv - ZOO -  2 Dateien  72.0%  Größe: 3,600 / 5,000 2.10 Archive."},
      {"ZooEntryLinksBack", "a.zoo", ZooWith(kZooSecond + kZooNext, Le32(kZooFirstEntry)), {},
       " Archiv - ZOO -  2 Dateien  72.0%  Größe: 3,600 / 5,000 2.10 Archive."},
      {"ZooEntryLinksBeyondFile", "a.zoo", ZooWith(kZooSecond + kZooNext, Le32(0xFFFFFFFF)), {},
       " Archiv - ZOO -  2 Dateien  72.0%  Größe: 3,600 / 5,000 2.10 Archive."},
      {"ZooSecondTagBroken", "a.zoo", ZooWith(kZooSecond, "\xDC\xA7\xC4\xFE"), {},
       " Archiv - ZOO -  1 Datei    60.0%  Größe: 600 / 1,000 2.10 Archive."},
      // An entry cut short behind its link: the sizes it lacks are zero,
      // not those of the entry before.
      {"ZooSecondEntryCut", "a.zoo", Cut(Zoo(kZooThree), kZooSecond + 12), {"-a"},
       " Archiv - ZOO -" + Member("          600 /         1,000    60.0%   readme.txt") +
           Member("            0 /             0            ") + Member(kTotalsRule) +
           Member("          600 /         1,000    60.0%     2 Dateien  2.10 Archive.")},

      // LHA
      {"LhaHeaderCut", "a.lzh", "\x20\x00-lh5-"s, {"-a"},
       " Archiv - LHA(5) - " + Member("            0 /             0            ") +
           Member(kTotalsRule + "  1 Datei   ")},
      {"LhaPackedSizeBeyondFile", "a.lzh", Bytes{lhaTwo}.At(7, Le32(0xFFFFFFFF)).data, {},
       " Archiv - LHA(5) -   1 Datei   53687091187.5%  Größe: 4,294,967,295 / 8"},
      {"LhaZeroSizes", "a.lzh", Bytes{lhaTwo}.At(0, "\x00"sv).At(7, Le32(0)).data, {},
       " Archiv - LHA(5) -   1 Datei     0.0%  Größe: 0 / 8"},
      {"LhaWithoutEndByte", "a.lzh", lhaTwo, {},
       " Archiv - LHA(5) -   2 Dateien  37.5%  Größe: 6 / 16"},
      {"LhaGarbageBehind", "a.lzh", lhaTwo + "garbage behind the archive", {},
       " Archiv - LHA(5) -   2 Dateien  37.5%  Größe: 6 / 16"},
  };
}

class DamagedArchive : public ::testing::TestWithParam<ListingCase> {};

TEST_P(DamagedArchive, EndsWithASaneLine) { ExpectListing(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Archives, DamagedArchive, ::testing::ValuesIn(DamagedArchives()),
                         [](const ::testing::TestParamInfo<ListingCase>& info) {
                           return info.param.name;
                         });

// Every damaged archive and every fixture cut at many lengths, in one run
// with -a: each file gets its line, and the run ends with its totals.
TEST(DamagedArchiveRun, CutArchivesEndCleanly) {
  std::vector<std::string> archives;
  for (const ListingCase& c : DamagedArchives()) archives.push_back(c.bytes);
  for (const ListingCase& c : Listings()) archives.push_back(c.bytes);
  TempTree tree;
  int files = 0;
  for (const std::string& bytes : archives) {
    for (std::size_t cut : {2, 3, 4, 5, 7, 8, 10, 21, 22, 30, 34, 40, 42, 48, 50, 60, 84, 98, 120,
                            138, 200, 700, 1000}) {
      if (cut >= bytes.size()) continue;
      ++files;
      char name[32];
      std::snprintf(name, sizeof name, "t%05d.cut", files);
      tree.Write(name, std::string_view(bytes).substr(0, cut));
    }
  }
  RunResult run = RunProgram(kGerman, {"-a", "*.cut"}, tree.root);
  // Cut archives may end in a read error (exit 2); the run never breaks.
  EXPECT_TRUE(run.exitCode >= 0 && run.exitCode <= 2) << run.exitCode;
  std::size_t lines = 0;
  for (std::size_t at = run.out.find("\r\nt"); at != std::string::npos;
       at = run.out.find("\r\nt", at + 1)) {
    ++lines;
  }
  EXPECT_EQ(lines, static_cast<std::size_t>(files));
  EXPECT_TRUE(run.out.ends_with(" Byte (wenn Archive expandiert)\r\n\r\n"))
      << run.out.substr(run.out.size() - 300);
}

// ---------------------------------------------------------------------------
// Whole output of one archive: result line and the summary's archive block.

struct WholeRun {
  RunResult german;
  RunResult english;
  std::string dir;
};

WholeRun RunBoth(const std::string& fileName, std::string_view bytes,
                 std::vector<std::string> options) {
  TempTree tree;
  tree.Write(fileName, bytes);
  options.push_back(fileName);
  return {RunProgram(kGerman, options, tree.root), RunProgram(kEnglish, options, tree.root),
          fs::canonical(tree.root).string()};
}

std::string DirectoryHeader(const std::string& dir, const std::string& summary) {
  return "\r\n*** " + dir + " *** " + summary + "\r\n";
}

TEST(ArchiveWholeOutput, ArjTotalsInTheSummary) {
  WholeRun run = RunBoth("plain.arj", Fixture("arj_plain.arj"), {});
  EXPECT_EQ(run.german.exitCode, 0);
  EXPECT_EQ(run.german.out,
            Opening(kGerman) + DirectoryHeader(run.dir, "1 Datei - 1,028 Byte") +
                Cp850("plain   .arj Archiv - ARJ -  3 Dateien  48.4%  Größe: 761 / 1,573UNIX\r\n") +
                kRule + Cp850(" 1 Datei mit 1,028 Bytes in 1 Verzeichnis in Erwägung gezogen\r\n") +
                " 1 Datei mit 1,028 Bytes in 1 Verzeichnis untersucht\r\n" +
                Cp850(" 1 Archiv(e) - 48.4% 3 Dateien, Größe: 761 / 1,573\r\n") +
                " Insgesamt also 1,840 Byte (wenn Archive expandiert)\r\n\r\n");
  EXPECT_EQ(run.english.exitCode, 0);
  EXPECT_EQ(run.english.out,
            Opening(kEnglish) + DirectoryHeader(run.dir, "1 File - 1,028 Byte") +
                "plain   .arj Archive - ARJ -  3 Files    48.4%  Sizes: 761 / 1,573UNIX\r\n" +
                kRule + " 1 file with 1,028 bytes in 1 directory found\r\n"
                " 1 file with 1,028 bytes in 1 directory scanned\r\n"
                " 1 Archive(s) - 48.4% 3 Files, Sizes: 761 / 1,573\r\n"
                " Total size: 1,840 Bytes (with expanded archives)\r\n\r\n");
}

TEST(ArchiveWholeOutput, SingleMemberLhaWithMembers) {
  WholeRun run = RunBoth("st.lzh", Fixture("lha_stored.lzh"), {"-a"});
  const std::string lines = Member("           86 /            81   106.2%   readme.txt") +
                            Member(kTotalsRule);
  EXPECT_EQ(run.german.exitCode, 0);
  EXPECT_EQ(run.german.out,
            Opening(kGerman) + DirectoryHeader(run.dir, "1 Datei - 124 Byte") +
                "st      .lzh Archiv - LHA(0) - " + lines +
                Member("           86 /            81   106.2%     1 Datei   ") + "\r\n" + kRule +
                Cp850(" 1 Datei mit 124 Bytes in 1 Verzeichnis in Erwägung gezogen\r\n") +
                " 1 Datei mit 124 Bytes in 1 Verzeichnis untersucht\r\n" +
                Cp850(" 1 Archiv(e) - 106.2% 1 Dateien, Größe: 86 / 81\r\n") +
                "    davon 1 Archiv(e) mit nur einer Datei.\r\n"
                " Insgesamt also 119 Byte (wenn Archive expandiert)\r\n\r\n");
  EXPECT_EQ(run.english.exitCode, 0);
  EXPECT_EQ(run.english.out,
            Opening(kEnglish) + DirectoryHeader(run.dir, "1 File - 124 Byte") +
                "st      .lzh Archive - LHA(0) - " + lines +
                Member("           86 /            81   106.2%     1 File    ") + "\r\n" + kRule +
                " 1 file with 124 bytes in 1 directory found\r\n"
                " 1 file with 124 bytes in 1 directory scanned\r\n"
                " 1 Archive(s) - 106.2% 1 Files, Sizes: 86 / 81\r\n"
                "      and 1 Archive(s) with only one File.\r\n"
                " Total size: 119 Bytes (with expanded archives)\r\n\r\n");
}

// Under -b the archive is named only and counts in no archive totals.
TEST(ArchiveWholeOutput, BriefZooAddsNoTotals) {
  const std::string zoo = Zoo(kZooThree);
  WholeRun run = RunBoth("a.zoo", zoo, {"-b"});
  EXPECT_EQ(run.german.exitCode, 0);
  EXPECT_EQ(run.german.out,
            Opening(kGerman) + DirectoryHeader(run.dir, "1 Datei - 3,866 Byte") +
                "a       .zoo Archiv - ZOO -\r\n" + kRule +
                Cp850(" 1 Datei mit 3,866 Bytes in 1 Verzeichnis in Erwägung gezogen\r\n") +
                " 1 Datei mit 3,866 Bytes in 1 Verzeichnis untersucht\r\n");
  EXPECT_EQ(run.english.out,
            Opening(kEnglish) + DirectoryHeader(run.dir, "1 File - 3,866 Byte") +
                "a       .zoo Archive - ZOO -\r\n" + kRule +
                " 1 file with 3,866 bytes in 1 directory found\r\n"
                " 1 file with 3,866 bytes in 1 directory scanned\r\n");
}

// Several archives of the three kinds in one run: the summary adds them up.
TEST(ArchiveWholeOutput, SummaryAddsEveryKind) {
  TempTree tree;
  tree.Write("a.arj", Fixture("arj_plain.arj"));
  tree.Write("b.lzh", Fixture("lha_stored.lzh"));
  tree.Write("c.zoo", Zoo(kZooThree));
  RunResult run = RunProgram(kGerman, {"*.*"}, tree.root);
  EXPECT_EQ(run.exitCode, 0);
  // 761 + 86 + 3,600 packed of 1,573 + 81 + 5,000 unpacked in 7 members.
  EXPECT_TRUE(run.out.ends_with(Cp850(" 3 Archiv(e) - 66.8% 7 Dateien, Größe: 4,447 / 6,654\r\n") +
                                "    davon 1 Archiv(e) mit nur einer Datei.\r\n"
                                " Insgesamt also 7,225 Byte (wenn Archive expandiert)\r\n\r\n"))
      << run.out;
}

// Archives without members, listed with -a, whole output. An empty tar (its
// closing zero blocks only) starts with a zero byte: no archive to the
// signature table, so it stays an unknown file and counts as no archive. An
// empty ZIP (its end record only, what zip -d leaves) and an empty ZOO are
// archives of 0 members: each counts as an archive, and not as one with a
// single member.
TEST(ArchiveWithoutMembers, WholeOutputInBothEditions) {
  const std::string emptyZip = Bytes().Text("PK").Raw({5, 6}).Zeros(18).data;
  const std::string emptyTar(10240, '\0');
  struct Case {
    std::string file;
    std::string bytes;
    int exitCode;
    std::string german;   // behind the directory's name
    std::string english;
  };
  const Case cases[] = {
      {"empty.zip", emptyZip, 0,
       "1 Datei - 22 Byte\r\n"
       "empty   .zip Archiv - Zip -" + Member(kTotalsRule + "  0 Dateien \r\n") + kRule +
           Cp850(" 1 Datei mit 22 Bytes in 1 Verzeichnis in Erwägung gezogen\r\n") +
           " 1 Datei mit 22 Bytes in 1 Verzeichnis untersucht\r\n",
       "1 File - 22 Byte\r\n"
       "empty   .zip Archive - Zip -" + Member(kTotalsRule + "  0 Files   \r\n") + kRule +
           " 1 file with 22 bytes in 1 directory found\r\n"
           " 1 file with 22 bytes in 1 directory scanned\r\n"},
      {"empty.tar", emptyTar, 1,
       "1 Datei - 10,240 Byte\r\n"
       "empty   .tar -- Unbek.Dateiart: \"00 00 00 00 00 00 00 00 00  " + Cp850("Länge:10240\"\r\n") +
           kRule + Cp850(" 1 Datei mit 10,240 Bytes in 1 Verzeichnis in Erwägung gezogen\r\n") +
           " 1 Datei mit 10,240 Bytes in 1 Verzeichnis untersucht\r\n"
           " Davon 1 unbekannte Dateien\r\n",
       "1 File - 10,240 Byte\r\n"
       "empty   .tar -- Unknown filetype: \"00 00 00 00 00 00 00 00 00  Len:10240\"\r\n" + kRule +
           " 1 file with 10,240 bytes in 1 directory found\r\n"
           " 1 file with 10,240 bytes in 1 directory scanned\r\n"
           " There are 1 unknown Files\r\n"},
      {"empty.zoo", Zoo({}), 0,
       "1 Datei - 98 Byte\r\n"
       "empty   .zoo Archiv - ZOO -" + Member(kTotalsRule + "  0 Dateien  2.10 Archive.\r\n") + kRule +
           Cp850(" 1 Datei mit 98 Bytes in 1 Verzeichnis in Erwägung gezogen\r\n") +
           " 1 Datei mit 98 Bytes in 1 Verzeichnis untersucht\r\n",
       "1 File - 98 Byte\r\n"
       "empty   .zoo Archive - ZOO -" + Member(kTotalsRule + "  0 Files    2.10 Archive.\r\n") + kRule +
           " 1 file with 98 bytes in 1 directory found\r\n"
           " 1 file with 98 bytes in 1 directory scanned\r\n"},
  };
  for (const Case& c : cases) {
    WholeRun run = RunBoth(c.file, c.bytes, {"-a"});
    EXPECT_EQ(run.german.out, Opening(kGerman) + "\r\n*** " + run.dir + " *** " + c.german) << c.file;
    EXPECT_EQ(run.german.exitCode, c.exitCode) << c.file;
    EXPECT_EQ(run.english.out, Opening(kEnglish) + "\r\n*** " + run.dir + " *** " + c.english) << c.file;
    EXPECT_EQ(run.english.exitCode, c.exitCode) << c.file;
  }
}

// The empty ZOO's archive adds no packed bytes, so the summary's archive
// lines come only with another archive: beside one of three members it is
// the second archive, and neither holds a single member.
TEST(ArchiveWithoutMembers, CountsAsAnArchiveButNotAsOneOfASingleMember) {
  TempTree tree;
  tree.Write("a.zoo", Zoo({}));
  tree.Write("b.zoo", Zoo(kZooThree));
  RunResult run = RunProgram(kGerman, {"-a", "*.zoo"}, tree.root);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_TRUE(run.out.ends_with(" 2 Dateien mit 3,964 Bytes in 1 Verzeichnis untersucht\r\n" +
                                Cp850(" 2 Archiv(e) - 72.0% 3 Dateien, Größe: 3,600 / 5,000\r\n") +
                                " Insgesamt also 5,364 Byte (wenn Archive expandiert)\r\n\r\n"))
      << run.out;
}

// A ZOO banner without the ZOO tag is no archive: the table goes on.
TEST(ArchiveWholeOutput, ZooWithoutTagIsNoArchive) {
  WholeRun run = RunBoth("a.zoo", "ZOO 2.10 Archive.\x1A\0\0"sv, {});
  // No ZOO archive: the COM row takes the banner as a notice at the start.
  EXPECT_EQ(ResultBlock(run.german.out, "a.zoo"), Cp850(" Binär - \"ZOO 2.10 Archive.\""));
  EXPECT_EQ(run.german.exitCode, 0);
}

}  // namespace
}  // namespace kavelin::e2e
