// Mach-O files (macOS, iOS): word size, kind and processor from the header;
// universal files name the processor of every slice and the kind of the
// first.
//
//   thin header, 28 bytes (32-bit) or 32 bytes (64-bit), in the byte order
//   that the magic shows
//   +0   4  FEEDFACEh (32-bit) or FEEDFACFh (64-bit): bytes FE ED FA CE/CF
//           big-endian, CE/CF FA ED FE little-endian
//   +4   4  processor type (bit 24: the 64-bit form of the processor)
//   +8   4  processor subtype
//   +12  4  file type: 1 object, 2 executable, 3 fixed VM lib, 4 core,
//           5 preload, 6 dynamic lib, 7 dynamic linker, 8 bundle, 9 stub
//           lib, 10 debug symbols, 11 kernel extension, 12 file set
//   +16  4  number of load commands
//   +20  4  size of the load commands
//
//   universal header, big-endian
//   +0   4  CAFEBABEh (32-bit slice table) or CAFEBABFh (64-bit)
//   +4   4  number of slices (a Java class file has its version here, 45
//           and more: the two share the magic)
//   +8      per slice 20 bytes (CAFEBABEh) or 32 bytes (CAFEBABFh):
//           processor type 4, subtype 4, offset 4 or 8, size 4 or 8, ...
#include <array>
#include <cstdint>
#include <string_view>

#include "exe/today_programs.h"
#include "support/bytes.h"
#include "support/file_access.h"
#include "support/text.h"
#include "texts/texts.h"

namespace kavelin::exe {

namespace {

using namespace std::string_view_literals;

constexpr int kThinHeaderSize = 28;
constexpr int kCpuType = 4;
constexpr int kFileType = 12;
constexpr int kCommandCount = 16;
constexpr int kCommandsSize = 20;
constexpr std::uint32_t kMaxFileType = 12;
constexpr std::uint32_t kMaxLoadCommands = 65536;
constexpr std::uint32_t kCpu64 = 0x01000000;
constexpr std::uint32_t kCpu64On32 = 0x02000000;

constexpr int kUniversalIntro = 8;
constexpr int kSliceCount = 4;
constexpr int kSlice32Size = 20;
constexpr int kSlice64Size = 32;
constexpr int kSliceOffset = 8;
// More slices than this: no universal file (a Java class file shows 45 and
// more here).
constexpr std::uint32_t kMaxSlices = 30;
constexpr std::string_view kArchiveMagic = "!<arch>\n";

struct ThinHeader {
  bool valid = false;
  bool wide = false;  // 64-bit
  std::uint32_t cpu = 0;
  std::uint32_t fileType = 0;
};

ThinHeader ParseThin(const unsigned char* h, int length) {
  ThinHeader thin;
  if (length < kThinHeaderSize) return thin;
  const std::uint32_t big = support::Be32(h);
  const std::uint32_t little = support::Le32(h);
  bool bigEndian = false;
  if (big == 0xFEEDFACE || big == 0xFEEDFACF) {
    bigEndian = true;
    thin.wide = big == 0xFEEDFACF;
  } else if (little == 0xFEEDFACE || little == 0xFEEDFACF) {
    thin.wide = little == 0xFEEDFACF;
  } else {
    return thin;
  }
  auto word = [&](int offset) { return bigEndian ? support::Be32(h + offset) : support::Le32(h + offset); };
  thin.cpu = word(kCpuType);
  thin.fileType = word(kFileType);
  const std::uint32_t commands = word(kCommandCount);
  thin.valid = thin.fileType >= 1 && thin.fileType <= kMaxFileType &&
               commands <= kMaxLoadCommands && word(kCommandsSize) / 8 >= commands;
  return thin;
}

std::string_view FileTypeText(std::uint32_t type) {
  switch (type) {
    case 1: return texts::TypeObject;
    case 2: return texts::TypeExecutable;
    case 3: return texts::TypeFixedLib;
    case 4: return texts::TypeCore;
    case 5: return texts::TypePreload;
    case 6: return texts::TypeDynamicLib;
    case 7: return texts::TypeDynamicLinker;
    case 8: return texts::TypeBundle;
    case 9: return texts::TypeStubLib;
    case 10: return texts::TypeDebugSymbols;
    case 11: return texts::TypeKernelExtension;
    case 12: return texts::TypeFileSet;
    default: return {};
  }
}

// Processors by their Mach-O numbers; an unknown one gives an empty text,
// as the ELF report does.
std::string_view CpuText(std::uint32_t cpu) {
  switch (cpu) {
    case 6: return "M68000";
    case 7: return "i386";
    case 7 | kCpu64: return "x86-64";
    case 10: return "M88000";
    case 11: return "PA-RISC";
    case 12: return "ARM";
    case 12 | kCpu64: return "AArch64";
    case 12 | kCpu64On32: return "AArch64/32";
    case 14: return "SPARC";
    case 15: return "i860";
    case 18: return "PowerPC";
    case 18 | kCpu64: return "PowerPC64";
    default: return {};
  }
}

}  // namespace

bool AnalyseMachO(model::FileContext& info) {
  std::array<unsigned char, kThinHeaderSize> header{};
  const int got = support::ReadAt(info.file, 0, header.data(), kThinHeaderSize);
  const ThinHeader thin = ParseThin(header.data(), got);
  if (!thin.valid) return false;
  info.WriteBareWord(model::Category::Program);
  info.Write(texts::MachO);
  info.Write(thin.wide ? texts::Bits64 : texts::Bits32);
  info.Write(texts::TypeLabel);
  info.Write(FileTypeText(thin.fileType));
  info.Write(texts::CpuLabel);
  info.Write(CpuText(thin.cpu));
  return true;
}

bool AnalyseMachOUniversal(model::FileContext& info) {
  std::array<unsigned char, kUniversalIntro> intro{};
  if (support::ReadAt(info.file, 0, intro.data(), kUniversalIntro) < kUniversalIntro) return false;
  const bool wideTable = support::Be32(intro.data()) == 0xCAFEBABF;
  const std::uint32_t slices = support::Be32(intro.data() + kSliceCount);
  if (slices == 0 || slices > kMaxSlices) return false;
  const int sliceSize = wideTable ? kSlice64Size : kSlice32Size;

  support::Text cpus;
  std::string_view kind;
  for (std::uint32_t i = 0; i < slices; ++i) {
    std::array<unsigned char, kSlice64Size> slice{};
    const std::int64_t at = kUniversalIntro + std::int64_t{i} * sliceSize;
    if (support::ReadAt(info.file, at, slice.data(), static_cast<std::uint16_t>(sliceSize)) <
        sliceSize) {
      return false;
    }
    const std::uint32_t cpu = support::Be32(slice.data());
    const std::string_view cpuText = CpuText(cpu);
    if (cpuText.empty()) return false;  // no universal file names an unknown processor
    support::AppendItem(cpus, ",", cpuText);
    if (i != 0) continue;
    const std::int64_t offset =
        wideTable ? static_cast<std::int64_t>(support::Be64(slice.data() + kSliceOffset) & 0x7FFFFFFFFFFFFFFFull)
                  : support::Be32(slice.data() + kSliceOffset);
    if (offset <= 0 || offset >= info.entry.size) continue;  // kind unknown
    std::array<unsigned char, kThinHeaderSize> first{};
    const int got = support::ReadAt(info.file, offset, first.data(), kThinHeaderSize);
    const ThinHeader thin = ParseThin(first.data(), got);
    if (thin.valid) {
      kind = FileTypeText(thin.fileType);
    } else if (got >= static_cast<int>(kArchiveMagic.size()) &&
               support::MatchText(first.data(), kArchiveMagic)) {
      kind = texts::TypeStaticLib;
    }
  }
  info.WriteBareWord(model::Category::Program);
  info.Write(texts::MachOUniversal);
  info.Write(texts::TypeLabel);
  info.Write(kind);
  info.Write(texts::CpuLabel);
  info.Write(cpus);
  return true;
}

}  // namespace kavelin::exe
