// TAR and GZip as today's writers make them, end to end: pax and GNU
// headers that serve the next member, links and directories that state a
// size but store no data, a tar archive inside GZip listed with -a, and
// GZip files of several members. Real files from GNU tar, bsdtar, git and
// gzip (tests/fixtures/tar-gzip, with the script that made them), whose
// listings agree with bsdtar's, and archives built here byte by byte for
// what no packaged writer makes; run through both programs.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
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

using namespace std::string_view_literals;

std::string Fixture(const std::string& name) { return ReadFixture("tar-gzip/" + name); }

std::string EnglishOf(std::string text) {
  static const std::pair<std::string, std::string> kWords[] = {
      {" Archiv ", " Archive "},        {"  1 Datei   ", "  1 File    "},
      {" Dateien ", " Files   "},       {"%  Größe: ", "%  Sizes: "},
      {" Fehlerhaftes Archiv", " Damaged archive"},
      {" Liste abgebrochen (zu groß)", " Listing stopped (too large)"},
  };
  return ReplaceEach(std::move(text), kWords);
}

// The paths of the fixtures' tree (make-fixtures.sh).
const std::string kLongDir =
    "./a-rather-long-directory-name-a-rather-long-directory-name-a-rather-long-directory-name-"
    "a-rather-long-directory-name-/";
const std::string kLongFile = kLongDir + "a-file-with-a-long-name-at-the-end-of-the-path.txt";

// ---------------------------------------------------------------------------
// Archives built byte by byte.

// An 11-digit octal number field with its terminator.
std::string Octal(std::uint64_t value, std::size_t width = 12) {
  std::string digits(width - 1, '0');
  for (std::size_t i = width - 1; i-- > 0; value /= 8) digits[i] = static_cast<char>('0' + value % 8);
  return digits + '\0';
}

// A header block as a POSIX writer makes it, with its checksum.
std::string Header(std::string_view name, char type, std::uint64_t size,
                   std::string_view link = "") {
  Bytes block;
  block.Text(name).PadTo(100).Text(Octal(0644, 8)).Text(Octal(0, 8)).Text(Octal(0, 8))
      .Text(Octal(size)).Text(Octal(0)).Text("        ").Byte(static_cast<unsigned>(type))
      .Text(link).PadTo(257).Text("ustar\0" "00"sv).PadTo(512);
  unsigned sum = 0;
  for (unsigned char c : block.data) sum += c;
  std::string checksum = Octal(sum, 7) + " ";
  return block.At(148, checksum).data;
}

std::string Data(std::string_view bytes) {
  return Bytes().Text(bytes).PadTo((bytes.size() + 511) / 512 * 512).data;
}

// One pax record: its length counts itself.
std::string Record(std::string_view keyword, std::string_view value) {
  const std::string body = " " + std::string(keyword) + "=" + std::string(value) + "\n";
  std::size_t length = body.size() + 1;
  while (std::to_string(length).size() + body.size() != length) ++length;
  return std::to_string(length) + body;
}

// An extended header ('x', or 'g' for a global one) with its records.
std::string Extended(char type, std::string_view records) {
  return Header("PaxHeader/x", type, records.size()) + Data(records);
}

const std::string kEnd(1024, '\0');

std::string File(std::string_view name, std::string_view content) {
  return Header(name, '0', content.size()) + Data(content);
}

// The fixture with the byte at offset changed.
std::string Flipped(std::string bytes, std::size_t offset) {
  bytes[offset] = static_cast<char>(bytes[offset] ^ 0x55);
  return bytes;
}

// ---------------------------------------------------------------------------
// Listings.

const std::string kFixtureTree =
    Member("          512 /             0         ", "./") +
    Member("          512 /             0         ", "./symlink.txt") +
    Member("          512 /             0         ", "./empty-dir/");

std::vector<ListerCase> ListingCases() {
  const std::string joined = Fixture("joined.gz");
  const std::string paxTarGz = Fixture("pax-gnu.tar.gz");
  return {
      // ---- pax: one extended header before each member, no member itself
      {"PaxFromGnuTar", Fixture("pax-gnu.tar"), {"-a"},
       " Archiv - TAr -" + Member("        1,536 /             0         ", "./") +
           Member("        1,536 /             0         ", "./symlink.txt") +
           Member("        1,536 /             0         ", "./empty-dir/") +
           Member("        2,048 /             6   34133.3%", "./hardlink.txt") +
           Member("        1,536 /             0         ", kLongDir) +
           Member("        2,048 /            10   20480.0%", kLongFile) +
           Member("        1,536 /             0         ", "./hello.txt") + kMemberRule +
           Member("       11,776 /            16   73600.0%", "  7 Dateien ")},
      {"PaxFromGnuTarResultLine", Fixture("pax-gnu.tar"), {},
       " Archiv - TAr -  7 Dateien 73600.0%  Größe: 11,776 / 16"},
      {"PaxFromBsdtar", Fixture("pax-bsd.tar"), {"-a"},
       " Archiv - TAr -" + Member("        1,536 /             0         ", "./") +
           Member("        1,536 /             0         ", "./symlink.txt") +
           Member("        1,536 /             0         ", "./empty-dir/") +
           Member("        2,048 /             6   34133.3%", "./hardlink.txt") +
           Member("        1,536 /             0         ", kLongDir) +
           Member("        1,536 /             0         ", "./hello.txt") +
           Member("        2,048 /            10   20480.0%", kLongFile) + kMemberRule +
           Member("       11,776 /            16   73600.0%", "  7 Dateien ")},
      // git archive: a global header with the commit id; its blocks count
      // for the first member.
      {"GlobalHeaderFromGitArchive", Fixture("git.tar"), {"-a"},
       " Archiv - TAr -" + Member("        1,536 /             0         ", "repo/") +
           Member("        1,024 /             4   25600.0%", "repo/one.txt") +
           Member("        1,024 /             4   25600.0%", "repo/two.txt") + kMemberRule +
           Member("        3,584 /             8   44800.0%", "  3 Dateien ")},

      // ---- GNU: "././@LongLink" blocks carry names of any length
      {"GnuLongNamesFromGnuTar", Fixture("gnu.tar"), {"-a"},
       " Archiv - TAr -" + kFixtureTree +
           Member("        1,024 /             6   17066.7%", "./hardlink.txt") +
           Member("        1,536 /             0         ", kLongDir) +
           Member("        2,048 /            10   20480.0%", kLongFile) +
           Member("          512 /             0         ", "./hello.txt") + kMemberRule +
           Member("        6,656 /            16   41600.0%", "  7 Dateien ")},
      {"GnuLongNamesFromBsdtar", Fixture("gnu-bsd.tar"), {"-a"},
       " Archiv - TAr -" + kFixtureTree +
           Member("        1,024 /             6   17066.7%", "./hardlink.txt") +
           Member("        1,536 /             0         ", kLongDir) +
           Member("          512 /             0         ", "./hello.txt") +
           Member("        2,048 /            10   20480.0%", kLongFile) + kMemberRule +
           Member("        6,656 /            16   41600.0%", "  7 Dateien ")},
      {"GnuLongNamesResultLine", Fixture("gnu.tar"), {},
       " Archiv - TAr -  7 Dateien 41600.0%  Größe: 6,656 / 16"},
      // ustar: the path before the name stands in the prefix field.
      {"UstarPrefix", Fixture("ustar-prefix.tar"), {"-a"},
       " Archiv - TAr -" + Member("        1,024 /            10   10240.0%", kLongFile) +
           kMemberRule + Member("        1,024 /            10   10240.0%", "  1 Datei   ")},
      // Sparse files show their real size; GNU's map needs an extension
      // block, pax keeps it in the data.
      {"SparseGnu", Fixture("sparse-gnu.tar"), {"-a"},
       " Archiv - TAr -" + Member("        4,096 /     1,048,576     0.4%", "holes.bin") +
           kMemberRule + Member("        4,096 /     1,048,576     0.4%", "  1 Datei   ")},
      {"SparsePax", Fixture("sparse-pax.tar"), {"-a"},
       " Archiv - TAr -" + Member("        5,120 /     1,048,576     0.5%", "holes.bin") +
           kMemberRule + Member("        5,120 /     1,048,576     0.5%", "  1 Datei   ")},

      // ---- links, devices and directories store no data
      {"HardLinkWithASize",
       File("a.txt", "hello\n") + Header("b.txt", '1', 6, "a.txt") + File("c.txt", "abc") + kEnd,
       {"-a"},
       " Archiv - TAr -" + Member("        1,024 /             6   17066.7%", "a.txt") +
           Member("          512 /             0         ", "b.txt") +
           Member("        1,024 /             3   34133.3%", "c.txt") + kMemberRule +
           Member("        2,560 /             9   28444.4%", "  3 Dateien ")},
      {"DirectoryWithASize",
       Header("dir/", '5', 4096) + File("dir/a.txt", "hello\n") + kEnd, {},
       " Archiv - TAr -  2 Dateien 25600.0%  Größe: 1,536 / 6"},
      {"LinksDevicesAndFifosWithSizes",
       Header("s", '2', 5, "a") + Header("c", '3', 99) + Header("b", '4', 99) +
           Header("f", '6', 99) + File("a", "abc") + kEnd,
       {}, " Archiv - TAr -  5 Dateien 102400.0%  Größe: 3,072 / 3"},
      // Behind a pax header a hard link may store the data it states.
      {"PaxHardLinkWithData",
       File("a.txt", "hello\n") + Extended('x', Record("linkpath", "a.txt")) +
           Header("b.txt", '1', 6, "a.txt") + Data("hello\n") + File("c.txt", "abc") + kEnd,
       {"-a"},
       " Archiv - TAr -" + Member("        1,024 /             6   17066.7%", "a.txt") +
           Member("        2,048 /             6   34133.3%", "b.txt") +
           Member("        1,024 /             3   34133.3%", "c.txt") + kMemberRule +
           Member("        4,096 /            15   27306.7%", "  3 Dateien ")},

      // ---- what the headers before a member say
      // A size in the pax header (as for members of 8 GiB and more) wins
      // over the field, and so does the path.
      {"PaxSizeAndPath",
       Extended('x', Record("size", "700") + Record("path", "big/file.dat")) +
           Header("big-file", '0', 0) + Data(std::string(700, 'd')) + File("after", "xy") + kEnd,
       {"-a"},
       " Archiv - TAr -" + Member("        2,560 /           700   365.7%", "big/file.dat") +
           Member("        1,024 /             2   51200.0%", "after") + kMemberRule +
           Member("        3,584 /           702   510.5%", "  2 Dateien ")},
      // A global header changes nothing (as with bsdtar).
      {"GlobalHeaderNotApplied",
       Extended('g', Record("path", "global.txt") + Record("size", "5000")) + File("a", "abc") +
           File("b", "de") + kEnd,
       {"-a"},
       " Archiv - TAr -" + Member("        2,048 /             3   68266.7%", "a") +
           Member("        1,024 /             2   51200.0%", "b") + kMemberRule +
           Member("        3,072 /             5   61440.0%", "  2 Dateien ")},
      // A record whose length does not hold ends the reading of the header.
      {"PaxRecordOfAWrongLength",
       Extended('x', "99 path=other\n" + Record("size", "1")) + File("own-name", "abc") + kEnd,
       {"-a"},
       " Archiv - TAr -" + Member("        2,048 /             3   68266.7%", "own-name") +
           kMemberRule + Member("        2,048 /             3   68266.7%", "  1 Datei   ")},
      // Long names are shown whole, up to the longest path the system takes.
      {"GnuLongNamesWholeUpTo4096",
       Header("././@LongLink", 'L', 301) + Data(std::string(300, 'n') + '\0') + File("n", "abc") +
           Header("././@LongLink", 'L', 5001) + Data(std::string(5000, 'm') + '\0') +
           File("m", "de") + kEnd,
       {"-a"},
       " Archiv - TAr -" + Member("        2,048 /             3   68266.7%", std::string(300, 'n')) +
           Member("        6,656 /             2   332800.0%", std::string(4096, 'm')) +
           kMemberRule + Member("        8,704 /             5   174080.0%", "  2 Dateien ")},
      // An extended header that serves nothing is no member; one whose data
      // the file does not hold ends the walk.
      {"ExtendedHeaderBeforeTheEnd",
       File("a", "abc") + Extended('x', Record("path", "nothing")) + kEnd, {},
       " Archiv - TAr -  1 Datei   34133.3%  Größe: 1,024 / 3"},
      {"LongNameBeyondTheFile", File("a", "abc") + Header("././@LongLink", 'L', 5000) + Data("n"),
       {}, " Archiv - TAr -  1 Datei   34133.3%  Größe: 1,024 / 3"},

      // ---- tar inside GZip, with -a member by member
      {"TarGzFromGnuTar", paxTarGz, {"-a"},
       " Archiv - GZip - " + Member("          498 /             0         ", "./") +
           Member("            0 /             0         ", "./symlink.txt") +
           Member("            0 /             0         ", "./empty-dir/") +
           Member("            0 /             6     0.0%", "./hardlink.txt") +
           Member("            0 /             0         ", kLongDir) +
           Member("            0 /            10     0.0%", kLongFile) +
           Member("            0 /             0         ", "./hello.txt") + kMemberRule +
           Member("          498 /            16   3112.5%", "  7 Dateien ")},
      {"TgzFromBsdtar", Fixture("pax-bsd.tgz"), {"-a"},
       " Archiv - GZip - " + Member("          533 /             0         ", "./") +
           Member("            0 /             0         ", "./symlink.txt") +
           Member("            0 /             0         ", "./empty-dir/") +
           Member("            0 /             6     0.0%", "./hardlink.txt") +
           Member("            0 /             0         ", kLongDir) +
           Member("            0 /             0         ", "./hello.txt") +
           Member("            0 /            10     0.0%", kLongFile) + kMemberRule +
           Member("          533 /            16   3331.3%", "  7 Dateien ")},
      // Without -a the stream is the one member, sized as it unpacks.
      {"TarGzResultLine", paxTarGz, {}, " Archiv - GZip -   1 Datei     3.9%  Größe: 498 / 12,800"},
      {"TarGzBrief", paxTarGz, {"-b"}, " Archiv - GZip - "},
      {"TarGzFiltered", paxTarGz, {"-aHELLO"},
       " Archiv - GZip - " + Member("            0 /             0         ", "./hello.txt") +
           kMemberRule},
      // A tar archive cut in two and packed as two members reads on.
      {"TarInTwoGzipMembers", Fixture("gnu-two-members.tar.gz"), {"-a"},
       " Archiv - GZip - " + Member("          408 /             0         ", "./") +
           Member("            0 /             0         ", "./symlink.txt") +
           Member("            0 /             0         ", "./empty-dir/") +
           Member("            0 /             6     0.0%", "./hardlink.txt") +
           Member("            0 /             0         ", kLongDir) +
           Member("            0 /            10     0.0%", kLongFile) +
           Member("            0 /             0         ", "./hello.txt") + kMemberRule +
           Member("          408 /            16   2550.0%", "  7 Dateien ")},
      // Cut inside the tar archive: the members before the cut, and the
      // archive is damaged.
      {"TarGzCut", paxTarGz.substr(0, 300), {"-a"},
       " Archiv - GZip - " + Member("          300 /             0         ", "./") +
           Member("            0 /             0         ", "./symlink.txt") +
           Member("            0 /             0         ", "./empty-dir/") +
           Member("            0 /             6     0.0%", "./hardlink.txt") +
           " Fehlerhaftes Archiv"},

      // ---- GZip of several members: their sizes add up
      {"JoinedMembers", joined, {}, " Archiv - GZip -   1 Datei   196.7%  Größe: 118 / 60"},
      {"JoinedMembersListed", joined, {"-a"},
       " Archiv - GZip - " + Member("          118 /            60   196.7%", "first.txt") +
           kMemberRule + Member("          118 /            60   196.7%", "  1 Datei   ")},
      {"TarGzInTwoMembersResultLine", Fixture("gnu-two-members.tar.gz"), {},
       " Archiv - GZip -   1 Datei     5.3%  Größe: 408 / 7,680"},
      // Zero padding behind the last member is no member.
      {"JoinedMembersWithPadding", joined + std::string(512, '\0'), {},
       " Archiv - GZip -   1 Datei   1050.0%  Größe: 630 / 60"},
      // Where the data does not unpack, the members that did count, and the
      // trailer at the end of the file for the rest: a damaged first member
      // gives what the trailer says, as for a file of one member.
      {"DamagedFirstMember", Flipped(joined, 30), {},
       " Archiv - GZip -   1 Datei   274.4%  Größe: 118 / 43"},
      {"DamagedSecondMember", Flipped(joined, 90), {},
       " Archiv - GZip -   1 Datei   196.7%  Größe: 118 / 60"},
  };
}

class TarGzipListing : public ::testing::TestWithParam<ListerCase> {};

TEST_P(TarGzipListing, ListsInBothEditions) { ExpectListingInBothEditions(GetParam(), EnglishOf); }

INSTANTIATE_TEST_SUITE_P(TarGzip, TarGzipListing, ::testing::ValuesIn(ListingCases()),
                         [](const ::testing::TestParamInfo<ListerCase>& info) {
                           return info.param.name;
                         });

// ---------------------------------------------------------------------------
// The record of --json: the same members and totals.

TEST(TarGzipJson, MembersAndTotals) {
  const std::string dir = KAVELIN_FIXTURES "/tar-gzip/";
  TempTree cwd;
  struct Case {
    std::vector<std::string> args;
    std::vector<std::vector<std::string>> members;  // name, packed, unpacked
    std::string totals;  // archive_members / archive_packed_bytes / archive_unpacked_bytes
  };
  const Case cases[] = {
      {{"-a", dir + "git.tar"},
       {{"repo/", "1536", "0"}, {"repo/one.txt", "1024", "4"}, {"repo/two.txt", "1024", "4"}},
       "3/3584/8"},
      {{"-a", dir + "ustar-prefix.tar"}, {{kLongFile, "1024", "10"}}, "1/1024/10"},
      {{"-aONE", dir + "git.tar"}, {{"repo/one.txt", "1024", "4"}}, "3/3584/8"},
      {{"-a", dir + "gnu-two-members.tar.gz"},
       {{"./", "408", "0"},
        {"./symlink.txt", "0", "0"},
        {"./empty-dir/", "0", "0"},
        {"./hardlink.txt", "0", "6"},
        {kLongDir, "0", "0"},
        {kLongFile, "0", "10"},
        {"./hello.txt", "0", "0"}},
       "7/408/16"},
      {{"-a", dir + "joined.gz"}, {{"first.txt", "118", "60"}}, "1/118/60"},
      {{dir + "joined.gz"}, {}, "1/118/60"},
      {{dir + "pax-gnu.tar"}, {}, "7/11776/16"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back() + " " + c.args.front());
    std::vector<std::string> args = c.args;
    args.insert(args.begin(), "--json");
    RunResult result = RunProgram(kEnglish, args, cwd.root);
    JsonLines lines = ParseJsonLines(result.out);
    ASSERT_TRUE(lines.valid) << lines.problem;
    ASSERT_EQ(lines.records.size(), 2u);
    const JsonRecord& file = lines.records[0];
    const JsonRecord& totals = lines.records[1];
    EXPECT_EQ(Field(file, "category"), "archive");
    if (c.members.empty()) {
      EXPECT_EQ(Field(file, "members"), "<absent>");
    } else {
      EXPECT_EQ(Field(file, "members"), std::to_string(c.members.size()));
    }
    for (std::size_t m = 0; m < c.members.size(); ++m) {
      const std::string prefix = "members." + std::to_string(m) + ".";
      EXPECT_EQ(Field(file, prefix + "name"), c.members[m][0]);
      EXPECT_EQ(Field(file, prefix + "packed"), c.members[m][1]);
      EXPECT_EQ(Field(file, prefix + "unpacked"), c.members[m][2]);
    }
    EXPECT_EQ(Field(totals, "archive_members") + "/" + Field(totals, "archive_packed_bytes") + "/" +
                  Field(totals, "archive_unpacked_bytes"),
              c.totals);
  }
}

// ---------------------------------------------------------------------------
// A bomb: a tar archive of 260 MiB of zeros in GZip, 1.2 MB packed. The
// listing stops at its bound of unpacked data, so the run goes on at once;
// without -a the size comes from the trailer once the bound is passed.

std::string GzipOfZeros(const std::string& head, std::size_t zeros) {
  z_stream z{};
  EXPECT_EQ(deflateInit2(&z, 1, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY), Z_OK);
  std::string out;
  std::string chunk(std::size_t{1} << 20, '\0');
  std::string buffer(std::size_t{1} << 16, '\0');
  auto feed = [&](const std::string& in, std::size_t length, int flush) {
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = static_cast<uInt>(length);
    do {
      z.next_out = reinterpret_cast<Bytef*>(buffer.data());
      z.avail_out = static_cast<uInt>(buffer.size());
      deflate(&z, flush);
      out.append(buffer.data(), buffer.size() - z.avail_out);
    } while (z.avail_out == 0);
  };
  feed(head, head.size(), Z_NO_FLUSH);
  for (std::size_t left = zeros; left > 0;) {
    const std::size_t step = left < chunk.size() ? left : chunk.size();
    feed(chunk, step, Z_NO_FLUSH);
    left -= step;
  }
  feed(chunk, 0, Z_FINISH);
  deflateEnd(&z);
  return out;
}

// A size as the lines show it: grouped by thousands.
std::string Grouped(std::uint64_t value) {
  const std::string digits = std::to_string(value);
  std::string text;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) text += ',';
    text += digits[i];
  }
  return text;
}

std::string Ratio(std::uint64_t packed, std::uint64_t unpacked) {
  char text[16];
  std::snprintf(text, sizeof text, "%5.1f", static_cast<double>(packed) * 100.0 / unpacked);
  return text;
}

TEST(TarGzipBomb, StopsAtTheBound) {
  constexpr std::uint64_t kZeros = std::uint64_t{260} << 20;
  TempTree tree;
  tree.Write("a.bin", GzipOfZeros(Header("zeros.bin", '0', kZeros), kZeros + 1024));
  tree.Write("b.tar", File("after.txt", "abc") + kEnd);
  const std::uint64_t packed = fs::file_size(tree.root / "a.bin");
  const std::string packedColumn = std::string(13 - Grouped(packed).size(), ' ') + Grouped(packed);
  for (const char* program : {kGerman, kEnglish}) {
    RunResult listed = RunProgram(program, {"-a", "*.*"}, tree.root);
    std::string expected =
        " Archiv - GZip - " +
        Member(packedColumn + " /   272,629,760   " + Ratio(packed, kZeros) + "%", "zeros.bin") +
        " Liste abgebrochen (zu groß)";
    if (program == kEnglish) expected = EnglishOf(expected);
    // The run goes on with the next file.
    const std::string listing = Listing(listed.out);
    const std::size_t next = listing.find("\r\nb       .tar Archiv");
    ASSERT_NE(next, std::string::npos) << program;
    EXPECT_EQ(listing.substr(0, next), Cp850(expected)) << program;
    EXPECT_EQ(listed.exitCode, 0);
  }
  // 512 bytes of header, the zeros, 1024 closing bytes.
  RunResult line = RunProgram(kGerman, {"a.bin"}, tree.root);
  EXPECT_EQ(Listing(line.out), Cp850(" Archiv - GZip -   1 Datei   " + Ratio(packed, kZeros + 1536) +
                                     "%  Größe: " + Grouped(packed) + " / 272,631,296"));
}

// The byte-built cases as seeds of the fuzzer, plain and with -a -v.
KAVELIN_FUZZ_SEEDS(TarGzipSeeds) {
  for (const auto& c : ListingCases()) {
    WriteFuzzSeed("tar-gzip-" + c.name, 0x00, c.bytes);
    WriteFuzzSeed("tar-gzip-" + c.name + "-av", kFuzzVerbose | kFuzzListMembers, c.bytes);
  }
}

}  // namespace
}  // namespace kavelin::e2e
