// ar archives and Debian packages end to end, compared with what `ar tv`
// lists: the linker's tables ("/", "//", "/SYM64/") are no members, long
// names come from the "//" table or from the data ("#1/28"), the "/" that
// ends a short name and the blanks behind it go; a Debian package is named
// as one. Real files made by GNU ar, llvm-ar and dpkg-deb
// (tests/fixtures/ar), Microsoft's form and damaged archives built here
// from the layout; both programs, and the record of --json.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "e2e/fuzz_seeds.h"
#include "e2e/json_lines.h"
#include "e2e/lister_cases.h"
#include "e2e/run_program.h"

namespace kavelin::e2e {
namespace {

std::string Fixture(const std::string& name) { return ReadFixture("ar/" + name); }

std::string EnglishOf(std::string text) {
  static const std::pair<std::string, std::string> kWords[] = {
      {" Archiv -", " Archive -"},   {" Progr.", " Devel."},          {"Debian-Paket", "Debian package"},
      {"  1 Datei   ", "  1 File    "}, {" Dateien ", " Files   "}, {"%  Größe: ", "%  Sizes: "},
  };
  return ReplaceEach(std::move(text), kWords);
}

// A member line of a stored member (below a million bytes): size / size,
// 100.0 %, the name.
std::string Stored(long size, const std::string& name) {
  char sizes[64];
  if (size >= 1000) {
    std::snprintf(sizes, sizeof sizes, "%9ld,%03ld / %9ld,%03ld   100.0%%", size / 1000, size % 1000,
                  size / 1000, size % 1000);
  } else {
    std::snprintf(sizes, sizeof sizes, "%13ld / %13ld   100.0%%", size, size);
  }
  return Member(sizes, name);
}

// The rule and the totals line below the members.
std::string Totals(long size, const std::string& count) {
  return kMemberRule + Stored(size, "  " + count + " ");
}

// A member as an ar writes it in its deterministic mode: the name field,
// date, owner, group, mode, the size field, then the data and its pad byte.
std::string ArMember(std::string_view name, std::string_view data, std::string_view sizeField = {}) {
  std::string size = sizeField.empty() ? std::to_string(data.size()) : std::string(sizeField);
  size.resize(10, ' ');
  std::string member = Bytes().Text(name).Fill(16 - name.size(), ' ')
                           .Text("0           0     0     644     ").data +
                       size + "`\n" + std::string(data);
  if (member.size() % 2 != 0) member += '\n';
  return member;
}

const std::string kArch = "!<arch>\n";
const std::string kLibrary = " Archiv -  Progr.Library (COFF) -";
const std::string kDebian = " Archiv - Debian-Paket (DEB) Vers.2.0 -";

std::vector<ListerCase> ArCases() {
  using namespace std::string_view_literals;
  // Microsoft's LIB.EXE: two symbol indexes (and a third for ARM64EC code),
  // long names ended by a zero byte.
  const std::string microsoft =
      kArch + ArMember("/", std::string(12, 's')) + ArMember("/", std::string(20, 's')) +
      ArMember("/<ECSYMBOLS>/", std::string(8, 'e')) +
      ArMember("//", "first-long-name.obj\0second-long-name.obj\0"sv) +
      ArMember("/0", std::string(7, 'o')) + ArMember("/20", "ab") + ArMember("short.obj/", "xyz");
  const std::string deb = Fixture("kavelin-demo-xz.deb");
  return {
      // ---- real tools
      {"GnuLongNames", Fixture("gnu-longnames.a"), {"-a"},
       kLibrary + Stored(640, "a-rather-long-object-name.o") + Stored(624, "short.o") +
           Stored(640, "another-long-object-name.o") + Stored(5, "odd.txt") +
           Stored(6, "with space.txt") + Totals(1915, "5 Dateien")},
      {"GnuLongNamesResultLine", Fixture("gnu-longnames.a"), {},
       kLibrary + "  5 Dateien 100.0%  Größe: 1,915 / 1,915"},
      // The filter sees the names from the table.
      {"GnuLongNamesFiltered", Fixture("gnu-longnames.a"), {"-aANOTHER"},
       kLibrary + Stored(640, "another-long-object-name.o") + kMemberRule},
      // "__.SYMDEF" is listed, as `ar tv` lists it; a "#1/28" member's size
      // is its data behind the 28 bytes of its name.
      {"BsdLongNames", Fixture("bsd-longnames.a"), {"-a"},
       kLibrary + Stored(40, "__.SYMDEF") + Stored(640, "a-rather-long-object-name.o") +
           Stored(624, "short.o") + Stored(5, "odd.txt") + Stored(6, "with space.txt") +
           Totals(1315, "5 Dateien")},
      {"BsdLongNamesResultLine", Fixture("bsd-longnames.a"), {},
       kLibrary + "  5 Dateien 100.0%  Größe: 1,315 / 1,315"},
      {"Sym64Index", Fixture("gnu-sym64.a"), {"-a"},
       kLibrary + Stored(624, "short.o") + Stored(5, "odd.txt") + Totals(629, "2 Dateien")},
      {"DebianXz", deb, {"-a"},
       kDebian + Stored(4, "debian-binary") + Stored(328, "control.tar.xz") +
           Stored(264, "data.tar.xz") + Totals(596, "3 Dateien")},
      {"DebianZstd", Fixture("kavelin-demo-zstd.deb"), {"-a"},
       kDebian + Stored(4, "debian-binary") + Stored(237, "control.tar.zst") +
           Stored(185, "data.tar.zst") + Totals(426, "3 Dateien")},
      {"DebianResultLine", deb, {}, kDebian + "  3 Dateien 100.0%  Größe: 596 / 596"},
      {"DebianBrief", deb, {"-b"}, kDebian},

      // ---- built from the layout
      {"MicrosoftLibrary", microsoft, {"-a"},
       kLibrary + Stored(7, "first-long-name.obj") + Stored(2, "second-long-name.obj") +
           Stored(3, "short.obj") + Totals(12, "3 Dateien")},
      // As `ar` writes a package by hand: "debian-binary/".
      {"DebianGnuNames",
       kArch + ArMember("debian-binary/", "2.0\n") + ArMember("control.tar.gz/", "cc") +
           ArMember("data.tar.gz/", "ddd"),
       {"-a"},
       kDebian + Stored(4, "debian-binary") + Stored(2, "control.tar.gz") +
           Stored(3, "data.tar.gz") + Totals(9, "3 Dateien")},
      // No version in debian-binary: an ar archive like any other.
      {"DebianWithoutVersion",
       kArch + ArMember("debian-binary", "two\n") + ArMember("data.tar.gz", "ddd"), {"-a"},
       kLibrary + Stored(4, "debian-binary") + Stored(3, "data.tar.gz") + Totals(7, "2 Dateien")},
      {"DebianVersionCut", kArch + ArMember("debian-binary", "2.0\n").substr(0, 62), {},
       kLibrary + "  0 Dateien "},

      // ---- damaged names: shown as stored, the walk goes on
      {"LongNameBeyondTable",
       kArch + ArMember("//", "abc/\n\n") + ArMember("/999", "x") + ArMember("/0", "yy"), {"-a"},
       kLibrary + Stored(1, "/999") + Stored(2, "abc") + Totals(3, "2 Dateien")},
      {"LongNameBeforeTable", kArch + ArMember("/4", "x") + ArMember("//", "abc/\nlong/\n"), {"-a"},
       kLibrary + Stored(1, "/4") + Totals(1, "1 Datei  ")},
      // A name without its end stops at the end of the table, not in the
      // header behind it.
      {"LongNameRunsToTableEnd", kArch + ArMember("//", "abcdef") + ArMember("/3", "x"), {"-a"},
       kLibrary + Stored(1, "def") + Totals(1, "1 Datei  ")},
      {"BsdNameLongerThanData", kArch + ArMember("#1/99", "abcd") + ArMember("b.o", "xy"), {"-a"},
       kLibrary + Stored(4, "#1/99") + Stored(2, "b.o") + Totals(6, "2 Dateien")},
      {"BsdNameWithZeros", kArch + ArMember("#1/8", "x.o\0\0\0\0\0data"sv), {"-a"},
       kLibrary + Stored(4, "x.o") + Totals(4, "1 Datei  ")},
      {"ShortNameWithZero", kArch + ArMember("a.o\0/"sv, "abcd"), {"-a"},
       kLibrary + Stored(4, "a.o") + Totals(4, "1 Datei  ")},
      {"OnlyTables", kArch + ArMember("/", "ssss") + ArMember("//", "a.o/\n\n"), {},
       kLibrary + "  0 Dateien "},
  };
}

class ArListing : public ::testing::TestWithParam<ListerCase> {};

TEST_P(ArListing, ListsAsArDoesInBothEditions) { ExpectListingInBothEditions(GetParam(), EnglishOf); }

INSTANTIATE_TEST_SUITE_P(Ar, ArListing, ::testing::ValuesIn(ArCases()),
                         [](const ::testing::TestParamInfo<ListerCase>& info) { return info.param.name; });

// The record of --json: the package's description in each edition, and the
// members with the names and sizes of `ar tv`.
TEST(ArRecord, NamesThePackageAndItsMembers) {
  struct Case {
    std::string fixture;
    const char* program;
    std::string description;
    std::vector<std::pair<std::string, std::string>> members;  // name, size
  };
  const std::vector<std::pair<std::string, std::string>> deb = {
      {"debian-binary", "4"}, {"control.tar.xz", "328"}, {"data.tar.xz", "264"}};
  const Case cases[] = {
      {"kavelin-demo-xz.deb", kGerman, "Debian-Paket (DEB) Vers.2.0", deb},
      {"kavelin-demo-xz.deb", kEnglish, "Debian package (DEB) Vers.2.0", deb},
      {"gnu-longnames.a", kEnglish, "Devel.Library (COFF)",
       {{"a-rather-long-object-name.o", "640"}, {"short.o", "624"},
        {"another-long-object-name.o", "640"}, {"odd.txt", "5"}, {"with space.txt", "6"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture + " " + c.program);
    TempTree tree;
    tree.Write(c.fixture, Fixture(c.fixture));
    RunResult run = RunProgram(c.program, {"--json", "-a", c.fixture}, tree.root);
    JsonLines lines = ParseJsonLines(run.out);
    ASSERT_TRUE(lines.valid) << lines.problem;
    ASSERT_EQ(lines.records.size(), 2u);
    const JsonRecord& file = lines.records[0];
    EXPECT_EQ(Field(file, "category"), "archive");
    EXPECT_EQ(Field(file, "description"), c.description);
    EXPECT_EQ(Field(file, "members"), std::to_string(c.members.size()));
    long total = 0;
    for (std::size_t m = 0; m < c.members.size(); ++m) {
      const std::string prefix = "members." + std::to_string(m) + ".";
      EXPECT_EQ(Field(file, prefix + "name"), c.members[m].first);
      EXPECT_EQ(Field(file, prefix + "packed"), c.members[m].second);
      EXPECT_EQ(Field(file, prefix + "unpacked"), c.members[m].second);
      total += std::stol(c.members[m].second);
    }
    const JsonRecord& totals = lines.records[1];
    EXPECT_EQ(Field(totals, "archive_members"), std::to_string(c.members.size()));
    EXPECT_EQ(Field(totals, "archive_unpacked_bytes"), std::to_string(total));
    EXPECT_EQ(run.exitCode, 0);
  }
}

// Every case as a seed of the fuzzer, plain and with -a -v.
KAVELIN_FUZZ_SEEDS(ArSeeds) {
  for (const auto& c : ArCases()) {
    WriteFuzzSeed("ar-" + c.name, 0x00, c.bytes);
    WriteFuzzSeed("ar-" + c.name + "-av", kFuzzVerbose | kFuzzListMembers, c.bytes);
  }
}

}  // namespace
}  // namespace kavelin::e2e
