// ar archives: the COFF object libraries of Unix linkers and of Microsoft's
// LIB.EXE, and Debian packages. An 8-byte signature, then the members one
// after the other, each header on an even offset:
//
//   file     0   8  "!<arch>" 0A
//   member   0  16  name field, padded with blanks (see below)
//           16  12  date (not used)
//           28   6  owner (not used)
//           34   6  group (not used)
//           40   8  mode (not used)
//           48  10  size of the data, decimal, blanks around it
//           58   2  "`" 0A
//           60      data, padded with 0A to an even length
//
// The name field, as `ar tv` reads it; the first four are the linker's
// tables, not members:
//   "/"             the symbol index (Microsoft's libraries hold two)
//   "/SYM64/"       the symbol index with 64-bit offsets
//   "/<ECSYMBOLS>/" the symbol index of ARM64EC code
//   "//"            the table of long names: each ends with "/" 0A (GNU) or
//                   with a zero byte (Microsoft)
//   "/123"          a long name, at offset 123 of that table
//   "#1/28"         a long name of 28 bytes at the start of the data; the
//                   member's own data follows it (BSD, Apple)
//   "name.o/"       a short name, ended by "/" (GNU, Microsoft) ...
//   "name.o"        ... or by the blanks (BSD, Debian packages); BSD's
//                   symbol index "__.SYMDEF" is listed, as `ar tv` does
//
// A Debian package is an ar archive whose first member is "debian-binary",
// holding the format version ("2.0" and a line end); then control.tar and
// data.tar, each with the suffix of its compressor (.gz, .xz, .zst, ...).
//
// The members are stored, not packed: packed and unpacked size are the same.
#include "archive/coff_library.h"

#include <array>
#include <cstdint>
#include <string_view>

#include "archive/archive_frame.h"
#include "support/file_access.h"
#include "support/io_error.h"
#include "support/text.h"
#include "texts/texts.h"

namespace kavelin::archive {

namespace {

using namespace std::string_view_literals;

constexpr int kSignatureSize = 8;
constexpr int kHeaderSize = 60;
constexpr int kNameField = 16;
constexpr int kSizeField = 48;
constexpr int kSizeFieldWidth = 10;
// Longer long names are shown with their first kLongestName bytes.
constexpr int kLongestName = 1024;
constexpr std::string_view kBsdLongName = "#1/";
constexpr std::string_view kDebianBinary = "debian-binary";
// "2.0" and a line end; a version this long or longer is no version.
constexpr int kLongestDebianVersion = 16;

// The decimal size field; blanks around the digits are ignored, and a field
// that holds anything else (a sign, another character, no digit) counts as 0.
std::int64_t SizeFieldValue(const unsigned char* field) {
  int i = 0;
  while (i < kSizeFieldWidth && field[i] == ' ') ++i;
  std::int64_t value = 0;
  int digits = 0;
  for (; i < kSizeFieldWidth && field[i] >= '0' && field[i] <= '9'; ++i, ++digits) {
    value = value * 10 + (field[i] - '0');
  }
  while (i < kSizeFieldWidth && field[i] == ' ') ++i;
  if (digits == 0 || i < kSizeFieldWidth) return 0;
  return value;
}

// The name field without the blanks behind it.
std::string_view TrimmedField(const unsigned char* header) {
  std::string_view field(reinterpret_cast<const char*>(header), kNameField);
  const std::size_t end = field.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view() : field.substr(0, end + 1);
}

// The number that follows the prefix in a name field ("/123", "#1/28"):
// digits up to the blanks, -1 for anything else.
std::int64_t NumberAfter(std::string_view field, std::size_t prefix) {
  if (field.size() <= prefix) return -1;
  std::int64_t value = 0;
  for (std::size_t i = prefix; i < field.size(); ++i) {
    if (field[i] < '0' || field[i] > '9') return -1;
    value = value * 10 + (field[i] - '0');  // at most 15 digits: no overflow
  }
  return value;
}

bool IsLinkerTable(std::string_view field) {
  return field == "/"sv || field == "//"sv || field == "/SYM64/"sv || field == "/<ECSYMBOLS>/"sv;
}

// A short name: up to a zero byte or the "/" that ends it, else without the
// blanks behind it.
support::Text ShortName(std::string_view field) {
  std::string_view name = field.substr(0, field.find('\0'));
  const std::size_t slash = name.find('/');
  if (slash != std::string_view::npos && slash > 0) name = name.substr(0, slash);
  return support::Text(name);
}

// Up to count bytes at offset, cut at the first byte for which ends holds.
template <typename Ends>
support::Text NameAt(support::File& file, std::int64_t offset, std::int64_t count, Ends ends) {
  std::array<char, kLongestName> bytes{};
  const int wanted = static_cast<int>(count < kLongestName ? count : kLongestName);
  if (wanted <= 0) return {};
  const int got = support::ReadAt(file, offset, bytes.data(), static_cast<std::uint16_t>(wanted));
  support::TakeIoError(file);  // a name that cannot be read stays short
  int length = 0;
  while (length < got && !ends(bytes[static_cast<std::size_t>(length)])) ++length;
  return support::Text(bytes.data(), static_cast<std::size_t>(length));
}

struct LongNames {
  std::int64_t start = 0;
  std::int64_t size = -1;  // no table yet
};

// The name `ar tv` shows for the member whose header is at position.
support::Text MemberName(support::File& file, const unsigned char* header, std::int64_t position,
                         std::int64_t size, const LongNames& table) {
  const std::string_view field = TrimmedField(header);
  if (field.starts_with(kBsdLongName)) {
    const std::int64_t length = NumberAfter(field, kBsdLongName.size());
    if (length >= 0 && length <= size) {
      return NameAt(file, position + kHeaderSize, length, [](char c) { return c == '\0'; });
    }
  } else if (field.size() > 1 && field[0] == '/') {
    const std::int64_t offset = NumberAfter(field, 1);
    if (offset >= 0 && offset < table.size) {
      support::Text name = NameAt(file, table.start + offset, table.size - offset,
                                  [](char c) { return c == '\n' || c == '\0'; });
      if (name.size() > 1 && name.back() == '/') name.pop_back();
      return name;
    }
  } else {
    return ShortName(field);
  }
  return support::Text(field);  // a long name that is not there: as stored
}

// What the data of a BSD long name leaves for the member itself.
std::int64_t MemberSize(const unsigned char* header, std::int64_t size) {
  const std::string_view field = TrimmedField(header);
  if (!field.starts_with(kBsdLongName)) return size;
  const std::int64_t length = NumberAfter(field, kBsdLongName.size());
  return length >= 0 && length <= size ? size - length : size;
}

// Lists the members from the first header at start on; the linker's tables
// are stepped over.
void ListMembers(model::FileContext& info, std::int64_t start) {
  const std::int64_t fileSize = info.entry.size;
  std::int64_t count = 0;
  std::int64_t sizeSum = 0;
  std::int64_t position = start;
  LongNames longNames;
  // Every step moves at least one header forward: the walk ends.
  while (position < fileSize) {
    if (position % 2 != 0) ++position;
    // A header cut short, or data that would run past the end of the file,
    // ends the walk; the members before it are totalled.
    if (position > fileSize - kHeaderSize) break;
    std::array<unsigned char, kHeaderSize> header{};
    if (support::ReadAt(info.file, position, header.data(), kHeaderSize) < kHeaderSize) break;
    const std::int64_t stored = SizeFieldValue(header.data() + kSizeField);
    if (stored > fileSize - position - kHeaderSize) break;
    const std::string_view field = TrimmedField(header.data());
    if (field == "//"sv) longNames = {position + kHeaderSize, stored};
    if (!IsLinkerTable(field)) {
      const std::int64_t size = MemberSize(header.data(), stored);
      ++count;
      if (info.options.listMembers) {
        MemberLine(info, MemberName(info.file, header.data(), position, stored, longNames), size,
                   size);
      }
      sizeSum += size;
    }
    position += kHeaderSize + stored;
    if (support::TakeIoError(info.file) != 0) break;
  }
  ArchiveTotals(info, count, sizeSum, sizeSum);
}

// The format version of a Debian package: "2.0" from "2.0" 0A; empty when
// the first member is not debian-binary or holds no version.
support::Text DebianVersion(support::File& file, std::int64_t fileSize) {
  std::array<unsigned char, kHeaderSize + kLongestDebianVersion> bytes{};
  if (!support::ReadInside(file, fileSize, kSignatureSize, bytes.data(), kHeaderSize + 1)) {
    return {};
  }
  if (ShortName(TrimmedField(bytes.data())) != kDebianBinary) return {};
  const std::int64_t size = SizeFieldValue(bytes.data() + kSizeField);
  if (size < 2 || size > kLongestDebianVersion ||
      !support::ReadInside(file, fileSize, kSignatureSize + kHeaderSize, bytes.data(),
                           static_cast<std::size_t>(size))) {
    return {};
  }
  support::Text version;
  for (std::int64_t i = 0; i < size && bytes[static_cast<std::size_t>(i)] != '\n'; ++i) {
    const unsigned char c = bytes[static_cast<std::size_t>(i)];
    if ((c < '0' || c > '9') && c != '.') return {};
    version.push_back(static_cast<char>(c));
  }
  if (version.empty() || version[0] == '.') return {};
  return version;
}

}  // namespace

void ListCoffLibrary(model::FileContext& info, std::int64_t start) {
  support::Text kind(" - ");
  kind += texts::CatDevelopmentWord;
  kind += "Library (COFF) -";
  if (!ArchiveKind(info, kind)) return;
  ListMembers(info, start);
}

bool ListDebianPackage(model::FileContext& info) {
  const support::Text version = DebianVersion(info.file, info.entry.size);
  support::TakeIoError(info.file);
  if (version.empty()) return false;
  support::Text kind(texts::KindDeb);
  kind += version;
  kind += texts::KindEnd;
  if (!ArchiveKind(info, kind)) return true;
  ListMembers(info, kSignatureSize);
  return true;
}

}  // namespace kavelin::archive
