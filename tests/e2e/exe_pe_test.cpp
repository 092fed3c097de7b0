// PE executables end to end: programs and libraries made with mingw-w64
// (32 and 64-bit), and built headers for the description entry, ".rdata"
// texts, the version strings, the tables of systems and processors, and
// damaged section tables.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "e2e/exe_cases.h"

namespace kavelin::e2e {
namespace {

using namespace std::string_literals;

constexpr unsigned kPe = 0x80;

struct Section {
  std::string name;
  unsigned rawData;
};

struct PeLayout {
  unsigned machine = 0x14C;
  unsigned subsystem = 2;
  bool image64 = false;
  unsigned optionalSize = 0;  // 0: 224 for 32-bit images, 240 for 64-bit ones
  unsigned description = 0;   // address of the description entry (0: none)
  unsigned descriptionSize = 0;
  unsigned baseRelocations = 0;  // address of the base relocation entry
  std::vector<Section> sections = {};
};

// A DOS stub, the PE header at 80h, sections behind it; the file is 800h
// bytes long and the caller puts data from 200h on.
Bytes PeFile(const PeLayout& pe) {
  const unsigned optionalSize = pe.optionalSize != 0 ? pe.optionalSize : pe.image64 ? 240 : 224;
  const unsigned directories = pe.image64 ? 136 : 120;
  Bytes file;
  file.Text("MZ").Le16(0x80).Le16(1).Zeros(18).Le16(0x40).PadTo(60).Le32(kPe);
  Bytes header;
  header.Text("PE").Zeros(2).Le16(pe.machine).Le16(static_cast<unsigned>(pe.sections.size()))
      .PadTo(20).Le16(optionalSize).Le16(0x2E).Le16(pe.image64 ? 0x20B : 0x10B).PadTo(64)
      .Le16(4).Le16(0).Le16(1).Le16(2).Le16(4).Le16(10).PadTo(92).Le16(pe.subsystem)
      .PadTo(directories + 5 * 8).Le32(pe.baseRelocations).Le32(pe.baseRelocations ? 12 : 0)
      .PadTo(directories + 7 * 8).Le32(pe.description).Le32(pe.descriptionSize);
  unsigned at = 24 + (pe.image64 ? optionalSize : 224);
  header.PadTo(at);
  for (const Section& section : pe.sections) {
    header.Text(section.name).PadTo(at + 20).Le32(section.rawData).PadTo(at + 40);
    at += 40;
  }
  file.At(kPe, header.data);
  return file.PadTo(0x800);
}

std::string Pe(const PeLayout& layout) { return PeFile(layout).data; }

std::string Wide(const std::string& text) {
  Bytes out;
  for (char c : text) out.Byte(static_cast<unsigned char>(c)).Byte(0);
  return out.Zeros(2).data;
}

// A version block with 16-bit keys and texts: the root, a description and
// the file version.
std::string WideBlock(const std::string& description, const std::string& version) {
  return Bytes().Le16(0x200).Le16(52).Le16(0).Text(Wide("VS_VERSION_INFO")).Zeros(2).Zeros(52)
      .PadTo(0x60).Le16(0x50).Le16(0x10).Le16(1).Text(Wide("FileDescription")).Zeros(2)
      .Text(Wide(description)).PadTo(0xB0).Le16(0x30).Le16(6).Le16(1).Text(Wide("FileVersion"))
      .Zeros(2).Text(Wide(version)).data;
}

// The same with 8-bit keys and texts.
std::string NarrowBlock(const std::string& description, const std::string& version) {
  return Bytes().Le16(0x100).Le16(52).Text("VS_VERSION_INFO").Byte(0).Zeros(52).PadTo(0x60)
      .Le16(0x30).Le16(0x10).Text("FileDescription").Byte(0).Text(description).Byte(0).PadTo(0xA0)
      .Le16(0x20).Le16(6).Text("FileVersion").Byte(0).Text(version).Byte(0).data;
}

std::string WideVersion() { return WideBlock("Kavelin Wide", "1.2.3"); }

// A PE file of 100,000 bytes with version blocks at the given offsets.
std::string LargePe(std::initializer_list<std::pair<unsigned, std::string>> blocks) {
  Bytes file = PeFile({});
  file.PadTo(100000);
  for (const auto& [offset, block] : blocks) file.At(offset, block);
  return file.data;
}

std::vector<ExeCase> PeCases() {
  return {
      {"Console32", ExeFixture("console32.exe"),
       " Prog. - Win32 Text i386 \"Kavelin console test program\""},
      {"Console32Verbose", ExeFixture("console32.exe"),
       " Prog. - Win32 Text i386 \"Kavelin console test program\" - Req.Vers: OS:4.0 Usr:1.0 "
       "Sub:4.0",
       {}, {"-v"}},
      // 64-bit images: the section table lies behind the longer optional
      // header, so the ".rdata" text is found.
      {"Console64", ExeFixture("console64.exe"),
       " Prog. - Win32 Text x86-64 \"Kavelin console test program\""},
      {"Console64Verbose", ExeFixture("console64.exe"),
       " Prog. - Win32 Text x86-64 \"Kavelin console test program\" - Req.Vers: "
       "OS:4.0 Usr:0.0 Sub:5.2",
       {}, {"-v"}},
      {"Gui32", ExeFixture("gui32.exe"), " Prog. - Win32 i386 \"Kavelin\""},
      {"Gui64", ExeFixture("gui64.exe"), " Prog. - Win32 x86-64 \"Kavelin\""},
      {"Library32", ExeFixture("library32.dll"), " Prog. - Win32 Text i386 \"GCC: (GNU)12-win32\""},
      {"Library64", ExeFixture("library64.dll"),
       " Prog. - Win32 Text x86-64 \"GCC: (GNU)12-win32\""},
      {"Versioned32", ExeFixture("versioned32.exe"),
       " Prog. - Win32 Text i386 \"Kavelin Ver.Test\" Vers.2.7.1.42"},
      {"Versioned64", ExeFixture("versioned64.exe"),
       " Prog. - Win32 Text x86-64 \"Kavelin Ver.Test\" Vers.2.7.1.42"},
      {"VersionedUnderB", ExeFixture("versioned64.exe"), " Prog. - Win32 Text x86-64",
       {}, {"-b"}},
      // The description entry: a long at its address gives the text's offset.
      {"DescriptionEntry",
       PeFile({.description = 0x200, .descriptionSize = 24})
           .At(0x200, Bytes().Le32(0x220).data).At(0x220, "Kavelin Description Text").data,
       " Prog. - Win32 i386 \"Kavelin Description Text\""},
      {"DescriptionEntryAtMost255",
       PeFile({.description = 0x200, .descriptionSize = 100000})
           .At(0x200, Bytes().Le32(0x220).data).At(0x220, std::string(300, 'k')).data,
       " Prog. - Win32 i386 \"kk\""},
      // The description entry of a 64-bit image stands 16 bytes further on;
      // where the 32-bit one would be, a 64-bit image has its base
      // relocations, which are no text.
      {"Image64BaseRelocationsAreNoDescription",
       PeFile({.image64 = true, .baseRelocations = 0x200, .sections = {{".rdata", 0x300}}})
           .At(0x200, Bytes().Le32(0x240).data).At(0x240, "Garbage from relocations")
           .At(0x300, "Kavelin 64-bit data\0"s).data,
       " Prog. - Win32 i386 \"Kavelin 64-bit data\""},
      {"Image64Description",
       PeFile({.image64 = true, .description = 0x200, .descriptionSize = 12})
           .At(0x200, Bytes().Le32(0x220).data).At(0x220, "Kavelin Desc").data,
       " Prog. - Win32 i386 \"Kavelin Desc\""},
      // The optional header's stated size places a 64-bit image's sections;
      // a 32-bit image's sections stay at 248.
      {"Image64OtherOptionalSize",
       PeFile({.image64 = true, .optionalSize = 0x108, .sections = {{".rdata", 0x300}}})
           .At(0x300, "Kavelin moved table\0"s).data,
       " Prog. - Win32 i386 \"Kavelin moved table\""},
      {"Image32OptionalSizeIgnored",
       PeFile({.optionalSize = 0x108, .sections = {{".rdata", 0x300}}})
           .At(0x300, "Kavelin fixed table\0"s).data,
       " Prog. - Win32 i386 \"Kavelin fixed table\""},
      // Damaged tables; the version search that follows takes the read errors.
      {"Image64OptionalSizeBeyondTheFile",
       PeFile({.image64 = true, .optionalSize = 0xFFFF, .sections = {{".rdata", 0x300}}}).data,
       " Prog. - Win32 i386"},
      // Every ".rdata" section whose start is text counts; others do not.
      {"TwoRdataTexts",
       PeFile({.sections = {{".text", 0x300}, {".rdata", 0x300}, {".rdata$z", 0x320}}})
           .At(0x300, "First text\0"s).At(0x320, "Second\0"s).data,
       " Prog. - Win32 i386 \"First textSecond\""},
      {"RdataNotText",
       PeFile({.sections = {{".rdata", 0x300}}}).At(0x300, "Kavelin\x01 text\0"s).data,
       " Prog. - Win32 i386"},
      {"RdataShortText", PeFile({.sections = {{".rdata", 0x300}}}).At(0x300, "Kav\0"s).data,
       " Prog. - Win32 i386 \"Kav\""},
      // Without a description the version strings are looked for, 16-bit
      // keys first.
      {"WideVersionStrings", PeFile({}).At(0x600, WideVersion()).data,
       " Prog. - Win32 i386 \"Kavelin Wide\" Vers.1.2.3"},
      {"NarrowVersionStrings",
       PeFile({}).At(0x600, Bytes().Le16(0x80).Le16(52).Text("VS_VERSION_INFO").Byte(0).Zeros(52)
                                .Le16(0x24).Le16(0xC).Text("ProductName").Byte(0)
                                .Text("Kavelin Product").Byte(0).data).data,
       " Prog. - Win32 i386 \"Kavelin Product\""},
      // The windows: the last 50,000 bytes before the first 20,000, 16-bit
      // keys before 8-bit ones, the whole file last.
      {"TailBeforeHead",
       LargePe({{0x1000, WideBlock("Head", "1")}, {90000, WideBlock("Tail", "2")}}),
       " Prog. - Win32 i386 \"Tail\" Vers.2"},
      {"WideHeadBeforeNarrowTail",
       LargePe({{0x1000, WideBlock("Wide head", "1")}, {90000, NarrowBlock("Narrow tail", "2")}}),
       " Prog. - Win32 i386 \"Wide head\" Vers.1"},
      {"NarrowTailBeforeNarrowHead",
       LargePe({{0x1000, NarrowBlock("Narrow head", "1")}, {90000, NarrowBlock("Narrow tail", "2")}}),
       " Prog. - Win32 i386 \"Narrow tail\" Vers.2"},
      {"MiddleByTheWholeFile", LargePe({{40000, WideBlock("Middle", "3")}}),
       " Prog. - Win32 i386 \"Middle\" Vers.3"},
      {"NarrowMiddleLast",
       LargePe({{30000, NarrowBlock("Narrow middle", "4")}, {40000, WideBlock("Wide middle", "3")}}),
       " Prog. - Win32 i386 \"Wide middle\" Vers.3"},
      // A string key far behind the root key is not looked for (the search
      // reads one block of 5,000 bytes from the root key on).
      {"DescriptionTooFar",
       LargePe({{90000, Bytes{WideBlock("Unseen", "5")}.At(0x60, std::string(0x50, '\0'))
                            .At(0x1400, Bytes().Le16(0x50).Le16(0x10).Le16(1)
                                           .Text(Wide("FileDescription")).Zeros(2)
                                           .Text(Wide("Too far")).data).data}}),
       " Prog. - Win32 i386 Vers.5"},
      // A section count far beyond the file: the walk ends with the count.
      {"SectionCountBeyondTheFile", Bytes{Pe({})}.At(kPe + 6, Bytes().Le16(0xFFFF).data).data,
       " Prog. - Win32 i386"},
      {"RawDataBeyondTheFile", PeFile({.sections = {{".rdata", 0x7FFFFFF0}}}).data,
       " Prog. - Win32 i386"},
      // The text offset cannot be read and counts as 0: the text is the
      // start of the file, and the read error shows.
      {"DescriptionBeyondTheFile",
       PeFile({.description = 0x7FFFFFF0, .descriptionSize = 8}).data,
       " Prog. - Win32 i386 \"MZ\" ---DOS-Fehler: Lesefehler von Diskette/Platte ",
       " Exec. - Win32 i386 \"MZ\" ---DOS-Error: (Nr.100) "},
      {"HeaderCutShort", Pe({}).substr(0, kPe + 8), " Prog. - unbek.Betriebssystem [pe.subsys=0] i386"},
  };
}

class Pe32 : public ::testing::TestWithParam<ExeCase> {};

TEST_P(Pe32, GivesItsOutputInBothEditions) { ExpectExeCase(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Cases, Pe32, ::testing::ValuesIn(PeCases()),
                         [](const ::testing::TestParamInfo<ExeCase>& info) {
                           return info.param.name;
                         });

// The subsystem and processor tables, each row with a header of its own.
TEST(PeTables, SubsystemsAndProcessors) {
  // German text, and the English one where the editions differ.
  const struct {
    unsigned value;
    std::string german;
    std::string english;
  } subsystems[] = {
      {1, "Win32 Gen", ""},   {2, "Win32", ""},        {3, "Win32 Text", ""},
      {5, "Win NT OS/2", ""}, {7, "Win NT Posix", ""}, {9, "unbek.Betriebssystem [pe.subsys=9]", ""},
      // Today's subsystems: UEFI programs and drivers.
      {10, "EFI-Anwendung", "EFI application"},
      {11, "EFI-Boot-Treiber", "EFI boot driver"},
      {12, "EFI-Laufzeit-Treiber", "EFI runtime driver"},
      {13, "EFI-ROM", "EFI ROM"},
  };
  for (const auto& row : subsystems) {
    SCOPED_TRACE(row.german);
    const std::string english =
        row.english.empty() ? std::string() : " Exec. - " + row.english + " i386";
    ExpectExeCase({"Subsystem", Pe({.machine = 0x14C, .subsystem = row.value}),
                   " Prog. - " + row.german + " i386", english});
  }
  const std::pair<unsigned, std::string> machines[] = {
      {0, "unbekannt"},         {0x14C, "i386"},         {0x14D, "i486"},
      {0x14E, "i586"},          {0x162, "MIPS Mark I"},  {0x163, "MIPS Mark II"},
      {0x166, "MIPS Mark II"},  // tidied: a run of three letters keeps two {0x184, "Alpha"},        {0x1F0, "PowerPC"},
      // Today's processors; an unknown one still shows its number.
      {0x8664, "x86-64"},       {0xAA64, "AArch64"},     {0x1C0, "ARM"},
      {0x1C4, "ARM Thumb-2"},   {0x200, "IA-64"},        {0x5032, "RISC-V"},
      {0x5064, "RISC-V 64"},    {0x9041, "(andere CPU-ID:9041)"},
  };
  for (const auto& [value, text] : machines) {
    SCOPED_TRACE(text);
    ExpectExeCase({"Machine", Pe({.machine = value, .subsystem = 3}), " Prog. - Win32 Text " + text});
  }
}

}  // namespace
}  // namespace kavelin::e2e
