// ELF header, the fields read (both read little-endian):
//
//    0  4  7F "ELF"
//    4  1  class, 5 data encoding, 6 version, 7 OS ABI, ...
//   16  2  file type (1 relocatable, 2 executable, 3 shared, 4 core)
//   18  2  machine
#include "exe/elf.h"

#include <string_view>

#include "notice/notice_search.h"
#include "run/run_state.h"
#include "support/file_access.h"
#include "support/output.h"
#include "texts/texts.h"

namespace kavelin::exe {

namespace {

constexpr int kHeaderRead = 22;
constexpr int kFileType = 16;
constexpr int kMachine = 18;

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

}  // namespace

void AnalyseElf(ident::FileContext& info) {
  // A file shorter than the header shows what it holds, zeros for the rest.
  unsigned char header[kHeaderRead] = {};
  support::ReadAt(info.file, 0, header, kHeaderRead);
  support::Write(texts::CatProgramWord);
  support::Write(" ELF (Unix)");
  support::Write(" typ:");
  support::Write(TypeText(support::Le16(header + kFileType)));
  support::Write(" CPU:");
  support::Write(MachineText(support::Le16(header + kMachine)));
  if (run::runOptions.searchNotices) notice::NoticeSearch(info);
}

}  // namespace kavelin::exe
