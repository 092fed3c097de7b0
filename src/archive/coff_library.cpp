// COFF object libraries: the ar format of Unix linkers and of Microsoft's
// LIB.EXE. An 8-byte signature, then the members one after the other, each
// header on an even offset:
//
//   file     0   8  "!<arch>" 0A
//   member   0  16  name ("/" the symbol index, "//" the long names,
//                   "name/" or "/123" for a long name); listed unchanged
//           16  12  date (not used)
//           28   6  owner (not used)
//           34   6  group (not used)
//           40   8  mode (not used)
//           48  10  size of the data, decimal, blanks around it
//           58   2  "`" 0A
//           60      data, padded with 0A to an even length
//
// The members are stored, not packed: packed and unpacked size are the same.
#include "archive/coff_library.h"

#include <cstdint>

#include "archive/archive_frame.h"
#include "support/file_access.h"
#include "support/io_error.h"
#include "support/text.h"
#include "texts/texts.h"

namespace kavelin::archive {

namespace {

constexpr int kHeaderSize = 60;
constexpr int kNameField = 16;
constexpr int kSizeField = 48;
constexpr int kSizeFieldWidth = 10;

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

}  // namespace

void ListCoffLibrary(model::FileContext& info, std::int64_t start) {
  support::Text kind(" - ");
  kind += texts::CatDevelopmentWord;
  kind += "Library (COFF) -";
  if (!ArchiveKind(info, kind)) return;

  const std::int64_t fileSize = info.entry.size;
  std::int64_t count = 0;
  std::int64_t sizeSum = 0;
  std::int64_t position = start;
  // Every step moves at least one header forward: the walk ends.
  while (position < fileSize) {
    if (position % 2 != 0) ++position;
    // A header cut short, or data that would run past the end of the file,
    // ends the walk; the members before it are totalled.
    if (position > fileSize - kHeaderSize) break;
    unsigned char header[kHeaderSize] = {};
    if (support::ReadAt(info.file, position, header, kHeaderSize) < kHeaderSize) break;
    const std::int64_t size = SizeFieldValue(header + kSizeField);
    if (size > fileSize - position - kHeaderSize) break;
    ++count;
    if (info.options.listMembers) {
      MemberLine(info, support::BytesText(header, kNameField), size, size);
    }
    sizeSum += size;
    position += kHeaderSize + size;
    if (support::TakeIoError(info.file) != 0) break;
  }
  ArchiveTotals(info, count, sizeSum, sizeSum);
}

}  // namespace kavelin::archive
