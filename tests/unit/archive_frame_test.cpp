// The member line, the archive totals and the -a filter.
#include <gtest/gtest.h>

#include "archive/archive_frame.h"
#include "run/run_state.h"
#include "unit/captured_output.h"

namespace kavelin::archive {
namespace {

class ArchiveFrame : public support::CapturedOutput {
 protected:
  void SetUp() override {
    CapturedOutput::SetUp();
    run::runOptions = run::RunOptions{};
    run::counters = run::RunCounters{};
  }
  void TearDown() override {
    run::runOptions = run::RunOptions{};
    run::counters = run::RunCounters{};
    CapturedOutput::TearDown();
  }
};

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
    captured.clear();
    MemberLine("README.TXT", c.packed, c.unpacked);
    EXPECT_EQ(captured, c.expected) << c.packed;
  }
}

TEST_F(ArchiveFrame, FilterTakesUpperCasedNames) {
  run::runOptions.memberFilter = "EXE";
  MemberLine("setup.exe", 1, 2);
  MemberLine("readme.txt", 1, 2);
  EXPECT_EQ(captured, "\r\n            1 /             2    50.0%   setup.exe");
  EXPECT_TRUE(MemberFilterMatches("", "ANY"));
  EXPECT_FALSE(MemberFilterMatches("ZIP", "ZI"));
}

TEST_F(ArchiveFrame, TotalsOnTheResultLine) {
  ArchiveTotals(3, 12345, 27312);
  EXPECT_EQ(captured, "  3 Dateien  45.2%  Gr\x94\xE1" "e: 12,345 / 27,312");
  captured.clear();
  ArchiveTotals(1, 10, 0);
  EXPECT_EQ(captured, "  1 Datei   ");
  captured.clear();
  ArchiveTotals(1500, 5, 10);
  EXPECT_EQ(captured.substr(0, 15), "1,500 Dateien  ");
  EXPECT_EQ(run::counters.archiveCount, 3);
  EXPECT_EQ(run::counters.singleFileArchives, 1);
  EXPECT_EQ(run::counters.archiveMembers, 1504);
  EXPECT_EQ(run::counters.archivePackedBytes, 12360);
  EXPECT_EQ(run::counters.archiveUnpackedBytes, 27322);
}

TEST_F(ArchiveFrame, TotalsUnderTheRuleWithMemberLists) {
  const std::string rule = "\r\n    ---------------------------------------------------";
  run::runOptions.listMembers = true;
  ArchiveTotals(2, 500, 1000);
  EXPECT_EQ(captured, rule + "\r\n          500 /         1,000    50.0%     2 Dateien ");
  captured.clear();
  ArchiveTotals(0, 0, 0);
  EXPECT_EQ(captured, rule + "  0 Dateien ");
  // A filter hides the totals line unless the count text holds it.
  captured.clear();
  run::runOptions.memberFilter = "EXE";
  ArchiveTotals(2, 500, 1000);
  EXPECT_EQ(captured, rule);
}

TEST_F(ArchiveFrame, BriefRunStopsAfterTheKind) {
  EXPECT_TRUE(ArchiveKind(" - Zip -"));
  run::runOptions.fullInfo = false;
  EXPECT_FALSE(ArchiveKind(" - Zip -"));
  EXPECT_EQ(captured, " Archiv - Zip - Archiv - Zip -");
}

}  // namespace
}  // namespace kavelin::archive
