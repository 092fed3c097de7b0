// Positioned readers of the examined file and the memory scanners.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "run/run_state.h"
#include "platform/files.h"
#include "support/file_access.h"
#include "support/io_error.h"

namespace kavelin::support {
namespace {

using namespace std::string_literals;

// A temporary file with the given bytes, opened read-only for the test.
class FileTest : public ::testing::Test {
 protected:
  void TearDown() override {
    platform::CloseFile(file);
    if (!path.empty()) std::filesystem::remove(path);
    TakeIoError(file);
  }

  void Open(const std::string& bytes) {
    platform::CloseFile(file);
    if (path.empty()) {
      path = std::filesystem::temp_directory_path() /
             ("kavelin_access_" + std::to_string(std::random_device{}()));
    }
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    ASSERT_EQ(platform::OpenReadOnly(path.string(), file), 0);
    TakeIoError(file);
  }

  std::filesystem::path path;
  File file;
};

TEST_F(FileTest, ReadAtReportsOnlyAReadThatGetsNothing) {
  Open("0123456789");
  char buffer[5000] = {};
  EXPECT_EQ(ReadAt(file, 2, buffer, 3), 3);
  EXPECT_EQ(std::string(buffer, 3), "234");
  EXPECT_EQ(ReadAt(file, 8, buffer, 5000), 2);  // short read: no error
  EXPECT_FALSE(IoErrorPending(file));
  EXPECT_EQ(ReadAt(file, 10, buffer, 4), 0);
  EXPECT_EQ(TakeIoError(file), kReadError);

  std::string big(70000, 'x');
  big[69999] = 'y';
  Open(big);
  EXPECT_EQ(ReadAt(file, 65000, buffer, 5000), 5000);
  EXPECT_EQ(ReadAt(file, 69999, buffer, 5000), 1);
  EXPECT_EQ(buffer[0], 'y');
}

TEST_F(FileTest, NumbersAreLittleEndianAndMissingBytesCountAsZero) {
  Open("\x01\x02\x03\x04\xFF"s);
  EXPECT_EQ(ReadByteAt(file, 4), 0xFF);
  EXPECT_EQ(ReadCharAt(file, 0), '\x01');
  EXPECT_EQ(ReadWordAt(file, 1), 0x0302);
  EXPECT_EQ(ReadLongAt(file, 0), 0x04030201u);
  EXPECT_FALSE(IoErrorPending(file));

  EXPECT_EQ(ReadByteAt(file, 5), 0);
  EXPECT_EQ(TakeIoError(file), kReadError);
  EXPECT_EQ(ReadWordAt(file, 4), 0x00FF);  // one byte there, one missing
  EXPECT_EQ(TakeIoError(file), kReadError);
  EXPECT_EQ(ReadLongAt(file, 3), 0x0000FF04u);
  EXPECT_EQ(TakeIoError(file), kReadError);
}

TEST_F(FileTest, ReadStringAtKeepsItsLength) {
  Open("abcdef");
  EXPECT_EQ(ReadStringAt(file, 1, 3), "bcd");
  EXPECT_FALSE(IoErrorPending(file));
  EXPECT_EQ(ReadStringAt(file, 4, 4), "ef\0\0"s);
  EXPECT_EQ(TakeIoError(file), kReadError);
  EXPECT_EQ(ReadStringAt(file, 0, 300).size(), 255u);
  TakeIoError(file);
  EXPECT_EQ(ReadStringAt(file, 0, -3), "");
}

TEST_F(FileTest, LengthPrefixedStringsTakeTheError) {
  Open("\x03" "abc" "\x00" "\x03\x01" "xyz" "\x09"s);
  EXPECT_EQ(ReadShortStringAt(file, 0), "abc");
  EXPECT_EQ(ReadShortStringAt(file, 4), "");  // length byte 0
  EXPECT_FALSE(IoErrorPending(file));
  // A 16-bit length of 103h: only its low byte counts.
  EXPECT_EQ(ReadWordLenStringAt(file, 5), "xyz");
  // The last byte holds a length with nothing behind it.
  EXPECT_EQ(ReadShortStringAt(file, 10), "");
  EXPECT_FALSE(IoErrorPending(file));
  // An error left by an earlier read empties the result and is taken.
  SetIoError(file, kReadError);
  EXPECT_EQ(ReadShortStringAt(file, 0), "");
  EXPECT_FALSE(IoErrorPending(file));
  SetIoError(file, kReadError);
  EXPECT_EQ(ReadWordLenStringAt(file, 5), "");
  EXPECT_FALSE(IoErrorPending(file));
}

TEST_F(FileTest, ZeroTerminatedStrings) {
  Open("ab\0cd\0xyz"s);
  EXPECT_EQ(ReadZStringAt(file, 0), "ab");
  EXPECT_FALSE(IoErrorPending(file));
  // Three letters at the end of the file without a zero after them.
  EXPECT_EQ(ReadZStringAt(file, 6), "xyz");
  EXPECT_EQ(TakeIoError(file), kReadError);

  Text text = "old";
  EXPECT_EQ(ReadZStringNext(file, 3, text), 6);  // just after the zero
  EXPECT_EQ(text, "cd");
  EXPECT_EQ(ReadZStringNext(file, 6, text), 9);  // end of file, no zero
  EXPECT_EQ(text, "xyz");
  EXPECT_EQ(TakeIoError(file), kReadError);
  FetchZString(file, 0, text);
  EXPECT_EQ(text, "ab");

  std::int64_t offset = 0;
  SkipZString(file, offset);
  EXPECT_EQ(offset, 3);
  SkipZString(file, offset);
  EXPECT_EQ(offset, 6);

  Open(std::string(300, 'n') + '\0');
  EXPECT_EQ(ReadZStringAt(file, 0), std::string(255, 'n'));
  EXPECT_EQ(ReadZStringNext(file, 0, text), 301);
  EXPECT_EQ(text, std::string(255, 'n'));
}

TEST_F(FileTest, ReadLineAtEndsAtBreaksAndAfter101Characters) {
  Open("first\r\nsecond\x1Arest\nlast");
  EXPECT_EQ(ReadLineAt(file, 0), "first");
  EXPECT_EQ(ReadLineAt(file, 7), "second");
  EXPECT_EQ(ReadLineAt(file, 14), "rest");
  SetIoError(file, 5);  // taken before the line is read
  EXPECT_EQ(ReadLineAt(file, 19), "last");
  EXPECT_FALSE(IoErrorPending(file));

  Open(std::string(150, 'L'));
  EXPECT_EQ(ReadLineAt(file, 0), std::string(101, 'L'));
}

TEST_F(FileTest, ReadUntilCharNeedsTheTerminatorWithin255Bytes) {
  struct Case {
    std::string bytes;
    std::string expected;
    int error;  // left pending: only the end of the file leaves one
  };
  const Case cases[] = {
      {std::string(300, 'c'), "", 0},
      {std::string(254, 'c') + ":rest", std::string(254, 'c'), 0},
      {std::string(255, 'c') + ":rest", "", 0},
      {"key:value", "key", 0},
      {":", "", 0},
      {"no colon", "", kReadError},
  };
  for (const Case& c : cases) {
    Open(c.bytes);
    EXPECT_EQ(ReadUntilChar(file, 0, ':'), c.expected) << c.bytes.size();
    EXPECT_EQ(TakeIoError(file), c.error) << c.bytes.size();
  }
}

TEST_F(FileTest, ReadTextAtCleansText) {
  Open("ab\r\n  cd\0"s);
  EXPECT_EQ(ReadTextAt(file, 0, 1000, 255, true, false), "ab  cd ");
  EXPECT_EQ(ReadTextAt(file, 0, 1000, 255, false, false), "ab ");
  EXPECT_FALSE(IoErrorPending(file));

  Open("   lead   and   blanks\tx");
  EXPECT_EQ(ReadTextAt(file, 0, 1000, 255, false, false), "lead and blanks ");
  EXPECT_EQ(ReadTextAt(file, 0, 1000, 6, false, false), "lead a");
  // Past the scan limit every byte stops the scan (and adds a blank).
  EXPECT_EQ(ReadTextAt(file, 0, 5, 255, false, false), "lea ");
  // End of the file: the error is taken.
  EXPECT_EQ(ReadTextAt(file, 20, 1000, 255, true, false), "ks x");
  EXPECT_FALSE(IoErrorPending(file));

  Open("W\0i\0d\0e\0\0\0"s);
  EXPECT_EQ(ReadTextAt(file, 0, 1000, 255, false, true), "Wide ");

  // A longer text is read through several blocks.
  std::string longText;
  for (int i = 0; i < 30; ++i) longText += "word ";
  Open(longText);
  EXPECT_EQ(ReadTextAt(file, 0, 1000, 255, false, false), longText);

  // An error left pending earlier stops the scan after the first byte.
  Open("abc");
  SetIoError(file, kReadError);
  EXPECT_EQ(ReadTextAt(file, 0, 1000, 255, false, false), "a");
  EXPECT_FALSE(IoErrorPending(file));

  // The length is tested after each byte: the first byte is always taken,
  // and so is an error left pending.
  SetIoError(file, kReadError);
  EXPECT_EQ(ReadTextAt(file, 0, 1000, 0, false, false), "a");
  EXPECT_FALSE(IoErrorPending(file));

  // Past the scan limit a line break still only becomes a blank with breaks.
  Open("ab\ncd");
  EXPECT_EQ(ReadTextAt(file, 0, 1, 255, true, false), "ab  ");
  EXPECT_EQ(ReadTextAt(file, 0, 1, 255, false, false), "ab ");
}

std::vector<unsigned char> Bytes(const std::string& s) {
  return std::vector<unsigned char>(s.begin(), s.end());
}

TEST(BufferText, EightAndSixteenBitStrings) {
  struct Case {
    std::string bytes;
    int maxCount;
    std::string expected;
  };
  const Case cases[] = {
      {"A\0B\0\0\0"s, 5, "AB"},                  // 16-bit characters
      {"AB\0"s, 2, "AB"},
      {" \x01\x02 Text here\0more"s, 30, "Text here"},
      {"  \x01  \0\0\0"s, 7, ""},                // nothing but bytes up to 20h
      {"Stop\x01\x02\x03\x04\x05\x06 after"s, 20, "Stop"},
      {"Go\x01\x02\x03\x04\x05 on\0"s, 20, "Go on"},  // 5 control bytes pass
      {"abcdefgh"s, 3, "abcd"},                  // positions 0..maxCount
      {"   abcdefgh"s, 5, "abc"},                // skipped bytes count too
      {"W\0i\0d\0e\0"s, 2, "Wid"},               // counted in characters
      {"A\0\0\0B\0"s, 5, "A"},                  // 16-bit only once: no endless rescan
  };
  for (const Case& c : cases) {
    std::vector<unsigned char> bytes = Bytes(c.bytes);
    bytes.resize(64, 0);
    EXPECT_EQ(BufferText(bytes.data(), c.maxCount), c.expected) << c.bytes;
  }
}

// Random buffers of few letters and zero bytes, against a search place by
// place: the first place where the whole pattern stands.
TEST(FindInBuffer, FirstPlaceOfTheWholePattern) {
  std::mt19937 random(99);
  for (int n = 0; n < 20000; ++n) {
    std::string buffer(random() % 100, '\0');
    for (char& c : buffer) c = "ab\0c"[random() % 4];
    std::string pattern(random() % 5, '\0');
    for (char& c : pattern) c = "ab\0c"[random() % 4];
    int expected = -1;
    for (std::size_t at = 0; at + pattern.size() <= buffer.size(); ++at) {
      if (buffer.compare(at, pattern.size(), pattern) == 0) {
        expected = static_cast<int>(at);
        break;
      }
    }
    std::vector<unsigned char> bytes = Bytes(buffer);
    ASSERT_EQ(FindInBuffer(bytes.data(), static_cast<int>(bytes.size()), pattern), expected);
  }
}

TEST(FindInBuffer, FindsAPatternEndingAtTheEndOfTheBuffer) {
  struct Case {
    std::string buffer;
    std::string pattern;
    int expected;
  };
  const Case cases[] = {
      {"abc", "c", 2},      // ends exactly at the end of the buffer
      {"abcd", "c", 2},
      {"abc", "abc", 0},
      {"abc", "abcd", -1},
      {"xxPK", "PK", 2},
      {"pk PK", "PK", 3},   // case matters
      {"abc", "z", -1},
      {"", "a", -1},
      // The first byte found again and again before the whole pattern.
      {"opyopyrighopyright", "opyright", 10},
      {"aaab", "aab", 1},
      {"aaaa", "aab", -1},
      {"ab", "", 0},
      {std::string("\0\0K\0", 4), std::string("K\0", 2), 2},
  };
  for (const Case& c : cases) {
    std::vector<unsigned char> bytes = Bytes(c.buffer);
    EXPECT_EQ(FindInBuffer(bytes.data(), static_cast<int>(bytes.size()), c.pattern),
              c.expected)
        << c.buffer << " / " << c.pattern;
  }
}

TEST(MemoryScanners, FirstNonTextAndFirstLetter) {
  const unsigned char high[] = {0x41, 0x42, 0x7B};
  EXPECT_EQ(FirstNonText(high, 0, 3), 3);
  const unsigned char text[] = {0x41, 0x42, 0x20, 0x7A};
  EXPECT_EQ(FirstNonText(text, 0, 4), -1);
  const unsigned char control[] = {0x01, 0x41, 0x42, 0x0D, 0x41};
  EXPECT_EQ(FirstNonText(control, 1, 4), 3);

  const unsigned char bytes[] = {'1', '2', ' ', 'x', '9'};
  EXPECT_EQ(FirstLetter(bytes, 4, true), 3);
  EXPECT_EQ(FirstLetter(bytes, 2, true), 0);
  EXPECT_EQ(FirstLetter(bytes, 4, false), 0);
}

TEST(SmallRoutines, OctalHexAndTrim) {
  EXPECT_EQ(OctalValue(" 17 ", 4), 15);
  EXPECT_EQ(OctalValue("18", 2), -1);
  EXPECT_EQ(OctalValue("   ", 3), 0);
  EXPECT_EQ(OctalValue("7\0", 2), -1);
  EXPECT_EQ(OctalValue("00000000644 ", 12), 0644);
  EXPECT_EQ(OctalValue(std::string(30, '7').c_str(), 30), -1);  // too large

  EXPECT_EQ(HexByte(0x0A), "0A");
  EXPECT_EQ(HexWord(0xBEEF), "BEEF");
  EXPECT_EQ(HexLong(0), "00000000");
  EXPECT_EQ(HexLong(0x7FFFFFFF), "7FFFFFFF");
  EXPECT_EQ(HexLong(static_cast<std::int32_t>(0x80000000u)), "");
  EXPECT_EQ(MinLong(-3, 2), -3);

  EXPECT_EQ(TrimBlanks("\t  text  \r\n"), "text");
  EXPECT_EQ(TrimBlanks(" \x01 "), "");
  EXPECT_EQ(TrimBlanks("a b"), "a b");
}

}  // namespace
}  // namespace kavelin::support
