// LX header, offsets from the "LX" signature:
//
//     0  2  "LX"
//     2  1  byte order, 3 word order
//     4  4  format level
//     8  2  processor (1: 80286, 2: 80386, 3: 80486)
//    10  2  target operating system (1: OS/2, 2: Windows, 3: DOS 4)
//    12  4  module version
//    16  4  module flags: bit 16 protected-memory library module,
//           bit 17 device driver (the module type is bits 15 to 17)
//   ...
//   136  4  non-resident-name table, from the start of the file (0: none)
//   140  4  its length (0: none)
//
// The first entry of the non-resident-name table, a length byte and the
// characters, is the module description.
#include "exe/lx.h"

#include "notice/notice_search.h"
#include "notice/tidy_text.h"
#include "support/bytes.h"
#include "support/cp850.h"
#include "support/file_access.h"
#include "support/text.h"

namespace kavelin::exe {

using support::IntText;
using support::Text;

namespace {

constexpr int kHeadSize = 12;
constexpr int kProcessor = 8;
constexpr int kTargetOs = 10;
constexpr std::int64_t kModuleFlags = 16;
constexpr std::int64_t kNonResidentNames = 136;
constexpr std::int64_t kNonResidentLength = 140;

constexpr std::uint32_t kLibraryModule = 0x10000;
constexpr std::uint32_t kDeviceDriver = 0x20000;

Text OsText(std::uint16_t os) {
  switch (os) {
    case 1: return "OS/2";
    case 2: return "Windows";
    case 3: return Text(CP850("DOS 4 (oder höher)"));
    default: return Text("OS?") + IntText(os);
  }
}

Text ProcessorText(std::uint16_t processor) {
  switch (processor) {
    case 1: return " i286";
    case 2: return " i386";
    case 3: return " i486";
    default: return Text(" CPU?") + IntText(processor);
  }
}

}  // namespace

void AnalyseLx(model::FileContext& info, std::int64_t lx) {
  support::File& file = info.file;
  unsigned char head[kHeadSize] = {};
  support::ReadAt(file, lx, head, kHeadSize);
  Text text = OsText(support::Le16(head + kTargetOs));
  support::AppendText(text, ProcessorText(support::Le16(head + kProcessor)));

  const std::uint32_t nonResident = support::ReadLongAt(file, lx + kNonResidentNames);
  const std::uint32_t nonResidentLength = support::ReadLongAt(file, lx + kNonResidentLength);
  if (nonResident != 0 && nonResidentLength != 0) {
    support::AppendText(info.report.quotedText, notice::TidyText(support::ReadShortStringAt(file, nonResident),
                                                          notice::kMaxTidyLength));
  }
  if (info.report.quotedText.empty()) notice::NoticeSearch(info);

  const std::uint32_t flags = support::ReadLongAt(file, lx + kModuleFlags);
  if ((flags & kLibraryModule) != 0) support::AppendText(text, ", prot.mode library module");
  if ((flags & kDeviceDriver) != 0) {
    support::AppendText(text, CP850(", OS/2 GeräteTreiber/DeviceDriver"));
  }
  if (info.options.verbose) support::AppendText(text, " (LX)");
  info.report.description = text;
}

}  // namespace kavelin::exe
