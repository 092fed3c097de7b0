// Today's archives and compressed streams end to end: real files made by 7zz,
// xz, bzip2, zstd, lz4, lzip, cpio, mksquashfs and rpmbuild
// (tests/fixtures/today-archive, with the script that made them), RAR
// archives and ISO images built here from their layout, and damaged forms of
// each, run through both programs; compared is everything behind the name
// column up to the summary.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string_view>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "e2e/fuzz_seeds.h"
#include "e2e/lister_cases.h"
#include "e2e/run_program.h"
#include "e2e/today_fixtures.h"

namespace kavelin::e2e {
namespace {


std::string Fixture(const std::string& name) {
  return ReadFixture("today-archive/" + name);
}


// The English form of a German listing.
std::string EnglishOf(std::string text) {
  static const std::pair<std::string, std::string> kWords[] = {
      {" Archiv ", " Archive "},
      {"  1 Datei   ", "  1 File    "},
      {" Dateien ", " Files   "},
      {"%  Größe: ", "%  Sizes: "},
      {" Länge:", " Len:"},
      {"Unbek.Dateiart:", "Unknown filetype:"},
      {"DOS-Fehler: Lesefehler von Diskette/Platte", "DOS-Error: (Nr.100)"},
      {"ohne Prüfsumme", "no check"},
      {"Blöcke", "blocks"},
      {"CD-Abbild", "CD image"},
      {"RPM-Paket", "RPM package"},
      {" Fehlerhaftes Archiv", " Damaged archive"},
      {" Inhalt nicht lesbar", " Contents not readable"},
      {" Liste abgebrochen (zu groß)", " Listing stopped (too large)"},
      {" verschlüsselt", " encrypted"},
  };
  return ReplaceEach(std::move(text), kWords);
}

const std::string kNotes(1280, 'n');
const std::vector<StoredMember> kPair = {{"NOTES.TXT", std::string(1280, 'n')},
                                         {"TINY.TXT", "hi\n"}};

// The three members of t.tar (readme.txt, notes.txt, tiny.txt) inside a
// compressed stream of the given size: the stream's bytes count for the
// first member.
std::string TarMembers(const std::string& packed, const std::string& ratio) {
  return Member(packed + " /         5,091  " + ratio, "readme.txt") +
         Member("            0 /         1,280     0.0%", "notes.txt") +
         Member("            0 /             3     0.0%", "tiny.txt");
}

// A ZIP local header with ZIP64 sizes: both size fields FFFFFFFFh, the true
// sizes in the extra field, then the packed bytes.
std::string Zip64Local(std::uint64_t packed, std::uint64_t unpacked, const std::string& name,
                       std::size_t dataBytes, bool withRecord = true) {
  Bytes extra;
  extra.Le16(0x5455).Le16(1).Byte(0);  // another record first: the walk steps over it
  if (withRecord) {
    extra.Le16(0x0001).Le16(16).Le32(static_cast<std::uint32_t>(unpacked))
        .Le32(static_cast<std::uint32_t>(unpacked >> 32)).Le32(static_cast<std::uint32_t>(packed))
        .Le32(static_cast<std::uint32_t>(packed >> 32));
  }
  return Bytes().Text("PK\x03\x04").Byte(45).Byte(0).Zeros(12).Le32(0xFFFFFFFF).Le32(0xFFFFFFFF)
      .Le16(static_cast<std::uint32_t>(name.size())).Le16(static_cast<std::uint32_t>(extra.data.size()))
      .Text(name).Text(extra.data).Fill(dataBytes, 'd').data;
}

// A cpio header of the "new" form: 13 fields of 8 hexadecimal digits; the
// name size field says nameSize, the name itself follows, zero-terminated.
std::string NewcHeader(const std::string& name, std::uint32_t dataSize, std::uint32_t nameSize) {
  std::string header = "070701";
  const std::uint32_t fields[13] = {1, 0100644, 0, 0, 1, 0, dataSize, 0, 0, 0, 0, nameSize, 0};
  for (std::uint32_t field : fields) {
    char digits[9];
    std::snprintf(digits, sizeof digits, "%08X", field);
    header += digits;
  }
  header += name;
  header.push_back('\0');
  while (header.size() % 4 != 0) header.push_back('\0');
  return header;
}

std::string ZipCentral() { return Bytes().Text("PK\x01\x02").Raw({45, 3, 45, 0}).Zeros(38).data; }

std::string Corrupt(std::string bytes, std::size_t at, unsigned value) {
  bytes[at] = static_cast<char>(value);
  return bytes;
}

const char* const kTraps[] = {
    "7z-plain-header.7z", "7z-packed-header-copy.7z", "7z-packed-header-lzma.7z",
    "7z-packed-header-lzma2.7z", "7z-folders-count.7z", "7z-pack-streams-count.7z",
    "7z-substreams-count.7z", "7z-files-count.7z", "7z-coder-streams-count.7z",
    "7z-packed-header-folders-count.7z", "7z-packed-header-substreams-count.7z",
    "7z-packed-header-huge.7z", "7z-packed-header-copy-huge.7z", "rar5-header-size.rar",
    "rar5-dictionary.rar", "rar5-extra-size.rar", "cpio-odc-sizes.cpio"};

std::string Trap(const std::string& name) { return ReadFixture("archive-traps/" + name); }

// "7z-folders-count.7z" becomes "SevenZipFoldersCount".
std::string TrapCaseName(std::string_view file) {
  std::string name = "SevenZip";
  bool upper = true;
  for (char c : file.substr(3, file.size() - 6)) {
    if (c == '-') {
      upper = true;
    } else {
      name.push_back(upper ? static_cast<char>(c - 'a' + 'A') : c);
      upper = false;
    }
  }
  return name;
}

std::vector<ListerCase> ListerCases() {
  const std::string sevenZip = Fixture("t.7z");
  const std::string rar4 = Rar4Archive(kPair);
  const std::string rar5 = Rar5Archive(kPair);
  const std::string iso = IsoImage("KAVELIN_CD", {{"README.TXT;1", std::string(5000, 'r')},
                                                  {"TINY.TXT;1", "hi\n"}});
  const std::string rpm = Fixture("demo.rpm");
  std::vector<ListerCase> cases = {
      // ---- 7z: version from the signature header, members from the end
      {"SevenZipResultLine", sevenZip, {},
       " Archiv - 7-Zip (7Z) Vers.0.4 -  3 Dateien   5.9%  Größe: 373 / 6,374"},
      // One solid block: its bytes count for the first member.
      {"SevenZipListed", sevenZip, {"-a"},
       " Archiv - 7-Zip (7Z) Vers.0.4 -" +
           Member("          373 /         1,280    29.1%", "notes.txt") +
           Member("            0 /         5,091     0.0%", "readme.txt") +
           Member("            0 /             3     0.0%", "tiny.txt") + kMemberRule +
           Member("          373 /         6,374     5.9%", "  3 Dateien ")},
      {"SevenZipBrief", sevenZip, {"-b"}, " Archiv - 7-Zip (7Z) Vers.0.4 -"},
      // The header at the end cut away: the archive is damaged, nothing is
      // counted.
      {"SevenZipCut", sevenZip.substr(0, 300), {},
       " Archiv - 7-Zip (7Z) Vers.0.4 - Fehlerhaftes Archiv"},
      // A start header whose CRC does not hold is no 7z archive.
      {"SevenZipBadStartHeader", Corrupt(sevenZip, 12, 0x56), {},
       " -- Unbek.Dateiart: \"37 7A BC AF 27 1C 00 04 77  Länge:407\"", 1},

      // ---- xz: check type from the header, unpacked size from the index
      {"XzResultLine", Fixture("readme.xz"), {},
       " Archiv - xz (XZ) CRC64 -  1 Datei     5.2%  Größe: 264 / 5,091"},
      {"XzSingleFileListed", Fixture("readme.xz"), {"-a"},
       " Archiv - xz (XZ) CRC64 -" + Member("          264 /         5,091     5.2%", "") +
           kMemberRule + Member("          264 /         5,091     5.2%", "  1 Datei   ")},
      {"XzTarListed", Fixture("t.tar.xz"), {"-a"},
       " Archiv - xz (XZ) CRC64 -" + TarMembers("          412", "   8.1%") + kMemberRule +
           Member("          412 /         6,374     6.5%", "  3 Dateien ")},
      // Without -a a tar archive inside is one member of the stream's size.
      {"XzTarResultLine", Fixture("t.tar.xz"), {},
       " Archiv - xz (XZ) CRC64 -  1 Datei     4.0%  Größe: 412 / 10,240"},
      // Two streams one after the other: both indexes count.
      {"XzTwoStreams", Fixture("two.xz"), {},
       " Archiv - xz (XZ) CRC64 -  1 Datei    13.1%  Größe: 168 / 1,283"},
      // Zero padding after a stream is stepped over.
      {"XzPadded", Fixture("readme.xz") + std::string(8, '\0'), {},
       " Archiv - xz (XZ) CRC64 -  1 Datei     5.3%  Größe: 272 / 5,091"},
      {"XzNoCheck", Fixture("nocheck.xz"), {},
       " Archiv - xz (XZ) ohne Prüfsumme -  1 Datei   1733.3%  Größe: 52 / 3"},
      // Without its footer the size is unknown: the count alone.
      {"XzCut", Fixture("readme.xz").substr(0, 200), {}, " Archiv - xz (XZ) CRC64 -  1 Datei   "},
      {"XzCutListed", Fixture("readme.xz").substr(0, 200), {"-a"},
       " Archiv - xz (XZ) CRC64 - Fehlerhaftes Archiv"},
      {"XzBrief", Fixture("readme.xz"), {"-b"}, " Archiv - xz (XZ) CRC64 -"},

      // ---- bzip2: no stored size
      {"Bzip2ResultLine", Fixture("readme.bz2"), {}, " Archiv - bzip2 (BZ2) Blöcke 900k -  1 Datei   "},
      {"Bzip2TarListed", Fixture("t.tar.bz2"), {"-a"},
       " Archiv - bzip2 (BZ2) Blöcke 900k -" + TarMembers("          453", "   8.9%") +
           kMemberRule + Member("          453 /         6,374     7.1%", "  3 Dateien ")},

      // ---- Zstandard: the size from the frame header
      {"ZstdResultLine", Fixture("readme.zst"), {},
       " Archiv - Zstandard (ZST) -  1 Datei     5.2%  Größe: 265 / 5,091"},
      {"ZstdTarListed", Fixture("t.tar.zst"), {"-a"},
       " Archiv - Zstandard (ZST) -" + TarMembers("          373", "   7.3%") + kMemberRule +
           Member("          373 /         6,374     5.9%", "  3 Dateien ")},

      // ---- LZ4: the size only when the packer wrote it
      {"Lz4WithContentSize", Fixture("readme.lz4"), {},
       " Archiv - LZ4 (LZ4) -  1 Datei     8.1%  Größe: 413 / 5,091"},
      {"Lz4WithoutContentSize", Fixture("t.tar.lz4"), {}, " Archiv - LZ4 (LZ4) -  1 Datei   "},
      {"Lz4TarListed", Fixture("t.tar.lz4"), {"-a"},
       " Archiv - LZ4 (LZ4) -" + TarMembers("          617", "  12.1%") + kMemberRule +
           Member("          617 /         6,374     9.7%", "  3 Dateien ")},

      // ---- lzip: the size from the trailer
      {"LzipResultLine", Fixture("readme.lz"), {},
       " Archiv - lzip (LZ) Vers.1 -  1 Datei     4.5%  Größe: 229 / 5,091"},
      // Two members one after the other: both trailers count.
      {"LzipTwoMembers", Fixture("readme.lz") + Fixture("readme.lz"), {},
       " Archiv - lzip (LZ) Vers.1 -  1 Datei     4.5%  Größe: 458 / 10,182"},
      // A trailer whose member size runs before the start: size unknown.
      {"LzipBadTrailer", Corrupt(Fixture("readme.lz"), 228, 0x7F), {},
       " Archiv - lzip (LZ) Vers.1 -  1 Datei   "},
      {"LzipTarListed", Fixture("t.tar.lz"), {"-a"},
       " Archiv - lzip (LZ) Vers.1 -" + TarMembers("          380", "   7.5%") + kMemberRule +
           Member("          380 /         6,374     6.0%", "  3 Dateien ")},

      // ---- RAR, built from its layout
      {"Rar4ResultLine", rar4, {},
       " Archiv - RAR (RAR) Vers.1.5-4 -  2 Dateien 108.4%  Größe: 1,391 / 1,283"},
      // A member counts the bytes read from its header up to the next one's
      // (the first also the archive's own headers before it).
      {"Rar4Listed", rar4, {"-a"},
       " Archiv - RAR (RAR) Vers.1.5-4 -" +
           Member("        1,381 /         1,280   107.9%", "NOTES.TXT") +
           Member("           10 /             3   333.3%", "TINY.TXT") + kMemberRule +
           Member("        1,391 /         1,283   108.4%", "  2 Dateien ")},
      // A member header whose CRC does not hold.
      {"Rar4DamagedHeader", Corrupt(rar4, 20 + 25, 0x99), {"-a"},
       " Archiv - RAR (RAR) Vers.1.5-4 - Fehlerhaftes Archiv"},
      {"Rar5ResultLine", rar5, {},
       " Archiv - RAR (RAR) Vers.5 -  2 Dateien 106.0%  Größe: 1,360 / 1,283"},
      {"Rar5Listed", rar5, {"-a"},
       " Archiv - RAR (RAR) Vers.5 -" + Member("        1,353 /         1,280   105.7%", "NOTES.TXT") +
           Member("            7 /             3   233.3%", "TINY.TXT") + kMemberRule +
           Member("        1,360 /         1,283   106.0%", "  2 Dateien ")},
      // Cut inside the first member's data: its line stands, then the
      // damage, and nothing is counted.
      {"Rar5Cut", rar5.substr(0, 60), {"-a"},
       " Archiv - RAR (RAR) Vers.5 -" + Member("           60 /         1,280     4.7%", "NOTES.TXT") +
           " Fehlerhaftes Archiv"},
      {"Rar5CutResultLine", rar5.substr(0, 60), {}, " Archiv - RAR (RAR) Vers.5 - Fehlerhaftes Archiv"},

      // ---- cpio in its four forms; members are stored
      {"CpioNewc", Fixture("newc.cpio"), {},
       " Archiv - cpio (CPIO) newc -  2 Dateien 100.0%  Größe: 1,283 / 1,283"},
      {"CpioNewcListed", Fixture("newc.cpio"), {"-a"},
       " Archiv - cpio (CPIO) newc -" + Member("        1,280 /         1,280   100.0%", "notes.txt") +
           Member("            3 /             3   100.0%", "tiny.txt") + kMemberRule +
           Member("        1,283 /         1,283   100.0%", "  2 Dateien ")},
      {"CpioCrc", Fixture("crc.cpio"), {},
       " Archiv - cpio (CPIO) crc -  2 Dateien 100.0%  Größe: 1,283 / 1,283"},
      {"CpioOdc", Fixture("odc.cpio"), {},
       " Archiv - cpio (CPIO) odc -  1 Datei   100.0%  Größe: 1,280 / 1,280"},
      {"CpioBinary", Fixture("bin.cpio"), {},
       " Archiv - cpio (CPIO) bin -  1 Datei   100.0%  Größe: 3 / 3"},
      // A cut member: the members before it stand, then the damage.
      {"CpioCut", Fixture("newc.cpio").substr(0, 700), {"-a"},
       " Archiv - cpio (CPIO) newc -" + Member("        1,280 /         1,280   100.0%", "notes.txt") +
           " Fehlerhaftes Archiv"},

      // A name size of 2.8 GB (found by the fuzzer): libarchive would set
      // aside that much memory for it; the archive is damaged at once.
      {"CpioHugeNameSize",
       "07070100A76A930" + std::string(79, '0') + "AAAAAAAA" + std::string(8, '0') + "aaaa", {"-a"},
       " Archiv - cpio (CPIO) newc - Fehlerhaftes Archiv"},

      // Where the second header belongs stands none; a header with a name
      // of 4 GB follows later (found by the fuzzer: libarchive searches on
      // from a missing header and would take that one).
      {"CpioMissingHeaderThenHugeName",
       NewcHeader("A.TXT", 4, 6) + "data" + "junk" + NewcHeader("B.TXT", 0, 0xFFFFFFF0u), {"-a"},
       " Archiv - cpio (CPIO) newc - Fehlerhaftes Archiv"},

      // ---- ISO 9660, built from its layout
      {"IsoResultLine", iso, {},
       " Archiv - CD-Abbild ISO 9660 (ISO) \"KAVELIN_CD\" -  3 Dateien 100.0%  "
       "Größe: 7,051 / 7,051"},
      {"IsoListed", iso, {"-a"},
       " Archiv - CD-Abbild ISO 9660 (ISO) \"KAVELIN_CD\" -" +
           Member("        2,048 /         2,048   100.0%", ".") +
           Member("        5,000 /         5,000   100.0%", "README.TXT") +
           Member("            3 /             3   100.0%", "TINY.TXT") + kMemberRule +
           Member("        7,051 /         7,051   100.0%", "  3 Dateien ")},
      {"IsoBrief", iso, {"-b"}, " Archiv - CD-Abbild ISO 9660 (ISO) \"KAVELIN_CD\" -"},
      // Cut: the volume runs past the file.
      {"IsoCut", iso.substr(0, 40000), {"-a"},
       " Archiv - CD-Abbild ISO 9660 (ISO) \"KAVELIN_CD\" - Fehlerhaftes Archiv"},

      // ---- SquashFS: counted from the superblock
      {"SquashfsResultLine", Fixture("t.sqfs"), {},
       " Archiv - SquashFS (SQFS) Vers.4.0 xz -  5 Dateien "},
      {"SquashfsListed", Fixture("t.sqfs"), {"-a"},
       " Archiv - SquashFS (SQFS) Vers.4.0 xz -" + kMemberRule + "  5 Dateien "},

      // ---- RPM: files from the main header; with -a from the payload
      {"RpmResultLine", rpm, {},
       " Archiv - RPM-Paket (RPM) \"kavelin-demo-1.0-1\" -  2 Dateien 35205.6%  "
       "Größe: 6,337 / 18"},
      {"RpmListed", rpm, {"-a"},
       " Archiv - RPM-Paket (RPM) \"kavelin-demo-1.0-1\" -" +
           Member("        6,337 /            15   42246.7%", "./usr/share/kavelin-demo/notes.txt") +
           Member("            0 /             3     0.0%", "./usr/share/kavelin-demo/tiny.txt") +
           kMemberRule + Member("        6,337 /            18   35205.6%", "  2 Dateien ")},
      // The main header's size runs past the file.
      {"RpmDamagedHeader", rpm.substr(0, 2000), {},
       " Archiv - RPM-Paket (RPM) \"kavelin-demo-1.0-1\" - Fehlerhaftes Archiv"},

      // ---- ZIP64: true sizes from the extra field
      {"Zip64Sizes", Zip64Local(20, 5000000000ull, "HUGE.ISO", 20) + ZipCentral(), {"-a"},
       " Archiv - Zip -" + Member("           20 / 5,000,000,000     0.0%", "HUGE.ISO") +
           kMemberRule + Member("           20 / 5,000,000,000     0.0%", "  1 Datei   ")},
      // Without the record the fields keep FFFFFFFFh, and the walk runs past
      // the file: damaged, as the walk of local headers reports it.
      {"Zip64WithoutRecord", Zip64Local(20, 5000000000ull, "HUGE.ISO", 20, false) + ZipCentral(),
       {}, " Archiv - Zip - Fehlerhaftes ZIP-File/Error in ZIP"},
  };
  // ---- Headers that announce more than they hold (archive-traps/): the
  // real forms listed, the others damaged at once.
  auto listedOne = [](const std::string& packed, const std::string& ratio) {
    return " Archiv - 7-Zip (7Z) Vers.0.4 -" +
           Member("           " + packed + " /             4   " + ratio, "a.txt") + kMemberRule +
           Member("           " + packed + " /             4   " + ratio, "  1 Datei   ");
  };
  cases.push_back({"SevenZipPlainHeader", Trap("7z-plain-header.7z"), {"-a"}, listedOne("75", "1875.0%")});
  cases.push_back({"SevenZipHeaderPackedByCopy", Trap("7z-packed-header-copy.7z"), {"-a"},
                   listedOne("75", "1875.0%")});
  cases.push_back({"SevenZipHeaderPackedByLzma", Trap("7z-packed-header-lzma.7z"), {"-a"},
                   listedOne("80", "2000.0%")});
  cases.push_back({"SevenZipHeaderPackedByLzma2", Trap("7z-packed-header-lzma2.7z"), {"-a"},
                   listedOne("82", "2050.0%")});
  const std::string damaged7z = " Archiv - 7-Zip (7Z) Vers.0.4 - Fehlerhaftes Archiv";
  for (const char* trap : {"7z-folders-count.7z", "7z-pack-streams-count.7z", "7z-substreams-count.7z",
                           "7z-files-count.7z", "7z-coder-streams-count.7z",
                           "7z-packed-header-folders-count.7z", "7z-packed-header-substreams-count.7z",
                           "7z-packed-header-huge.7z", "7z-packed-header-copy-huge.7z"}) {
    cases.push_back({TrapCaseName(trap), Trap(trap), {"-a"}, damaged7z});
  }
  cases.push_back({"Rar5HeaderSize", Trap("rar5-header-size.rar"), {"-a"},
                   " Archiv - RAR (RAR) Vers.5 - Fehlerhaftes Archiv"});
  cases.push_back({"Rar5Dictionary", Trap("rar5-dictionary.rar"), {"-a"},
                   " Archiv - RAR (RAR) Vers.5 - Fehlerhaftes Archiv"});
  cases.push_back({"Rar5ExtraSize", Trap("rar5-extra-size.rar"), {"-a"},
                   " Archiv - RAR (RAR) Vers.5 -" + kMemberRule + "  0 Dateien "});
  cases.push_back({"CpioOdcSizes", Trap("cpio-odc-sizes.cpio"), {"-a"},
                   " Archiv - cpio (CPIO) odc - Fehlerhaftes Archiv"});
  return cases;
}

class TodayArchiveRun : public ::testing::TestWithParam<ListerCase> {};

TEST_P(TodayArchiveRun, ListsInBothEditions) { ExpectListingInBothEditions(GetParam(), EnglishOf); }

INSTANTIATE_TEST_SUITE_P(TodayArchives, TodayArchiveRun, ::testing::ValuesIn(ListerCases()),
                         [](const ::testing::TestParamInfo<ListerCase>& info) {
                           return info.param.name;
                         });

// Today's archives count in the archive lines of the summary; damaged ones
// and brief listings do not.
TEST(TodayArchiveSummary, CountedInTheArchiveLines) {
  TempTree tree;
  tree.Write("a.7z", Fixture("t.7z"));
  tree.Write("b.xz", Fixture("readme.xz"));
  tree.Write("c.cpio", Fixture("newc.cpio"));
  tree.Write("d.7z", Fixture("t.7z").substr(0, 300));
  RunResult run = RunProgram(kEnglish, {"*.*"}, tree.root);
  EXPECT_NE(Summary(run.out).find(" 3 Archive(s) - 15.1% 6 Files, Sizes: 1,920 / 12,748\r\n"
                                  "      and 1 Archive(s) with only one File.\r\n"),
            std::string::npos)
      << run.out;
  RunResult brief = RunProgram(kEnglish, {"-b", "*.*"}, tree.root);
  EXPECT_EQ(Summary(brief.out).find("Archive(s)"), std::string::npos) << brief.out;
}

// Sizes that archives state may be as large as 2^63: the run's counters
// stop at 2^61 (found by the fuzzer as an overflow of the sums).
TEST(TodayArchiveSummary, CountersStopAtTheirLimit) {
  TempTree tree;
  const std::string lz4 =
      Bytes().Raw({0x04, 0x22, 0x4D, 0x18, 0x6C, 0x40}).Le32(0xFFFFFFFF).Le32(0x7FFFFFFF).Zeros(5).data;
  tree.Write("a.lz4", lz4);
  tree.Write("b.lz4", lz4);
  RunResult run = RunProgram(kEnglish, {"*.lz4"}, tree.root);
  EXPECT_NE(Summary(run.out).find(" 2 Archive(s) -  0.0% 2 Files, Sizes: 38 / 2,305,843,009,213,693,952\r\n"),
            std::string::npos)
      << run.out;
  EXPECT_EQ(run.exitCode, 0);
}

// Names that a format keeps in UTF-16 (7z) are listed as UTF-8 bytes, as
// Linux stores names, whatever the locale of the run (which decides the
// line ends only).
TEST(TodayArchiveNames, Utf16NamesComeOutAsUtf8) {
  TempTree tree;
  tree.Write("a.bin", Fixture("names.7z"));
  const struct {
    const char* locale;
    const char* lineEnd;
  } runs[] = {{"C", "\r\n"}, {"C.UTF-8", "\n"}};
  for (const auto& [locale, lineEnd] : runs) {
    Launch launch;
    launch.locale = locale;
    RunResult run = RunProgram(kGerman, {"-a", "a.bin"}, tree.root, launch);
    EXPECT_NE(run.out.find(std::string("%   gr\xC3\xBC\xC3\x9F" "e.txt") + lineEnd), std::string::npos)
        << locale << run.out;
  }
}

// A tar archive of 300 MiB of zeros packed by zstd to 10 KB: with -a the
// walk stops at its bound instead of unpacking it all, and the run goes on.
TEST(TodayArchiveBounds, ABombStopsTheListing) {
  TempTree tree;
  tree.Write("a.bin", Fixture("bomb.tar.zst"));
  tree.Write("b.7z", Fixture("t.7z"));
  RunResult run = RunProgram(kGerman, {"-a", "*.*"}, tree.root);
  EXPECT_EQ(Listing(run.out), Cp850(" Archiv - Zstandard (ZST) -" +
                                    Member("        9,824 /   314,572,800     0.0%", "zeros.bin") +
                                    " Liste abgebrochen (zu groß)"));
  EXPECT_NE(run.out.find("\r\nb       .7z  Archiv - 7-Zip (7Z) Vers.0.4 -"), std::string::npos);
  EXPECT_EQ(run.exitCode, 0);
}

// Headers that announce hundreds of millions of folders, streams or files
// in a few dozen bytes: libarchive would take seconds and hundreds of MiB
// for some of them. One run over all of them stays far below both bounds
// (each takes some milliseconds and 6 MiB); the sanitizers' own memory is
// not held to the bound.
TEST(TodayArchiveBounds, HeadersThatAnnounceTooMuchEndQuicklyInLittleMemory) {
  TempTree tree;
  for (const char* trap : kTraps) tree.Write(std::string("traps/") + trap, Trap(trap));
  MeasuredRun run = RunMeasured(kGerman, {"-a", "traps"}, tree);
  EXPECT_EQ(run.result.exitCode, 0);
  for (const char* trap : kTraps) {
    EXPECT_NE(run.result.out.find("\r\n" + std::string(trap) + " Archiv - "), std::string::npos) << trap;
  }
#if defined(__SANITIZE_ADDRESS__)
  constexpr double kCpuSeconds = 30.0;
  constexpr long kPeakKiB = -1;
#else
  constexpr double kCpuSeconds = 2.0;
  constexpr long kPeakKiB = 64 * 1024;
#endif
  std::printf("%zu hostile headers: %.2f s of processor time, peak memory %ld KiB\n",
              std::size(kTraps), run.cpuSeconds, run.peakKiB);
  if (run.cpuSeconds >= 0) {
    EXPECT_LT(run.cpuSeconds, kCpuSeconds);
  }
  if (kPeakKiB > 0 && run.peakKiB >= 0) {
    EXPECT_LT(run.peakKiB, kPeakKiB);
  }
}

// A ZIP member whose packed size alone is above 4 GiB, in a sparse file
// large enough to hold it: the ZIP64 size moves the walk to the central
// directory behind it.
TEST(TodayArchiveBounds, Zip64PackedAbove4GiBInASparseFile) {
  TempTree tree;
  const std::uint64_t packed = 5000000000ull;
  const std::string local = Zip64Local(packed, 6000000000ull, "HUGE.ISO", 0);
  fs::path path = tree.Write("a.bin", local);
  fs::resize_file(path, local.size() + packed);
  {
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out << ZipCentral();
  }
  RunResult german = RunProgram(kGerman, {"-a", "-v", "a.bin"}, tree.root);
  EXPECT_EQ(Listing(german.out),
            " Archiv - Zip -" + Member("5,000,000,000 / 6,000,000,000    83.3%", "HUGE.ISO") +
                kMemberRule + Member("5,000,000,000 / 6,000,000,000    83.3%", "  1 Datei   ") +
                " need Vers.453");
}

// Every fixture cut short at many lengths, in one run with -a -v: each file
// gets its line and the run ends normally.
TEST(TodayArchiveBounds, CutArchivesEndCleanly) {
  TempTree tree;
  std::vector<std::string> whole;
  for (const char* name : {"t.7z", "t.tar.xz", "readme.xz", "two.xz", "nocheck.xz", "t.tar.bz2",
                           "t.tar.zst", "readme.zst", "t.tar.lz4", "readme.lz4", "t.tar.lz",
                           "readme.lz", "newc.cpio", "crc.cpio", "odc.cpio", "bin.cpio", "t.sqfs",
                           "demo.rpm"}) {
    whole.push_back(Fixture(name));
  }
  whole.push_back(Rar4Archive(kPair));
  whole.push_back(Rar5Archive(kPair));
  whole.push_back(IsoImage("CUT", kPair));
  int files = 0;
  for (const std::string& bytes : whole) {
    const std::size_t step = bytes.size() / 40 + 1;
    for (std::size_t cut = 1; cut < bytes.size(); cut += cut < 64 ? 1 : step) {
      ++files;
      char file[32];
      std::snprintf(file, sizeof file, "t%05d.cut", files);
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

// CRC-16 as ZOO computes it (polynomial A001h, reflected, start 0).
std::uint16_t Crc16(const std::string& bytes) {
  std::uint16_t crc = 0;
  for (unsigned char byte : bytes) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) != 0 ? (crc >> 1) ^ 0xA001 : crc >> 1;
  }
  return crc;
}

// A ZOO archive of one stored member (no packer of ZOO is packaged): the
// archive header, the member's directory entry with its data, the closing
// entry.
std::string ZooStored(const std::string& name, const std::string& data) {
  const std::string tag = "\xDC\xA7\xC4\xFD";
  constexpr std::uint32_t kFirst = 42;
  constexpr std::uint32_t kEntry = 56;
  const auto size = static_cast<std::uint32_t>(data.size());
  Bytes b;
  b.Text("ZOO 2.10 Archive.\x1A").PadTo(20).Text(tag).Le32(kFirst)
      .Le32(static_cast<std::uint32_t>(-static_cast<std::int32_t>(kFirst))).Raw({2, 0, 1}).PadTo(kFirst);
  // Type 2, stored; the next entry, the data; 2026-01-01 00:00; the CRC.
  b.Text(tag).Byte(2).Byte(0).Le32(kFirst + kEntry + size).Le32(kFirst + kEntry)
      .Le16((46 << 9) | (1 << 5) | 1).Le16(0).Le16(Crc16(data)).Le32(size).Le32(size)
      .Raw({2, 1, 0, 0}).Zeros(6).Text(name).PadTo(kFirst + kEntry).Text(data);
  b.Text(tag).Byte(2).Byte(0).Zeros(8).PadTo(kFirst + 2 * kEntry + size);
  return b.data;
}

// The keys of the lines of a Kavelin.cfg that are no comment.
std::vector<std::string> ConfiguredKeys(const fs::path& config) {
  std::ifstream in(config);
  std::vector<std::string> keys;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line.front() == ';') continue;
    const std::size_t hash = line.find('#');
    if (hash != std::string::npos) keys.push_back(line.substr(0, hash));
  }
  std::sort(keys.begin(), keys.end());
  return keys;
}

// -x through the shipped Kavelin.cfg: one archive of every key it has a
// line for, a plain compressed text file and a TAR archive inside for each
// kind of stream, and the bundled sample. Each unpacker leaves what the
// archive holds, which is examined; a TAR archive that a stream held is
// unpacked in its turn by the tar line. No unpacker fails (that would be on
// standard error and give exit code 2), and the temporary directories are
// gone afterwards.
TEST(TodayArchiveExtract, ShippedConfigurationUnpacksEveryKey) {
  TempTree tree;
  fs::path dl = tree.MakeDir("dl");
  fs::path tmp = tree.MakeDir("tmp");
  Launch launch;
  launch.environment = {"TMP=" + tmp.string()};
  const std::string temp = fs::canonical(tmp).string() + "/kavelin-*/$KAVELIN.";
  const std::string readme = "Text - engl.7bit Unix \"line 1: the quick brown fox jumps over\"\r\n";
  const std::string notes = "Text - 7bit Unix \"Kavelin notes,line after line.Kavelin notes\"\r\n";
  const std::string settings = "Text - Init. \"[General] Name=Kavelin sample Colour=blue\"\r\n";
  const std::string gif = "tiny    .gif Graphics - Grafic Interchange Format 89a (GIF) 2*2, 2 bit/pix\r\n";
  const std::string tiny = "tiny    .txt Text - 7bit Unix \"hi\"\r\n";
  // What the stream holds comes out under the archive's name without its
  // extension (7zz, which gets a link of that name), or under the archive's
  // own name (lz4, lzip).
  struct Case {
    const char* key;
    const char* name;
    std::string bytes;
    const char* unpacker;
    std::string unpacked;  // a line of what came out
    bool tarInside;        // the stream held a TAR archive, unpacked in its turn
  };
  const Case cases[] = {
      {"zip", "pack.zip", ReadFixture("extract/pack.zip"), "unzip", gif, false},
      {"gzip", "noname.gz", ReadFixture("archive/noname.gz"), "7zz", "noname       " + notes, false},
      {"gzip", "named.gz", ReadFixture("archive/named.gz"), "7zz", "readme  .txt " + readme, false},
      {"gzip", "pack.tar.gz", ReadFixture("extract/pack.tar.gz"), "7zz", gif, true},
      {"xz", "readme.xz", Fixture("readme.xz"), "7zz", "readme       " + readme, false},
      {"xz", "t.tar.xz", Fixture("t.tar.xz"), "7zz", tiny, true},
      {"xz", "settings.ini.xz", ReadFixture("../../samples/more/settings.ini.xz"), "7zz",
       "settings.ini " + settings, false},
      {"bzip2", "readme.bz2", Fixture("readme.bz2"), "7zz", "readme       " + readme, false},
      {"bzip2", "t.tar.bz2", Fixture("t.tar.bz2"), "7zz", tiny, true},
      {"zstd", "readme.zst", Fixture("readme.zst"), "7zz", "readme       " + readme, false},
      {"zstd", "t.tar.zst", Fixture("t.tar.zst"), "7zz", tiny, true},
      {"lz4", "readme.lz4", Fixture("readme.lz4"), "lz4", "readme  .lz4 " + readme, false},
      {"lz4", "t.tar.lz4", Fixture("t.tar.lz4"), "lz4", tiny, true},
      {"lzip", "readme.lz", Fixture("readme.lz"), "lzip", "readme  .lz  " + readme, false},
      {"lzip", "t.tar.lz", Fixture("t.tar.lz"), "lzip", tiny, true},
      {"tar", "tar-ustar.tar", ReadFixture("archive/tar-ustar.tar"), "tar",
       "readme  .txt Text - 7bit \"Kavelin reads cabinets.\"\r\n", false},
      {"arc", "members.arc", ReadFixture("archive/members.arc"), "nomarch", "readme  .txt " + readme, false},
      {"arj", "pack.arj", ReadFixture("extract/pack.arj"), "arj", gif, false},
      {"lha", "pack.lzh", ReadFixture("extract/pack.lzh"), "lhasa", gif, false},
      {"zoo", "hello.zoo", ZooStored("hello.txt", "Hello from a ZOO archive.\n"), "unar",
       "hello   .txt Text - 7bit Unix \"Hello from a ZOO archive.\"\r\n", false},
      {"mscf", "gcab-mszip.cab", ReadFixture("archive/gcab-mszip.cab"), "cabextract",
       "setup   .inf Text - engl.7bit Unix \"setup line for the cabinet fixture set\"\r\n", false},
      {"szdd", "setup.inf_", ReadFixture("archive/mscompress-setup.inf_"), "7zz",
       "setup.inf_   Text - engl.7bit Unix \"setup line for the cabinet fixture set\"\r\n", false},
      {"7z", "t.7z", Fixture("t.7z"), "bsdtar", tiny, false},
      {"rar", "four.rar", Rar4Archive(kPair), "bsdtar", "TINY    .TXT Text - 7bit Unix \"hi\"\r\n", false},
      {"rar", "five.rar", Rar5Archive(kPair), "bsdtar", "TINY    .TXT Text - 7bit Unix \"hi\"\r\n", false},
      {"cpio", "newc.cpio", Fixture("newc.cpio"), "bsdtar", tiny, false},
      {"iso", "cd.iso",
       IsoImage("KAVELIN_CD", {{"README.TXT;1", std::string(5000, 'r')}, {"TINY.TXT;1", "hi\n"}}), "bsdtar",
       "TINY    .TXT Text - 7bit Unix \"hi\"\r\n", false},
      {"rpm", "demo.rpm", Fixture("demo.rpm"), "bsdtar", tiny, false},
      {"squashfs", "t.sqfs", Fixture("t.sqfs"), "unsquashfs", tiny, false},
  };
  std::vector<std::string> covered;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    covered.push_back(c.key);
    fs::remove_all(dl);
    fs::create_directory(dl);
    tree.Write("dl/" + std::string(c.name), c.bytes);
    RunResult run = RunProgram(kEnglish, {"-x", c.name}, dl, launch);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.exitCode, 0) << run.out;
    const std::string announced = " ------- Extracting with " + std::string(c.unpacker) + " into " + temp +
                                  "1 ... ----\r\n";
    const std::size_t at = run.out.find(announced);
    EXPECT_NE(at, std::string::npos) << run.out;
    const std::string inner = " ------- Extracting with tar into " + temp + "2 ... ----\r\n";
    EXPECT_EQ(run.out.find(inner) != std::string::npos, c.tarInside) << run.out;
    EXPECT_NE(run.out.find("\r\n" + c.unpacked, at), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("Extraction failed"), std::string::npos) << run.out;
    EXPECT_TRUE(fs::is_empty(tmp));
  }
  // Every key that has a line is among them.
  std::sort(covered.begin(), covered.end());
  covered.erase(std::unique(covered.begin(), covered.end()), covered.end());
  EXPECT_EQ(ConfiguredKeys(fs::path(kEnglish).parent_path() / "Kavelin.cfg"), covered);
}

// Every case as a seed of the fuzzer, plain and with -a -v (bits 08h and
// 04h of the harness's first byte).
KAVELIN_FUZZ_SEEDS(TodayArchiveSeeds) {
  for (const auto& c : ListerCases()) {
    WriteFuzzSeed("today-archive-" + c.name, 0x00, c.bytes);
    WriteFuzzSeed("today-archive-" + c.name + "-av", kFuzzVerbose | kFuzzListMembers, c.bytes);
  }
}

}  // namespace
}  // namespace kavelin::e2e
