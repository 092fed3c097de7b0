// ELF files and OMF object modules end to end: files made with the GNU
// toolchain and nasm, and built headers and records.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "e2e/exe_cases.h"

namespace kavelin::e2e {
namespace {

using namespace std::string_literals;

std::string Elf(unsigned type, unsigned machine) {
  return Bytes().Text("\x7F" "ELF").Raw({2, 1, 1, 0}).Zeros(8).Le16(type).Le16(machine).PadTo(64).data;
}

// A 64-bit little-endian value.
std::string Le64(std::uint64_t value) {
  return Bytes().Le32(static_cast<std::uint32_t>(value)).Le32(static_cast<std::uint32_t>(value >> 32)).data;
}

// A program header of a 64-bit file: type, position and size in the file.
std::string Phdr64(std::uint32_t type, std::uint64_t offset, std::uint64_t size) {
  return Bytes().Le32(type).Le32(4).Text(Le64(offset)).Text(Le64(offset)).Text(Le64(offset))
      .Text(Le64(size)).Text(Le64(size)).Text(Le64(8)).data;
}

// A 64-bit little-endian x86-64 file of type 3 with these program headers;
// the table's place, entry size and count may be given otherwise.
std::string Elf64Shared(const std::vector<std::string>& headers, std::uint64_t table = 64,
                        unsigned entrySize = 56, unsigned count = 0) {
  Bytes b;
  b.Text("\x7F" "ELF").Raw({2, 1, 1, 0}).Zeros(8).Le16(3).Le16(62).Le32(1).Text(Le64(0))
      .Text(Le64(table)).Text(Le64(0)).Le32(0).Le16(64).Le16(entrySize).Le16(count == 0 ? static_cast<unsigned>(headers.size()) : count).Le16(0)
      .Le16(0).Le16(0);
  for (const std::string& header : headers) b.Text(header);
  return b.PadTo(0x200).data;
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
      // A big-endian file has both fields read in its own byte order.
      {"BigEndian", Bytes().Text("\x7F" "ELF").Raw({1, 2, 1, 0}).Zeros(8).Be16(2).Be16(2).PadTo(52).data,
       " Prog. ELF (Unix) typ:executable CPU:SPARC"},
      {"BigEndianCore", Bytes().Text("\x7F" "ELF").Raw({2, 2, 1, 0}).Zeros(8).Be16(4).Be16(4).PadTo(64).data,
       " Prog. ELF (Unix) typ:core file CPU:M68000"},
      {"OnlyTheMagic", "\x7F" "ELF", " Prog. ELF (Unix) typ:unknown CPU:unknown machine"},

      // File type 3: a position-independent program is a program, a shared
      // library stays one (GNU ld).
      {"PositionIndependent", ExeFixture("pie64"), " Prog. ELF (Unix) typ:executable CPU:x86-64"},
      {"StaticPositionIndependent", ExeFixture("static-pie64"),
       " Prog. ELF (Unix) typ:executable CPU:x86-64"},
      // Without DT_FLAGS_1 an interpreter makes the program, unless the
      // object names itself as a library; with DT_FLAGS_1 its PIE flag decides.
      {"InterpreterWithoutFlags", ExeFixture("runnable64"),
       " Prog. ELF (Unix) typ:executable CPU:x86-64"},
      {"InterpreterAndLibraryName", ExeFixture("runnable-library64.so"),
       " Prog. ELF (Unix) typ:dynamic lib CPU:x86-64"},
      {"InterpreterAndFlagsWithoutPie", ExeFixture("runnable-now64.so"),
       " Prog. ELF (Unix) typ:dynamic lib CPU:x86-64"},
      // Program headers built here: an interpreter alone; a table beyond
      // the end, too many headers, headers too small, a dynamic segment past
      // the end or without its end tag. Nothing is read outside the file.
      {"BuiltInterpreter", Elf64Shared({Phdr64(3, 0x200, 16)}), " Prog. ELF (Unix) typ:executable CPU:x86-64"},
      {"BuiltTableBeyondTheEnd", Elf64Shared({Phdr64(3, 0x200, 16)}, 0x10000),
       " Prog. ELF (Unix) typ:dynamic lib CPU:x86-64"},
      {"BuiltHeadersTooSmall", Elf64Shared({Phdr64(3, 0x200, 16)}, 64, 32),
       " Prog. ELF (Unix) typ:dynamic lib CPU:x86-64"},
      {"BuiltManyHeaders", Elf64Shared({Phdr64(1, 0, 0)}, 64, 56, 0xFFFF),
       " Prog. ELF (Unix) typ:dynamic lib CPU:x86-64"},
      {"BuiltDynamicPastTheEnd", Elf64Shared({Phdr64(3, 0x200, 16), Phdr64(2, 0x7FFFFFFFFFFFFFF0, 0xFFFFFFFFFFFFFFFF)}),
       " Prog. ELF (Unix) typ:executable CPU:x86-64"},
      {"BuiltDynamicWithoutEnd",
       Bytes{Elf64Shared({Phdr64(3, 0x200, 16), Phdr64(2, 0x200, 0x100000)})}.PadTo(0x200)
           .Fill(0x20000, 0x11).data,
       " Prog. ELF (Unix) typ:executable CPU:x86-64"},
      {"BuiltDynamicFlagsPie",
       Bytes{Elf64Shared({Phdr64(2, 0x200, 48)})}.PadTo(0x200).Text(Le64(0x6FFFFFFB))
           .Text(Le64(0x08000001)).Text(Le64(0)).Text(Le64(0)).data,
       " Prog. ELF (Unix) typ:executable CPU:x86-64"},
      // Only the first 64 bytes: the program headers are not there.
      {"CutAfterTheHeader", ExeFixture("pie64").substr(0, 64), " Prog. ELF (Unix) typ:dynamic lib CPU:x86-64"},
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
