// glibc's compiled locales, in the byte order of the machine that wrote
// them. A category file (LC_CTYPE, LC_COLLATE, ... under
// /usr/lib/locale/<name>/):
//
//   +0   4  magic: 20031115h XOR the category number; LC_COLLATE has
//           20051014h XOR 3, LC_CTYPE 20090720h (glibc 2.11 on)
//   +4   4  number of values N
//   +8      N offsets of the values, each inside the file
//
// Category numbers: 0 LC_CTYPE, 1 LC_NUMERIC, 2 LC_TIME, 3 LC_COLLATE,
// 4 LC_MONETARY, 5 LC_MESSAGES, 7 LC_PAPER, 8 LC_NAME, 9 LC_ADDRESS,
// 10 LC_TELEPHONE, 11 LC_MEASUREMENT, 12 LC_IDENTIFICATION (6 is LC_ALL).
//
// The locale archive (/usr/lib/locale/locale-archive) holds many locales:
//
//   +0   4  magic DE020109h
//   +4   4  serial number
//   +8   4  offset of the name hash table
//   +12  4  names used: the number of locales
//   +16  4  size of the name hash table (entries of 12 bytes)
//   +20     the string, record and sum tables likewise
#include <array>
#include <cstdint>
#include <string_view>

#include "docs/system_files.h"
#include "support/bytes.h"
#include "support/file_access.h"
#include "texts/texts.h"

namespace kavelin::docs {

namespace {

constexpr std::uint32_t kCategoryMagic = 0x20031115;
constexpr std::uint32_t kCollateMagic = 0x20051014 ^ 3;
constexpr std::uint32_t kCtypeMagic = 0x20090720;
constexpr std::uint32_t kArchiveMagic = 0xDE020109;
constexpr int kCategoryHeader = 12;
constexpr int kValueCount = 4;
constexpr int kFirstOffset = 8;
// LC_CTYPE, the largest, has some ninety values.
constexpr std::uint32_t kMaxValues = 1024;
constexpr int kArchiveHeader = 20;
constexpr int kNameTable = 8;
constexpr int kNamesUsed = 12;
constexpr int kNameTableSize = 16;
constexpr std::int64_t kNameEntry = 12;

constexpr std::string_view kCategoryNames[] = {
    "LC_CTYPE",  "LC_NUMERIC", "LC_TIME",     "LC_COLLATE",     "LC_MONETARY",      "LC_MESSAGES", "",
    "LC_PAPER",  "LC_NAME",    "LC_ADDRESS",  "LC_TELEPHONE",   "LC_MEASUREMENT",   "LC_IDENTIFICATION"};

// The category of a magic number read in one byte order; -1 for none.
int CategoryOf(std::uint32_t magic) {
  if (magic == kCollateMagic) return 3;
  if (magic == kCtypeMagic) return 0;
  const std::uint32_t category = magic ^ kCategoryMagic;
  if (category >= std::size(kCategoryNames) || kCategoryNames[category].empty()) return -1;
  return static_cast<int>(category);
}

}  // namespace

bool IsGlibcLocaleMagic(const unsigned char* bytes) {
  return CategoryOf(support::Le32(bytes)) >= 0 || CategoryOf(support::Be32(bytes)) >= 0;
}

bool AnalyseGlibcLocale(model::FileContext& info) {
  support::File& file = info.file;
  const std::int64_t size = info.entry.size;
  std::array<unsigned char, kCategoryHeader> header{};
  if (!support::ReadInside(file, size, 0, header.data(), header.size())) return false;
  bool little = true;
  int category = CategoryOf(support::Le32(header.data()));
  if (category < 0) {
    little = false;
    category = CategoryOf(support::Be32(header.data()));
  }
  if (category < 0) return false;
  auto value = [little](const unsigned char* p) { return little ? support::Le32(p) : support::Be32(p); };
  const std::uint32_t values = value(header.data() + kValueCount);
  const std::int64_t tableEnd = kFirstOffset + std::int64_t{values} * 4;
  if (values == 0 || values > kMaxValues || tableEnd > size) return false;
  const std::uint32_t first = value(header.data() + kFirstOffset);
  if (first < tableEnd || first > size) return false;

  info.WriteWord(model::Category::Data);
  info.Write(texts::TodayLocale);
  info.Write(" ");
  info.Write(kCategoryNames[category]);
  return true;
}

bool AnalyseLocaleArchive(model::FileContext& info) {
  support::File& file = info.file;
  const std::int64_t size = info.entry.size;
  std::array<unsigned char, kArchiveHeader> header{};
  if (!support::ReadInside(file, size, 0, header.data(), header.size())) return false;
  if (support::Le32(header.data()) != kArchiveMagic) return false;
  const std::int64_t table = support::Le32(header.data() + kNameTable);
  const std::int64_t used = support::Le32(header.data() + kNamesUsed);
  const std::int64_t tableSize = support::Le32(header.data() + kNameTableSize);
  if (table < kArchiveHeader || used > tableSize || table > size ||
      tableSize * kNameEntry > size - table) {
    return false;
  }
  info.WriteWord(model::Category::Data);
  info.Write(texts::TodayLocaleArchive);
  info.Write(" ");
  info.WriteInt(used);
  info.Write(texts::TodayLocales);
  return true;
}

}  // namespace kavelin::docs
