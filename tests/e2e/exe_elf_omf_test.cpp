// ELF files and OMF object modules end to end: files made with the GNU
// toolchain and nasm, and built headers and records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/exe_cases.h"

namespace kavelin::e2e {
namespace {

using namespace std::string_literals;

std::string Elf(unsigned type, unsigned machine) {
  return Bytes().Text("\x7F" "ELF").Raw({2, 1, 1, 0}).Zeros(8).Le16(type).Le16(machine).PadTo(64).data;
}

// One OMF record with its length and checksum.
std::string OmfRecord(unsigned type, const std::string& contents) {
  Bytes record;
  record.Byte(type).Le16(static_cast<unsigned>(contents.size() + 1)).Text(contents);
  unsigned sum = 0;
  for (unsigned char c : record.data) sum += c;
  return record.Byte((256 - sum % 256) % 256).data;
}

std::string ModuleHeader(const std::string& name) {
  return OmfRecord(0x80, static_cast<char>(name.size()) + name);
}

const std::string kNotice = "Copyright (C) 1993 Kavelin Objects. All rights reserved.";

std::vector<ExeCase> ElfOmfCases() {
  return {
      {"Executable64", ExeFixture("start64"), " Prog. ELF (Unix) typ:executable CPU:x86-64"},
      {"Relocatable64", ExeFixture("start64.o"), " Prog. ELF (Unix) typ:relocatable CPU:x86-64"},
      {"SharedObject64", ExeFixture("library64.so"), " Prog. ELF (Unix) typ:dynamic lib CPU:x86-64"},
      {"Executable32", ExeFixture("start32"), " Prog. ELF (Unix) typ:executable CPU:i386"},
      {"Core", Elf(4, 2), " Prog. ELF (Unix) typ:core file CPU:SPARC"},
      {"Unknowns", Elf(0, 0), " Prog. ELF (Unix) typ:unknown CPU:unknown machine"},
      {"OtherValues", Elf(5, 6), " Prog. ELF (Unix) typ: CPU:"},
      {"Motorola", Elf(1, 4), " Prog. ELF (Unix) typ:relocatable CPU:M68000"},
      // Both fields are read little-endian, also in a big-endian file.
      {"BigEndian", Bytes().Text("\x7F" "ELF").Raw({1, 2, 1, 0}).Zeros(8).Be16(2).Be16(2).PadTo(52).data,
       " Prog. ELF (Unix) typ: CPU:"},
      {"OnlyTheMagic", "\x7F" "ELF", " Prog. ELF (Unix) typ:unknown CPU:unknown machine"},
      // With -r the notice follows; the line gets the category of a quoted
      // text without one.
      {"NoticeSearched",
       Bytes{Elf(2, 3)}.PadTo(100).Text("kavtool").Byte(0).Text(kNotice).Byte(0).data,
       " Prog. ELF (Unix) typ:executable CPU:i386 Binär - \"kavtool (c)1993 Kavelin Objects.\"", {},
       {"-r"}},
      {"NoticeNotSearched",
       Bytes{Elf(2, 3)}.PadTo(100).Text("kavtool").Byte(0).Text(kNotice).Byte(0).data,
       " Prog. ELF (Unix) typ:executable CPU:i386"},
      {"ObjectModule", ExeFixture("module.obj"), " Progr. - Object-File (OBJ) \"module.asm\""},
      // A record that ends the file within the first 51 bytes: the walk
      // reads past the end, and the error shows.
      {"HeaderOnly", ModuleHeader("KAVMOD"),
       " Progr. - Object-File (OBJ) \"KAVMOD\" ---DOS-Fehler: Lesefehler von Diskette/Platte ",
       " Devel. - Object-File (OBJ) \"KAVMOD\" ---DOS-Error: (Nr.100) "},
      // A wrong checksum or a length above 1000 declines; later rows go on.
      {"WrongChecksum", Bytes{ModuleHeader("KAVMOD")}.At(9, "\x01").PadTo(64).data,
       " -- Unbek.Dateiart: \"80 08 00 06 4B 41 56 4D 4F  Länge:64\"", {}, {}, 1},
      {"LengthAbove1000", Bytes().Byte(0x80).Le16(1001).Byte(6).Text("KAVMOD").PadTo(1100).data,
       " -- Unbek.Dateiart: \"80 E9 03 06 4B 41 56 4D 4F  Länge:1100\"", {}, {}, 1},
      // A module header longer than the file fails its sum; the read past
      // the end does not reach the later rows, so the notice search of the
      // COM row still takes the file.
      {"HeaderLongerThanTheFile",
       Bytes().Byte(0x80).Le16(900).Byte(6).Text("KAVMOD").PadTo(200).Text("KAVMOD.OBJ").Byte(0)
           .Text(kNotice).Byte(0).PadTo(300).data,
       " Binär - \"KAVMOD.OBJ (c)1993 Kavelin Objects.\""},
  };
}

class ElfOmf : public ::testing::TestWithParam<ExeCase> {};

TEST_P(ElfOmf, GivesItsOutputInBothEditions) { ExpectExeCase(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Cases, ElfOmf, ::testing::ValuesIn(ElfOmfCases()),
                         [](const ::testing::TestParamInfo<ExeCase>& info) {
                           return info.param.name;
                         });

// Comments are shown with -v, byte for byte, from records that start within
// the first 51 bytes: the contents from the class bytes to the checksum.
void ExpectRawOutput(const std::string& bytes, const std::string& fields) {
  TempTree tree;
  tree.Write("a.bin", bytes);
  RunResult german = RunProgram(kGerman, {"-v", "a.bin"}, tree.root);
  EXPECT_EQ(FileOutput(german.out), " Progr." + fields);
  RunResult english = RunProgram(kEnglish, {"-v", "a.bin"}, tree.root);
  EXPECT_EQ(FileOutput(english.out), " Devel." + fields);
}

TEST(OmfComments, ShownWithVerbose) {
  const std::string first = OmfRecord(0x88, "\x80\x00Kavelin C 1.0"s);
  const std::string second = OmfRecord(0x88, "\x80\x00more"s);
  const std::string bytes = ModuleHeader("KAVMOD") + first + second + OmfRecord(0x96, "\x00"s) +
                            OmfRecord(0x88, "late") + OmfRecord(0x8A, "\x00"s);
  ASSERT_EQ(bytes.find("late"), 48u);  // its record starts at 45, within the first 51 bytes
  ASSERT_EQ(bytes.size(), 58u);
  ExpectRawOutput(bytes, " - Object-File (OBJ) \"KAVMOD\" \"" + first.substr(3) + "\" \"" +
                             second.substr(3) + "\" \"late" + bytes.substr(52, 1) + "\"");
}

TEST(OmfComments, NotFromARecordAt51) {
  const std::string header = ModuleHeader(std::string(38, 'K'));
  ASSERT_EQ(header.size(), 43u);
  const std::string bytes =
      header + OmfRecord(0x96, "\x00\x00\x00\x00"s) + OmfRecord(0x88, "unseen") + std::string(20, '\0');
  ASSERT_EQ(bytes.find("unseen"), 54u);  // its record starts at 51
  ExpectRawOutput(bytes, " - Object-File (OBJ) \"" + std::string(38, 'K') + "\"");
}

TEST(OmfComments, AssemblerComment) {
  const std::string bytes = ExeFixture("module.obj");
  ExpectRawOutput(bytes, " - Object-File (OBJ) \"module.asm\" \"" + bytes.substr(18, 33) + "\"");
}

}  // namespace
}  // namespace kavelin::e2e
