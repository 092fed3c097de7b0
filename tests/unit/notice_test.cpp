// Display cleaning, file searches and the copyright notice search.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "model/file_context.h"
#include "notice/file_search.h"
#include "notice/notice_search.h"
#include "notice/tidy_text.h"
#include "platform/files.h"
#include "support/io_error.h"

namespace kavelin::notice {
namespace {

using namespace std::string_literals;

TEST(TidyText, DisplayForm) {
  struct Case {
    std::string text;
    std::string expected;
  };
  const Case cases[] = {
      {"Copyright (C) 1995 Example Corp.   All rights reserved.", "(c)1995 Example Corp."},
      {"Version 2.00", "Ver.2.00"},
      {"two   blanks", "two blanks"},
      {"Wow!!!", "Wow!"},
      {"1000000", "1000000"},
      {"Mississippi", "Mississippi"},
      {"Zzzzz", "Zzz"},
      {"Microsoft Windows, MicroSoft C", "MS Windows,MS C"},
      {"Property of A - B ;  C", "Prop.of A-B ;C"},
      {"  \x01padded\x7F\x80 ", "padded\x7F"},
      {"M\xFC" "ller Stra\xDF" "e \xC4\xD6\xDC\xE4\xF6", "M\x81ller Stra\xE1" "e \x8E\x99\x9A\x84\x94"},
      {"\x81\x84\x94\x8E\x99\x9A\xE1", "\x81\x84\x94\x8E\x99\x9A\xE1"},  // code page 850 stays
      {"a.  .  b", "a.b"},
      {"x", "x"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(TidyText(c.text, kMaxTidyLength), c.expected) << c.text;
}

TEST(TidyText, MaximumLength) {
  std::string text;
  for (int i = 0; i < 150; ++i) text += "ab";
  EXPECT_EQ(TidyText(text, 5), "ababa");
  EXPECT_EQ(TidyText(text, 0).size(), 255u);
  EXPECT_EQ(TidyText(text, 1000).size(), 255u);

  // Only the first 255 characters are tidied: a notice word cut there stays.
  EXPECT_EQ(TidyText("Z" + std::string(252, ' ') + "Version 2", kMaxTidyLength), "Z Ve");
}

// TidyText as written down, step by step with nothing skipped: every
// notice word replaced in its turn, whatever the text holds.
Text PlainTidyText(std::string_view text, int maxLength) {
  if (maxLength < 1 || maxLength > 255) maxLength = 255;
  text = text.substr(0, 255);
  Text result;
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    const std::string_view keep = "\x8E\x99\x9A\x84\x94\x81\xE1";
    const std::string_view latin1 = "\xC4\xD6\xDC\xE4\xF6\xFC\xDF";
    if (byte >= 0x20 && byte <= 0x7F) {
      result += c;
    } else if (keep.find(c) != std::string_view::npos) {
      result += c;
    } else if (std::size_t at = latin1.find(c); at != std::string_view::npos) {
      result += keep[at];
    } else {
      result += ' ';
    }
  }
  const std::pair<std::string_view, std::string_view> rules[] = {
      {"copyright", ""}, {"Copyright", ""}, {"(C)", "(c)"}, {"All Rights Reserved", ""},
      {"All rights reserved", ""}, {"Microsoft", "MS"}, {"MicroSoft", "MS"}, {"roperty", "rop."},
      {"Version", "Ver."}, {". ", "."}, {"; ", ";"}, {", ", ","}, {") ", ")"}, {"- ", "-"},
      {" -", "-"}};
  for (const auto& [oldText, newText] : rules) ReplaceAll(oldText, newText, result);
  while (result.size() > 1 && result.back() == ' ') result.pop_back();
  while (result.size() > 1 && result.front() == ' ') result.erase(0, 1);
  Text shortened;
  unsigned char previous = ' ';
  int count = 1;
  for (char c : result) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == previous) {
      ++count;
      const bool punctuation = (byte >= 0x20 && byte <= 0x2F) || (byte >= 0x3A && byte <= 0x40);
      if ((count > 1 && punctuation) || (count > 2 && !(byte >= '0' && byte <= '9'))) continue;
    } else {
      previous = byte;
      count = 1;
    }
    shortened += c;
  }
  return shortened.substr(0, static_cast<std::size_t>(maxLength));
}

// Random texts made of the notice words, separators, blanks and a few other
// bytes, so that replacements meet and make one another: the tidied text is
// always the plain one.
TEST(TidyText, SameAsEveryRuleInTurn) {
  const std::string pieces[] = {"Copyright", "copyright", "(C)", "All rights reserved",
                                "All Rights Reserved", "Microsoft", "MicroSoft", "Property",
                                "Version", ".", ";", ",", ")", "-", " ", "  ", "x", "C", "(",
                                "opy", "right", "\x01", "\xFC", "7", "77", "\x94"};
  std::mt19937 random(20240601);
  for (int n = 0; n < 20000; ++n) {
    std::string text;
    const int count = static_cast<int>(random() % 14);
    for (int k = 0; k < count; ++k) text += pieces[random() % std::size(pieces)];
    const int maxLength = static_cast<int>(random() % 300) - 20;
    ASSERT_EQ(TidyText(text, maxLength), PlainTidyText(text, maxLength)) << text;
  }
}

TEST(ReplaceAll, RepeatsFromTheStartAndAlwaysEnds) {
  Text text = "a-   b";
  ReplaceAll("- ", "-", text);
  EXPECT_EQ(text, "a-b");
  text = "(C) (C)";
  ReplaceAll("(C)", "(c)", text);
  EXPECT_EQ(text, "(c) (c)");
  // A replacement that holds the searched text is made once per occurrence.
  text = "aXa";
  ReplaceAll("a", "aa", text);
  EXPECT_EQ(text, "aaXaa");
  ReplaceAll("", "x", text);
  EXPECT_EQ(text, "aaXaa");
}

TEST(TextBeforeChar, CutsAtTheCharacterOrAfter254) {
  EXPECT_EQ(TextBeforeChar('#', "unzip#-o"), "unzip");
  EXPECT_EQ(TextBeforeChar('#', "#x"), "");
  EXPECT_EQ(TextBeforeChar('#', std::string(300, 'q')), std::string(254, 'q'));
  // A character beyond the 255th is not seen.
  EXPECT_EQ(TextBeforeChar('#', std::string(260, 'q') + "#x"), std::string(254, 'q'));
}

TEST(BackToDelimiter, StopsOnTheFirstByteThatIsNotText) {
  const unsigned char block[] = {'A', 0x00, 'B', '$', 'C', 'D', 0x7B, 'E', 'F'};
  struct Case {
    int position;
    int count;
    int expected;
  };
  const Case cases[] = {
      {5, 5, 3},   // "$" is no text byte
      {8, 3, 6},   // above "z"
      {2, 2, 1},
      {2, 1, -1},  // every examined byte was text
      {0, 1, -1},
      {0, 5, -1},  // never before the block
      {4, 0, -1},
  };
  for (const Case& c : cases) {
    int position = c.position;
    BackToDelimiter(block, position, c.count);
    EXPECT_EQ(position, c.expected) << c.position << " " << c.count;
  }
}

// A file with the given bytes, opened read-only in a FileContext.
class NoticeFileTest : public ::testing::Test {
 protected:
  void TearDown() override {
    platform::CloseFile(info.file);
    if (!path.empty()) std::filesystem::remove(path);
  }

  void Open(const std::string& bytes) {
    platform::CloseFile(info.file);
    if (path.empty()) {
      path = std::filesystem::temp_directory_path() /
             ("kavelin_notice_" + std::to_string(std::random_device{}()));
    }
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    info.report.quotedText.clear();
    info.entry.size = static_cast<std::int64_t>(bytes.size());
    ASSERT_EQ(platform::OpenReadOnly(path.string(), info.file), 0);
    support::TakeIoError(info.file);
  }

  // size zero bytes with the text written at offset.
  static std::string Place(std::size_t size, std::size_t offset, const std::string& text) {
    std::string bytes(size, '\0');
    bytes.replace(offset, text.size(), text);
    return bytes;
  }

  std::filesystem::path path;
  model::Options options;
  model::FileContext info{options};
};

TEST_F(NoticeFileTest, FindInFileAcrossBlocks) {
  Open(Place(10000, 4094, "MARK"));  // across the first 4096-byte boundary
  EXPECT_EQ(FindInFile(info, 0, 10000, "MARK"), 4094);
  EXPECT_EQ(FindInFile(info, -50, 10000, "MARK"), 4094);
  EXPECT_EQ(FindInFile(info, 4094, 4, "MARK"), 4094);
  EXPECT_EQ(FindInFile(info, 5000, 10000, "MARK"), -1);
  EXPECT_EQ(FindInFile(info, 0, 10000, "MISSING"), -1);
  EXPECT_EQ(FindNearStart(info, 100, "MARK"), -1);
  EXPECT_EQ(FindInFile(info, 123, 10, ""), 123);
  EXPECT_FALSE(support::IoErrorPending(info.file));

  // Nothing beyond the stretch is searched, although the block is larger.
  Open(Place(10000, 3000, "MARK"));
  EXPECT_EQ(FindNearStart(info, 100, "MARK"), -1);
  EXPECT_EQ(FindNearStart(info, 3003, "MARK"), -1);
  EXPECT_EQ(FindNearStart(info, 3004, "MARK"), 3000);

  // A pattern that ends exactly at the end of the file.
  Open(Place(5000, 4996, "ENDS"));
  EXPECT_EQ(FindInFile(info, 0, 5000, "ENDS"), 4996);
}

TEST_F(NoticeFileTest, FindInFileEndsOnAnyPattern) {
  // 8184 = 2 * (4096 - 4): the last block would start exactly at the end.
  Open(std::string(8184, 'x'));
  support::SetIoError(info.file, 5);  // an error of the caller stays pending
  EXPECT_EQ(FindInFile(info, 0, 100000, "MARK"), -1);
  EXPECT_EQ(support::TakeIoError(info.file), 5);
  EXPECT_EQ(FindInFile(info, 0, 100000, "MARK"), -1);
  EXPECT_FALSE(support::IoErrorPending(info.file));

  std::string big(4096, 'b');
  big[0] = 'B';
  Open(Place(5000, 500, big));
  EXPECT_EQ(FindInFile(info, 0, 5000, big), 500);
  EXPECT_EQ(FindInFile(info, 0, 5000, big + "b"), -1);
  Open("");
  EXPECT_EQ(FindInFile(info, 0, 100, "x"), -1);
}

TEST_F(NoticeFileTest, FindInFileSeqAcrossBlocks) {
  Open(Place(12000, 4990, "VS_VERSION_INFO"));  // across the 5000-byte boundary
  EXPECT_EQ(FindInFileSeq(info, 0, 12000, "VS_VERSION_INFO"), 4990);
  EXPECT_EQ(FindInFileSeq(info, -7, 12000, "VS_VERSION_INFO"), 4990);
  EXPECT_EQ(FindInFileSeq(info, 4991, 12000, "VS_VERSION_INFO"), -1);
  EXPECT_EQ(FindInFileSeq(info, 0, 12000, "NOT_THERE"), -1);
  EXPECT_EQ(FindInFileSeq(info, 0, 12000, std::string(6000, 'V')), -1);
  EXPECT_FALSE(support::IoErrorPending(info.file));
}

const std::string kDemoNotice =
    "\0DEMO.EXE\0Copyright (C) 1995 Example Corp. All rights reserved.\0"s;

TEST_F(NoticeFileTest, NoticeWithTheStringBeforeIt) {
  Open(Place(3000, 1000, kDemoNotice));
  EXPECT_TRUE(NoticeSearch(info));
  EXPECT_EQ(info.report.quotedText, "DEMO.EXE (c)1995 Example Corp.");
}

TEST_F(NoticeFileTest, NoticeWithNothingBeforeIt) {
  // The word lies across the first block boundary: the overlap finds it.
  Open(Place(12000, 4993, "\0\0Copyright (C) 1995 Edge Inc.\0"s));
  EXPECT_TRUE(NoticeSearch(info));
  EXPECT_EQ(info.report.quotedText, "(c)1995 Edge Inc.");
}

TEST_F(NoticeFileTest, NoticeNearTheEndOfABlockIsCutThere) {
  // The word stands at 4985: each piece takes at most 5000 - 4985 - 1 = 14
  // characters after its start, although the string goes on in the file.
  Open(Place(12000, 4983, "\0Copyright 1999 Someone Else\0"s));
  EXPECT_TRUE(NoticeSearch(info));
  EXPECT_EQ(info.report.quotedText, "1999");
}

TEST_F(NoticeFileTest, NoticeAtTheStartOfABlockEndsTheSearch) {
  std::string bytes = Place(20000, 0, "Copyright 1990 First\0"s);
  bytes.replace(10000, kDemoNotice.size(), kDemoNotice);
  Open(bytes);
  info.report.quotedText = "kept";
  EXPECT_FALSE(NoticeSearch(info));
  EXPECT_EQ(info.report.quotedText, "kept");
}

TEST_F(NoticeFileTest, NoticeSearchLooksAtThe300000FirstBytes) {
  struct Case {
    std::size_t offset;
    bool found;
  };
  // Blocks start every 4980 bytes; the last one begins at 298,800 and reaches
  // to 303,800.
  const Case cases[] = {{299000, true}, {301000, true}, {305000, false}, {399000, false}};
  for (const Case& c : cases) {
    Open(Place(400000, c.offset, kDemoNotice));
    EXPECT_EQ(NoticeSearch(info), c.found) << c.offset;
  }
  Open(Place(400000, 305000, kDemoNotice));
  info.entry.size = 1000000;  // a bigger size changes nothing
  EXPECT_FALSE(NoticeSearch(info));
}

TEST_F(NoticeFileTest, NoticeSearchWithoutTheWord) {
  Open(std::string(12000, 'x'));
  EXPECT_FALSE(NoticeSearch(info));
  EXPECT_EQ(info.report.quotedText, "");
  // The size from the directory may be larger than the file is now.
  info.entry.size = 100000;
  EXPECT_FALSE(NoticeSearch(info));
  EXPECT_FALSE(support::IoErrorPending(info.file));
}

TEST_F(NoticeFileTest, SixteenBitPieceNearTheEndOfABlock) {
  // "A" and a zero look like a 16-bit string; its scan runs on beyond the end
  // of the 5000-byte block and must stop there.
  std::string bytes = Place(8000, 4695, "\x01" "A\0Copyright"s);
  for (std::size_t i = 4707; i < 8000; ++i) bytes[i] = 'k';
  Open(bytes);
  EXPECT_TRUE(NoticeSearch(info));
  EXPECT_EQ(info.report.quotedText, "ACprgtkk kk");
}

TEST_F(NoticeFileTest, HeaderNotice) {
  struct Case {
    std::string bytes;
    bool found;
    std::string expected;
  };
  const std::string filler(200, '\xCD');
  const Case cases[] = {
      // A COM program: a jump, then its text.
      {"\xE9\x10\x01" "Demo Tool 1.0 by A. Coder\0"s + filler, true, "Demo Tool 1.0 by A.Coder"},
      // Shorter than the block.
      {"\xEB\x05Tiny program 1.0", true, "Tiny program 1.0"},
      // Text to the end of the block: cut before "(c)".
      {"HELLOWORLDArchiver for all (c) 1999 Someone, see the documentation for all "
       "the details of this program and more.",
       true, "Archiver for all"},
      {"\xE9\x10\x01Hi!\0"s + filler, false, ""},
      {"\xE9\x10\x01NoBlanksInThisText\0"s + filler, false, ""},
      {filler, false, ""},
      {"", false, ""},
  };
  for (const Case& c : cases) {
    Open(c.bytes);
    EXPECT_EQ(HeaderNotice(info), c.found) << c.bytes;
    EXPECT_EQ(info.report.quotedText, c.expected) << c.bytes;
    EXPECT_FALSE(support::IoErrorPending(info.file));
  }
}

}  // namespace
}  // namespace kavelin::notice
