// What the program readers put into the report: the line as it shows, with
// the category word as a piece of its own at its head (the --json record
// takes the category from that piece), and the directory of a WIN386 file
// under -a.
#include <gtest/gtest.h>

#include "print/category_word.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>

#include "exe/dos_exe.h"
#include "exe/elf.h"
#include "exe/omf.h"
#include "exe/today_programs.h"
#include "model/file_context.h"
#include "platform/files.h"
#include "texts/texts.h"
#include "unit/reader_context.h"

namespace kavelin::exe {
namespace {

using namespace std::string_literals;
using model::Category;
using model::Piece;

// Writes the low 16 bits as two bytes, low byte first; higher bits are dropped, so Le16(0x12345)
// gives bytes 0x45 0x23.
std::string Le16(std::uint32_t v) { return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }
// Low half first, so Le32(0xFEEDFACF) gives bytes CF FA ED FE.
std::string Le32(std::uint32_t v) { return Le16(v & 0xFFFF) + Le16(v >> 16); }
// Most significant byte first, as the universal Mach-O header and its architecture table are
// stored.
std::string Be32(std::uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
          static_cast<char>(v)};
}

// An OMF record with its checksum.
std::string OmfRecord(unsigned char type, const std::string& contents) {
  // Layout: type byte, a little-endian length that counts the contents plus the checksum byte,
  // then the contents.
  std::string record = std::string(1, static_cast<char>(type)) +
                       Le16(static_cast<std::uint32_t>(contents.size() + 1)) + contents;
  // The checksum byte makes all bytes of the record sum to 0 modulo 256; for a sum of 0x1F3 it is
  // 256-0xF3 = 0x0D, and the outer % 256 turns 256 into 0 when the sum is already a multiple of
  // 256.
  unsigned sum = 0;
  for (char c : record) sum += static_cast<unsigned char>(c);
  return record + std::string(1, static_cast<char>((256 - sum % 256) % 256));
}

// Sixteen identification bytes: magic, class 2, the given data encoding, then ten bytes of 1. Type
// and machine are always written little-endian, so the big-endian case passes 0x0100 and 0x1600 to
// make a reader that reads big-endian see 1 and 0x16.
std::string ElfHeader(unsigned char encoding, std::uint16_t type, std::uint16_t machine) {
  // Forty zero bytes fill out the rest of the header the reader looks at.
  std::string header = "\x7F" "ELF\x02"s + std::string(1, static_cast<char>(encoding)) + std::string(10, '\1');
  return header + Le16(type) + Le16(machine) + std::string(40, '\0');
}

// A thin 64-bit Mach-O header, little-endian: processor, file type, 2 load
// commands of 64 bytes.
std::string MachOHeader(std::uint32_t cpu, std::uint32_t fileType) {
  // The CPU value 12 | 0x01000000 carries the 64-bit flag and shows as AArch64; the fields after
  // the file type are the command count, their size, flags and a reserved word.
  return Le32(0xFEEDFACF) + Le32(cpu) + Le32(3) + Le32(fileType) + Le32(2) + Le32(64) + Le32(0) +
         Le32(0);
}

// Each case writes its bytes to a temporary file and opens it as the context's file, under the
// name WIN386.EXE.
class ProgramReport : public support::ReaderContext {
 protected:
  // Closing first removes the temporary file and releases the handle before the base fixture tears
  // the context down.
  void TearDown() override {
    Close();
    ReaderContext::TearDown();
  }

  // Closing first lets one test open several files in a row without leaking the earlier one; the
  // random suffix keeps runs apart.
  void Open(const std::string& bytes) {
    Close();
    path = std::filesystem::temp_directory_path() /
           ("kavelin_program_" + std::to_string(std::random_device{}()));
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    // ASSERT_EQ here returns only from Open, so the caller goes on after a failed open.
    ASSERT_EQ(platform::OpenReadOnly(path.string(), info->file), 0);
    // The entry size is the exact byte count, so readers bound their reads by what was written.
    info->entry.size = static_cast<std::int64_t>(bytes.size());
    info->entry.name = "WIN386.EXE";
  }

  void Close() {
    platform::CloseFile(info->file);
    if (!path.empty()) std::filesystem::remove(path);
    path.clear();
  }

  std::filesystem::path path;
};

TEST_F(ProgramReport, CategoryWordIsAPieceOfItsOwn) {
  const struct Case {
    const char* name;
    std::string bytes;
    std::function<bool(model::FileContext&)> analyse;
    Category category;
    std::string shown;
  } cases[] = {
      {"elf", ElfHeader(1, 2, 62), [](model::FileContext& c) { AnalyseElf(c); return true; },
       Category::Program, " Prog. ELF (Unix) typ:executable CPU:x86-64"},
      {"elf big-endian", ElfHeader(2, 0x0100, 0x1600),
       [](model::FileContext& c) { AnalyseElf(c); return true; }, Category::Program,
       " Prog. ELF (Unix) typ:relocatable CPU:s390"},
      {"omf", OmfRecord(0x80, "\x05mod.a") + OmfRecord(0x8A, "\0"s), AnalyseOmf,
       Category::Development, " Progr. - Object-File (OBJ) \"mod.a\""},
      {"mach-o", MachOHeader(12 | 0x01000000, 6), AnalyseMachO, Category::Program,
       " Prog. Mach-O (Apple) 64-Bit typ:dynamic lib CPU:AArch64"},
      {"mach-o universal",
       Be32(0xCAFEBABE) + Be32(2) + Be32(7 | 0x01000000) + Be32(3) + Be32(48) + Be32(32) + Be32(0) +
           Be32(12 | 0x01000000) + Be32(0) + Be32(80) + Be32(32) + Be32(0) + MachOHeader(7 | 0x01000000, 1) +
           MachOHeader(12 | 0x01000000, 1),
       AnalyseMachOUniversal, Category::Program,
       " Prog. Mach-O universal (Apple) typ:object CPU:x86-64,AArch64"},
      {"java class", "\xCA\xFE\xBA\xBE\xFF\xFF\x00\x41\x00\x10"s + std::string(8, '\0'),
       AnalyseJavaClass, Category::Development, " Progr. Java-Klasse (CLASS) Java 21 (Vorschau)"},
      {"java module", "JM\x01\x00PK\x03\x04"s + std::string(20, '\0'), AnalyseJavaModule,
       Category::Development, " Progr. Java-Modul (JMOD) Vers.1.0"},
      {"wasm object", "\0asm"s + Le32(1) + "\0\x08\x07linking"s, AnalyseWasm, Category::Development,
       " Progr. WebAssembly (WASM) Vers.1 typ:object"},
      {"wasm module", "\0asm"s + Le32(1) + "\x01\x01\0"s, AnalyseWasm, Category::Program,
       " Prog. WebAssembly (WASM) Vers.1 typ:module"},
      {"dex", "dex\n035\0"s + std::string(28, '\0') + Le32(112) + Le32(0x12345678) +
                  std::string(52, '\0') + Le32(7) + std::string(12, '\0'),
       AnalyseDex, Category::Program, " Prog. Android-Dalvik (DEX) Vers.035 7 Klasse(n)"},
      {"python", Le16(3413) + "\r\n"s + std::string(12, '\0'), AnalysePythonBytecode,
       Category::Development, " Progr. Python-Bytecode (PYC) Python 3.8"},
      {"llvm", "BC\xC0\xDE"s + std::string(12, '\0'), AnalyseLlvmBitcode, Category::Development,
       " Progr. LLVM-Bitcode (BC)"},
      {"free pascal", "PPU208\0\0"s + std::string(40, '\0'), AnalyseFreePascalUnit,
       Category::Development, " Progr. Free-Pascal-Unit (PPU) Vers.208"},
  };
  // NewContext gives each case a fresh context, so no piece of an earlier case is left at the head
  // of the report.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewContext();
    Open(c.bytes);
    ASSERT_TRUE(c.analyse(*info));
    EXPECT_EQ(Shown(), c.shown);
    const auto& pieces = info->report.pieces;
    ASSERT_FALSE(pieces.empty());
    EXPECT_EQ(pieces.front().kind, Piece::Kind::Word);
    EXPECT_EQ(pieces.front().category, c.category);
    // The word stays the word the line always showed.
    const std::string word = print::WordPieceText(pieces.front());
    EXPECT_FALSE(word.empty());
    // The word must be the start of the shown line, so taking it out as its own piece leaves the
    // line unchanged.
    EXPECT_EQ(c.shown.substr(0, word.size()), word);
  }
}

// A WIN386 file: the count on the line; under -a a line for every file it
// holds, with the signature of that file; a read that fails ends the list.
TEST_F(ProgramReport, W3DirectoryLinesUnderMembers) {
  const std::int64_t w3 = 0x80;
  // Offset 0x18 holds 0x40 and offset 0x3C holds the new header offset, 0x80, where the W3 header
  // is placed.
  std::string bytes = "MZ"s + std::string(22, '\0') + Le16(0x40) + std::string(34, '\0') +
                      Le32(static_cast<std::uint32_t>(w3));
  bytes.resize(w3);
  // The W3 header is sixteen bytes with its file count at offset 4. Each entry after it is sixteen
  // bytes: a blank-padded name of eight, the file's offset and a second long.
  bytes += "W3\0\0"s + Le16(3) + std::string(10, '\0');
  bytes += "VMM     "s + Le32(0xC0) + Le32(0);
  bytes += "DOSMGR  "s + Le32(0xD0) + Le32(0);
  // This offset lies far past the end of the file, so reading its signature fails and no line
  // follows for LOST.
  bytes += "LOST    "s + Le32(0x10000) + Le32(0);
  bytes.resize(0xC0, '\0');
  bytes += "LE"s + std::string(14, '\0') + "LX"s + std::string(14, '\0');

  Open(bytes);
  AnalyseDosExe(*info);
  EXPECT_EQ(Shown(), "");
  EXPECT_EQ(info->report.category, Category::Program);
  // Without -a the count names all three entries, LOST included.
  EXPECT_EQ(info->report.description, std::string(texts::W3Contains) + "3" + std::string(texts::W3OtherFiles));

  NewContext();
  options.listMembers = true;
  Open(bytes);
  AnalyseDosExe(*info);
  EXPECT_EQ(Shown(),
            "VMM          (LE) - File ist enthalten in WIN386.EXE\r\n"
            "DOSMGR       (LX) - File ist enthalten in WIN386.EXE\r\n");
  // Takes the error the failed read leaves pending.
  support::TakeIoError(info->file);
}

}  // namespace
}  // namespace kavelin::exe
