// The ZIP lister on the archives today's writers make (tests/fixtures/zip,
// with the script that made them): sizes after the data (jar, Python's
// zipfile and zip writing into a pipe) read from the central directory, the
// empty archive that zip -d leaves, and archives whose structure breaks,
// listed up to there. Run through both programs, and through --json.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "e2e/fuzz_seeds.h"
#include "e2e/json_lines.h"
#include "e2e/lister_cases.h"
#include "e2e/run_program.h"

namespace kavelin::e2e {
namespace {

using namespace std::string_view_literals;

std::string Fixture(const std::string& name) { return ReadFixture("zip/" + name); }

std::string EnglishOf(std::string text) {
  static const std::pair<std::string, std::string> kWords[] = {
      {" Archiv ", " Archive "}, {"  1 Datei   ", "  1 File    "}, {" Dateien ", " Files   "},
      {"%  Größe: ", "%  Sizes: "}, {" Archiv -", " Archive -"},
  };
  return ReplaceEach(std::move(text), kWords);
}

// The offset of the n-th (from 0) occurrence of the pattern.
std::size_t NthOffset(const std::string& bytes, std::string_view pattern, int n) {
  std::size_t at = bytes.find(pattern);
  for (; n > 0 && at != std::string::npos; --n) at = bytes.find(pattern, at + 1);
  EXPECT_NE(at, std::string::npos) << pattern;
  return at;
}

// The bytes with the given ones written at offset.
std::string Patched(std::string bytes, std::size_t offset, std::string_view with) {
  EXPECT_LE(offset + with.size(), bytes.size());
  if (offset + with.size() <= bytes.size()) std::copy(with.begin(), with.end(), bytes.begin() + offset);
  return bytes;
}

constexpr std::string_view kLocal = "PK\x03\x04"sv;
constexpr std::string_view kCentral = "PK\x01\x02"sv;
constexpr std::string_view kEnd = "PK\x05\x06"sv;

// zip64.zip with flag bit 3 in its local header and the sizes of the
// header's ZIP64 record zeroed: the walk ends inside the data. Its end record
// says FFFFFFFFh for the size of the central directory, so only the ZIP64
// end record places it.
std::string Zip64WithDescriptor() {
  std::string bytes = Fixture("zip64.zip");
  bytes = Patched(bytes, 6, "\x08");
  bytes = Patched(bytes, 30 + 8 + 4, std::string(16, '\0'));
  return Patched(bytes, NthOffset(bytes, kEnd, 0) + 12, "\xFF\xFF\xFF\xFF");
}

// stream.zip with a digital signature record (6 bytes, no signature data)
// closing its central directory, which grows by as much.
std::string StreamWithSignatureRecord() {
  const std::string stream = Fixture("stream.zip");
  const std::size_t end = NthOffset(stream, kEnd, 0);
  std::string bytes = stream.substr(0, end) + std::string("PK\x05\x05\x00\x00"sv) + stream.substr(end);
  const auto size = static_cast<unsigned char>(bytes[end + 6 + 12]);
  return Patched(bytes, end + 6 + 12, std::string(1, static_cast<char>(size + 6)));
}

const std::string kJarMembers =
    Member("            2 /             0         ", "META-INF/") +
    Member("           56 /            55   101.8%", "META-INF/MANIFEST.MF") +
    Member("          241 /         5,091     4.7%", "readme.txt") +
    Member("           41 /         1,280     3.2%", "notes.txt");
const std::string kStreamMembers = Member("          241 /         5,091     4.7%", "readme.txt") +
                                   Member("            5 /             3   166.7%", "tiny.txt") +
                                   Member("           41 /         1,280     3.2%", "notes.txt");

std::vector<ListerCase> ListerCases() {
  const std::string jar = Fixture("jar.jar");
  const std::string stream = Fixture("stream.zip");
  const std::string plain = ReadFixture("archive/plain.zip");
  return {
      // ---- sizes after the data: the central directory lists the members
      {"JarListed", jar, {"-a"},
       " Archiv - Zip -" + kJarMembers + kMemberRule +
           Member("          340 /         6,426     5.3%", "  4 Dateien ")},
      {"JarResultLine", jar, {}, " Archiv - Zip -  4 Dateien   5.3%  Größe: 340 / 6,426"},
      // jar says version 2.0 under MS-DOS in its central directory.
      {"JarVerbose", jar, {"-v"}, " Archiv - Zip -  4 Dateien   5.3%  Größe: 340 / 6,426 need Vers.200"},
      {"JarBrief", jar, {"-b"}, " Archiv - Zip -"},
      {"JarFiltered", jar, {"-aMETA"},
       " Archiv - Zip -" + Member("            2 /             0         ", "META-INF/") +
           Member("           56 /            55   101.8%", "META-INF/MANIFEST.MF") + kMemberRule},
      {"PythonIntoAPipe", stream, {"-a", "-v"},
       " Archiv - Zip -" + kStreamMembers + kMemberRule +
           Member("          287 /         6,374     4.5%", "  3 Dateien ") + " need Vers.203"},
      {"DigitalSignatureRecord", StreamWithSignatureRecord(), {},
       " Archiv - Zip -  3 Dateien   4.5%  Größe: 287 / 6,374"},
      // zip reading standard input: a ZIP64 record of zeros in the local
      // header, and an end record that says FFFFFFFFh for the offset.
      {"ZipFromStandardInput", Fixture("stdin.zip"), {"-a"},
       " Archiv - Zip -" + Member("           41 /         1,280     3.2%", "-") + kMemberRule +
           Member("           41 /         1,280     3.2%", "  1 Datei   ")},
      {"Zip64EndRecords", Zip64WithDescriptor(), {"-a"},
       " Archiv - Zip -" + Member("            3 /             3   100.0%", "tiny.txt") + kMemberRule +
           Member("            3 /             3   100.0%", "  1 Datei   ")},
      // The same archive as zip wrote it: the walk reads it right.
      {"Zip64AsWritten", Fixture("zip64.zip"), {"-v"},
       " Archiv - Zip -  1 Datei   100.0%  Größe: 3 / 3 need Vers.303"},
      // An archive comment stands behind the end record.
      {"JarWithComment", jar + "kavelin", {}, " Archiv - Zip -  4 Dateien   5.3%  Größe: 340 / 6,426"},

      // ---- the walk and the central directory disagree
      // The first local header says 100 packed bytes for 241: the walk would
      // end inside the data after one member.
      {"LocalSizeWrong", Patched(plain, 18, "\x64\x00\x00\x00"sv), {"-a"},
       " Archiv - Zip -" + Member("          241 /         5,091     4.7%", "readme.txt") +
           Member("            3 /             3   100.0%", "tiny.txt") +
           Member("           41 /         1,280     3.2%", "notes.txt") + kMemberRule +
           Member("          285 /         6,374     4.5%", "  3 Dateien ")},
      // ASCII in the sizes of the second local header, the directory whole.
      {"LocalHeaderDamaged", Patched(plain, NthOffset(plain, kLocal, 1) + 18, "00000000"), {},
       " Archiv - Zip -  3 Dateien   4.5%  Größe: 285 / 6,374"},
      // Both broken: the directory lists as far as it holds.
      {"LocalHeaderAndDirectoryDamaged",
       Patched(Patched(plain, NthOffset(plain, kLocal, 1) + 18, "00000000"), NthOffset(plain, kCentral, 2),
               "XX"),
       {"-a"},
       " Archiv - Zip -" + Member("          241 /         5,091     4.7%", "readme.txt") +
           Member("            3 /             3   100.0%", "tiny.txt") +
           " Fehlerhaftes ZIP-File/Error in ZIP"},
      // A directory that breaks after its first record does not overrule a
      // walk that reads the archive right.
      {"CentralDirectoryDamagedWalkRight", Patched(plain, NthOffset(plain, kCentral, 1), "XX"), {},
       " Archiv - Zip -  3 Dateien   4.5%  Größe: 285 / 6,374"},

      // ---- the structure breaks: the listing ends there
      // From the sizes of the second local header on, the file is ASCII
      // "0": the end record is gone, the walk stops before the header that
      // would claim 808,464,432 bytes.
      {"Damaged", Fixture("damaged.zip"), {"-a"},
       " Archiv - Zip -" + Member("          241 /         5,091     4.7%", "readme.txt") +
           " Fehlerhaftes ZIP-File/Error in ZIP"},
      {"DamagedResultLine", Fixture("damaged.zip"), {}, " Archiv - Zip - Fehlerhaftes ZIP-File/Error in ZIP"},
      // Sizes after the data and the second directory record broken: the
      // directory lists its first member.
      {"DescriptorsAndDirectoryDamaged", Patched(stream, NthOffset(stream, kCentral, 1), "XX"), {"-a"},
       " Archiv - Zip -" + Member("          241 /         5,091     4.7%", "readme.txt") +
           " Fehlerhaftes ZIP-File/Error in ZIP"},
      // A directory record that claims more packed bytes than lie before
      // the directory: notes.txt, 90 instead of 41, needs its local header
      // and name too, one byte more than is left.
      {"DirectoryClaimsTooMuch", Patched(stream, NthOffset(stream, kCentral, 2) + 20, "\x5A"sv), {"-a"},
       " Archiv - Zip -" + Member("          241 /         5,091     4.7%", "readme.txt") +
           Member("            5 /             3   166.7%", "tiny.txt") +
           " Fehlerhaftes ZIP-File/Error in ZIP"},
      // Cut behind the second member's data: no end record, so the walk
      // stands, and it ends in the first member's data.
      {"StreamCut", stream.substr(0, NthOffset(stream, kCentral, 0)), {"-a"},
       " Archiv - Zip -" + Member("            0 /             0         ", "readme.txt") +
           kMemberRule + "  1 Datei   "},

      // ---- the empty archive: its end record alone
      {"Empty", Fixture("empty.zip"), {}, " Archiv - Zip -  0 Dateien "},
      {"EmptyListed", Fixture("empty.zip"), {"-a"}, " Archiv - Zip -" + kMemberRule + "  0 Dateien "},
      {"EmptyVerbose", Fixture("empty.zip"), {"-v"}, " Archiv - Zip -  0 Dateien  need Vers.00"},
      {"EmptyBrief", Fixture("empty.zip"), {"-b"}, " Archiv - Zip -"},
      {"EmptyWithComment", Fixture("empty.zip").substr(0, 20) + std::string("\x07\x00kavelin"sv), {},
       " Archiv - Zip -  0 Dateien "},

      // ---- a self-extractor of a streamed archive: the end record places
      // the directory whatever offsets it states
      {"SelfExtractor",
       Bytes().Text("MZ").Le16(100).Le16(2).Le16(0).Le16(2).Le16(16).Le16(0xFFFF).Le16(0).Le16(0x100)
               .Le16(0).Le16(0).Le16(0).Le16(30).Le16(0).At(50, "PKWARE Inc").PadTo(0x600).data +
           stream,
       {"-a"},
       " Archiv - Zip - SFX -" + kStreamMembers + kMemberRule +
           Member("          287 /         6,374     4.5%", "  3 Dateien ") + " Archiv -"},
  };
}

class ZipCentral : public ::testing::TestWithParam<ListerCase> {};

TEST_P(ZipCentral, ListsInBothEditions) { ExpectListingInBothEditions(GetParam(), EnglishOf); }

INSTANTIATE_TEST_SUITE_P(Zip, ZipCentral, ::testing::ValuesIn(ListerCases()),
                         [](const ::testing::TestParamInfo<ListerCase>& info) {
                           return info.param.name;
                         });

// The record of --json: the members as the directory states them; the
// empty archive with none; the damaged one with those before the break.
TEST(ZipCentralJson, RecordsCarryTheDirectorysMembers) {
  TempTree tree;
  tree.Write("a.jar", Fixture("jar.jar"));
  tree.Write("b.zip", Fixture("empty.zip"));
  tree.Write("c.zip", Fixture("damaged.zip"));
  RunResult result = RunProgram(kEnglish, {"--json", "-a", "*.*"}, tree.root);
  JsonLines lines = ParseJsonLines(result.out);
  ASSERT_TRUE(lines.valid) << lines.problem;
  ASSERT_EQ(lines.records.size(), 4u) << result.out;

  const JsonRecord& jar = lines.records[0];
  EXPECT_EQ(Field(jar, "category"), "archive");
  EXPECT_EQ(Field(jar, "description"), "Zip");
  const std::vector<std::vector<std::string>> members = {{"META-INF/", "2", "0", "null"},
                                                         {"META-INF/MANIFEST.MF", "56", "55", "101.8"},
                                                         {"readme.txt", "241", "5091", "4.7"},
                                                         {"notes.txt", "41", "1280", "3.2"}};
  ASSERT_EQ(Field(jar, "members"), std::to_string(members.size()));
  for (std::size_t m = 0; m < members.size(); ++m) {
    const std::string prefix = "members." + std::to_string(m) + ".";
    EXPECT_EQ(Field(jar, prefix + "name"), members[m][0]);
    EXPECT_EQ(Field(jar, prefix + "packed"), members[m][1]);
    EXPECT_EQ(Field(jar, prefix + "unpacked"), members[m][2]);
    EXPECT_EQ(Field(jar, prefix + "ratio"), members[m][3]);
  }

  const JsonRecord& empty = lines.records[1];
  EXPECT_EQ(Field(empty, "category"), "archive");
  EXPECT_EQ(Field(empty, "description"), "Zip");
  EXPECT_EQ(Field(empty, "recognised"), "true");
  EXPECT_EQ(Field(empty, "members"), "<absent>");

  const JsonRecord& damaged = lines.records[2];
  EXPECT_EQ(Field(damaged, "members"), "1");
  EXPECT_EQ(Field(damaged, "members.0.name"), "readme.txt");
  EXPECT_EQ(Field(damaged, "members.0.packed"), "241");

  // The jar and the empty archive count; the damaged one does not.
  const JsonRecord& totals = lines.records[3];
  EXPECT_EQ(Field(totals, "archives"), "2");
  EXPECT_EQ(Field(totals, "archive_members"), "4");
  EXPECT_EQ(Field(totals, "archive_packed_bytes"), "340");
  EXPECT_EQ(Field(totals, "unknown_files"), "0");

  // Without -a the damage stands in the description.
  RunResult brief = RunProgram(kEnglish, {"--json", "c.zip"}, tree.root);
  JsonLines briefLines = ParseJsonLines(brief.out);
  ASSERT_TRUE(briefLines.valid) << briefLines.problem;
  EXPECT_EQ(Field(briefLines.records[0], "description"), "Zip - Fehlerhaftes ZIP-File/Error in ZIP");
}

// Every fixture cut short at many lengths, in one run with -a -v: each file
// gets its line and the run ends normally.
TEST(ZipCentralCut, CutArchivesEndCleanly) {
  TempTree tree;
  int files = 0;
  for (const char* name : {"jar.jar", "stream.zip", "stdin.zip", "zip64.zip", "empty.zip", "damaged.zip"}) {
    const std::string bytes = Fixture(name);
    for (std::size_t cut = 1; cut < bytes.size(); cut += cut < 64 ? 1 : 13) {
      ++files;
      char file[32];
      std::snprintf(file, sizeof file, "t%06d.cut", files);
      tree.Write(file, std::string_view(bytes).substr(0, cut));
    }
  }
  RunResult run = RunProgram(kGerman, {"-a", "-v", "*.cut"}, tree.root);
  EXPECT_TRUE(run.exitCode >= 0 && run.exitCode <= 2) << run.exitCode;
  std::size_t lines = 0;
  for (std::size_t at = run.out.find("\r\nt0"); at != std::string::npos;
       at = run.out.find("\r\nt0", at + 1)) {
    ++lines;
  }
  EXPECT_EQ(lines, static_cast<std::size_t>(files));
  EXPECT_NE(run.out.find(kSummaryRule), std::string::npos);
}

// Every case as a seed of the fuzzer, plain and with -a -v.
KAVELIN_FUZZ_SEEDS(ZipCentralSeeds) {
  for (const auto& c : ListerCases()) {
    WriteFuzzSeed("zip-central-" + c.name, 0x00, c.bytes);
    WriteFuzzSeed("zip-central-" + c.name + "-av", kFuzzVerbose | kFuzzListMembers, c.bytes);
  }
}

}  // namespace
}  // namespace kavelin::e2e
