// Files packed by the Microsoft expand programs: one member each.
//
//   SZDD (COMPRESS.EXE of DOS 5 and later, EXPAND.EXE)
//      0   4  "SZDD"
//      4   4  88 F0 27 33
//      8   1  method ("A")
//      9   1  last letter of the name
//     10   4  unpacked size
//     14      packed data
//
//   SZ (the older form)
//      0   4  "SZ" 20 88
//      4   4  F0 27 33 D1
//      8   4  unpacked size
//     12      packed data (the packed size is taken as file size - 14)
//
//   KWAJ
//      0   4  "KWAJ"
//      4  16  method, data offset, flags and what they announce: shown in
//             hexadecimal, not read
//
// The two SZ forms are reported with -b too, totals and run counters
// included.
#include "archive/expand.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "archive/archive_frame.h"
#include "support/file_access.h"
#include "support/io_error.h"
#include "support/text.h"

namespace kavelin::archive {

namespace {

using namespace std::string_view_literals;

constexpr int kHeaderRead = 30;
constexpr std::int64_t kPackedStart = 14;

constexpr std::string_view kSzdd = "SZDD";
constexpr std::int64_t kSzddUnpackedSize = 10;
constexpr std::string_view kSzOld = "SZ \x88"sv;
constexpr std::int64_t kSzOldUnpackedSize = 8;
constexpr std::string_view kKwaj = "KWAJ";
constexpr int kKwajShownFirst = 4;
constexpr int kKwajShownCount = 16;
constexpr int kUnknownShownCount = 16;

// Each byte as a blank and two hexadecimal digits; only bytes the file holds.
void WriteHexBytes(model::FileContext& info, const unsigned char* header, int first, int count,
                   int got) {
  for (int i = first; i < first + count && i < got; ++i) {
    info.Write(" ");
    info.Write(support::HexByte(header[i]));
  }
}

// One packed member: its unpacked size is read from the header. A header cut
// before that field leaves the read error for the result line, and the file
// gets no totals.
void ExpandTotals(model::FileContext& info, std::int64_t sizeField, std::string_view key) {
  const std::uint32_t unpacked = support::ReadLongAt(info.file, sizeField);
  if (support::IoErrorPending(info.file)) return;
  ArchiveTotals(info, 1, std::max<std::int64_t>(info.entry.size - kPackedStart, 0), unpacked);
  info.RequestUnpack(key);
}

}  // namespace

void ListExpandFile(model::FileContext& info) {
  unsigned char header[kHeaderRead] = {};
  const int got = support::ReadAt(info.file, 0, header, kHeaderRead);
  if (support::MatchText(header, kSzdd)) {
    ArchiveKind(info, " - MS Expand(sz) ");
    ExpandTotals(info, kSzddUnpackedSize, "szdd");
  } else if (support::MatchText(header, kSzOld)) {
    ArchiveKind(info, " - MS Expand(SZ) ");
    ExpandTotals(info, kSzOldUnpackedSize, "xxxx");
  } else if (support::MatchText(header, kKwaj)) {
    ArchiveKind(info, " - MS Expand(KW) ");
    WriteHexBytes(info, header, kKwajShownFirst, kKwajShownCount, got);
  } else {
    WriteHexBytes(info, header, 0, kUnknownShownCount, got);
  }
}

}  // namespace kavelin::archive
