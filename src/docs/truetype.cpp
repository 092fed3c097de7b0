// TrueType font, all values big-endian:
//
//   0   4  00 01 00 00  version
//   4   2  number of tables
//   6   6  search range, entry selector, range shift
//  12      table directory, 16 bytes per table:
//          +0 4 tag  +4 4 checksum  +8 4 offset  +12 4 length
//
// "name" table:
//   +0  2  format
//   +2  2  number of name records
//   +4  2  offset of the string area from the start of the table
//   +6     name records, 12 bytes each:
//          +0 2 platform  +2 2 encoding  +4 2 language  +6 2 name id
//          +8 2 length    +10 2 offset of the string in the string area
//
// Shown are the full name (id 4) and the version (id 5) in their 8-bit
// forms (platform 1, Macintosh, and 2, ISO); the Windows records hold
// 16-bit strings.
#include "docs/truetype.h"

#include <array>
#include <cstdint>

#include "notice/tidy_text.h"
#include "support/bytes.h"
#include "support/file_access.h"
#include "support/text.h"

namespace kavelin::docs {

using support::Be16;
using support::Be32;
using support::Text;

namespace {

constexpr std::uint16_t kFontHeader = 12;
constexpr std::size_t kTableCount = 4;
constexpr unsigned kMaxTables = 499;
constexpr std::uint16_t kDirectoryEntry = 16;
constexpr std::size_t kTableOffset = 8;

constexpr std::uint16_t kNameHeader = 6;
constexpr std::size_t kRecordCount = 2;
constexpr std::size_t kStringArea = 4;
constexpr std::uint16_t kNameRecord = 12;
constexpr std::size_t kPlatform = 0;
constexpr std::size_t kNameId = 6;
constexpr std::size_t kLength = 8;
constexpr std::size_t kStringOffset = 10;
constexpr unsigned kFullName = 4;
constexpr unsigned kVersionName = 5;
// More name records than any font carries; a bound on the work that a
// directory of many "name" entries can cause.
constexpr unsigned kMaxNameRecords = 4096;

// Appends the 8-bit full name and version of the name table at offset.
// Returns the number of records read.
unsigned ReadNameTable(model::FileContext& info, std::int64_t table, unsigned budget) {
  std::array<unsigned char, kNameHeader> header{};
  support::ReadAt(info.file, table, header.data(), kNameHeader);
  const unsigned count = Be16(header.data() + kRecordCount);
  const std::int64_t strings = table + Be16(header.data() + kStringArea);
  unsigned read = 0;
  for (unsigned j = 0; j < count && read < budget; ++j) {
    std::array<unsigned char, kNameRecord> record{};
    ++read;
    // A record cut off by the end of the file ends the table.
    if (support::ReadAt(info.file, table + kNameHeader + std::int64_t{kNameRecord} * j,
                        record.data(), kNameRecord) < kNameRecord) {
      break;
    }
    const unsigned platform = Be16(record.data() + kPlatform);
    const unsigned nameId = Be16(record.data() + kNameId);
    if ((nameId == kFullName || nameId == kVersionName) && (platform == 1 || platform == 2)) {
      const std::int64_t at = strings + Be16(record.data() + kStringOffset);
      const Text name = support::ReadStringAt(info.file, at, Be16(record.data() + kLength));
      support::AppendText(info.report.quotedText, notice::TidyText(name, 0));
    }
  }
  return read;
}

}  // namespace

bool AnalyseTrueType(model::FileContext& info) {
  std::array<unsigned char, kFontHeader> header{};
  support::ReadAt(info.file, 0, header.data(), kFontHeader);
  const unsigned tables = Be16(header.data() + kTableCount);
  if (tables > kMaxTables) return false;

  bool named = false;
  unsigned budget = kMaxNameRecords;
  for (unsigned i = 0; i < tables; ++i) {
    std::array<unsigned char, kDirectoryEntry> entry{};
    // An entry cut off by the end of the file ends the directory.
    if (support::ReadAt(info.file, kFontHeader + std::int64_t{kDirectoryEntry} * i, entry.data(),
                        kDirectoryEntry) < kDirectoryEntry) {
      break;
    }
    if (!support::MatchText(entry.data(), "name")) continue;
    named = true;
    info.report.category = model::Category::Font;
    info.report.description = "TrueType";
    budget -= ReadNameTable(info, Be32(entry.data() + kTableOffset), budget);
  }
  return named;
}

}  // namespace kavelin::docs
