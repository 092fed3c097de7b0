#include "archive/archive_frame.h"

#include <algorithm>
#include <optional>

#include "ident/json_record.h"
#include "run/run_state.h"
#include "support/output.h"
#include "support/text.h"
#include "texts/texts.h"

namespace kavelin::archive {

namespace {

using support::Write;

constexpr int kSizeWidth = 13;
constexpr int kRatioWidth = 5;
constexpr int kCountWidth = 3;
constexpr std::string_view kTotalsRule = "    ---------------------------------------------------";

double Ratio(std::int64_t packed, std::int64_t unpacked) {
  return static_cast<double>(packed) * 100.0 / static_cast<double>(unpacked);
}

// The byte and member counters stop at 2^61 either way: sizes stated by
// archives (up to 2^64 in ZIP64, xz, zstd) would otherwise overflow them,
// and the summary adds and subtracts them once more.
constexpr std::int64_t kCounterLimit = std::int64_t{1} << 61;

void AddBounded(std::int64_t& counter, std::int64_t value) {
  const std::int64_t bounded = std::clamp(value, -kCounterLimit, kCounterLimit);
  counter = std::clamp(counter + bounded, -kCounterLimit, kCounterLimit);
}

support::Text CountText(std::int64_t members) {
  if (members == 1) return support::Text(texts::ArchiveOneMember);
  return support::GroupedNumberPadded(members, kCountWidth) + support::Text(texts::ArchiveMembers);
}

// The line itself, also for the totals under -a.
void WriteMemberLine(std::string_view name, std::int64_t packed, std::int64_t unpacked) {
  support::WriteLine();
  Write(support::GroupedNumberPadded(packed, kSizeWidth));
  Write(" / ");
  Write(support::GroupedNumberPadded(unpacked, kSizeWidth));
  Write("   ");
  if (unpacked != 0) {
    Write(support::RealText(Ratio(packed, unpacked), kRatioWidth, 1));
    Write("%   ");
  } else {
    Write("         ");
  }
  Write(name);
}

void RecordMember(std::string_view name, std::int64_t packed, std::int64_t unpacked,
                  KnownSizes known) {
  std::optional<std::int64_t> packedSize;
  std::optional<std::int64_t> unpackedSize;
  if (known == KnownSizes::kBoth) packedSize = packed;
  if (known != KnownSizes::kNone) unpackedSize = unpacked;
  ident::JsonMember(name, packedSize, unpackedSize);
}

}  // namespace

bool MemberFilterMatches(std::string_view filter, std::string_view upperName) {
  return filter.empty() || upperName.find(filter) != std::string_view::npos;
}

void MemberLine(std::string_view name, std::int64_t packed, std::int64_t unpacked,
                KnownSizes known) {
  if (!MemberFilterMatches(run::runOptions.memberFilter, support::UpperText(name))) return;
  RecordMember(name, packed, unpacked, known);
  WriteMemberLine(name, packed, unpacked);
}

void MemberRecord(std::string_view name, std::int64_t packed, std::int64_t unpacked,
                  KnownSizes known) {
  if (!MemberFilterMatches(run::runOptions.memberFilter, support::UpperText(name))) return;
  RecordMember(name, packed, unpacked, known);
}

void ArchiveTotals(std::int64_t members, std::int64_t packed, std::int64_t unpacked) {
  run::RunCounters& counters = run::counters;
  ++counters.archiveCount;
  AddBounded(counters.archiveMembers, members);
  if (members == 1) ++counters.singleFileArchives;
  AddBounded(counters.archivePackedBytes, packed);
  AddBounded(counters.archiveUnpackedBytes, unpacked);

  support::Text count = CountText(members);
  bool listing = run::runOptions.listMembers;
  if (listing) {
    support::WriteLine();
    Write(kTotalsRule);
  }
  if (unpacked > 0) {
    if (listing) {
      // The totals pass the member filter like a member (no record).
      if (MemberFilterMatches(run::runOptions.memberFilter, support::UpperText(count))) {
        WriteMemberLine(count, packed, unpacked);
      }
    } else {
      Write(count);
      Write(support::RealText(Ratio(packed, unpacked), kRatioWidth, 1));
      Write(texts::ArchiveSizes);
      Write(support::GroupedNumber(packed));
      Write(" / ");
      Write(support::GroupedNumber(unpacked));
    }
  } else {
    Write(count);
  }
}

bool ArchiveKind(std::string_view kind) {
  Write(texts::CatArchiveWord);
  Write(kind);
  return run::runOptions.fullInfo;
}

}  // namespace kavelin::archive
