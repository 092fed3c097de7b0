// What the ZIP lister shares between its two walks: the walk of the local
// headers (zip.cpp) and the walk of the central directory (zip_central.cpp),
// which the lister takes when the local headers cannot be read right.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "model/file_context.h"
#include "support/file_access.h"

namespace kavelin::archive::zip {

// A name this long or longer is counted but not listed.
constexpr std::uint16_t kLongestListedName = 254;

// What one walk over the members found.
struct Walk {
  std::int64_t members = 0;
  std::int64_t packed = 0;
  std::int64_t unpacked = 0;
  // A record whose fields do not fit the file ended the walk: it was neither
  // counted nor listed.
  bool broken = false;
  // A local header had flag bit 3: its sizes follow its data.
  bool descriptor = false;
  // The walk began at a local header.
  bool started = false;
  // Bytes 4 and 5 of the block that ended the walk (shown with -v).
  std::array<unsigned char, 2> version{};
};

// Where the central directory lies, as the end record places it.
struct CentralDirectory {
  std::int64_t start = 0;  // the first record
  std::int64_t end = 0;    // just after the last record
};

// sum + value, stopping at the largest 64-bit number instead of overflowing.
std::int64_t SaturatingAdd(std::int64_t sum, std::uint64_t value);

// The true sizes from the ZIP64 record of the extra field at offset, for the
// fields that hold FFFFFFFFh; a field without its record keeps FFFFFFFFh.
void ReadZip64Sizes(support::File& file, std::int64_t offset, std::uint16_t extraLength,
                    std::uint64_t& packed, std::uint64_t& unpacked);

// The central directory of the archive that begins at baseOffset, found
// through the end record at the end of the file; nothing when there is no
// end record or it points at no central directory.
std::optional<CentralDirectory> FindCentralDirectory(support::File& file, std::int64_t fileSize,
                                                     std::int64_t baseOffset);

// Walks the records of the central directory; with list, each member goes
// through MemberLine. The members' data must fit between baseOffset and the
// directory.
Walk WalkCentralDirectory(model::FileContext& info, const CentralDirectory& directory,
                          std::int64_t baseOffset, bool list);

}  // namespace kavelin::archive::zip
