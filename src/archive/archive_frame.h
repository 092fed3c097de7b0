// What every archive lister shares: the member line, the archive's totals
// and the member filter of -a.
//
// A lister appends " Archiv" and its kind text to the result line, stops
// there under -b, walks the members in stored order (MemberLine for each
// while -a is on), calls ArchiveTotals once and asks for the unpacking
// (RequestUnpack).
//
// Member sizes are stored as unsigned 32-bit values and summed in 64 bits,
// so members of 2 GiB and more print their true size.
#pragma once

#include <cstdint>
#include <string_view>

#include "model/file_context.h"

namespace kavelin::archive {

using model::FileContext;

// True when the filter is empty or occurs in the upper-cased name.
bool MemberFilterMatches(std::string_view filter, std::string_view upperName);

// Which sizes of a member the lister knows; where it knows none, the member
// line shows the lister's stand-ins, the record of --json none.
enum class KnownSizes { kBoth, kUnpackedOnly, kNone };

// One member line: packed and unpacked size in 13 columns, the ratio in 5,
// then the name as stored. Nothing when the -a filter does not match.
void MemberLine(FileContext& info, std::string_view name, std::int64_t packed, std::int64_t unpacked,
                KnownSizes known = KnownSizes::kBoth);

// The member for the record of --json alone, where a lister writes a
// member line of its own form. Nothing when the -a filter does not match.
void MemberRecord(FileContext& info, std::string_view name, std::int64_t packed, std::int64_t unpacked,
                  KnownSizes known);

// Adds the archive to the file's totals and shows them, on the result
// line or, with -a, on a line of their own below a rule.
void ArchiveTotals(FileContext& info, std::int64_t members, std::int64_t packed, std::int64_t unpacked);

// Writes " Archiv" and the kind text; false under -b, where a lister stops.
bool ArchiveKind(FileContext& info, std::string_view kind);

}  // namespace kavelin::archive
