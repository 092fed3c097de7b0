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
#include "unit/reader_context.h"

namespace kavelin::archive {
namespace {

constexpr std::int64_t kStubSize = 512;
const std::string kRule = "\r\n    ---------------------------------------------------";

class ZipLister : public support::ReaderContext {
 protected:
  void SetUp() override {
    ReaderContext::SetUp();
    const std::string path = std::string(KAVELIN_FIXTURES) + "/archive/sfx.exe";
    ASSERT_EQ(platform::OpenReadOnly(path, info->file), 0);
    info->entry.size = static_cast<std::int64_t>(std::filesystem::file_size(path));
  }
  void TearDown() override {
    platform::CloseFile(info->file);
    ReaderContext::TearDown();
  }
};

TEST_F(ZipLister, SelfExtractorListedFromItsOffset) {
  options.listMembers = true;
  ListZip(*info, kStubSize);
  EXPECT_EQ(Shown(),
            " Archiv - Zip - SFX -"
            "\r\n          241 /         5,091     4.7%   readme.txt"
            "\r\n           41 /         1,280     3.2%   notes.txt" +
                kRule + "\r\n          282 /         6,371     4.4%     2 Dateien ");
  EXPECT_EQ(info->report.totals.archives, 1);
  EXPECT_EQ(info->report.totals.archiveMembers, 2);
  EXPECT_EQ(info->report.totals.archivePackedBytes, 282);
  EXPECT_FALSE(support::IoErrorPending(info->file));
}

TEST_F(ZipLister, SelfExtractorOnTheResultLine) {
  options.verbose = true;
  ListZip(*info, kStubSize);
  EXPECT_EQ(Shown(), " Archiv - Zip - SFX -  2 Dateien   4.4%  Gr\x94\xE1" "e: 282 / 6,371 need Vers.303");
}

TEST_F(ZipLister, SelfExtractorBrief) {
  options.fullInfo = false;
  ListZip(*info, kStubSize);
  EXPECT_EQ(Shown(), " Archiv - Zip - SFX -");
  EXPECT_EQ(info->report.totals.archives, 0);
}

// At offset 0 the program stub is no local header: an archive of nothing.
TEST_F(ZipLister, NoLocalHeaderAtTheOffset) {
  ListZip(*info, 0);
  EXPECT_EQ(Shown(), " Archiv - Zip -  0 Dateien ");
  EXPECT_EQ(info->report.totals.archiveMembers, 0);
}

// An offset past the end reads nothing: the read error stays pending for
// the result line and keeps everything after the kind text off it.
TEST_F(ZipLister, OffsetBeyondTheEnd) {
  ListZip(*info, info->entry.size + 100);
  EXPECT_EQ(Shown(), " Archiv - Zip - SFX -");
  EXPECT_EQ(support::TakeIoError(info->file), support::kReadError);
}

}  // namespace
}  // namespace kavelin::archive
