/*
 * Shared helpers for the archive listers. MemberLine and MemberRecord test the -a filter against
 * the upper-cased name, store the member for the report only while listing, and MemberLine then
 * writes its line. ArchiveTotals adds the archive's counts to the report's running totals,
 * clamped, and then shows the count with the sizes and ratio. ArchiveKind writes the category word
 * and the kind text, and returns fullInfo.
 */
#include "archive/archive_frame.h"

#include <algorithm>
#include <optional>

#include "support/text.h"
#include "texts/texts.h"

namespace kavelin::archive {

namespace {

constexpr std::string_view kTotalsRule = "    ---------------------------------------------------";
constexpr int kRatioWidth = 5;
constexpr int kCountWidth = 3;

// The packed size as a percentage of the unpacked one: 300 of 1200 gives 25.0. It is called only
// when unpacked is above 0.
double Ratio(std::int64_t packed, std::int64_t unpacked) {
  return static_cast<double>(packed) * 100.0 / static_cast<double>(unpacked);
}

// The byte and member counts stop at 2^61 either way: sizes stated by
// archives (up to 2^64 in ZIP64, xz, zstd) would otherwise overflow them,
// and the summary adds and subtracts them once more.
constexpr std::int64_t kCounterLimit = std::int64_t{1} << 61;

// Both the addend and the sum are clamped, so a sum of two bounded values (at most 2^62) cannot
// overflow int64.
std::int64_t Bounded(std::int64_t value) { return std::clamp(value, -kCounterLimit, kCounterLimit); }

support::Text CountText(std::int64_t members) {
  if (members == 1) return support::Text(texts::ArchiveOneMember);
  return support::GroupedNumberPadded(members, kCountWidth) + support::Text(texts::ArchiveMembers);
}

// Stores nothing unless members are listed. Sizes the lister does not know stay unset:
// kUnpackedOnly fills only unpacked, and kNone fills neither.
void RecordMember(FileContext& info, std::string_view name, std::int64_t packed,
                  std::int64_t unpacked, KnownSizes known) {
  if (!info.options.listMembers) return;
  model::Member member;
  member.name = name;
  if (known == KnownSizes::kBoth) member.packed = packed;
  if (known != KnownSizes::kNone) member.unpacked = unpacked;
  info.report.members.push_back(std::move(member));
}

}  // namespace

bool MemberFilterMatches(std::string_view filter, std::string_view upperName) {
  return filter.empty() || upperName.find(filter) != std::string_view::npos;
}

void MemberLine(FileContext& info, std::string_view name, std::int64_t packed,
                std::int64_t unpacked, KnownSizes known) {
  // The name is upper-cased before the search, so the filter finds it whatever case the archive
  // stores.
  if (!MemberFilterMatches(info.options.memberFilter, support::UpperText(name))) return;
  RecordMember(info, name, packed, unpacked, known);
  info.WriteMemberLine(name, packed, unpacked);
}

void MemberRecord(FileContext& info, std::string_view name, std::int64_t packed,
                  std::int64_t unpacked, KnownSizes known) {
  if (!MemberFilterMatches(info.options.memberFilter, support::UpperText(name))) return;
  RecordMember(info, name, packed, unpacked, known);
}

void ArchiveTotals(FileContext& info, std::int64_t members, std::int64_t packed,
                   std::int64_t unpacked) {
  model::Totals& totals = info.report.totals;
  ++totals.archives;
  totals.archiveMembers = Bounded(totals.archiveMembers + Bounded(members));
  // Counted only for exactly one member; 0 or 2 members leave it unchanged.
  if (members == 1) ++totals.singleMemberArchives;
  totals.archivePackedBytes = Bounded(totals.archivePackedBytes + Bounded(packed));
  totals.archiveUnpackedBytes = Bounded(totals.archiveUnpackedBytes + Bounded(unpacked));

  support::Text count = CountText(members);
  const bool listing = info.options.listMembers;
  if (listing) {
    info.WriteLine();
    info.Write(kTotalsRule);
  }
  // With no unpacked size there is no ratio to compute, so only the count is written.
  if (unpacked > 0) {
    if (listing) {
      // The totals pass the member filter like a member (no record).
      if (MemberFilterMatches(info.options.memberFilter, support::UpperText(count))) {
        info.WriteMemberLine(count, packed, unpacked);
      }
    } else {
      info.Write(count);
      info.Write(support::RealText(Ratio(packed, unpacked), kRatioWidth, 1));
      info.Write(texts::ArchiveSizes);
      info.Write(support::GroupedNumber(packed));
      info.Write(" / ");
      info.Write(support::GroupedNumber(unpacked));
    }
  } else {
    info.Write(count);
  }
}

bool ArchiveKind(FileContext& info, std::string_view kind) {
  info.WriteBareWord(model::Category::Archive);
  info.Write(kind);
  // The category word and kind text are written even when this returns false.
  return info.options.fullInfo;
}

}  // namespace kavelin::archive
