// The ARJ and LHA listers at a base offset, as the DOS program analyser
// calls them for self-extracting archives, and the cases in which the LHA
// and ZOO listers decline a file.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "archive/arj.h"
#include "archive/lha.h"
#include "archive/zoo.h"
#include "model/file_context.h"
#include "platform/files.h"
#include "unit/reader_context.h"

namespace kavelin::archive {
namespace {

using namespace std::string_literals;

// Writes v as two bytes, low byte first, and drops any bits above 16: Le16(0x1234) gives 0x34 then
// 0x12.
std::string Le16(std::uint32_t v) { return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }
// Four bytes, low half first: Le32(6) gives 06 00 00 00.
std::string Le32(std::uint32_t v) { return Le16(v & 0xFFFF) + Le16(v >> 16); }

// A plain ARJ archive of two members (fixed header part of 30 bytes).
std::string ArjArchive() {
  // Wraps a basic header in the two marker bytes and its length as Le16, then appends four and two
  // zero bytes that are not counted in that length.
  auto header = [](const std::string& basic) {
    return "\x60\xEA"s + Le16(static_cast<std::uint32_t>(basic.size())) + basic + Le32(0) +
           Le16(0);
  };
  // The main header is the 30-byte fixed part (5 given bytes and 25 zeros), then the archive name
  // and two NULs; it adds no member.
  std::string mainBasic = "\x1E\x0B\x01\x00\x00"s + std::string(25, '\0') + "sfx.arj\0\0"s;
  // A member's fixed part is 6 given bytes and 6 zeros, the packed size at offset 12, the unpacked
  // size at 16 and 10 zeros, which makes 30 bytes, then the name and two NULs.
  auto member = [&](const std::string& name, std::uint32_t packed, std::uint32_t unpacked) {
    std::string basic = "\x1E\x0B\x01\x00\x00\x01"s + std::string(6, '\0') + Le32(packed) +
                        Le32(unpacked) + std::string(10, '\0') + name + "\0\0"s;
    // The packed data follows its header and is packed bytes long, so the next header begins right
    // behind it.
    return header(basic) + std::string(packed, 'x');
  };
  // A header of length zero follows the second member and ends the list, which is why the tests
  // count exactly two members.
  return header(mainBasic) + member("ONE.TXT", 3, 6) + member("TWO.TXT", 1, 2) + "\x60\xEA\0\0"s;
}

// The first byte counts the header from the method text on: for ONE.TXT it is 22 + 7 = 29, the
// bytes after the size byte and the zero byte behind it, so "-lh5-" starts two bytes behind the
// member's start.
std::string LhaMember(const std::string& name, std::uint32_t packed, std::uint32_t unpacked) {
  return std::string(1, static_cast<char>(22 + name.size())) + "\0-lh5-"s + Le32(packed) +
         Le32(unpacked) + Le32(0) + "\x20\0"s + std::string(1, static_cast<char>(name.size())) +
         name + Le16(0) + std::string(packed, 'l');
}

// The program part in front of a self-extracting archive.
const std::string kStub = "MZ"s + std::string(510, '\x90');

// Each test writes one temporary file, opens it into the reader context's info, and removes it at
// the end.
class ArchiveAtBase : public support::ReaderContext {
 protected:
  void TearDown() override {
    // The file is closed before it is removed, and the base TearDown runs last because info comes
    // from the base.
    platform::CloseFile(info->file);
    if (!path.empty()) std::filesystem::remove(path);
    ReaderContext::TearDown();
  }

  void Open(const std::string& bytes) {
    // A random number names the file, so runs that happen at the same time do not share one.
    path = std::filesystem::temp_directory_path() /
           ("kavelin_sfx_" + std::to_string(std::random_device{}()));
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    // A failing ASSERT_EQ here ends only Open, not the test that called it.
    ASSERT_EQ(platform::OpenReadOnly(path.string(), info->file), 0);
    // The size is set from the bytes written, because nothing else here fills the entry.
    info->entry.size = static_cast<std::int64_t>(bytes.size());
  }

  std::filesystem::path path;
};

TEST_F(ArchiveAtBase, ArjInsideAProgram) {
  Open(kStub + ArjArchive());
  // The base is the stub's length, 512, where the archive begins.
  ListArj(*info, static_cast<std::int64_t>(kStub.size()));
  // 4 / 8 sums packed 3 + 1 and unpacked 6 + 2; 4 of 8 gives the 50.0%.
  EXPECT_EQ(Shown(), " Archiv - ARJ - SFX -  2 Dateien  50.0%  Gr\x94\xE1" "e: 4 / 8");
  EXPECT_EQ(info->report.totals.archives, 1);
  EXPECT_EQ(info->report.totals.archiveMembers, 2);
}

TEST_F(ArchiveAtBase, ArjMembersInsideAProgram) {
  options.listMembers = true;
  Open(kStub + ArjArchive());
  ListArj(*info, static_cast<std::int64_t>(kStub.size()));
  EXPECT_EQ(Shown(),
            " Archiv - ARJ - SFX -"
            "\r\n            3 /             6    50.0%   ONE.TXT"
            "\r\n            1 /             2    50.0%   TWO.TXT"
            "\r\n    ---------------------------------------------------"
            "\r\n            4 /             8    50.0%     2 Dateien ");
}

TEST_F(ArchiveAtBase, LhaInsideAProgram) {
  // A lone zero size byte behind the last member ends the list.
  Open(kStub + LhaMember("ONE.TXT", 3, 6) + LhaMember("TWO.TXT", 1, 2) + "\0"s);
  EXPECT_TRUE(ListLha(*info, static_cast<std::int64_t>(kStub.size())));
  EXPECT_EQ(Shown(), " Archiv - LHA,SFX(5) -   2 Dateien  50.0%  Gr\x94\xE1" "e: 4 / 8");
  EXPECT_EQ(info->report.totals.archiveMembers, 2);
}

TEST_F(ArchiveAtBase, LhaUnderBriefIsNamedOnly) {
  options.fullInfo = false;
  Open(kStub + LhaMember("ONE.TXT", 3, 6));
  EXPECT_TRUE(ListLha(*info, static_cast<std::int64_t>(kStub.size())));
  // Under brief output only the name is shown, and no archive is counted.
  EXPECT_EQ(Shown(), " Archiv - LHA,SFX(5) - ");
  EXPECT_EQ(info->report.totals.archives, 0);
}

// Without "-lh" two bytes behind the base the lister declines, prints
// nothing and counts nothing: the self-extractor is then a damaged one.
TEST_F(ArchiveAtBase, LhaDeclinesWithoutMethodText) {
  const std::string bytes = kStub + LhaMember("ONE.TXT", 3, 6);
  Open(bytes);
  // At 0 the bytes are "MZ" and filler; at 511, byte 513 is the zero after the size; at 513, byte
  // 515 is 'l'; past the end nothing can be read.
  for (std::int64_t base : {std::int64_t{0}, static_cast<std::int64_t>(kStub.size()) - 1,
                            static_cast<std::int64_t>(kStub.size()) + 1,
                            static_cast<std::int64_t>(bytes.size()) + 10}) {
    EXPECT_FALSE(ListLha(*info, base)) << base;
    // A read past the end leaves an error pending on the file, so it is taken before the next
    // call.
    support::TakeIoError(info->file);
  }
  EXPECT_EQ(Shown(), "");
  EXPECT_EQ(info->report.totals.archives, 0);
}

// The ZOO tag must come within the first 100 bytes of the file.
TEST_F(ArchiveAtBase, ZooTagWithinTheFirstHundredBytes) {
  const std::string tagAndStart = "\xDC\xA7\xC4\xFD"s + Le32(0);
  // "ZOO" and 93 blanks make 96 bytes, so the tag takes bytes 96 to 99, the last that count.
  Open("ZOO" + std::string(93, ' ') + tagAndStart);
  EXPECT_TRUE(ListZoo(*info));
  EXPECT_EQ(Shown().substr(0, 28), " Archiv - ZOO -  0 Dateien  ");
  // The first file is closed and removed here, since TearDown removes only the path of the last
  // Open.
  platform::CloseFile(info->file);
  std::filesystem::remove(path);

  NewContext();
  // One more blank moves the tag to bytes 97 to 100, past the limit.
  Open("ZOO" + std::string(94, ' ') + tagAndStart);
  EXPECT_FALSE(ListZoo(*info));
  EXPECT_EQ(Shown(), "");
}

}  // namespace
}  // namespace kavelin::archive
