// ELF header, the fields read (both read little-endian):
//
//    0  4  7F "ELF"
//    4  1  class, 5 data encoding, 6 version, 7 OS ABI, ...
//   16  2  file type (1 relocatable, 2 executable, 3 shared, 4 core)
//   18  2  machine
//
// A machine outside the classic table, which gives it no text, is looked up
// among today's processors, read in the file's own byte order (data
// encoding 2: big-endian), so that s390 and big-endian MIPS files are named
// as well.
#include "exe/elf.h"

#include <string_view>

#include "notice/notice_search.h"
#include "support/bytes.h"
#include "support/file_access.h"
#include "texts/texts.h"

namespace kavelin::exe {

namespace {

constexpr int kHeaderRead = 22;
constexpr int kFileType = 16;
constexpr int kMachine = 18;
constexpr int kDataEncoding = 5;
constexpr std::uint8_t kBigEndian = 2;

std::string_view TypeText(std::uint16_t type) {
  switch (type) {
    case 0: return "unknown";
    case 1: return "relocatable";
    case 2: return "executable";
    case 3: return "dynamic lib";
    case 4: return "core file";
    default: return {};
  }
}

std::string_view MachineText(std::uint16_t machine) {
  switch (machine) {
    case 0: return "unknown machine";
    case 1: return "WE32100";
    case 2: return "SPARC";
    case 3: return "i386";
    case 4: return "M68000";
    case 5: return "M88000";
    default: return {};
  }
}

std::string_view TodayMachineText(std::uint16_t machine) {
  switch (machine) {
    case 8: return "MIPS";
    case 20: return "PowerPC";
    case 21: return "PowerPC64";
    case 22: return "s390";
    case 40: return "ARM";
    case 43: return "SPARC V9";
    case 50: return "IA-64";
    case 62: return "x86-64";
    case 183: return "AArch64";
    case 243: return "RISC-V";
    case 258: return "LoongArch";
    default: return {};
  }
}

std::string_view ProcessorText(const unsigned char* header) {
  const std::string_view classic = MachineText(support::Le16(header + kMachine));
  if (!classic.empty()) return classic;
  const std::uint16_t machine = header[kDataEncoding] == kBigEndian
                                    ? support::Be16(header + kMachine)
                                    : support::Le16(header + kMachine);
  return TodayMachineText(machine);
}

}  // namespace

void AnalyseElf(model::FileContext& info) {
  // A file shorter than the header shows what it holds, zeros for the rest.
  unsigned char header[kHeaderRead] = {};
  support::ReadAt(info.file, 0, header, kHeaderRead);
  info.WriteBareWord(model::Category::Program);
  info.Write(" ELF (Unix)");
  info.Write(" typ:");
  info.Write(TypeText(support::Le16(header + kFileType)));
  info.Write(" CPU:");
  info.Write(ProcessorText(header));
  if (info.options.searchNotices) notice::NoticeSearch(info);
}

}  // namespace kavelin::exe
