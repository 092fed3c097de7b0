// LE and LX executables end to end, behind a DOS stub and (LX) on their own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/exe_cases.h"

namespace kavelin::e2e {
namespace {

using namespace std::string_literals;

constexpr unsigned kHeader = 0x80;
const std::string kNotice = "Copyright (C) 1996 Kavelin Systems. All rights reserved.";

Bytes Stub() { return Bytes().Text("MZ").Le16(0x80).Le16(1).Zeros(18).Le16(0x40).PadTo(60).Le32(kHeader); }

// An LX header at base: processor, system, module flags and the
// non-resident-name table at 300h (description empty: none).
std::string LxFile(Bytes file, unsigned base, unsigned processor, unsigned os, std::uint32_t flags,
                   const std::string& description, unsigned length = 0x20) {
  file.At(base, Bytes().Text("LX").Raw({0, 0}).Le32(0).Le16(processor).Le16(os).Le32(0x10000)
                    .Le32(flags).data);
  file.At(base + 136, Bytes().Le32(description.empty() ? 0 : 0x300).Le32(length).data);
  if (!description.empty()) {
    file.At(0x300, Bytes().Byte(static_cast<unsigned>(description.size())).Text(description).data);
  }
  return file.PadTo(0x400).data;
}

std::string Lx(unsigned processor, unsigned os, std::uint32_t flags, const std::string& description) {
  return LxFile(Stub(), kHeader, processor, os, flags, description);
}

// An LE header with the description at 300h and 8-bit version strings.
std::string LeFile(const std::string& description, bool strings) {
  Bytes file = Stub();
  file.At(kHeader, "LE").At(kHeader + 136, Bytes().Le32(description.empty() ? 0 : 0x300).data);
  if (!description.empty()) {
    file.At(0x300, Bytes().Byte(static_cast<unsigned>(description.size())).Text(description).data);
  }
  if (strings) {
    file.At(0x400, Bytes().Le16(0x100).Le16(52).Text("VS_VERSION_INFO").Byte(0).Zeros(52)
                       .Le16(0x24).Le16(0xC).Text("ProductName").Byte(0).Text("Kavelin VxD Kit")
                       .Byte(0).Zeros(3).Le16(0x18).Le16(6).Text("FileVersion").Byte(0)
                       .Text("4.00.950").Byte(0).data);
  }
  return file.PadTo(0x600).data;
}

std::vector<ExeCase> LinearCases() {
  return {
      {"Os2Program", Lx(2, 1, 0x0, "Kavelin OS/2   Tool"), " Prog. - OS/2 i386 \"Kavelin OS/2 Tool\""},
      {"Os2ProgramVerbose", Lx(2, 1, 0x0, "Kavelin OS/2 Tool"),
       " Prog. - OS/2 i386 (LX) \"Kavelin OS/2 Tool\"", {}, {"-v"}},
      {"Library", Lx(1, 1, 0x18000, "Kavelin Library"),
       " Prog. - OS/2 i286,prot.mode library module \"Kavelin Library\""},
      {"PhysicalDriver", Lx(3, 1, 0x20000, "Kavelin Driver"),
       " Prog. - OS/2 i486,OS/2 GeräteTreiber/DeviceDriver \"Kavelin Driver\""},
      {"VirtualDriver", Lx(2, 1, 0x28000, "Kavelin Driver"),
       " Prog. - OS/2 i386,OS/2 GeräteTreiber/DeviceDriver \"Kavelin Driver\""},
      {"BothFlags", Lx(2, 1, 0x30000, "Kavelin Driver"),
       " Prog. - OS/2 i386,prot.mode library module,OS/2 GeräteTreiber/DeviceDriver \"Kavelin "
       "Driver\""},
      {"Windows", Lx(2, 2, 0, "Kavelin"), " Prog. - Windows i386 \"Kavelin\""},
      {"Dos4", Lx(2, 3, 0, "Kavelin"), " Prog. - DOS 4 (oder höher)i386 \"Kavelin\""},
      {"OtherSystemAndProcessor", Lx(7, 4, 0, "Kavelin"), " Prog. - OS?4 CPU?7 \"Kavelin\""},
      // Without a non-resident-name table the notice is looked for.
      {"NoticeInstead",
       Bytes{Lx(2, 1, 0, "")}.At(0x3A0, "KAVOS2.EXE\0"s + kNotice).PadTo(0x400).data,
       " Prog. - OS/2 i386 \"KAVOS2.EXE (c)1996 Kavelin Systems.\""},
      // A table of length 0 counts as none.
      {"EmptyTableLength", LxFile(Stub(), kHeader, 2, 1, 0, "Unseen", 0), " Prog. - OS/2 i386"},
      {"DescriptionBeyondTheFile",
       Bytes{Lx(2, 1, 0, "")}.At(kHeader + 136, Bytes().Le32(0x7FFFFFF0).Le32(8).data).data,
       " Prog. - OS/2 i386"},
      // A file that begins with "LX" has no category of its own.
      {"BareLx", LxFile(Bytes(), 0, 2, 1, 0x18000, "Kavelin Bare"),
       " Binär - OS/2 i386,prot.mode library module \"Kavelin Bare\""},
      // The flags lie past the end: the read error shows.
      {"BareLxCut", "LX\0\0"s, " Binär - OS?0 CPU?0 ---DOS-Fehler: Lesefehler von Diskette/Platte ",
       " Binary - OS?0 CPU?0 ---DOS-Error: (Nr.100) "},
      // LE: the description as stored, the version strings, " (LE)" with -v.
      {"LeDescription", LeFile("Kavelin  VxD", false), " Prog. - \"Kavelin  VxD\""},
      {"LeVerbose", LeFile("Kavelin VxD", false), " Prog. - (LE) \"Kavelin VxD\"", {}, {"-v"}},
      {"LeNothing", LeFile("", false), " Prog. -"},
      {"LeVersionStrings", LeFile("Kavelin VxD", true),
       " Prog. - \"Kavelin VxD / Kavelin VxD Kit\" Vers.4.00.950"},
      {"LeVersionStringsUnderB", LeFile("Kavelin VxD", true), " Prog. - \"Kavelin VxD\"", {}, {"-b"}},
  };
}

class Linear : public ::testing::TestWithParam<ExeCase> {};

TEST_P(Linear, GivesItsOutputInBothEditions) { ExpectExeCase(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Cases, Linear, ::testing::ValuesIn(LinearCases()),
                         [](const ::testing::TestParamInfo<ExeCase>& info) {
                           return info.param.name;
                         });

}  // namespace
}  // namespace kavelin::e2e
