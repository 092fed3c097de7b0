// PE image, offsets from the "PE" signature:
//
//     0  4  "PE" 00 00
//     4  2  machine
//     6  2  number of sections
//    20  2  size of the optional header
//    24  2  optional header magic: 10Bh 32-bit image, 20Bh 64-bit image
//    64  2  required OS version, major     66  2  minor
//    68  2  image version, major           70  2  minor
//    72  2  subsystem version, major       74  2  minor
//    92  2  subsystem
//   data directories, 8 bytes each (address, size):
//     from 120 in a 32-bit image, from 136 in a 64-bit image;
//     the eighth (index 7) is the description entry:
//   176  4  its address, 180  4  its size      (32-bit image)
//   192  4  its address, 196  4  its size      (64-bit image)
//
// The section table follows the optional header: at 24 + its size, which in
// a 32-bit image is 224, so at 248. Each section has 40 bytes:
//     0  8  name
//    20  4  file offset of the raw data
//
// The description entry's address is taken as the file offset of a long
// that gives the file offset of the text.
#include "exe/pe.h"

#include "exe/version_info.h"
#include "notice/tidy_text.h"
#include "support/bytes.h"
#include "support/file_access.h"
#include "support/text.h"
#include "texts/texts.h"

namespace kavelin::exe {

using support::HexWord;
using support::IntText;
using support::Le16;
using support::Le32;
using support::Text;

namespace {

constexpr int kHeaderRead = 200;
constexpr int kMachine = 4;
constexpr int kSectionCount = 6;
constexpr int kOptionalHeaderSize = 20;
constexpr int kOptionalHeader = 24;
constexpr int kMagic = 24;
constexpr int kOsMajor = 64;
constexpr int kOsMinor = 66;
constexpr int kImageMajor = 68;
constexpr int kImageMinor = 70;
constexpr int kSubsystemMajor = 72;
constexpr int kSubsystemMinor = 74;
constexpr int kSubsystem = 92;
constexpr int kDescription32 = 176;
constexpr int kDescription64 = 192;
constexpr std::int64_t kSections32 = 248;

constexpr std::uint16_t kMagic64 = 0x20B;

constexpr int kSectionSize = 40;
constexpr int kSectionRawData = 20;
constexpr int kMaxDescription = 255;
// The text at the start of ".rdata" must begin with this many text bytes.
constexpr int kRdataTextCheck = 8;

Text SubsystemText(std::uint16_t subsystem) {
  switch (subsystem) {
    case 1: return "Win32 Gen";
    case 2: return "Win32";
    case 3: return "Win32 Text";
    case 5: return "Win NT OS/2";
    case 7: return "Win NT Posix";
    // Today's subsystems: programs and drivers of the UEFI firmware.
    case 10: return Text(texts::PeEfiApplication);
    case 11: return Text(texts::PeEfiBootDriver);
    case 12: return Text(texts::PeEfiRuntimeDriver);
    case 13: return Text(texts::PeEfiRom);
    default: return Text("unbek.Betriebssystem [pe.subsys=") + IntText(subsystem) + "]";
  }
}

Text MachineText(std::uint16_t machine) {
  switch (machine) {
    case 0: return "unbekannt";
    case 0x14C: return "i386";
    case 0x14D: return "i486";
    case 0x14E: return "i586";
    case 0x162: return "MIPS Mark I";
    case 0x163: return "MIPS Mark II";
    case 0x166: return "MIPS Mark III";
    case 0x184: return "Alpha";
    case 0x1F0: return "PowerPC";
    // Today's processors.
    case 0x1C0: return "ARM";
    case 0x1C4: return "ARM Thumb-2";
    case 0x200: return "IA-64";
    case 0x5032: return "RISC-V";
    case 0x5064: return "RISC-V 64";
    case 0x8664: return "x86-64";
    case 0xAA64: return "AArch64";
    default: return Text("(andere CPU - ID:") + HexWord(machine) + ")";
  }
}

// Two version words as major.minor.
Text VersionPair(const unsigned char* header, int major, int minor) {
  Text pair = IntText(Le16(header + major));
  pair += '.';
  pair += IntText(Le16(header + minor));
  return pair;
}

// The text of the description entry at entry (address, size); false when
// the address is 0.
bool ReadDescriptionEntry(model::FileContext& info, const unsigned char* entry) {
  const std::uint32_t address = Le32(entry);
  if (address == 0) return false;
  const std::uint32_t size = Le32(entry + 4);
  const std::uint32_t text = support::ReadLongAt(info.file, address);
  const int length = size < kMaxDescription ? static_cast<int>(size) : kMaxDescription;
  support::AppendText(info.report.quotedText, notice::TidyText(support::ReadStringAt(info.file, text, length),
                                                        notice::kMaxTidyLength));
  return true;
}

// The text at the start of each ".rdata" section; true when one was taken.
bool ReadRdataTexts(model::FileContext& info, std::int64_t table, std::uint16_t count) {
  bool found = false;
  for (std::uint16_t i = 0; i < count; ++i) {
    const std::int64_t section = table + std::int64_t{kSectionSize} * i;
    if (support::ReadStringAt(info.file, section, 8).compare(0, 6, ".rdata") != 0) continue;
    const Text text =
        support::ReadZStringAt(info.file, support::ReadLongAt(info.file, section + kSectionRawData));
    if (text.empty()) continue;
    const int check = text.size() < kRdataTextCheck ? static_cast<int>(text.size()) : kRdataTextCheck;
    if (support::FirstNonText(reinterpret_cast<const unsigned char*>(text.data()), 0, check) != -1) {
      continue;
    }
    support::AppendText(info.report.quotedText, notice::TidyText(text, notice::kMaxTidyLength));
    found = true;
  }
  return found;
}

}  // namespace

void AnalysePe(model::FileContext& info, std::int64_t pe) {
  unsigned char header[kHeaderRead] = {};
  support::ReadAt(info.file, pe, header, kHeaderRead);

  support::AppendText(info.report.description, SubsystemText(Le16(header + kSubsystem)));

  // A 64-bit image has longer fields before its data directories; its
  // section table lies behind the optional header's stated size.
  const bool image64 = Le16(header + kMagic) == kMagic64;
  bool found = ReadDescriptionEntry(info, header + (image64 ? kDescription64 : kDescription32));
  const std::int64_t sections =
      image64 ? pe + kOptionalHeader + Le16(header + kOptionalHeaderSize) : pe + kSections32;
  if (ReadRdataTexts(info, sections, Le16(header + kSectionCount))) found = true;
  if (!found) ReadVersionInfoPe(info);

  support::AppendText(info.report.description, " ");
  support::AppendText(info.report.description, MachineText(Le16(header + kMachine)));

  if (info.options.verbose) {
    Text required = "Req.Vers: OS:";
    required += VersionPair(header, kOsMajor, kOsMinor);
    required += " Usr:";
    required += VersionPair(header, kImageMajor, kImageMinor);
    required += " Sub:";
    required += VersionPair(header, kSubsystemMajor, kSubsystemMinor);
    support::AppendText(info.report.detail, required);
  }
}

}  // namespace kavelin::exe
