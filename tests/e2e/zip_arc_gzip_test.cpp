// The ZIP, ARC and GZip listers end to end: real archives made by zip,
// gzip, arc and compress (tests/fixtures/archive, with the script that made
// them) and archives built here byte by byte, run through both programs;
// compared is everything behind the name column up to the summary.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "e2e/lister_cases.h"
#include "e2e/run_program.h"

namespace kavelin::e2e {
namespace {


std::string Fixture(const std::string& name) {
  return ReadFixture("archive/" + name);
}


// The English form of a German listing: the archive words differ.
std::string EnglishOf(std::string text) {
  static const std::pair<std::string, std::string> kWords[] = {
      {" Archiv ", " Archive "},         {"  1 Datei   ", "  1 File    "},
      {" Dateien ", " Files   "},        {"%  Größe: ", "%  Sizes: "},
      {" Länge:", " Len:"},              {"Unbek.Dateiart:", "Unknown filetype:"},
      {"DOS-Fehler: Lesefehler von Diskette/Platte", "DOS-Error: (Nr.100)"},
      {" Binär -", " Binary -"},
  };
  return ReplaceEach(std::move(text), kWords);
}

// ---------------------------------------------------------------------------
// Archives built byte by byte.

// A ZIP local header with the version needed, the sizes and the name,
// followed by packed bytes of data (capped at 64, for the fixtures that
// claim more than they hold).
Bytes ZipLocal(Bytes bytes, std::uint32_t packed, std::uint32_t unpacked, const std::string& name,
               unsigned version = 20, std::size_t extra = 0) {
  bytes.Text("PK\x03\x04").Byte(version).Byte(0).Zeros(12).Le32(packed).Le32(unpacked)
      .Le16(static_cast<std::uint32_t>(name.size())).Le16(static_cast<std::uint32_t>(extra))
      .Text(name).Fill(extra, 'e').Fill(packed < 64 ? packed : 64, 'd');
  return bytes;
}

// A central directory record: made by version 2.0 under MS-DOS (20, 0).
Bytes ZipCentral(Bytes bytes) {
  return bytes.Text("PK\x01\x02").Raw({20, 0, 20, 0}).Zeros(38);
}

// An ARC member header and packed bytes of data (capped at 64).
Bytes ArcMember(Bytes bytes, unsigned method, const std::string& name, std::uint32_t packed,
                std::uint32_t unpacked) {
  std::string field = name;
  field.resize(13, '\0');
  bytes.Byte(0x1A).Byte(method).Text(field).Le32(packed).Le32(0x21A06000).Le16(0x1234)
      .Le32(unpacked).Fill(packed < 64 ? packed : 64, 'p');
  return bytes;
}

std::string ArcEnd(Bytes bytes) { return bytes.Raw({0x1A, 0x00}).data; }

// A GZip header with the flag byte and the optional fields it names, some
// deflate bytes and a trailer with the unpacked size.
std::string Gzip(unsigned flags, const std::string& name, std::uint32_t unpacked) {
  Bytes bytes;
  bytes.Raw({0x1F, 0x8B, 0x08}).Byte(flags).Le32(0).Raw({0x00, 0x03});
  if (flags & 0x02) bytes.Le16(2);
  if (flags & 0x04) bytes.Le16(4).Text("KAVX");
  if (flags & 0x08) bytes.Text(name).Byte(0);
  return bytes.Fill(20, 0x55).Le32(0xCAFEF00D).Le32(unpacked).data;
}

std::vector<ListerCase> ListerCases() {
  const std::string plain = Fixture("plain.zip");
  const std::string members = Fixture("members.arc");
  return {
      // ---- ZIP
      {"ZipResultLine", plain, {}, " Archiv - Zip -  3 Dateien   4.5%  Größe: 285 / 6,374"},
      {"ZipListed", plain, {"-a"},
       " Archiv - Zip -" + Member("          241 /         5,091     4.7%", "readme.txt") +
           Member("            3 /             3   100.0%", "tiny.txt") +
           Member("           41 /         1,280     3.2%", "notes.txt") + kMemberRule +
           Member("          285 /         6,374     4.5%", "  3 Dateien ")},
      // The filter shows matching members only; the totals line does not
      // hold the filter text, so the rule stands alone.
      {"ZipFiltered", plain, {"-aNOTES"},
       " Archiv - Zip -" + Member("           41 /         1,280     3.2%", "notes.txt") +
           kMemberRule},
      {"ZipBrief", plain, {"-b"}, " Archiv - Zip -"},
      // The central directory record that ends the walk was made by Info-ZIP
      // 3.0 under Unix: 30 and 3.
      {"ZipVerbose", plain, {"-v"},
       " Archiv - Zip -  3 Dateien   4.5%  Größe: 285 / 6,374 need Vers.303"},
      {"ZipDirectoryEntry", Fixture("dirs.zip"), {"-a"},
       " Archiv - Zip -" + Member("            0 /             0         ", "docs/") +
           Member("           41 /         1,280     3.2%", "docs/notes.txt") + kMemberRule +
           Member("           41 /         1,280     3.2%", "  2 Dateien ")},
      // Sizes after the data (flag bit 3, packed size 0 in the local
      // headers): the walk would end inside the first member's data, so the
      // members come from the central directory, whose first record -v
      // shows, as the walk of a well-formed archive ends on it.
      {"ZipDataDescriptor", Fixture("descriptor.zip"), {"-a", "-v"},
       " Archiv - Zip -" + Member("          241 /         5,091     4.7%", "readme.txt") +
           Member("            5 /             3   166.7%", "tiny.txt") + kMemberRule +
           Member("          246 /         5,094     4.8%", "  2 Dateien ") + " need Vers.303"},
      // A DOS packer of version 2.0 made the central directory: 20 and 0.
      {"ZipVersionOfTheCentralDirectory",
       ZipCentral(ZipLocal(ZipLocal({}, 5, 9, "ONE.TXT"), 6, 12, "TWO.TXT")).data, {"-v"},
       " Archiv - Zip -  2 Dateien  52.4%  Größe: 11 / 21 need Vers.200"},
      // Without a central directory the last local header ends the walk.
      {"ZipWalkEndsAtTheEndOfTheFile", ZipLocal(ZipLocal({}, 5, 9, "ONE.TXT"), 6, 12, "TWO.TXT", 10).data,
       {"-v"}, " Archiv - Zip -  2 Dateien  52.4%  Größe: 11 / 21 need Vers.100"},
      // The extra field is stepped over.
      {"ZipExtraField",
       ZipCentral(ZipLocal(ZipLocal({}, 5, 9, "ONE.TXT", 20, 9), 6, 12, "TWO.TXT", 20, 3)).data,
       {"-a"},
       " Archiv - Zip -" + Member("            5 /             9    55.6%", "ONE.TXT") +
           Member("            6 /            12    50.0%", "TWO.TXT") + kMemberRule +
           Member("           11 /            21    52.4%", "  2 Dateien ")},
      // A name of 254 bytes is listed, one of 255 only counted.
      {"ZipLongNames",
       ZipCentral(ZipLocal(ZipLocal({}, 1, 2, std::string(254, 'L')), 1, 2, std::string(255, 'M')))
           .data,
       {"-a"},
       " Archiv - Zip -" + Member("            1 /             2    50.0%", std::string(254, 'L')) +
           kMemberRule + Member("            2 /             4    50.0%", "  2 Dateien ")},
      // More packed bytes than the file holds: the listing ends before the
      // member that would run past the end, the member lines before it stay,
      // no totals follow, and the summary has no archive line.
      {"ZipDamaged", ZipLocal({}, 1000, 1000, "abc").data, {"-a"},
       " Archiv - Zip - Fehlerhaftes ZIP-File/Error in ZIP"},
      {"ZipDamagedSecondMember", ZipLocal(ZipLocal({}, 5, 9, "ONE.TXT"), 1000, 1000, "abc").data, {"-a"},
       " Archiv - Zip -" + Member("            5 /             9    55.6%", "ONE.TXT") +
           " Fehlerhaftes ZIP-File/Error in ZIP"},
      {"ZipDamagedResultLine", ZipLocal({}, 1000, 1000, "abc").data, {},
       " Archiv - Zip - Fehlerhaftes ZIP-File/Error in ZIP"},
      // Sizes of 2 GiB and more are unsigned; their sums do not wrap.
      {"ZipUnpackedAbove2GiB",
       ZipCentral(ZipLocal(ZipLocal({}, 10, 3000000000u, "BIG.DAT"), 20, 4294967295u, "BIGGER.DAT"))
           .data,
       {"-a"},
       " Archiv - Zip -" + Member("           10 / 3,000,000,000     0.0%", "BIG.DAT") +
           Member("           20 / 4,294,967,295     0.0%", "BIGGER.DAT") + kMemberRule +
           Member("           30 / 7,294,967,295     0.0%", "  2 Dateien ")},
      {"ZipUnpackedAbove2GiBResultLine",
       ZipCentral(ZipLocal(ZipLocal({}, 10, 3000000000u, "BIG.DAT"), 20, 4294967295u, "BIGGER.DAT"))
           .data,
       {}, " Archiv - Zip -  2 Dateien   0.0%  Größe: 30 / 7,294,967,295"},

      // ---- GZip
      {"GzipResultLine", Fixture("named.gz"), {},
       " Archiv - GZip -   1 Datei     5.3%  Größe: 270 / 5,091"},
      {"GzipNamed", Fixture("named.gz"), {"-a"},
       " Archiv - GZip - " + Member("          270 /         5,091     5.3%", "readme.txt") +
           kMemberRule + Member("          270 /         5,091     5.3%", "  1 Datei   ")},
      // No stored name: an empty name; the packed size is the whole file.
      {"GzipWithoutName", Fixture("noname.gz"), {"-a"},
       " Archiv - GZip - " + Member("           59 /         1,280     4.6%", "") + kMemberRule +
           Member("           59 /         1,280     4.6%", "  1 Datei   ")},
      {"GzipBrief", Fixture("named.gz"), {"-b"}, " Archiv - GZip - "},
      // The part number and the extra field stand before the name.
      {"GzipPartNumberExtraAndName", Gzip(0x0E, "kavelin.txt", 400), {"-a"},
       " Archiv - GZip - " + Member("           58 /           400    14.5%", "kavelin.txt") +
           kMemberRule + Member("           58 /           400    14.5%", "  1 Datei   ")},
      {"GzipEncrypted", Gzip(0x28, "secret.txt", 100), {"-a"},
       " Archiv - GZip - " + Member("           49 /           100    49.0%", "secret.txt") +
           " encrypted" + kMemberRule + Member("           49 /           100    49.0%", "  1 Datei   ")},
      {"GzipEncryptedWithoutMemberList", Gzip(0x28, "secret.txt", 100), {},
       " Archiv - GZip -   1 Datei    49.0%  Größe: 49 / 100"},
      {"GzipUnpackedAbove2GiB", Gzip(0x08, "big.iso", 4294967295u), {},
       " Archiv - GZip -   1 Datei     0.0%  Größe: 46 / 4,294,967,295"},
      // The trailer lies before the start of a file of three bytes: the read
      // error ends the line (and swallows the totals).
      // A read error on the line makes the run's exit code 2.
      {"GzipTooShortForATrailer", "\x1F\x8B\x08", {},
       " Archiv - GZip -  ---DOS-Fehler: Lesefehler von Diskette/Platte ", 2},
      // The older compress format is named only, also with -a and -b.
      {"CompressFormat", Fixture("readme.Z"), {}, " Archiv - GZip - (alt) "},
      {"CompressFormatListed", Fixture("readme.Z"), {"-a"}, " Archiv - GZip - (alt) "},
      {"CompressFormatBrief", Fixture("readme.Z"), {"-b"}, " Archiv - GZip - (alt) "},

      // ---- ARC
      // arc squashed the first two members (method 9) and stored the third.
      {"ArcResultLine", members, {}, " Archiv - ARC -  3 Dateien  22.6%  Größe: 1,441 / 6,374"},
      {"ArcListed", members, {"-a"},
       " Archiv - ARC -" + Member("          292 /         1,280    22.8%", "notes.txt") +
           Member("        1,146 /         5,091    22.5%", "readme.txt") +
           Member("            3 /             3   100.0%", "tiny.txt") + kMemberRule +
           Member("        1,441 /         6,374    22.6%", "  3 Dateien ")},
      {"ArcBrief", members, {"-b"}, " Archiv - ARC -"},
      // Without the closing 1A 00 the walk ends at the end of the file.
      {"ArcWithoutEndMark", members.substr(0, members.size() - 2), {},
       " Archiv - ARC -  3 Dateien  22.6%  Größe: 1,441 / 6,374"},
      // A first member that is only stored: no ARC archive; the later rows
      // take the file (the COM row, by the member name at its start).
      {"ArcFirstMemberStored", Fixture("stored.arc"), {}, " Binär - \"tiny.txt\""},
      // Crunched (8) counts as well; a name filling all 13 bytes stops there.
      {"ArcCrunchedFullName",
       ArcEnd(ArcMember(ArcMember({}, 8, "ABCDEFGHIJKLM", 4, 10), 2, "B.TXT", 3, 3)), {"-a"},
       " Archiv - ARC -" + Member("            4 /            10    40.0%", "ABCDEFGHIJKLM") +
           Member("            3 /             3   100.0%", "B.TXT") + kMemberRule +
           Member("            7 /            13    53.8%", "  2 Dateien ")},
      {"ArcUnpackedAbove2GiB",
       ArcEnd(ArcMember(ArcMember({}, 9, "HUGE.DAT", 8, 0x90000000u), 9, "HUGER.DAT", 8,
                        0xFFFFFFFFu)),
       {}, " Archiv - ARC -  2 Dateien   0.0%  Größe: 16 / 6,710,886,399"},
  };
}

class ListerRun : public ::testing::TestWithParam<ListerCase> {};

TEST_P(ListerRun, ListsInBothEditions) { ExpectListingInBothEditions(GetParam(), EnglishOf); }

INSTANTIATE_TEST_SUITE_P(Listers, ListerRun, ::testing::ValuesIn(ListerCases()),
                         [](const ::testing::TestParamInfo<ListerCase>& info) {
                           return info.param.name;
                         });

TEST(ListerSummary, ArchiveLinesInBothEditions) {
  TempTree tree;
  tree.Write("a.bin", Fixture("plain.zip"));
  EXPECT_EQ(Summary(RunProgram(kGerman, {"a.bin"}, tree.root).out),
            Cp850(" 1 Datei mit 589 Bytes in 1 Verzeichnis in Erwägung gezogen\r\n"
                  " 1 Datei mit 589 Bytes in 1 Verzeichnis untersucht\r\n"
                  " 1 Archiv(e) -  4.5% 3 Dateien, Größe: 285 / 6,374\r\n"
                  " Insgesamt also 6,678 Byte (wenn Archive expandiert)\r\n\r\n"));
  EXPECT_EQ(Summary(RunProgram(kEnglish, {"a.bin"}, tree.root).out),
            " 1 file with 589 bytes in 1 directory found\r\n"
            " 1 file with 589 bytes in 1 directory scanned\r\n"
            " 1 Archive(s) -  4.5% 3 Files, Sizes: 285 / 6,374\r\n"
            " Total size: 6,678 Bytes (with expanded archives)\r\n\r\n");
}

// A damaged ZIP, a compress file and a brief listing add nothing to the
// archive counters: the summary has no archive lines.
TEST(ListerSummary, NothingCountedForDamagedNamedOnlyOrBrief) {
  const std::pair<std::string, std::vector<std::string>> runs[] = {
      {ZipLocal({}, 1000, 1000, "abc").data, {"-a"}},
      {Fixture("readme.Z"), {}},
      {Fixture("plain.zip"), {"-b"}},
      {Fixture("members.arc"), {"-b"}},
  };
  for (const auto& [bytes, options] : runs) {
    TempTree tree;
    tree.Write("a.bin", bytes);
    std::vector<std::string> args = options;
    args.push_back("a.bin");
    RunResult run = RunProgram(kGerman, args, tree.root);
    EXPECT_EQ(Summary(run.out).find("Archiv"), std::string::npos) << run.out;
  }
}

// A single-member archive counts among the archives with only one member.
TEST(ListerSummary, SingleMemberArchives) {
  TempTree tree;
  tree.Write("a.gz", Fixture("named.gz"));
  tree.Write("b.gz", Fixture("noname.gz"));
  RunResult run = RunProgram(kEnglish, {"*.gz"}, tree.root);
  EXPECT_NE(Summary(run.out).find(" 2 Archive(s) -  5.2% 2 Files, Sizes: 329 / 6,371\r\n"
                                  "      and 2 Archive(s) with only one File.\r\n"),
            std::string::npos)
      << run.out;
}

// A ZIP member whose packed size alone is above 2 GiB, in a sparse file
// large enough to hold it: no damage, the true sizes, and the next block,
// read from the hole, ends the walk.
TEST(ListerRun, ZipPackedAbove2GiBInASparseFile) {
  TempTree tree;
  const std::uint32_t packed = 3000000000u;
  fs::path path = tree.Write("a.bin", ZipLocal({}, packed, 4000000000u, "HUGE.ISO").data);
  fs::resize_file(path, 30 + 8 + std::uintmax_t{packed} + 100);
  RunResult german = RunProgram(kGerman, {"-a", "-v", "a.bin"}, tree.root);
  EXPECT_EQ(Listing(german.out),
            " Archiv - Zip -" + Member("3,000,000,000 / 4,000,000,000    75.0%", "HUGE.ISO") +
                kMemberRule + Member("3,000,000,000 / 4,000,000,000    75.0%", "  1 Datei   ") +
                " need Vers.00");
  RunResult english = RunProgram(kEnglish, {"a.bin"}, tree.root);
  EXPECT_EQ(Listing(english.out),
            " Archive - Zip -  1 File     75.0%  Sizes: 3,000,000,000 / 4,000,000,000");
}

// Every fixture cut short at many lengths, in one run with -a -v: each file
// gets its line and the run ends normally.
TEST(ListerRun, CutArchivesEndCleanly) {
  TempTree tree;
  int files = 0;
  for (const char* name : {"plain.zip", "dirs.zip", "descriptor.zip", "sfx.exe", "named.gz",
                           "noname.gz", "readme.Z", "members.arc", "stored.arc"}) {
    const std::string bytes = Fixture(name);
    for (std::size_t cut = 1; cut < bytes.size(); cut += cut < 64 ? 1 : 37) {
      ++files;
      char file[32];
      std::snprintf(file, sizeof file, "t%05d.cut", files);
      tree.Write(file, std::string_view(bytes).substr(0, cut));
    }
  }
  RunResult run = RunProgram(kGerman, {"-a", "-v", "*.cut"}, tree.root);
  // Cut archives may end in a read error (exit 2); the run never breaks.
  EXPECT_TRUE(run.exitCode >= 0 && run.exitCode <= 2) << run.exitCode;
  std::size_t lines = 0;
  for (std::size_t at = run.out.find("\r\nt0"); at != std::string::npos;
       at = run.out.find("\r\nt0", at + 1)) {
    ++lines;
  }
  EXPECT_EQ(lines, static_cast<std::size_t>(files));
  EXPECT_NE(run.out.find(kSummaryRule), std::string::npos);
}

}  // namespace
}  // namespace kavelin::e2e
