// Compiled terminfo entries, as tic writes them (little-endian):
//
//   +0   2  magic: 011Ah (0432 octal), numbers of 16 bits;
//              021Eh (01036 octal), numbers of 32 bits
//   +2   2  size of the names section, its NUL included
//   +4   2  number of booleans (one byte each)
//   +6   2  number of numbers
//   +8   2  number of string offsets (two bytes each)
//   +10  2  size of the string table
//   +12     names: "xterm|xterm-debian|xterm terminal emulator ..." NUL,
//           the booleans, a pad byte to an even offset, the numbers, the
//           string offsets, the string table; an extended section may
//           follow.
//
// The magic has two bytes only: the counts are held to what tic writes and
// the sections must fit in the file, the names must end in their NUL.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "docs/system_files.h"
#include "notice/tidy_text.h"
#include "support/bytes.h"
#include "support/file_access.h"
#include "texts/texts.h"

namespace kavelin::docs {

namespace {

constexpr int kHeaderSize = 12;
constexpr std::uint16_t kMagic16 = 0x011A;
constexpr std::uint16_t kMagic32 = 0x021E;
constexpr int kNamesSize = 2;
constexpr int kBooleans = 4;
constexpr int kNumbers = 6;
constexpr int kStrings = 8;
constexpr int kStringTable = 10;
// tic writes at most 512 bytes of names and the predefined capabilities
// (44 booleans, 39 numbers, 414 strings); some room is left above them.
constexpr std::uint16_t kMaxNamesSize = 4096;
constexpr std::uint16_t kMaxBooleans = 128;
constexpr std::uint16_t kMaxNumbers = 128;
constexpr std::uint16_t kMaxStrings = 1024;
constexpr int kNamesShown = 60;

}  // namespace

bool AnalyseTerminfo(model::FileContext& info) {
  support::File& file = info.file;
  const std::int64_t size = info.entry.size;
  std::array<unsigned char, kHeaderSize> header{};
  if (!support::ReadInside(file, size, 0, header.data(), kHeaderSize)) return false;
  const std::uint16_t magic = support::Le16(header.data());
  if (magic != kMagic16 && magic != kMagic32) return false;
  const std::uint16_t namesSize = support::Le16(header.data() + kNamesSize);
  const std::uint16_t booleans = support::Le16(header.data() + kBooleans);
  const std::uint16_t numbers = support::Le16(header.data() + kNumbers);
  const std::uint16_t strings = support::Le16(header.data() + kStrings);
  const std::uint16_t table = support::Le16(header.data() + kStringTable);
  if (namesSize < 2 || namesSize > kMaxNamesSize || booleans > kMaxBooleans ||
      numbers > kMaxNumbers || strings > kMaxStrings) {
    return false;
  }
  const std::int64_t numberSize = magic == kMagic32 ? 4 : 2;
  std::int64_t end = kHeaderSize + namesSize + booleans;
  end += end & 1;
  end += numbers * numberSize + strings * 2 + table;
  if (end > size) return false;

  std::string names(namesSize, '\0');
  if (!support::ReadInside(file, size, kHeaderSize, names.data(), namesSize)) return false;
  if (names.back() != '\0') return false;
  names.pop_back();
  if (names.empty() || std::any_of(names.begin(), names.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
      })) {
    return false;
  }

  info.WriteWord(model::Category::Data);
  info.Write(texts::TodayTerminfo);
  if (magic == kMagic32) info.Write(texts::TodayTerminfo32);
  info.Write(" \"");
  info.Write(notice::ShownText(names, kNamesShown));
  info.Write("\"");
  return true;
}

}  // namespace kavelin::docs
