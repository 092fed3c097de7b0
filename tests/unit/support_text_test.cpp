// Text and number helpers, and the output conventions.
#include <gtest/gtest.h>

#include "unit/captured_output.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>
#include <limits>
#include <string>

#include "support/bytes.h"
#include "support/cp850.h"
#include "support/io_error.h"
#include "support/output.h"
#include "support/text.h"

namespace kavelin::support {
namespace {

// The last case has no positive int64 of the same magnitude.
TEST(GroupedNumber, GroupsOfThreeDigits) {
  struct Case {
    std::int64_t value;
    const char* expected;
  };
  const Case cases[] = {
      {0, "0"},
      {5, "5"},
      {-5, "-5"},
      {100, "100"},
      {999, "999"},
      {1000, "1,000"},
      {-1234, "-1,234"},
      {100000, "100,000"},
      {1234567, "1,234,567"},
      {std::numeric_limits<std::int64_t>::min(), "-9,223,372,036,854,775,808"},
  };
  for (const Case& c : cases) EXPECT_EQ(GroupedNumber(c.value), c.expected) << c.value;
}

// Padding is added on the left up to the width, and a longer text is kept whole; a negative width
// means no padding.
TEST(GroupedNumber, PaddedNeverCuts) {
  EXPECT_EQ(GroupedNumberPadded(1234, 8), "   1,234");
  EXPECT_EQ(GroupedNumberPadded(1234567, 3), "1,234,567");
  EXPECT_EQ(PadLeft("abc", -4), "abc");
}

TEST(RealText, RoundsHalvesAwayFromZero) {
  struct Case {
    double value;
    int width;
    int decimals;
    const char* expected;
  };
  // Halves go away from zero, so 2.5 gives 3 and not 2; negative decimals count as zero, and
  // infinity and NaN become upper-case words padded like numbers.
  const Case cases[] = {
      {2.5, 0, 0, "3"},
      {-2.5, 0, 0, "-3"},
      {0.5, 0, 0, "1"},
      {0.125, 0, 2, "0.13"},   // exactly representable: a true half
      {-0.125, 0, 2, "-0.13"},
      {999.5, 0, 0, "1000"},
      {9.996, 0, 2, "10.00"},
      {1.0, 6, 2, "  1.00"},
      {123.456, 3, 1, "123.5"},  // wider than the field: not cut
      {-0.001, 0, 2, "-0.00"},   // a negative value keeps its sign
      {-0.4, 0, 0, "-0"},
      {-0.0, 0, 2, "0.00"},      // a negative zero is not negative
      {7.0, 0, -1, "7"},
      {std::numeric_limits<double>::infinity(), 5, 2, "  INF"},
      {-std::numeric_limits<double>::infinity(), 0, 2, "-INF"},
      {std::nan(""), 0, 2, "NAN"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RealText(c.value, c.width, c.decimals), c.expected)
        << c.value << " width " << c.width << " decimals " << c.decimals;
  }
}

// The rounding as written down: the exact decimal expansion, cut after the
// decimals and rounded up when the next digit is 5 or more.
std::string PlainRealText(double value, int width, int decimals) {
  // This matches RealText's handling of 7.0 with -1 decimals.
  if (decimals < 0) decimals = 0;
  // The buffer holds up to 309 integer digits, the point, 1100 decimals, the terminator and some
  // slack. Every double's fraction ends within 1074 binary places, so 1100 decimals give the exact
  // value.
  char buffer[309 + 1 + 1100 + 1 + 16];
  // The sign is handled apart, at the end.
  int size = std::snprintf(buffer, sizeof buffer, "%.*f", 1100, std::fabs(value));
  std::string exact(buffer, static_cast<std::size_t>(size));
  std::size_t point = exact.find('.');
  // These are the integer digits followed by the kept decimals, with no point.
  std::string digits = exact.substr(0, point) + exact.substr(point + 1, static_cast<std::size_t>(decimals));
  // The expansion is exact, so a next digit of 5 or more means the value is at or above the half,
  // and rounding the magnitude up goes away from zero. For 9.996 with 2 decimals, "999" meets '6',
  // every 9 becomes 0 and a 1 goes in front, giving "1000" and then "10.00".
  if (exact[point + 1 + static_cast<std::size_t>(decimals)] >= '5') {
    std::size_t i = digits.size();
    while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
    if (i == 0) digits.insert(digits.begin(), '1'); else ++digits[i - 1];
  }
  if (decimals > 0) digits.insert(digits.size() - static_cast<std::size_t>(decimals), 1, '.');
  // -0.0 < 0 is false, so a negative zero gets no sign, while -0.001 keeps its "-".
  if (value < 0) digits.insert(digits.begin(), '-');
  return PadLeft(digits, width);
}

// Values of every kind, halves among them, against the plain rounding.
TEST(RealText, SameAsTheExactExpansion) {
  // The fixed seed makes every run draw the same values. 0.05, 1.005 and 2.675 are not exact in
  // binary, so only their exact expansion decides how they round.
  std::mt19937_64 random(7);
  std::vector<double> values = {0.0, -0.0, 0.5, 1.5, 2.5, 0.25, 0.375, 1e-320, 5e-324, 1e300,
                                std::numeric_limits<double>::max(), 0.05, 0.15, 1.005, 2.675};
  for (int i = 0; i < 20000; ++i) {
    // The values are binary fractions, thousandths, any bit pattern (whose NaNs and infinities are
    // skipped below) and negative binary fractions, taken in turn.
    switch (i % 4) {
      case 0: values.push_back(std::ldexp(static_cast<double>(random() % 100000), -static_cast<int>(random() % 12))); break;
      case 1: values.push_back(static_cast<double>(random() % 1000000) / 1000.0); break;
      case 2: values.push_back(std::bit_cast<double>(random())); break;
      default: values.push_back(-std::ldexp(static_cast<double>(random() % 1000), -static_cast<int>(random() % 6))); break;
    }
  }
  for (double value : values) {
    if (std::isnan(value) || std::isinf(value)) continue;
    for (int decimals : {0, 1, 2, 3, 5, 10}) {
      ASSERT_EQ(RealText(value, 4, decimals), PlainRealText(value, 4, decimals))
          << value << " with " << decimals << " decimals";
    }
  }
}

TEST(UpperText, GermanUmlautsOfCodePage850) {
  EXPECT_EQ(UpperText(CP850("überprüft")), CP850("ÜBERPRÜFT"));
  EXPECT_EQ(UpperText(CP850("Häöü")), CP850("HÄÖÜ"));
  // ß and accented letters stay as they are.
  EXPECT_EQ(UpperText(CP850("straße")), CP850("STRAßE"));
  EXPECT_EQ(UpperText(CP850("café")), CP850("CAFé"));
}

// The cap is kMaxText: 250 + "bcdefghij" keeps "bcdef", and the 'z' is dropped because the text is
// already full.
TEST(TextHelpers, JoiningKeepsTheFirst255Characters) {
  Text s(250, 'a');
  AppendText(s, "bcdefghij");
  EXPECT_EQ(s, Text(250, 'a') + "bcdef");
  AppendChar(s, 'z');
  EXPECT_EQ(s.size(), kMaxText);
  EXPECT_EQ(JoinText(Text(200, 'x'), Text(200, 'y')), Text(200, 'x') + Text(55, 'y'));

  // The separator goes only between items, never before the first.
  Text items;
  AppendItem(items, " / ", "A");
  EXPECT_EQ(items, "A");
  AppendItem(items, " / ", "B");
  EXPECT_EQ(items, "A / B");
  EXPECT_EQ(TextIf(false, "en"), "");
  EXPECT_EQ(TextIf(true, "en"), "en");
}

// MatchText needs the whole marker to match, so an empty marker always matches. MatchTextN
// compares only the first n bytes, and SameBytes is case-sensitive.
TEST(TextHelpers, ByteComparisons) {
  const unsigned char header[] = {'M', 'Z', 0x90, 0x00};
  EXPECT_TRUE(MatchText(header, ""));
  EXPECT_TRUE(MatchText(header, "MZ"));
  EXPECT_FALSE(MatchText(header, "MZX"));
  EXPECT_TRUE(MatchTextN(header, "MZX", 2));
  EXPECT_TRUE(MatchTextN(header, "XX", 0));
  EXPECT_TRUE(SameBytes(header, "XX", 0));
  EXPECT_FALSE(SameBytes(header, "Mz", 2));

  std::string bytes(300, 'q');
  // BytesText keeps at most 255 bytes, and a negative count gives an empty text.
  EXPECT_EQ(BytesText(bytes.data(), 300), Text(255, 'q'));
  EXPECT_EQ(BytesText(bytes.data(), -1), "");
}

TEST(TextHelpers, ByteOrder) {
  const unsigned char bytes[] = {0x12, 0x34, 0x56, 0x78};
  EXPECT_EQ(Le16(bytes), 0x3412);
  EXPECT_EQ(Le32(bytes), 0x78563412u);
  EXPECT_EQ(Be16(bytes), 0x1234);
  EXPECT_EQ(Be32(bytes), 0x12345678u);
  // Every byte distinct and with its top bit set: a byte taken twice, left
  // out, in the wrong place or widened with its sign shows.
  const unsigned char high[] = {0x81, 0x92, 0xA3, 0xB4, 0xC5, 0xD6, 0xE7, 0xF8};
  EXPECT_EQ(Le16(high), 0x9281u);
  EXPECT_EQ(Le24(high), 0xA39281u);
  EXPECT_EQ(Le32(high), 0xB4A39281u);
  EXPECT_EQ(Le64(high), 0xF8E7D6C5B4A39281ull);
  EXPECT_EQ(Be16(high), 0x8192u);
  EXPECT_EQ(Be24(high), 0x8192A3u);
  EXPECT_EQ(Be32(high), 0x8192A3B4u);
  EXPECT_EQ(Be64(high), 0x8192A3B4C5D6E7F8ull);
  std::uint32_t value = 0x12345678u;
  // SwapLong reverses the four bytes in place.
  SwapLong(value);
  EXPECT_EQ(value, 0x78563412u);
}

using OutputTest = CapturedOutput;

TEST_F(OutputTest, PiecesWidthsAndLineEnds) {
  Write("Name");
  WriteWidth("12", 5);
  WriteWidth("toolong", 3);
  WriteWidth("x", -2);
  WriteInt(-42);
  WriteInt(7, 3);
  WriteLine();
  WriteLine("next");
  // WriteWidth pads on the left and never cuts. Lines end in "\r\n".
  EXPECT_EQ(captured, "Name   12toolongx-42  7\r\nnext\r\n");
}

TEST_F(OutputTest, NothingIsWrittenWhileAnErrorIsPending) {
  Write("before ");
  // From here on nothing is written until the error is taken, not even a line end.
  SetIoError(kReadError);
  Write("lost");
  WriteInt(5, 4);
  WriteLine("lost line");
  WriteLine();
  EXPECT_EQ(captured, "before ");
  EXPECT_EQ(TakeIoError(), kReadError);
  WriteLine("after");
  EXPECT_EQ(captured, "before after\r\n");
}

TEST(IoError, TakingClearsAndALaterFailureOverwrites) {
  // This clears whatever is left over. Setting 0 leaves nothing pending, a later failure replaces
  // an earlier one, and taking it returns the error and leaves 0.
  TakeIoError();
  EXPECT_FALSE(IoErrorPending());
  SetIoError(0);
  EXPECT_FALSE(IoErrorPending());
  SetIoError(5);
  SetIoError(kReadError);
  EXPECT_TRUE(IoErrorPending());
  EXPECT_EQ(TakeIoError(), kReadError);
  EXPECT_EQ(TakeIoError(), 0);
}

}  // namespace
}  // namespace kavelin::support
