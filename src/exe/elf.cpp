// ELF header, the fields read:
//
//    0  4  7F "ELF"
//    4  1  class (1: 32-bit, 2: 64-bit), 5 data encoding (1: little-endian,
//          2: big-endian), 6 version, 7 OS ABI, ...
//   16  2  file type (1 relocatable, 2 executable, 3 shared, 4 core)
//   18  2  machine
//
//          32-bit  64-bit
//          28  4   32  8   offset of the program headers
//          42  2   54  2   size of one program header
//          44  2   56  2   number of program headers
//
// The file type is read in the file's own byte order. So is a machine
// outside the classic table, which gives it no text: it is looked up among
// today's processors, so that s390 and big-endian MIPS files are named as
// well.
//
// A position-independent program is file type 3 like a shared library. Its
// dynamic segment (program header type 2) tells which: the entry
// DT_FLAGS_1 (6FFFFFFBh) carries DF_1_PIE (08000000h) for a program. A file
// linked before that flag existed has no DT_FLAGS_1; then a program is the
// one that names its interpreter (program header type 3) and gives itself
// no library name (DT_SONAME, 14): the C library, which can be run too,
// names both.
//
//   program header     32-bit  64-bit
//     type             +0  4   +0  4
//     file offset      +4  4   +8  8
//     size in the file +16 4   +32 8
//   dynamic entry: tag and value, 4 bytes each (32-bit) or 8 (64-bit);
//   tag 0 ends the list.
#include "exe/elf.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "notice/notice_search.h"
#include "support/bytes.h"
#include "support/file_access.h"
#include "texts/texts.h"

namespace kavelin::exe {

namespace {

constexpr int kHeaderRead = 64;
constexpr int kClass = 4;
constexpr int kDataEncoding = 5;
constexpr int kFileType = 16;
constexpr int kMachine = 18;
constexpr std::uint8_t kClass32 = 1;
constexpr std::uint8_t kClass64 = 2;
constexpr std::uint8_t kBigEndian = 2;
constexpr std::uint16_t kTypeExecutable = 2;
constexpr std::uint16_t kTypeShared = 3;

constexpr std::uint32_t kSegmentDynamic = 2;
constexpr std::uint32_t kSegmentInterpreter = 3;
constexpr std::uint64_t kTagEnd = 0;
constexpr std::uint64_t kTagLibraryName = 14;
constexpr std::uint64_t kTagFlags1 = 0x6FFFFFFB;
constexpr std::uint64_t kFlag1Pie = 0x08000000;
// Programs have about a dozen program headers and a few dozen dynamic
// entries; these bounds are far above both.
constexpr std::uint16_t kMaxProgramHeaders = 512;
constexpr std::uint64_t kMaxDynamicEntries = 4096;
constexpr std::uint64_t kDynamicBlockEntries = 256;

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

// Where the fields of the program headers stand in each class.
struct ClassLayout {
  int programTable;      // in the file header
  int programEntrySize;  // in the file header
  int programCount;      // in the file header
  int programHeaderRead;  // bytes of a program header read
  int segmentOffset;     // in a program header
  int segmentSize;       // in a program header
  std::uint64_t dynamicEntrySize;
};

constexpr ClassLayout kLayout32{28, 42, 44, 20, 4, 16, 8};
constexpr ClassLayout kLayout64{32, 54, 56, 40, 8, 32, 16};
constexpr int kMostProgramHeaderRead = 40;

// The fields of an ELF file in its own byte order and class.
class ElfFields {
 public:
  explicit ElfFields(const unsigned char* header)
      : bigEndian_(header[kDataEncoding] == kBigEndian), wide_(header[kClass] == kClass64) {}

  bool BigEndian() const { return bigEndian_; }
  const ClassLayout& Layout() const { return wide_ ? kLayout64 : kLayout32; }
  std::uint16_t Half(const unsigned char* p) const { return bigEndian_ ? support::Be16(p) : support::Le16(p); }
  std::uint32_t Word(const unsigned char* p) const { return bigEndian_ ? support::Be32(p) : support::Le32(p); }
  // An address, offset or size: 4 bytes in a 32-bit file, 8 in a 64-bit one.
  std::uint64_t Address(const unsigned char* p) const {
    if (!wide_) return Word(p);
    return bigEndian_ ? support::Be64(p) : support::Le64(p);
  }

 private:
  bool bigEndian_;
  bool wide_;
};

// The classic table is read little-endian, as it always was; a big-endian
// file's classic processors (32-bit SPARC, M68000) are found in its own
// order after that.
std::string_view ProcessorText(const unsigned char* header, const ElfFields& elf) {
  const std::string_view classic = MachineText(support::Le16(header + kMachine));
  if (!classic.empty()) return classic;
  const std::uint16_t machine = elf.Half(header + kMachine);
  if (elf.BigEndian() && !MachineText(machine).empty()) return MachineText(machine);
  return TodayMachineText(machine);
}

struct Segment {
  std::uint64_t offset = 0;
  std::uint64_t size = 0;
};

struct DynamicFacts {
  bool hasFlags1 = false;
  bool pieFlag = false;
  bool hasLibraryName = false;
};

// The entries of the dynamic segment, read in blocks, up to the end tag.
DynamicFacts ReadDynamic(support::File& file, std::int64_t fileSize, const ElfFields& elf,
                         const Segment& dynamic) {
  DynamicFacts facts;
  const std::uint64_t entrySize = elf.Layout().dynamicEntrySize;
  const std::uint64_t half = entrySize / 2;
  // The entries that lie inside the file.
  const auto end = static_cast<std::uint64_t>(fileSize);
  if (dynamic.offset > end) return facts;
  const std::uint64_t entries =
      std::min({dynamic.size / entrySize, (end - dynamic.offset) / entrySize, kMaxDynamicEntries});
  std::array<unsigned char, kDynamicBlockEntries * kLayout64.dynamicEntrySize> block{};
  for (std::uint64_t first = 0; first < entries; first += kDynamicBlockEntries) {
    const std::uint64_t count = std::min(entries - first, kDynamicBlockEntries);
    const std::uint64_t offset = dynamic.offset + first * entrySize;
    if (!support::ReadInside(file, fileSize, static_cast<std::int64_t>(offset), block.data(),
                             count * entrySize)) {
      return facts;
    }
    for (std::uint64_t i = 0; i < count; ++i) {
      const unsigned char* entry = block.data() + i * entrySize;
      const std::uint64_t tag = elf.Address(entry);
      if (tag == kTagEnd) return facts;
      if (tag == kTagLibraryName) facts.hasLibraryName = true;
      if (tag == kTagFlags1) {
        facts.hasFlags1 = true;
        facts.pieFlag = (elf.Address(entry + half) & kFlag1Pie) != 0;
      }
    }
  }
  return facts;
}

// A file of type 3 that is a program rather than a library.
bool IsPositionIndependentProgram(support::File& file, std::int64_t fileSize,
                                  const unsigned char* header, const ElfFields& elf) {
  const ClassLayout& layout = elf.Layout();
  const std::uint64_t table = elf.Address(header + layout.programTable);
  const std::uint16_t entrySize = elf.Half(header + layout.programEntrySize);
  const std::uint16_t count = std::min(elf.Half(header + layout.programCount), kMaxProgramHeaders);
  if (entrySize < layout.programHeaderRead || table > static_cast<std::uint64_t>(fileSize)) return false;

  bool interpreter = false;
  Segment dynamic;
  bool hasDynamic = false;
  for (std::uint16_t i = 0; i < count; ++i) {
    std::array<unsigned char, kMostProgramHeaderRead> programHeader{};
    const std::uint64_t position = table + std::uint64_t{i} * entrySize;
    if (position > static_cast<std::uint64_t>(fileSize) ||
        !support::ReadInside(file, fileSize, static_cast<std::int64_t>(position), programHeader.data(),
                             static_cast<std::size_t>(layout.programHeaderRead))) {
      break;
    }
    const std::uint32_t type = elf.Word(programHeader.data());
    if (type == kSegmentInterpreter) interpreter = true;
    if (type == kSegmentDynamic && !hasDynamic) {
      hasDynamic = true;
      dynamic.offset = elf.Address(programHeader.data() + layout.segmentOffset);
      dynamic.size = elf.Address(programHeader.data() + layout.segmentSize);
    }
  }
  const DynamicFacts facts = hasDynamic ? ReadDynamic(file, fileSize, elf, dynamic) : DynamicFacts{};
  if (facts.hasFlags1) return facts.pieFlag;
  return interpreter && !facts.hasLibraryName;
}

}  // namespace

void AnalyseElf(model::FileContext& info) {
  // A file shorter than the header shows what it holds, zeros for the rest.
  unsigned char header[kHeaderRead] = {};
  const int got = support::ReadAt(info.file, 0, header, kHeaderRead);
  const ElfFields elf(header);
  std::uint16_t type = elf.Half(header + kFileType);
  const bool knownClass = header[kClass] == kClass32 || header[kClass] == kClass64;
  if (type == kTypeShared && knownClass && got == kHeaderRead &&
      IsPositionIndependentProgram(info.file, info.entry.size, header, elf)) {
    type = kTypeExecutable;
  }
  info.WriteBareWord(model::Category::Program);
  info.Write(" ELF (Unix)");
  info.Write(" typ:");
  info.Write(TypeText(type));
  info.Write(" CPU:");
  info.Write(ProcessorText(header, elf));
  if (info.options.searchNotices) notice::NoticeSearch(info);
}

}  // namespace kavelin::exe
