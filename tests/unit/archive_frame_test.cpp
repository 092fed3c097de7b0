// The member line, the archive totals and the -a filter.
#include <gtest/gtest.h>

#include "archive/archive_frame.h"
#include "unit/reader_context.h"

namespace kavelin::archive {
namespace {

using ArchiveFrame = support::ReaderContext;

// Packed and unpacked sizes are right-aligned in 13 columns with comma groups, and the ratio is
// packed/unpacked with one decimal: 1234/5678 gives 21.7%. With an unpacked size of 0 the ratio is
// left blank. 2000/1 gives 200000.0%, which widens the line rather than being cut.
TEST_F(ArchiveFrame, MemberLineLayout) {
  struct Case {
    std::int64_t packed, unpacked;
    const char* expected;
  } cases[] = {
      {1234, 5678, "\r\n        1,234 /         5,678    21.7%   README.TXT"},
      {0, 0, "\r\n            0 /             0            README.TXT"},
      {100000000, 200000000, "\r\n  100,000,000 /   200,000,000    50.0%   README.TXT"},
      {2000, 1, "\r\n        2,000 /             1   200000.0%   README.TXT"},
      // Sizes of 2 GiB and more are unsigned in the archive and print whole.
      {3000000000, 4294967295, "\r\n3,000,000,000 / 4,294,967,295    69.8%   README.TXT"},
  };
  for (const Case& c : cases) {
    // A fresh context for each case, so Shown holds only that case's line.
    NewContext();
    MemberLine(*info, "README.TXT", c.packed, c.unpacked);
    EXPECT_EQ(Shown(), c.expected) << c.packed;
  }
}

// With listMembers set, each call also adds a member to the report. KnownSizes decides which sizes
// the record carries, and kUnpackedOnly still prints the packed size on the line.
TEST_F(ArchiveFrame, MembersOfTheRecordKnowWhatTheListerKnows) {
  options.listMembers = true;
  MemberLine(*info, "both", 1, 2);
  MemberLine(*info, "unpacked", 1, 2, KnownSizes::kUnpackedOnly);
  MemberRecord(*info, "none", 0, 0, KnownSizes::kNone);
  const auto& members = info->report.members;
  ASSERT_EQ(members.size(), 3u);
  EXPECT_EQ(members[0].packed, 1);
  EXPECT_EQ(members[0].unpacked, 2);
  EXPECT_FALSE(members[1].packed.has_value());
  EXPECT_EQ(members[1].unpacked, 2);
  EXPECT_FALSE(members[2].packed.has_value());
  EXPECT_FALSE(members[2].unpacked.has_value());
  // A record holds no line.
  EXPECT_EQ(Shown(), "\r\n            1 /             2    50.0%   both"
                     "\r\n            1 /             2    50.0%   unpacked");
}

// A name is shown only when MemberFilterMatches accepts it, so readme.txt gives no line. The
// filter comes first in the call: an empty one accepts any name, and "ZIP" is not accepted in the
// shorter "ZI".
TEST_F(ArchiveFrame, FilterTakesUpperCasedNames) {
  options.memberFilter = "EXE";
  MemberLine(*info, "setup.exe", 1, 2);
  MemberLine(*info, "readme.txt", 1, 2);
  EXPECT_EQ(Shown(), "\r\n            1 /             2    50.0%   setup.exe");
  EXPECT_TRUE(MemberFilterMatches("", "ANY"));
  EXPECT_FALSE(MemberFilterMatches("ZIP", "ZI"));
}

// 12345/27312 gives 45.2%. With no unpacked bytes, only the count is shown. report.totals is not
// reset by NewContext: two archives, one of them with one member, and members 1+1500 = 1501,
// packed 10+5 = 15, unpacked 0+10 = 10.
TEST_F(ArchiveFrame, TotalsOnTheResultLine) {
  ArchiveTotals(*info, 3, 12345, 27312);
  EXPECT_EQ(Shown(), "  3 Dateien  45.2%  Gr\x94\xE1" "e: 12,345 / 27,312");
  NewContext();
  ArchiveTotals(*info, 1, 10, 0);
  EXPECT_EQ(Shown(), "  1 Datei   ");
  // Totals of one file add up (an archive inside a compressed stream).
  ArchiveTotals(*info, 1500, 5, 10);
  const model::Totals& totals = info->report.totals;
  EXPECT_EQ(totals.archives, 2);
  EXPECT_EQ(totals.singleMemberArchives, 1);
  EXPECT_EQ(totals.archiveMembers, 1501);
  EXPECT_EQ(totals.archivePackedBytes, 15);
  EXPECT_EQ(totals.archiveUnpackedBytes, 10);
}

// Each call adds more than the limit of 2^61, so the members and the unpacked bytes stay at 2^61
// instead of reaching 2^63 and overflowing.
TEST_F(ArchiveFrame, TotalsStopAtTheCounterLimit) {
  constexpr std::int64_t kHuge = std::int64_t{1} << 62;
  ArchiveTotals(*info, kHuge, kHuge, kHuge);
  ArchiveTotals(*info, kHuge, kHuge, kHuge);
  EXPECT_EQ(info->report.totals.archiveMembers, std::int64_t{1} << 61);
  EXPECT_EQ(info->report.totals.archiveUnpackedBytes, std::int64_t{1} << 61);
}

// With member lists the rule comes first. The sizes line follows for two members, but for zero
// members only the count text follows the rule.
TEST_F(ArchiveFrame, TotalsUnderTheRuleWithMemberLists) {
  const std::string rule = "\r\n    ---------------------------------------------------";
  options.listMembers = true;
  ArchiveTotals(*info, 2, 500, 1000);
  EXPECT_EQ(Shown(), rule + "\r\n          500 /         1,000    50.0%     2 Dateien ");
  NewContext();
  ArchiveTotals(*info, 0, 0, 0);
  EXPECT_EQ(Shown(), rule + "  0 Dateien ");
  // A filter hides the totals line unless the count text holds it.
  NewContext();
  options.memberFilter = "EXE";
  ArchiveTotals(*info, 2, 500, 1000);
  EXPECT_EQ(Shown(), rule);
}

// ArchiveKind prints the kind in both calls, as Shown holds it twice. It returns false once
// fullInfo is cleared, telling the caller to stop there. The first report piece is a Word in the
// Archive category.
TEST_F(ArchiveFrame, BriefRunStopsAfterTheKind) {
  EXPECT_TRUE(ArchiveKind(*info, " - Zip -"));
  options.fullInfo = false;
  EXPECT_FALSE(ArchiveKind(*info, " - Zip -"));
  EXPECT_EQ(Shown(), " Archiv - Zip - Archiv - Zip -");
  EXPECT_EQ(info->report.pieces.front().kind, model::Piece::Kind::Word);
  EXPECT_EQ(info->report.pieces.front().category, model::Category::Archive);
}

}  // namespace
}  // namespace kavelin::archive
