// DOS programs end to end: the "MZ" analyser in its order (self-extractors,
// packers, new-style headers, OEM fields, minimum load size) and the COM
// walk of the signature table's last rows.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "e2e/exe_cases.h"

namespace kavelin::e2e {
namespace {

using namespace std::string_literals;
using namespace std::string_view_literals;

std::string ArchiveFixture(const std::string& name) {
  return ReadFixture("archive/" + name);
}

// A DOS header up to the relocation table offset (28 bytes):
// 512 * pages + lastPage + 16 * minExtra - table - 4 * relocations is the
// minimum load size.
Bytes Mz(unsigned table, unsigned pages = 2, unsigned lastPage = 100, unsigned relocations = 0,
         unsigned headerParagraphs = 2, unsigned minExtra = 16) {
  Bytes bytes;
  bytes.Text("MZ").Le16(lastPage).Le16(pages).Le16(relocations).Le16(headerParagraphs)
      .Le16(minExtra).Le16(0xFFFF).Le16(0).Le16(0x100).Le16(0).Le16(0).Le16(0).Le16(table)
      .Le16(0);
  return bytes;
}

// A header with a new-style header offset at 60.
Bytes MzNew(std::uint32_t newHeader, unsigned table = 64) {
  Bytes bytes = Mz(table);
  bytes.PadTo(60).Le32(newHeader);
  return bytes;
}

// Code at the code start (header paragraphs 2: offset 32), padded so that
// the packer tests can read more than 100 bytes.
std::string WithCode(Bytes header, std::string_view code, std::size_t codeOffset = 0) {
  return header.At(32 + codeOffset, code).PadTo(400).data;
}

const std::string kPklite112 = "\x3B\x06\x02\x00\x73\x1A\x2D\x20\x00\xFA\x8E\xD0\xFB\x2D\x25\x00\x8E"s;
const std::string kPklite113 = "\x3B\x06\x02\x00\x73\x1A\x2D\x20\x00\xFA\x8E\xD0\xFB\x2D\x19\x00\x8E"s;
const std::string kPklite115 = "\x3B\x06\x02\x00\x72\x1B\xB4\x09\xBA\x18\x01\xCD\x21\xCD\x20\x4E\x6F"s;
const std::string kPklite120 =
    "\x3B\x06\x02\x00\x72\x1D\xB4\x09\xBA\x1A\x01\xCD\x21\xB4\x4C\xCD\x21\x4E\x6F"s;
const std::string kDiet120 = "\xFC\x06\x1E\x0E\x8C\xC8\x01\x06\x35\x01\xBA";
const std::string kDiet145 = "\xF8\x9C\x06\x1E\x57\x56\x52\x51\x53\x50\x0E\xFC\x8C\xC8\xBA";

// A "W3" directory at 80h of two files, an LE module at 40h and an LX
// module at 48h; the file ends behind the second entry.
Bytes W3(unsigned count) {
  Bytes bytes = MzNew(0x80);
  bytes.At(0x40, "LE").At(0x48, "LX").At(0x80, "W3").At(0x84, Bytes().Le16(count).data);
  bytes.At(0x90, Bytes().Text("WIN386  ").Le32(0x40).Le32(0).data);
  bytes.At(0xA0, Bytes().Text("VMM     ").Le32(0x48).Le32(0).data);
  return bytes;
}

std::vector<ExeCase> DosExeCases() {
  return {
      // 512 * 2 + 100 + 16 * 16 - 28 = 1352.
      {"PlainProgram", Mz(28).PadTo(1400).data, " Prog. - DOS (EXE)-Min.LadeGröße:1,352"},
      {"PlainProgramTable30", Mz(30).PadTo(1400).data, " Prog. - DOS (EXE)-Min.LadeGröße:1,350"},
      {"MinLoadSizeGrouped", Mz(28, 24, 85, 0, 2, 0).PadTo(400).data,
       " Prog. - DOS (EXE)-Min.LadeGröße:12,345"},
      // Relocations count against the size; it can go below 0.
      {"MinLoadSizeNegative", Mz(28, 0, 0, 10, 2, 0).PadTo(400).data,
       " Prog. - DOS (EXE)-Min.LadeGröße:-68"},
      {"Nasm", ExeFixture("hello.exe"), " Prog. - DOS (EXE)-Min.LadeGröße:1,571"},
      // A file shorter than the header: what is missing reads as zeros.
      {"ShortHeader", "MZ\x10\x00\x01\x00"s, " Prog. - DOS (EXE)-Min.LadeGröße:528"},
      // New-style header offsets that lead nowhere: a plain program without
      // "DOS (EXE)".
      {"NewHeaderOffsetZero", MzNew(0).PadTo(400).data, " Prog. - -Min.LadeGröße:1,316"},
      {"NewHeaderAtFileSize", MzNew(400).PadTo(400).data, " Prog. - -Min.LadeGröße:1,316"},
      {"NewHeaderNegative", MzNew(0x80000000u).PadTo(400).data, " Prog. - -Min.LadeGröße:1,316"},
      {"PharLap", MzNew(0x40).At(0x40, "PL").PadTo(400).data,
       " Prog. - verwendet/uses PharLap TNT DOS-Extender"},
      {"UnknownNewHeader", MzNew(0x40).At(0x40, "ZZ").PadTo(400).data,
       " Prog. - Unbekannter/unknown Exe-Typ: Header ZZ"},
      // The signature's second byte lies past the end: it reads as zero.
      {"NewHeaderAtLastByte", MzNew(399).PadTo(399).At(399, "N").data,
       " Prog. - Unbekannter/unknown Exe-Typ: Header N ---DOS-Fehler: Lesefehler von "
       "Diskette/Platte ",
       " Exec. - Unbekannter/unknown Exe-Typ: Header N ---DOS-Error: (Nr.100) "},
      // OEM fields: only with -v, an identifier other than 0, no " Cop" at
      // 36, and a relocation table offset of 40 or more.
      {"OemVerbose", MzNew(0).At(36, Bytes().Le16(1).Le16(0).data).PadTo(400).data,
       " Prog. - -OEM:0001.0000-Min.LadeGröße:1,316", {}, {"-v"}},
      {"OemHex", MzNew(0).At(36, Bytes().Le16(0xBEEF).Le16(0x0A0B).data).PadTo(400).data,
       " Prog. - -OEM:BEEF.0A0B-Min.LadeGröße:1,316", {}, {"-v"}},
      {"OemWithoutVerbose", MzNew(0).At(36, Bytes().Le16(1).Le16(0).data).PadTo(400).data,
       " Prog. - -Min.LadeGröße:1,316"},
      {"OemIdentifierZero", MzNew(0).At(38, Bytes().Le16(7).data).PadTo(400).data,
       " Prog. - -Min.LadeGröße:1,316", {}, {"-v"}},
      {"OemCopyrightText", MzNew(0).At(36, " Copyright").PadTo(400).data,
       " Prog. - -Min.LadeGröße:1,316", {}, {"-v"}},
      {"OemTableBelow40", Mz(39).At(36, Bytes().Le16(1).data).PadTo(400).data,
       " Prog. - DOS (EXE)-Min.LadeGröße:1,341", {}, {"-v"}},
      {"OemTable40", Mz(40).At(36, Bytes().Le16(1).data).PadTo(400).data,
       " Prog. - DOS (EXE)-OEM:0001.0000-Min.LadeGröße:1,340", {}, {"-v"}},
      // Packers (relocation table 52h): the rows are not exclusive. The new
      // header offset is 0, so the minimum load size follows.
      {"Pklite112", WithCode(Mz(82), kPklite112, 9), " Prog. - DOS (EXE)-gepackt (PKLite 1.12)-Min.LadeGröße:1,298",
       " Exec. - DOS (EXE)-compressed (PKLite 1.12)-Min.Loadsize:1,298"},
      {"Pklite113", WithCode(Mz(82), kPklite113, 9), " Prog. - DOS (EXE)-gepackt (PKLite 1.13)-Min.LadeGröße:1,298",
       " Exec. - DOS (EXE)-compressed (PKLite 1.13)-Min.Loadsize:1,298"},
      {"Pklite115", WithCode(Mz(82), kPklite115, 9), " Prog. - DOS (EXE)-gepackt (PKLite 1.15).-Min.LadeGröße:1,298",
       " Exec. - DOS (EXE)-compressed (PKLite 1.15).-Min.Loadsize:1,298"},
      // The English edition keeps this one text as it is.
      {"Pklite120", WithCode(Mz(82), kPklite120, 9), " Prog. - DOS (EXE)-gepackt (PKLite 1.20)-Min.LadeGröße:1,298"},
      {"PkliteTwoRows", WithCode(Mz(82), "\xEB\x7E\x00\x00\x00\x00\x00\x00\x00"s + kPklite112),
       " Prog. - DOS (EXE)-gepackt (PKLite 1.12)DOS (EXE)-gepackt (PKLite)-Min.LadeGröße:1,298",
       " Exec. - DOS (EXE)-compressed (PKLite 1.12)DOS (EXE)-compressed (PKLite)-Min.Loadsize:1,298"},
      // 100 code bytes are not enough for the packer tests.
      {"PkliteCodeTooShort", Mz(82).At(32 + 9, kPklite112).PadTo(132).data,
       " Prog. - -Min.LadeGröße:1,298"},
      {"PkliteCode101", Mz(82).At(32 + 9, kPklite112).PadTo(133).data,
       " Prog. - DOS (EXE)-gepackt (PKLite 1.12)-Min.LadeGröße:1,298",
       " Exec. - DOS (EXE)-compressed (PKLite 1.12)-Min.Loadsize:1,298"},
      {"PkliteWithPeHeader", WithCode(MzNew(0x1000, 82), "\xEB\x7E\x00\x00"s),
       " Prog. - DOS (EXE)-gepackt (PKLite)-Min.LadeGröße:1,298",
       " Exec. - DOS (EXE)-compressed (PKLite)-Min.Loadsize:1,298"},
      {"Diet120", WithCode(Mz(28), kDiet120), " Prog. - DOS (EXE)-gepackt (<= Diet 1.20)-Min.LadeGröße:1,352",
       " Exec. - DOS (EXE)-compressed (<= Diet 1.20)-Min.Loadsize:1,352"},
      {"Diet145", WithCode(Mz(28), kDiet145, 11), " Prog. - DOS (EXE)-gepackt (Diet 1.45f)-Min.LadeGröße:1,352",
       " Exec. - DOS (EXE)-compressed (Diet 1.45f)-Min.Loadsize:1,352"},
      // The code start is limited to 255: 16 header paragraphs start at 255.
      {"DietCodeStartLimit", Mz(28, 2, 100, 0, 16).At(255, kDiet120).PadTo(600).data,
       " Prog. - DOS (EXE)-gepackt (<= Diet 1.20)-Min.LadeGröße:1,352",
       " Exec. - DOS (EXE)-compressed (<= Diet 1.20)-Min.Loadsize:1,352"},
      {"Lz91", Mz(28).At(28, "LZ91").PadTo(64).data, " Prog. - DOS (EXE)-gepackt (LZ91)-Min.LadeGröße:1,352",
       " Exec. - DOS (EXE)-compressed (LZ91)-Min.Loadsize:1,352"},
      {"DietAndLz91", WithCode(Mz(28).At(28, "LZ91"), kDiet120),
       " Prog. - DOS (EXE)-gepackt (<= Diet 1.20)-gepackt (LZ91)-Min.LadeGröße:1,352",
       " Exec. - DOS (EXE)-compressed (<= Diet 1.20)-compressed (LZ91)-Min.Loadsize:1,352"},
      // Self-extractors: the archive behind the program goes to its lister
      // with its offset; a self-extracting ZIP is an archive by its category
      // too, so the line ends with the category word.
      {"ZipSfx", Mz(30).At(50, "PKWARE Inc").PadTo(0x600).Text(ArchiveFixture("plain.zip")).data,
       " Archiv - Zip - SFX -  3 Dateien   4.5%  Größe: 285 / 6,374 Archiv -",
       " Archive - Zip - SFX -  3 Files     4.5%  Sizes: 285 / 6,374 Archive -"},
      {"ArjSfx", Mz(28).At(28, "RJSX").PadTo(0x600).Text(ArchiveFixture("arj_plain.arj")).data,
       " Archiv - ARJ - SFX -  3 Dateien  48.4%  Größe: 761 / 1,573UNIX",
       " Archive - ARJ - SFX -  3 Files    48.4%  Sizes: 761 / 1,573UNIX"},
      {"LhaSfx",
       Mz(28).At(36, "LHA's SFX 2.13S").PadTo(0x600).Text(ArchiveFixture("lha_level0.lzh")).data,
       " Archiv - LHA,SFX(5) -   3 Dateien  48.9%  Größe: 769 / 1,573",
       " Archive - LHA,SFX(5) -   3 Files    48.9%  Sizes: 769 / 1,573"},
      // Self-extractors whose archive is damaged or missing.
      {"ZipSfxWithoutArchive", Mz(30).At(50, "PKWARE Inc").PadTo(2000).data,
       " Archiv - PKZip-Selfextract-defekt/corrupted?"},
      // The archive lies beyond the 16,384 bytes searched.
      {"ZipSfxArchiveTooFar", Mz(30).At(50, "PKWARE Inc").At(16384, "PK\x03\x04"s).PadTo(17000).data,
       " Archiv - PKZip-Selfextract-defekt/corrupted?"},
      {"ArjSfxHeaderTooLarge",
       Mz(28).At(28, "RJSX").At(0x300, Bytes().Raw({0x60, 0xEA}).Le16(2601).data).PadTo(0x400).data,
       " Prog. - ARJ-SFX,defekt/corrupted? DOS (EXE)-Min.LadeGröße:1,352"},
      {"ArjSfxWithoutArchive", Mz(28).At(28, "RJSX").PadTo(0x400).data,
       " Prog. - DOS (EXE)-Min.LadeGröße:1,352"},
      {"LhaSfxWithoutArchive", Mz(28).At(36, "LHA's SFX 2.13S").PadTo(0x400).data,
       " Archiv - LhArc-SFX-defekt/corrupted?-LHA's SFX 2.13S"},
      // With relocations the LHA mark does not count.
      {"LhaMarkWithRelocations", Mz(28, 2, 100, 1).At(36, "LHA's SFX 2.13S").PadTo(0x400).data,
       " Prog. - DOS (EXE)-Min.LadeGröße:1,348"},
      // Multiple-executable directories.
      {"W3", W3(2).data, " Prog. - Multiple EXE-File-Enthält 2 weitere Dateien (-a für Inhalt)",
       " Exec. - Multiple EXE-File-Contains 2 other files (use-a to see)"},
      {"W3Listed", W3(2).data,
       "WIN386       (LE) - File ist enthalten in a.bin\r\n"
       "VMM          (LX) - File ist enthalten in a.bin\r\n"
       " Prog. - Multiple EXE-File-Enthält 2 weitere Dateien (-a für Inhalt)",
       "WIN386       (LE) - File ist enthalten in a.bin\r\n"
       "VMM          (LX) - File ist enthalten in a.bin\r\n"
       " Exec. - Multiple EXE-File-Contains 2 other files (use-a to see)",
       {"-a"}},
      // The -a filter does not apply to the directory.
      {"W3ListedUnfiltered", W3(2).data,
       "WIN386       (LE) - File ist enthalten in a.bin\r\n"
       "VMM          (LX) - File ist enthalten in a.bin\r\n"
       " Prog. - Multiple EXE-File-Enthält 2 weitere Dateien (-a für Inhalt)",
       "WIN386       (LE) - File ist enthalten in a.bin\r\n"
       "VMM          (LX) - File ist enthalten in a.bin\r\n"
       " Exec. - Multiple EXE-File-Contains 2 other files (use-a to see)",
       {"-aNOTHING"}},
      // A count far beyond the entries that the file holds: the list ends
      // with the file, and the read error shows on the line.
      {"W3CountBeyondTheFile", W3(65535).data,
       "WIN386       (LE) - File ist enthalten in a.bin\r\n"
       "VMM          (LX) - File ist enthalten in a.bin\r\n"
       " Prog. - Multiple EXE-File-Enthält 65535 weitere Dateien (-a für Inhalt) ---DOS-Fehler: "
       "Lesefehler von Diskette/Platte ",
       "WIN386       (LE) - File ist enthalten in a.bin\r\n"
       "VMM          (LX) - File ist enthalten in a.bin\r\n"
       " Exec. - Multiple EXE-File-Contains 65535 other files (use-a to see) ---DOS-Error: "
       "(Nr.100) ",
       {"-a"}},
  };
}

class DosExe : public ::testing::TestWithParam<ExeCase> {};

TEST_P(DosExe, GivesItsOutputInBothEditions) { ExpectExeCase(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Cases, DosExe, ::testing::ValuesIn(DosExeCases()),
                         [](const ::testing::TestParamInfo<ExeCase>& info) {
                           return info.param.name;
                         });

const std::string kComNotice = "Copyright (C) 1994 Kavelin Tools. All rights reserved.";

std::vector<ExeCase> DosComCases() {
  return {
      {"NasmInt21", ExeFixture("hello.com"), " Prog. - DOS (COM)(3)"},
      // A jump over the text, which the header notice shows; INT 20h marks
      // the older kind.
      {"NasmInt20AfterJump", ExeFixture("oldstyle.com"),
       " Prog. - DOS (COM)(7)(ältere/older Ver.) \"Kavelin old-style COM test\""},
      // Six instructions without INT 21h or a jump are enough.
      {"SixInstructions", Bytes().Raw({0xFA, 0xFC, 0x0E, 0x07, 0x1E, 0x50, 0x99}).PadTo(64).data,
       " Prog. - i80x86 (7)"},
      // The byte that ends the walk counts among the instructions examined.
      {"SixExamined", Bytes().Raw({0xFA, 0xFC, 0x0E, 0x07, 0x1E, 0x99}).PadTo(64).data,
       " Prog. - i80x86 (6)"},
      {"FiveExamined", Bytes().Raw({0xFA, 0xFC, 0x0E, 0x07, 0x99}).PadTo(64).data,
       " -- Unbek.Dateiart: \"FA FC 0E 07 99 00 00 00 00  Länge:64\"", {}, {}, 1},
      // INT 20h before the sixth instruction, without a jump: no program.
      {"EarlyInt20", Bytes().Raw({0xB4, 0x09, 0xCD, 0x20}).PadTo(64).data,
       " -- Unbek.Dateiart: \"B4 09 CD 20 00 00 00 00 00  Länge:64\"", {}, {}, 1},
      // ... but a notice takes it, with no category of its own.
      {"EarlyInt20WithNotice",
       Bytes().Raw({0xB4, 0x09, 0xCD, 0x20}).PadTo(200).Text("KAVTOOL.COM").Byte(0).Text(kComNotice)
           .Byte(0).PadTo(400).data,
       " Binär - \"KAVTOOL.COM (c)1994 Kavelin Tools.\""},
      {"ProgramWithNotice",
       Bytes().Raw({0xB4, 0x09, 0xCD, 0x21}).PadTo(200).Text("KAVTOOL.COM").Byte(0).Text(kComNotice)
           .Byte(0).PadTo(400).data,
       " Prog. - DOS (COM)(2) \"KAVTOOL.COM (c)1994 Kavelin Tools.\""},
      // Five equal bytes are filler, also behind a jump.
      {"Filler", Bytes().Fill(5, 0x90).Raw({0xCD, 0x21}).PadTo(64).data,
       " -- Unbek.Dateiart: \"90 90 90 90 90 CD 21 00 00  Länge:64\"", {}, {}, 1},
      {"FillerBehindJump", Bytes().Raw({0xEB, 0x02, 0xCD, 0x21}).Fill(5, 0x41).PadTo(64).data,
       " -- Unbek.Dateiart: \"EB 02 CD 21 41 41 41 41 41  Länge:64\"", {}, {}, 1},
      // A jump is enough, even when the walk ends at once behind it.
      {"JumpThenEnd", Bytes().Raw({0xEB, 0x00, 0x99, 0x99, 0x99, 0x98}).data, " Prog. - i80x86 (2)"},
      {"NearJumpBeyondTheFile", Bytes().Raw({0xE9, 0xFD, 0xFF}).PadTo(64).data,
       " Prog. - i80x86 (2)"},
      // A jump to itself ends after 36 instructions.
      {"JumpToItself", Bytes().Raw({0xB8, 0x00, 0x00, 0xEB, 0x01}).PadTo(64).data,
       " Prog. - i80x86 (36)"},
      // A call to a target beyond the file goes on behind the call.
      {"CallBeyondTheFile",
       Bytes().Raw({0xE8, 0xF0, 0xFF, 0xBA, 0x00, 0x01, 0xB4, 0x09, 0xCD, 0x21}).PadTo(64).data,
       " Prog. - DOS (COM)(4)"},
      {"CallFollowed",
       Bytes().Raw({0xE8, 0x03, 0x00, 0x99, 0x99, 0x99, 0xB4, 0x4C, 0xCD, 0x21}).PadTo(64).data,
       " Prog. - DOS (COM)(3)"},
      {"SegmentPrefixes",
       Bytes().Raw({0x2E, 0x89, 0x16, 0x00, 0x01, 0x2E, 0xA1, 0x00, 0x0B, 0xC0, 0x8B, 0xFB, 0xCD,
                    0x21}).PadTo(64).data,
       " Prog. - DOS (COM)(5)"},
      {"OrOtherThanAx", Bytes().Raw({0x0B, 0xC1, 0xCD, 0x21}).PadTo(64).data,
       " -- Unbek.Dateiart: \"0B C1 CD 21 00 00 00 00 00  Länge:64\"", {}, {}, 1},
      // Too short for the walk: five bytes are not looked at.
      {"FiveBytes", Bytes().Raw({0xB4, 0x4C, 0xCD, 0x21, 0x00}).data,
       " -- Unbek.Dateiart: \"B4 4C CD 21 00  Länge:5\"", {}, {}, 1},
      {"SixBytes", Bytes().Raw({0xB4, 0x4C, 0xCD, 0x21, 0x00, 0x00}).data, " Prog. - DOS (COM)(2)"},
  };
}

class DosCom : public ::testing::TestWithParam<ExeCase> {};

TEST_P(DosCom, GivesItsOutputInBothEditions) { ExpectExeCase(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Cases, DosCom, ::testing::ValuesIn(DosComCases()),
                         [](const ::testing::TestParamInfo<ExeCase>& info) {
                           return info.param.name;
                         });

// A DOS program never reaches a later row, also when it holds an archive or
// a notice: the DOS analyser decides, and the notice search runs with -r only.
TEST(DosExeRun, NoticeOnlyWithSearch) {
  const std::string bytes =
      Mz(28).PadTo(200).Text("KAVTOOL.EXE").Byte(0).Text(kComNotice).Byte(0).PadTo(600).data;
  ExpectExeCase({"Plain", bytes, " Prog. - DOS (EXE)-Min.LadeGröße:1,352"});
  ExpectExeCase({"Searched", bytes,
                 " Prog. - DOS (EXE)-Min.LadeGröße:1,352 \"KAVTOOL.EXE (c)1994 Kavelin Tools.\"", {},
                 {"-r"}});
}

}  // namespace
}  // namespace kavelin::e2e
