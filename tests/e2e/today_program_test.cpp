// Today's program formats end to end: Mach-O files, WebAssembly binaries,
// Java class files, LLVM bitcode and a compiled Python module made by clang,
// lld, llvm-lipo, javac and python3 (tests/fixtures/today-program, with the
// script that made them), dex files and Free Pascal units built here from
// their layout, and damaged forms that each analyser must decline; the
// result fields of both programs are compared.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "e2e/fuzz_seeds.h"
#include "e2e/run_program.h"
#include "e2e/today_fixtures.h"

namespace kavelin::e2e {
namespace {

const std::string kNameColumn = "a       .bin";

std::string Fixture(const std::string& name) {
  return ReadFixture("today-program/" + name);
}

// The bytes behind the name column on the line of a.bin.
std::string ResultFields(const std::string& out) {
  const std::string start = "\r\n" + kNameColumn;
  std::size_t begin = out.find(start);
  if (begin == std::string::npos) return "<no line>";
  begin += start.size();
  std::size_t end = out.find("\r\n", begin);
  return out.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

std::string EnglishOf(std::string text) {
  static const std::pair<std::string, std::string> kWords[] = {
      {" Progr. ", " Devel. "},
      {" Prog. ", " Exec. "},
      {"-Bit ", "-bit "},
      {"Java-Klasse", "Java class"},
      {"Java-Modul", "Java module"},
      {"(Vorschau)", "(preview)"},
      {"Android-Dalvik", "Android Dalvik"},
      {"Klasse(n)", "class(es)"},
      {"Python-Bytecode", "Python bytecode"},
      {"LLVM-Bitcode", "LLVM bitcode"},
      {"Free-Pascal-Unit", "Free Pascal unit"},
      {" Länge:", " Len:"},
      {"Unbek.Dateiart:", "Unknown filetype:"},
      {" Binär -", " Binary -"},
  };
  return ReplaceEach(std::move(text), kWords);
}

struct ProgramCase {
  std::string name;
  std::string bytes;
  std::string german;  // in UTF-8; the English fields are EnglishOf (german)
  int exitCode = 0;
};

std::ostream& operator<<(std::ostream& out, const ProgramCase& c) { return out << c.name; }

// A class file header: magic, minor and major version, constant pool count.
std::string ClassFile(unsigned minor, unsigned major, unsigned poolCount = 20) {
  return Bytes().Raw({0xCA, 0xFE, 0xBA, 0xBE}).Be16(minor).Be16(major).Be16(poolCount).Zeros(30).data;
}

std::string Corrupted(std::string bytes, std::size_t at) {
  bytes[at] = static_cast<char>(bytes[at] ^ 0xFF);
  return bytes;
}

std::vector<ProgramCase> ProgramCases() {
  const std::string universal = Fixture("macho-universal.o");
  return {
      // ---- Mach-O
      {"MachOObjectX86_64", Fixture("macho-x86_64.o"),
       " Prog. Mach-O (Apple) 64-Bit typ:object CPU:x86-64"},
      {"MachOObjectArm64", Fixture("macho-arm64.o"),
       " Prog. Mach-O (Apple) 64-Bit typ:object CPU:AArch64"},
      {"MachOObjectI386", Fixture("macho-i386.o"), " Prog. Mach-O (Apple) 32-Bit typ:object CPU:i386"},
      {"MachOProgram", Fixture("macho-program"),
       " Prog. Mach-O (Apple) 64-Bit typ:executable CPU:x86-64"},
      {"MachODynamicLibrary", Fixture("macho.dylib"),
       " Prog. Mach-O (Apple) 64-Bit typ:dynamic lib CPU:x86-64"},
      {"MachOBundle", Fixture("macho.bundle"), " Prog. Mach-O (Apple) 64-Bit typ:bundle CPU:x86-64"},
      {"MachOUniversal", universal, " Prog. Mach-O universal (Apple) typ:object CPU:x86-64,AArch64"},
      // A big-endian PowerPC program, as older Macs ran them.
      {"MachOBigEndianPowerPc",
       Bytes().Raw({0xFE, 0xED, 0xFA, 0xCE}).Be32(18).Be32(0).Be32(2).Be32(1).Be32(56).Be32(0).data,
       " Prog. Mach-O (Apple) 32-Bit typ:executable CPU:PowerPC"},
      // Universal: a slice that is a static library (ar archive).
      {"MachOUniversalStaticLibrary",
       Bytes().Raw({0xCA, 0xFE, 0xBA, 0xBE}).Be32(1).Be32(0x01000007).Be32(3).Be32(64).Be32(8)
           .Be32(3).PadTo(64).Text("!<arch>\n").data,
       " Prog. Mach-O universal (Apple) typ:static lib CPU:x86-64"},
      // Declined: a file type of 0, a header cut short, load commands that
      // cannot fit their size.
      {"MachOBadFileType",
       Bytes().Raw({0xCF, 0xFA, 0xED, 0xFE}).Le32(0x01000007).Le32(3).Le32(0).Le32(0).Le32(0)
           .Zeros(8).data,
       " -- Unbek.Dateiart: \"CF FA ED FE 07 00 00 01 03  Länge:32\"", 1},
      {"MachOCut", Fixture("macho-x86_64.o").substr(0, 20),
       " -- Unbek.Dateiart: \"CF FA ED FE 07 00 00 01 03  Länge:20\"", 1},
      {"MachOTooManyCommands",
       Bytes().Raw({0xCF, 0xFA, 0xED, 0xFE}).Le32(0x01000007).Le32(3).Le32(2).Le32(1000).Le32(16)
           .Zeros(8).data,
       " -- Unbek.Dateiart: \"CF FA ED FE 07 00 00 01 03  Länge:32\"", 1},
      // A universal table with a slice table cut away.
      {"MachOUniversalCut", universal.substr(0, 20),
       " -- Unbek.Dateiart: \"CA FE BA BE 00 00 00 02 01  Länge:20\"", 1},

      // ---- ELF objects of today's processors (clang); big-endian files
      // have their type and machine read in their own byte order
      {"ElfX86_64", Fixture("elf-x86_64.o"), " Prog. ELF (Unix) typ:relocatable CPU:x86-64"},
      {"ElfAArch64", Fixture("elf-aarch64.o"), " Prog. ELF (Unix) typ:relocatable CPU:AArch64"},
      {"ElfArm", Fixture("elf-arm.o"), " Prog. ELF (Unix) typ:relocatable CPU:ARM"},
      {"ElfRiscV", Fixture("elf-riscv64.o"), " Prog. ELF (Unix) typ:relocatable CPU:RISC-V"},
      {"ElfPowerPc64", Fixture("elf-powerpc64le.o"),
       " Prog. ELF (Unix) typ:relocatable CPU:PowerPC64"},
      {"ElfS390", Fixture("elf-s390x.o"), " Prog. ELF (Unix) typ:relocatable CPU:s390"},
      {"ElfMipsBigEndian", Fixture("elf-mips.o"), " Prog. ELF (Unix) typ:relocatable CPU:MIPS"},
      // The classic processors too: a 32-bit SPARC object.
      {"ElfSparcBigEndian", Fixture("elf-sparc.o"), " Prog. ELF (Unix) typ:relocatable CPU:SPARC"},
      // Big-endian programs and a library linked by ld.lld: position-
      // independent programs of 64 and 32 bits are programs, as is a fixed
      // one; a library with its name is a library.
      {"ElfPowerPc64Program", Fixture("elf-powerpc64-pie"),
       " Prog. ELF (Unix) typ:executable CPU:PowerPC64"},
      {"ElfPowerPc64Library", Fixture("elf-powerpc64.so"),
       " Prog. ELF (Unix) typ:dynamic lib CPU:PowerPC64"},
      {"ElfMipsProgram", Fixture("elf-mips-pie"), " Prog. ELF (Unix) typ:executable CPU:MIPS"},
      {"ElfMipsFixedProgram", Fixture("elf-mips-program"),
       " Prog. ELF (Unix) typ:executable CPU:MIPS"},

      // ---- Java class files: universal Mach-O and Java share the magic
      {"JavaClass8", Fixture("java8.class"), " Progr. Java-Klasse (CLASS) Java 8"},
      {"JavaClass17", Fixture("java17.class"), " Progr. Java-Klasse (CLASS) Java 17"},
      {"JavaClass11", ClassFile(0, 45), " Progr. Java-Klasse (CLASS) Java 1.1"},
      {"JavaClass14", ClassFile(0, 48), " Progr. Java-Klasse (CLASS) Java 1.4"},
      {"JavaClassPreview", ClassFile(0xFFFF, 65), " Progr. Java-Klasse (CLASS) Java 21 (Vorschau)"},
      // No known release, no constant pool: neither Java nor Mach-O.
      {"JavaClassUnknownRelease", ClassFile(0, 200),
       " -- Unbek.Dateiart: \"CA FE BA BE 00 00 00 C8 00  Länge:40\"", 1},
      {"JavaClassWithoutPool", ClassFile(0, 52, 0),
       " -- Unbek.Dateiart: \"CA FE BA BE 00 00 00 34 00  Länge:40\"", 1},

      // ---- Java modules, built from their layout: a ZIP archive behind "JM" 1 0
      {"JavaModule", Bytes().Text("JM").Raw({1, 0}).Text("PK\x03\x04").Zeros(30).data,
       " Progr. Java-Modul (JMOD) Vers.1.0"},

      // ---- WebAssembly
      {"WasmObject", Fixture("wasm-object.wasm"), " Progr. WebAssembly (WASM) Vers.1 typ:object"},
      {"WasmModule", Fixture("wasm-module.wasm"), " Prog. WebAssembly (WASM) Vers.1 typ:module"},
      {"WasmDynamicLibrary",
       Bytes().Text(std::string("\0asm\1\0\0\0", 8)).Raw({0, 9, 8}).Text("dylink.0").data,
       " Prog. WebAssembly (WASM) Vers.1 typ:dynamic lib"},
      // A section that runs past the end of the file ends the walk.
      {"WasmCut", Fixture("wasm-object.wasm").substr(0, 40),
       " Prog. WebAssembly (WASM) Vers.1 typ:module"},

      // ---- dex, built from its layout
      {"Dex", DexFile("035", 12), " Prog. Android-Dalvik (DEX) Vers.035 12 Klasse(n)"},
      {"Dex39", DexFile("039", 1), " Prog. Android-Dalvik (DEX) Vers.039 1 Klasse(n)"},
      // A byte order tag that does not hold: no dex file.
      {"DexWrongTag", Corrupted(DexFile("035", 12), 0x28),
       " -- Unbek.Dateiart: \"64 65 78 0A 30 33 35 00 00  Länge:112\"", 1},
      {"DexCut", DexFile("035", 12).substr(0, 60),
       " -- Unbek.Dateiart: \"64 65 78 0A 30 33 35 00 00  Länge:60\"", 1},

      // ---- compiled Python modules: the magic number names the release
      {"PythonBytecode", Fixture("python.pyc"), " Progr. Python-Bytecode (PYC) Python 3.11"},
      {"PythonBytecode312", Bytes().Raw({0xCB, 0x0D, 0x0D, 0x0A}).Le32(0).Zeros(8).data,
       " Progr. Python-Bytecode (PYC) Python 3.12"},
      {"PythonBytecode27", Bytes().Raw({0x03, 0xF3, 0x0D, 0x0A}).Le32(0x12345678).Zeros(4).data,
       " Progr. Python-Bytecode (PYC) Python 2.7"},
      // A magic number of no release, flags that no release writes.
      {"PythonBytecodeUnknownMagic", Bytes().Raw({0x10, 0x27, 0x0D, 0x0A}).Le32(0).Zeros(8).data,
       " -- Unbek.Dateiart: \"10 27 0D 0A 00 00 00 00 00  Länge:16\"", 1},
      {"PythonBytecodeUnknownFlags", Bytes().Raw({0xCB, 0x0D, 0x0D, 0x0A}).Le32(9).Zeros(8).data,
       " -- Unbek.Dateiart: \"CB 0D 0D 0A 09 00 00 00 00  Länge:16\"", 1},

      // ---- LLVM bitcode, plain and wrapped
      {"LlvmBitcode", Fixture("llvm.bc"), " Progr. LLVM-Bitcode (BC)"},
      {"LlvmBitcodeWrapped", Fixture("llvm-wrapped.bc"), " Progr. LLVM-Bitcode (BC)"},
      // A wrapper whose bitcode lies past the end of the file.
      {"LlvmBitcodeWrapperCut", Fixture("llvm-wrapped.bc").substr(0, 100),
       " -- Unbek.Dateiart: \"DE C0 17 0B 00 00 00 00 14  Länge:100\"", 1},

      // ---- Free Pascal units, built from their layout
      {"FreePascalUnit", Bytes().Text("PPU207").Raw({0x02, 0xC1, 0x08, 0x00}).Zeros(30).data,
       " Progr. Free-Pascal-Unit (PPU) Vers.207"},
      // A text that begins the same way stays a text.
      {"FreePascalUnitLookalikeText", "PPU100 power supply units, line one\nline two\n",
       " Text - 7bit Unix \"PPU100 power supply units,line one line two\""},
  };
}

class TodayProgramRun : public ::testing::TestWithParam<ProgramCase> {};

TEST_P(TodayProgramRun, ReportsInBothEditions) {
  const ProgramCase& c = GetParam();
  TempTree tree;
  tree.Write("a.bin", c.bytes);
  RunResult german = RunProgram(kGerman, {"a.bin"}, tree.root);
  EXPECT_EQ(ResultFields(german.out), Cp850(c.german));
  EXPECT_EQ(german.exitCode, c.exitCode);
  RunResult english = RunProgram(kEnglish, {"a.bin"}, tree.root);
  EXPECT_EQ(ResultFields(english.out), Cp850(EnglishOf(c.german)));
  EXPECT_EQ(english.exitCode, c.exitCode);
}

INSTANTIATE_TEST_SUITE_P(TodayPrograms, TodayProgramRun, ::testing::ValuesIn(ProgramCases()),
                         [](const ::testing::TestParamInfo<ProgramCase>& info) {
                           return info.param.name;
                         });

// Every program fixture cut short at every length, in one run with -v -r:
// each file gets its line and the run ends normally.
TEST(TodayProgramBounds, CutProgramsEndCleanly) {
  TempTree tree;
  int files = 0;
  for (const ProgramCase& c : ProgramCases()) {
    const std::size_t step = c.bytes.size() / 50 + 1;
    for (std::size_t cut = 1; cut < c.bytes.size(); cut += cut < 64 ? 1 : step) {
      ++files;
      char file[32];
      std::snprintf(file, sizeof file, "t%05d.cut", files);
      tree.Write(file, std::string_view(c.bytes).substr(0, cut));
    }
  }
  RunResult run = RunProgram(kGerman, {"-v", "-r", "*.cut"}, tree.root);
  EXPECT_TRUE(run.exitCode >= 0 && run.exitCode <= 2) << run.exitCode;
  std::size_t lines = 0;
  for (std::size_t at = run.out.find("\r\nt0"); at != std::string::npos;
       at = run.out.find("\r\nt0", at + 1)) {
    ++lines;
  }
  EXPECT_EQ(lines, static_cast<std::size_t>(files));
}

// Every case as a seed of the fuzzer, plain and with -a -v (bits 08h and
// 04h of the harness's first byte).
KAVELIN_FUZZ_SEEDS(TodayProgramSeeds) {
  for (const auto& c : ProgramCases()) {
    WriteFuzzSeed("today-program-" + c.name, 0x00, c.bytes);
    WriteFuzzSeed("today-program-" + c.name + "-av", kFuzzVerbose | kFuzzListMembers, c.bytes);
  }
}

}  // namespace
}  // namespace kavelin::e2e
