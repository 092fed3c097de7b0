// NE header, offsets from the "NE" signature:
//
//    0  2  "NE"
//   12  2  flags: program flags in the low byte, application flags in the
//          high byte (13: 2 text mode, 3 windowed, 80h library/driver)
//   30  2  number of module-reference entries
//   36  2  resource table         -+
//   38  2  resident-name table     |  relative to the NE header
//   40  2  module-reference table  |
//   42  2  imported-names table   -+
//   44  4  non-resident-name table, from the start of the file
//   54  1  target operating system
//   55  2  further flags (bit 0: long file names)
//   62  2  expected Windows version, major in the high byte
//
// Name tables hold a length byte and the characters; the first resident
// name is the module name, the first non-resident name the description.
// The module-reference table holds one word per imported module, its name's
// offset within the imported-names table.
//
// Resource table:
//   +0  2  alignment shift
//   then type records:  2 type id (0 ends), 2 count, 4 reserved,
//   each followed by count entries of 12 bytes:
//                       2 data offset (<< shift), 2 length, 2 flags, 2 id, 4
// A type id whose low byte is 10h is a version resource: 2 block length,
// 2 value length, the key "VS_VERSION_INFO" and its zero, then the fixed
// information, whose file version is two longs at +8 and +12.
#include "exe/ne.h"

#include "exe/version_info.h"
#include "notice/tidy_text.h"
#include "support/bytes.h"
#include "support/error_text.h"
#include "support/file_access.h"
#include "support/io_error.h"
#include "support/text.h"
#include "texts/texts.h"

namespace kavelin::exe {

using support::IntText;
using support::Le16;
using support::Le32;
using support::Text;

namespace {

constexpr std::int64_t kFlags = 12;
constexpr std::int64_t kAppFlags = 13;
constexpr std::int64_t kModuleRefCount = 30;
constexpr std::int64_t kResourceTable = 36;
constexpr std::int64_t kResidentNames = 38;
constexpr std::int64_t kModuleRefTable = 40;
constexpr std::int64_t kImportedNames = 42;
constexpr std::int64_t kNonResidentNames = 44;
constexpr std::int64_t kTargetOs = 54;
constexpr std::int64_t kFurtherFlags = 55;
constexpr std::int64_t kWindowsVersion = 62;

constexpr std::uint16_t kFlagDos = 0x0800;  // bound: runs under DOS too
constexpr std::uint16_t kFlagLongNames = 0x0001;

constexpr std::uint16_t kResourceShift = 4;
constexpr int kTypeRecordRead = 9;
constexpr std::int64_t kTypeRecordSize = 8;
constexpr int kEntrySize = 12;
// Entries read of one resource type; a type's further entries are skipped
// and its next record is read behind the last entry read.
constexpr std::uint16_t kMaxResourceEntries = 100;
constexpr std::uint8_t kVersionType = 0x10;
constexpr std::int64_t kVersionKey = 4;
constexpr int kFixedInfoSize = 52;
constexpr int kFileVersionHigh = 8;
constexpr int kFileVersionLow = 12;

Text OsText(std::uint8_t os, std::uint16_t windowsVersion) {
  switch (os) {
    case 1: return "OS/2";
    case 2: return Text("Win ") + IntText(windowsVersion >> 8) + "." + IntText(windowsVersion & 0xFF);
    case 3: return "DOS 4.0";
    case 4: return "Windows 386";
    case 5: return "DOS DPMI?(5)";
    case 64: return "DOS (Zortech Extender)";
    default: return Text("OS?:") + IntText(os);
  }
}

Text ProgramKindText(std::uint8_t appFlags) {
  switch (appFlags) {
    case 0x02: return Text(texts::NeTextMode);
    case 0x03: return " GUI";
    case 0x80: return Text(texts::NeDriver);
    case 0x83: return Text();
    default: return Text(" Flag:") + IntText(appFlags);
  }
}

Text VersionNumber(std::uint32_t high, std::uint32_t low) {
  return IntText(high >> 16) + "." + IntText(high & 0xFFFF) + "." + IntText(low >> 16) + "." +
         IntText(low & 0xFFFF);
}

// "ModuleName: name, Req:" and a blank and a name for each imported module.
void NoteModules(model::FileContext& info, std::int64_t ne) {
  support::File& file = info.file;
  const Text name = support::ReadShortStringAt(file, ne + support::ReadWordAt(file, ne + kResidentNames));
  support::AppendText(info.report.note, "ModuleName: ");
  support::AppendText(info.report.note, name);
  support::AppendText(info.report.note, ", Req:");
  const std::uint16_t count = support::ReadWordAt(file, ne + kModuleRefCount);
  const std::int64_t refs = ne + support::ReadWordAt(file, ne + kModuleRefTable);
  const std::int64_t names = ne + support::ReadWordAt(file, ne + kImportedNames);
  // Every module adds at least its blank: a full note ends the list.
  for (std::uint16_t i = 0; i < count && info.report.note.size() < support::kMaxText; ++i) {
    const std::uint16_t nameOffset = support::ReadWordAt(file, refs + 2 * std::int64_t{i});
    support::AppendChar(info.report.note, ' ');
    support::AppendText(info.report.note, support::ReadShortStringAt(file, names + nameOffset));
  }
}

// The file version of the version resource whose block starts at block.
void ReadFixedVersion(model::FileContext& info, std::int64_t block) {
  const Text key = support::ReadZStringAt(info.file, block + kVersionKey);
  if (key != "VS_VERSION_INFO") return;
  unsigned char fixed[kFixedInfoSize] = {};
  support::ReadAt(info.file, block + kVersionKey + static_cast<std::int64_t>(key.size()) + 1,
                  fixed, kFixedInfoSize);
  info.report.version = VersionNumber(Le32(fixed + kFileVersionHigh), Le32(fixed + kFileVersionLow));
}

// Walks the resource table for the version resource. Every type record moves
// the position forward by at least its 8 bytes, and a record that cannot be
// read ends the walk, so the walk ends at the end of the file at the latest.
void WalkResources(model::FileContext& info, std::int64_t table) {
  support::File& file = info.file;
  if (support::ReadWordAt(file, table) != kResourceShift) return;
  std::int64_t position = table + 2;
  while (true) {
    const std::uint16_t type = support::ReadWordAt(file, position);
    if (type == 0 || type == 0xFFFF) return;
    unsigned char record[kTypeRecordRead] = {};
    if (support::ReadAt(file, position, record, kTypeRecordRead) == 0) return;
    position += kTypeRecordSize;
    const std::uint16_t count = std::min(Le16(record + 2), kMaxResourceEntries);
    for (std::uint16_t i = 0; i < count; ++i) {
      unsigned char entry[kEntrySize] = {};
      support::ReadAt(file, position, entry, kEntrySize);
      if (support::IoErrorPending(info.file)) {
        // The next type record is looked for where this entry stands.
        info.NoteIoError(info.entry.name);
        break;
      }
      position += kEntrySize;
      if ((type & 0xFF) == kVersionType) {
        ReadFixedVersion(info, std::int64_t{Le16(entry)} << kResourceShift);
      }
    }
  }
}

}  // namespace

void AnalyseNe(model::FileContext& info, std::int64_t ne) {
  support::File& file = info.file;
  const std::uint8_t os = support::ReadByteAt(file, ne + kTargetOs);
  const std::uint32_t nonResident = support::ReadLongAt(file, ne + kNonResidentNames);
  const std::int64_t resources = ne + support::ReadWordAt(file, ne + kResourceTable);
  const std::uint16_t furtherFlags = support::ReadWordAt(file, ne + kFurtherFlags);

  if (info.options.showModules) NoteModules(info, ne);

  const std::uint16_t flags = support::ReadWordAt(file, ne + kFlags);
  Text& description = info.report.description;
  support::AppendText(description, OsText(os, support::ReadWordAt(file, ne + kWindowsVersion)));
  if ((flags & kFlagDos) != 0) support::AppendText(description, " & DOS");

  if (nonResident != 0) {
    support::AppendText(info.report.quotedText, notice::TidyText(support::ReadShortStringAt(file, nonResident),
                                                          notice::kMaxTidyLength));
  }

  if ((furtherFlags & kFlagLongNames) != 0) support::AppendText(description, texts::NeLongNames);
  if ((flags & 0x10) != 0) support::AppendText(description, " i86 req.");
  if ((flags & 0x20) != 0) support::AppendText(description, " i286 req.");
  if ((flags & 0x40) != 0) support::AppendText(description, " i386 req.");
  if ((flags & 0x80) != 0) support::AppendText(description, " 80x87 req.");
  support::AppendText(description, ProgramKindText(support::ReadByteAt(file, ne + kAppFlags)));

  WalkResources(info, resources);
  ReadVersionInfoNarrow(info);
}

}  // namespace kavelin::exe
