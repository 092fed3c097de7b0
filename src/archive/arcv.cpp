// ARCV archives: the header names one member and gives its sizes behind a
// field whose length stands at offset 12.
//
//      0   4  "ARCV"
//     12   1  b, length of the field that follows
//     13   b  (not used)
//   b+13   4  unpacked size
//   b+17   4  packed size
//
// Reported with -b too, totals and run counters included.
#include "archive/arcv.h"

#include <cstdint>

#include "archive/archive_frame.h"
#include "support/file_access.h"
#include "support/io_error.h"

namespace kavelin::archive {

namespace {

constexpr std::int64_t kFieldLength = 12;
constexpr std::int64_t kUnpackedSize = 13;
constexpr std::int64_t kPackedSize = 17;

}  // namespace

void ListArcv(model::FileContext& info) {
  ArchiveKind(info, " - ARCV ");
  const std::int64_t skip = support::ReadByteAt(info.file, kFieldLength);
  const std::uint32_t unpacked = support::ReadLongAt(info.file, skip + kUnpackedSize);
  const std::uint32_t packed = support::ReadLongAt(info.file, skip + kPackedSize);
  // Sizes beyond the end of the file: the read error stands on the result
  // line, and the archive gets no totals.
  if (support::IoErrorPending(info.file)) return;
  ArchiveTotals(info, 1, packed, unpacked);
  info.RequestUnpack("xxxx");
}

}  // namespace kavelin::archive
