// The ZIP lister called as the DOS program analyser calls it: with the
// offset of an archive behind a self-extractor's program. The fixture is a
// program stub of 512 bytes followed by an archive that zip -A adjusted.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "archive/zip.h"
#include "platform/files.h"
#include "run/run_state.h"
#include "support/io_error.h"
#include "unit/captured_output.h"

namespace kavelin::archive {
namespace {

constexpr std::int64_t kStubSize = 512;
const std::string kRule = "\r\n    ---------------------------------------------------";

class ZipLister : public support::CapturedOutput {
 protected:
  void SetUp() override {
    CapturedOutput::SetUp();
    run::runOptions = run::RunOptions{};
    run::counters = run::RunCounters{};
    const std::string path = std::string(KAVELIN_FIXTURES) + "/archive/sfx.exe";
    ASSERT_EQ(platform::OpenReadOnly(path, info.file), 0);
    info.entry.size = static_cast<std::int64_t>(std::filesystem::file_size(path));
  }
  void TearDown() override {
    platform::CloseFile(info.file);
    run::runOptions = run::RunOptions{};
    run::counters = run::RunCounters{};
    CapturedOutput::TearDown();
  }
  ident::FileContext info;
};

TEST_F(ZipLister, SelfExtractorListedFromItsOffset) {
  run::runOptions.listMembers = true;
  ListZip(info, kStubSize);
  EXPECT_EQ(captured,
            " Archiv - Zip - SFX -"
            "\r\n          241 /         5,091     4.7%   readme.txt"
            "\r\n           41 /         1,280     3.2%   notes.txt" +
                kRule + "\r\n          282 /         6,371     4.4%     2 Dateien ");
  EXPECT_EQ(run::counters.archiveCount, 1);
  EXPECT_EQ(run::counters.archiveMembers, 2);
  EXPECT_EQ(run::counters.archivePackedBytes, 282);
  EXPECT_FALSE(support::IoErrorPending());
}

TEST_F(ZipLister, SelfExtractorOnTheResultLine) {
  run::runOptions.verbose = true;
  ListZip(info, kStubSize);
  EXPECT_EQ(captured, " Archiv - Zip - SFX -  2 Dateien   4.4%  Gr\x94\xE1" "e: 282 / 6,371 need Vers.303");
}

TEST_F(ZipLister, SelfExtractorBrief) {
  run::runOptions.fullInfo = false;
  ListZip(info, kStubSize);
  EXPECT_EQ(captured, " Archiv - Zip - SFX -");
  EXPECT_EQ(run::counters.archiveCount, 0);
}

// At offset 0 the program stub is no local header: an archive of nothing.
TEST_F(ZipLister, NoLocalHeaderAtTheOffset) {
  ListZip(info, 0);
  EXPECT_EQ(captured, " Archiv - Zip -  0 Dateien ");
  EXPECT_EQ(run::counters.archiveMembers, 0);
}

// An offset past the end reads nothing: the read error stays pending for
// the result line and keeps everything after the kind text off it.
TEST_F(ZipLister, OffsetBeyondTheEnd) {
  ListZip(info, info.entry.size + 100);
  EXPECT_EQ(captured, " Archiv - Zip - SFX -");
  EXPECT_EQ(support::TakeIoError(), support::kReadError);
}

}  // namespace
}  // namespace kavelin::archive
