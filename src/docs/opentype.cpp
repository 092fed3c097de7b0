// OpenType fonts, TrueType collections and web fonts; all values
// big-endian.
//
// Font (sfnt) with its table directory:
//   +0   4  version: 00 01 00 00 TrueType outlines, "OTTO" CFF outlines
//   +4   2  number of tables n
//   +6   6  search range (16 times the largest power of two <= n), entry
//           selector, range shift
//   +12     n entries of 16 bytes: tag, checksum, offset, length
// The "name" table: +2 number of records, +4 offset of the strings; records
// of 12 bytes from +6: platform, encoding, language, name id, length,
// offset. Name id 4 is the full name; platform 3 (Windows) stores UTF-16,
// platforms 0 and 1 mostly 8-bit text.
//
// Collection: "ttcf", +4 version (1 or 2 in the high word), +8 number of
// fonts, +12 offsets of their table directories, 32-bit each.
//
// WOFF: "wOFF", +4 flavour (00010000 or "OTTO"), +8 length of the file,
// +12 number of tables; WOFF2: "wOF2" and the same fields. Their tables are
// compressed; only the numbers are shown.
#include "docs/opentype.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "notice/tidy_text.h"
#include "support/bytes.h"
#include "support/file_access.h"
#include "support/text.h"
#include "texts/texts.h"

namespace kavelin::docs {

namespace {

constexpr int kDirectoryHeader = 12;
constexpr int kTableEntry = 16;
constexpr std::uint16_t kMaxTables = 256;
constexpr std::uint32_t kMaxFonts = 1024;
constexpr std::uint16_t kMaxNameRecords = 1024;
constexpr int kNameRecord = 12;
constexpr std::uint16_t kFullName = 4;
constexpr std::uint16_t kPlatformUnicode = 0;
constexpr std::uint16_t kPlatformMac = 1;
constexpr std::uint16_t kPlatformWindows = 3;
constexpr int kMaxNameBytes = 128;
constexpr int kNameShown = 64;
constexpr std::uint32_t kTrueTypeFlavour = 0x00010000;
constexpr std::int64_t kWebFontLength = 8;
constexpr std::int64_t kWebFontTables = 12;

// The number of tables of the directory at offset, or 0 when its header
// is not plausible or its entries run past the file.
std::uint16_t DirectoryTables(support::File& file, std::int64_t size, std::int64_t offset) {
  std::array<unsigned char, kDirectoryHeader> header{};
  if (!support::ReadInside(file, size, offset, header.data(), header.size())) return 0;
  const std::uint16_t tables = support::Be16(header.data() + 4);
  if (tables == 0 || tables > kMaxTables) return 0;
  std::uint32_t power = 1;
  while (power * 2 <= tables) power *= 2;
  if (support::Be16(header.data() + 6) != power * 16) return 0;
  if (offset + kDirectoryHeader + std::int64_t{tables} * kTableEntry > size) return 0;
  return tables;
}

// The 8-bit form of a name: UTF-16 keeps the low byte of each character
// (characters beyond Latin-1 become blanks).
std::string NameText(const unsigned char* bytes, int length, bool utf16) {
  std::string text;
  if (!utf16) return std::string(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length));
  for (int i = 0; i + 1 < length; i += 2) {
    text.push_back(bytes[i] == 0 ? static_cast<char>(bytes[i + 1]) : ' ');
  }
  return text;
}

// The full name of the font whose directory is at offset; Windows records
// first, then Unicode and Mac ones.
std::string FullName(support::File& file, std::int64_t size, std::int64_t directory,
                     std::uint16_t tables) {
  std::vector<unsigned char> entries(std::size_t{tables} * kTableEntry);
  if (!support::ReadInside(file, size, directory + kDirectoryHeader, entries.data(), entries.size())) return {};
  std::int64_t nameTable = -1;
  for (std::size_t i = 0; i < tables; ++i) {
    if (std::memcmp(entries.data() + i * kTableEntry, "name", 4) == 0) {
      nameTable = support::Be32(entries.data() + i * kTableEntry + 8);
      break;
    }
  }
  std::array<unsigned char, 6> header{};
  if (nameTable < 0 || !support::ReadInside(file, size, nameTable, header.data(), header.size())) return {};
  const std::uint16_t records = std::min(support::Be16(header.data() + 2), kMaxNameRecords);
  const std::int64_t strings = nameTable + support::Be16(header.data() + 4);
  std::vector<unsigned char> list(std::size_t{records} * kNameRecord);
  if (records == 0 || !support::ReadInside(file, size, nameTable + 6, list.data(), list.size())) return {};

  std::string best;
  int bestRank = 0;
  for (std::size_t i = 0; i < records; ++i) {
    const unsigned char* record = list.data() + i * kNameRecord;
    if (support::Be16(record + 6) != kFullName) continue;
    const std::uint16_t platform = support::Be16(record);
    const int rank = platform == kPlatformWindows ? 3 : platform == kPlatformUnicode ? 2
                   : platform == kPlatformMac     ? 1 : 0;
    if (rank <= bestRank) continue;
    const int length = std::min<int>(support::Be16(record + 8), kMaxNameBytes);
    std::array<unsigned char, kMaxNameBytes> bytes{};
    if (length == 0 || !support::ReadInside(file, size, strings + support::Be16(record + 10), bytes.data(),
                                   static_cast<std::size_t>(length))) {
      continue;
    }
    best = NameText(bytes.data(), length, platform != kPlatformMac);
    bestRank = rank;
  }
  return best;
}

void WriteName(model::FileContext& info, const std::string& name) {
  const support::Text shown = notice::ShownText(name, kNameShown);
  if (shown.empty() || shown == " ") return;
  info.Write(" \"");
  info.Write(shown);
  info.Write("\"");
}

}  // namespace

bool AnalyseOpenType(model::FileContext& info) {
  const std::uint16_t tables = DirectoryTables(info.file, info.entry.size, 0);
  if (tables == 0) return false;
  info.WriteWord(model::Category::Font);
  info.Write(texts::TodayOpenType);
  WriteName(info, FullName(info.file, info.entry.size, 0, tables));
  return true;
}

bool AnalyseFontCollection(model::FileContext& info) {
  const std::int64_t size = info.entry.size;
  std::array<unsigned char, 16> header{};
  if (!support::ReadInside(info.file, size, 0, header.data(), header.size())) return false;
  const std::uint16_t version = support::Be16(header.data() + 4);
  const std::uint32_t fonts = support::Be32(header.data() + 8);
  if (version < 1 || version > 2 || fonts == 0 || fonts > kMaxFonts) return false;
  const std::int64_t first = support::Be32(header.data() + 12);
  const std::uint16_t tables = DirectoryTables(info.file, size, first);
  if (tables == 0) return false;
  info.WriteWord(model::Category::Font);
  info.Write(texts::TodayCollection);
  info.Write(" ");
  info.WriteInt(fonts);
  info.Write(texts::TodayFonts);
  WriteName(info, FullName(info.file, size, first, tables));
  return true;
}

bool AnalyseWebFont(model::FileContext& info) {
  const std::int64_t size = info.entry.size;
  std::array<unsigned char, 14> header{};
  if (!support::ReadInside(info.file, size, 0, header.data(), header.size())) return false;
  if (support::Be32(header.data() + kWebFontLength) != size) return false;
  const std::uint32_t flavour = support::Be32(header.data() + 4);
  info.WriteWord(model::Category::Font);
  info.Write(header[3] == '2' ? texts::TodayWoff2 : texts::TodayWoff);
  if (flavour == kTrueTypeFlavour) info.Write(texts::TodayFlavourTrueType);
  if (std::memcmp(header.data() + 4, "OTTO", 4) == 0) info.Write(texts::TodayFlavourCff);
  info.Write(", ");
  info.WriteInt(support::Be16(header.data() + kWebFontTables));
  info.Write(texts::TodayTables);
  return true;
}

}  // namespace kavelin::docs
