// NE executables end to end: target system, flags, program kind, module
// description, module names under -m, the fixed version of the version
// resource and the version strings; damaged resource tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/exe_cases.h"

namespace kavelin::e2e {
namespace {

using namespace std::string_literals;

// The parts of a test NE file. The layout:
//   0     DOS header, new header at 80h
//   80h   NE header       C0h resident names   E0h module references
//   F0h   imported names  100h resource table  300h non-resident names
//   400h  version resource (data offset 40h in 16-byte units)
struct NeLayout {
  unsigned os = 2;
  unsigned flags = 0x0300;  // program flags in the low byte, application flags in the high
  unsigned further = 0;
  unsigned windowsVersion = 0x030A;
  std::vector<std::string> imports = {"KERNEL", "USER"};
  std::string description = "Kavelin Test Program";  // empty: no non-resident table
  unsigned shift = 4;
  std::string resources;  // type records behind the shift; empty: the version resource
  bool strings = true;    // version strings behind the fixed information
};

constexpr unsigned kNe = 0x80;

std::string VersionResource() {
  // One type record (version, one entry), its entry, the end of the table.
  return Bytes().Le16(0x8010).Le16(1).Zeros(4).Le16(0x40).Le16(0x20).Le16(0x30).Le16(0x8001)
      .Zeros(4).Le16(0).data;
}

std::string NeFile(const NeLayout& ne) {
  Bytes file;
  file.Text("MZ").Le16(0x80).Le16(1).Zeros(18).Le16(0x40).PadTo(60).Le32(kNe);
  Bytes header;
  header.Text("NE").PadTo(12).Le16(ne.flags).PadTo(30).Le16(static_cast<unsigned>(ne.imports.size()))
      .PadTo(36).Le16(0x100 - kNe).Le16(0xC0 - kNe).Le16(0xE0 - kNe).Le16(0xF0 - kNe)
      .Le32(ne.description.empty() ? 0 : 0x300).PadTo(54).Byte(ne.os).Le16(ne.further).PadTo(62)
      .Le16(ne.windowsVersion);
  file.At(kNe, header.data);
  file.At(0xC0, Bytes().Byte(6).Text("KAVAPP").Le16(0).Byte(0).data);
  Bytes refs;
  Bytes names;
  names.Byte(0);
  for (const std::string& name : ne.imports) {
    refs.Le16(static_cast<unsigned>(names.data.size()));
    names.Byte(static_cast<unsigned>(name.size())).Text(name);
  }
  file.At(0xE0, refs.data).At(0xF0, names.data);
  file.At(0x100, Bytes().Le16(ne.shift).data);
  file.At(0x102, ne.resources.empty() ? VersionResource() : ne.resources);
  if (!ne.description.empty()) {
    file.At(0x300, Bytes().Byte(static_cast<unsigned>(ne.description.size())).Text(ne.description).data);
  }
  // VS_VERSION_INFO with file version 3.10.0.103.
  file.At(0x400, Bytes().Le16(0x100).Le16(52).Text("VS_VERSION_INFO").Byte(0).Le32(0xFEEF04BD)
                     .Le32(0x10000).Le32(0x0003000A).Le32(0x00000067).data);
  if (ne.strings) {
    file.At(0x470, Bytes().Le16(0x30).Le16(0x10).Text("FileDescription").Byte(0)
                       .Text("Kavelin NE Tool").Byte(0).data);
    file.At(0x4A0, Bytes().Le16(0x20).Le16(0xD).Text("FileVersion").Byte(0).Text("3.10 build 7")
                       .Byte(0).data);
  }
  return file.PadTo(0x600).data;
}

NeLayout With(void (*change)(NeLayout&)) {
  NeLayout layout;
  change(layout);
  return layout;
}

std::vector<ExeCase> NeCases() {
  return {
      {"WindowsProgram", NeFile({}),
       " Prog. - Win 3.10 GUI \"Kavelin Test Program / Kavelin NE Tool\" Vers.3.10 build 7"},
      // Without version strings the fixed version stands.
      {"FixedVersion", NeFile(With([](NeLayout& s) { s.strings = false; })),
       " Prog. - Win 3.10 GUI \"Kavelin Test Program\" Vers.3.10.0.103"},
      // Under -b no version strings are searched.
      {"FixedVersionUnderB", NeFile({}), " Prog. - Win 3.10 GUI \"Kavelin Test Program\" Vers.3.10.0.103",
       {}, {"-b"}},
      // Another alignment shift skips the resource walk.
      {"OtherShift", NeFile(With([](NeLayout& s) { s.shift = 3; s.strings = false; })),
       " Prog. - Win 3.10 GUI \"Kavelin Test Program\""},
      {"BoundOs2", NeFile(With([](NeLayout& s) { s.os = 1; s.flags = 0x0A00; s.description = ""; })),
       " Prog. - OS/2 & DOS Flag:10 \"Kavelin NE Tool\" Vers.3.10 build 7"},
      {"ProcessorFlags",
       NeFile(With([](NeLayout& s) { s.os = 1; s.flags = 0x02A0; s.strings = false; })),
       " Prog. - OS/2 i286 req.80x87 req.Textmodus \"Kavelin Test Program\" Vers.3.10.0.103",
       " Exec. - OS/2 i286 req.80x87 req.Textmode \"Kavelin Test Program\" Vers.3.10.0.103"},
      {"AllProcessorFlags",
       NeFile(With([](NeLayout& s) { s.os = 1; s.flags = 0x83F0; s.strings = false; })),
       " Prog. - OS/2 i86 req.i286 req.i386 req.80x87 req. \"Kavelin Test Program\" Vers.3.10.0.103"},
      {"LongNames",
       NeFile(With([](NeLayout& s) { s.os = 1; s.further = 1; s.flags = 0x8000; s.strings = false; })),
       " Prog. - OS/2 lange Datein.Treiber \"Kavelin Test Program\" Vers.3.10.0.103",
       " Exec. - OS/2 long filename driver \"Kavelin Test Program\" Vers.3.10.0.103"},
      {"LibraryFlag82", NeFile(With([](NeLayout& s) { s.flags = 0x8200; s.strings = false; })),
       " Prog. - Win 3.10 Flag:130 \"Kavelin Test Program\" Vers.3.10.0.103"},
      {"Dos4", NeFile(With([](NeLayout& s) { s.os = 3; s.flags = 0x0200; s.strings = false; })),
       " Prog. - DOS 4.0 Textmodus \"Kavelin Test Program\" Vers.3.10.0.103",
       " Exec. - DOS 4.0 Textmode \"Kavelin Test Program\" Vers.3.10.0.103"},
      {"Windows386", NeFile(With([](NeLayout& s) { s.os = 4; s.strings = false; })),
       " Prog. - Windows 386 GUI \"Kavelin Test Program\" Vers.3.10.0.103"},
      {"Dpmi", NeFile(With([](NeLayout& s) { s.os = 5; s.strings = false; })),
       " Prog. - DOS DPMI?(5)GUI \"Kavelin Test Program\" Vers.3.10.0.103"},
      {"Zortech", NeFile(With([](NeLayout& s) { s.os = 64; s.strings = false; })),
       " Prog. - DOS (Zortech Extender)GUI \"Kavelin Test Program\" Vers.3.10.0.103"},
      {"OtherOs", NeFile(With([](NeLayout& s) { s.os = 9; s.strings = false; })),
       " Prog. - OS?:9 GUI \"Kavelin Test Program\" Vers.3.10.0.103"},
      {"Modules", NeFile({}),
       " Prog. - Win 3.10 GUI \"Kavelin Test Program / Kavelin NE Tool\" Vers.3.10 build 7 / "
       "ModuleName: KAVAPP, Req: KERNEL USER",
       {}, {"-m"}},
      {"ModulesNoImports", NeFile(With([](NeLayout& s) { s.imports.clear(); s.strings = false; })),
       " Prog. - Win 3.10 GUI \"Kavelin Test Program\" Vers.3.10.0.103 / ModuleName: KAVAPP, Req:",
       {}, {"-m"}},
      // Damaged resource tables. A type with 65535 entries is read up to its
      // 100th; entries whose data lie beyond the file leave the read error,
      // which is noted with the file's name.
      {"ResourceTypeWith65535Entries",
       NeFile(With([](NeLayout& s) {
         s.resources = Bytes().Le16(0x8010).Le16(0xFFFF).Zeros(4).data;
         s.strings = false;
       })),
       " Prog. - Win 3.10 GUI \"Kavelin Test Program\" ---DOS-Fehler: Lesefehler von "
       "Diskette/Platte a.bin",
       " Exec. - Win 3.10 GUI \"Kavelin Test Program\" ---DOS-Error: (Nr.100) a.bin"},
      // The file ends inside the resource table.
      {"ResourcesCutByTheEnd", NeFile({}).substr(0, 0x110), " Prog. - Win 3.10 GUI"},
      {"ResourceEntriesPastTheEnd",
       Bytes{NeFile(With([](NeLayout& s) {
         s.resources = Bytes().Le16(0x8010).Le16(50).Zeros(4).data;
       }))}.PadTo(0x180).data,
       " Prog. - Win 3.10 GUI ---DOS-Fehler: Lesefehler von Diskette/Platte a.bin",
       " Exec. - Win 3.10 GUI ---DOS-Error: (Nr.100) a.bin"},
      // A version entry whose data lies beyond the file, and one that points
      // at the resource table itself.
      {"VersionBeyondTheFile",
       NeFile(With([](NeLayout& s) {
         s.resources = Bytes().Le16(0x8010).Le16(2).Zeros(4).Le16(0xFFFF).Zeros(10).Le16(0x10)
                           .Zeros(10).Le16(0).data;
         s.strings = false;
       })),
       " Prog. - Win 3.10 GUI \"Kavelin Test Program\" ---DOS-Fehler: Lesefehler von "
       "Diskette/Platte a.bin",
       " Exec. - Win 3.10 GUI \"Kavelin Test Program\" ---DOS-Error: (Nr.100) a.bin"},
      // A table offset beyond the file, and a non-resident table beyond it.
      {"TablesBeyondTheFile",
       Bytes{NeFile(With([](NeLayout& s) { s.strings = false; }))}
           .At(kNe + 36, Bytes().Le16(0xFF00).data).At(kNe + 44, Bytes().Le32(0x7FFFFFF0).data).data,
       " Prog. - Win 3.10 GUI"},
      // The NE header is cut short by the end of the file.
      {"TruncatedHeader", NeFile({}).substr(0, kNe + 8), " Prog. - OS?:0 Flag:0"},
  };
}

class Ne : public ::testing::TestWithParam<ExeCase> {};

TEST_P(Ne, GivesItsOutputInBothEditions) { ExpectExeCase(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Cases, Ne, ::testing::ValuesIn(NeCases()),
                         [](const ::testing::TestParamInfo<ExeCase>& info) {
                           return info.param.name;
                         });

}  // namespace
}  // namespace kavelin::e2e
