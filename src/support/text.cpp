// Texts and numbers.
#include "support/text.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace kavelin::support {

void CutText(Text& text) {
  if (text.size() > kMaxText) text.resize(kMaxText);
}

Text JoinText(std::string_view a, std::string_view b) {
  Text result(a.substr(0, kMaxText));
  AppendText(result, b);
  return result;
}

void AppendText(Text& s, std::string_view t) {
  if (s.size() >= kMaxText) {
    CutText(s);
    return;
  }
  s.append(t.substr(0, kMaxText - s.size()));
}

void AppendItem(Text& s, std::string_view separator, std::string_view t) {
  if (!s.empty()) AppendText(s, separator);
  AppendText(s, t);
}

Text TextIf(bool condition, std::string_view t) { return condition ? Text(t) : Text(); }

Text IntText(std::int64_t value) { return std::to_string(value); }

bool ParseAmount(std::string_view text, std::int64_t& value) {
  constexpr std::int64_t kLargest = std::int64_t{1} << 62;
  int shift = 0;
  if (!text.empty()) {
    switch (text.back()) {
      case 'k': case 'K': shift = 10; break;
      case 'm': case 'M': shift = 20; break;
      case 'g': case 'G': shift = 30; break;
      case 't': case 'T': shift = 40; break;
      default: break;
    }
    if (shift != 0) text.remove_suffix(1);
  }
  if (text.empty()) return false;
  std::int64_t number = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    number = number * 10 + (c - '0');
    if (number > kLargest) return false;
  }
  if (number > (kLargest >> shift)) return false;
  value = number << shift;
  return true;
}

Text GroupedNumber(std::int64_t value) {
  // Built from the right: a "," goes in front of every third digit, the
  // first one included, and is removed from the end at last; 0 starts as
  // "0," for the same reason.
  Text text;
  if (value == 0) text = "0,";
  bool negative = value < 0;
  // The magnitude as unsigned, so that the smallest value does not overflow.
  std::uint64_t rest = negative ? 0 - static_cast<std::uint64_t>(value)
                                : static_cast<std::uint64_t>(value);
  int digits = 0;
  while (rest != 0) {
    if (digits % 3 == 0) text.insert(text.begin(), ',');
    text.insert(text.begin(), static_cast<char>('0' + rest % 10));
    rest /= 10;
    ++digits;
  }
  if (negative) text.insert(text.begin(), '-');
  text.pop_back();
  return text;
}

Text GroupedNumberPadded(std::int64_t value, int width) {
  return PadLeft(GroupedNumber(value), width);
}

namespace {

// True when the magnitude lies exactly halfway between two numbers of that
// many decimals: its decimal expansion then has exactly decimals + 1
// fraction digits (the last a 5), that is, it is an odd multiple of
// 2^-(decimals + 1).
bool IsExactHalf(double magnitude, int decimals) {
  if (magnitude == 0) return false;
  int exponent = 0;
  const double fraction = std::frexp(magnitude, &exponent);
  std::uint64_t mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
  int lowest = exponent - 53;
  const int zeros = std::countr_zero(mantissa);
  mantissa >>= zeros;
  lowest += zeros;
  return lowest == -(decimals + 1);
}

// The magnitude rounded to the decimals, halves away from zero, computed
// exactly in 64 bits: magnitude = mantissa * 2^exponent, so magnitude *
// 10^decimals is mantissa * 10^decimals shifted. False (nothing written)
// when the numbers would not fit.
bool RoundInteger(double magnitude, int decimals, Text& digits) {
  constexpr std::uint64_t kPowers[] = {1, 10, 100, 1000};
  if (decimals > 3) return false;
  int exponent = 0;
  const double fraction = std::frexp(magnitude, &exponent);
  const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
  const int shift = exponent - 53;
  const std::uint64_t power = kPowers[decimals];
  std::uint64_t scaled = 0;
  if (shift >= 0) {
    if (shift > 10 || mantissa > (~std::uint64_t{0} >> shift) / power) return false;
    scaled = (mantissa << shift) * power;
  } else {
    if (shift < -63) return false;
    const std::uint64_t product = mantissa * power;  // below 2^63
    const int down = -shift;
    scaled = product >> down;
    const std::uint64_t rest = product - (scaled << down);
    if (rest >= std::uint64_t{1} << (down - 1)) ++scaled;
  }
  digits = std::to_string(scaled / power);
  if (decimals > 0) {
    std::string fractionDigits = std::to_string(scaled % power);
    digits += '.';
    digits.append(static_cast<std::size_t>(decimals) - fractionDigits.size(), '0');
    digits += fractionDigits;
  }
  return true;
}

}  // namespace

Text RealText(double value, int width, int decimals) {
  if (std::isnan(value)) return PadLeft("NAN", width);
  if (std::isinf(value)) return PadLeft(value < 0 ? "-INF" : "INF", width);

  constexpr int kMaxDecimals = 1000;
  if (decimals < 0) decimals = 0;
  if (decimals > kMaxDecimals) decimals = kMaxDecimals;

  Text rounded;
  if (RoundInteger(std::fabs(value), decimals, rounded)) {
    if (value < 0) rounded.insert(rounded.begin(), '-');
    return PadLeft(rounded, width);
  }
  // printf rounds the exact value to the nearest, and only a true half can
  // go the other way than away from zero: everything else it rounds as
  // wanted, at a fraction of the cost of the full expansion below.
  if (!IsExactHalf(std::fabs(value), decimals)) {
    char rounded[309 + 1 + kMaxDecimals + 1 + 16];
    int size = std::snprintf(rounded, sizeof rounded, "%s%.*f", value < 0 ? "-" : "", decimals,
                             std::fabs(value));
    return PadLeft(std::string_view(rounded, static_cast<std::size_t>(size)), width);
  }

  // printf would round a tie to even; the program rounds halves away from
  // zero. With 1100 fraction digits the expansion of any double is exact
  // (the smallest has 1074), so the digit after the last kept one decides.
  // The largest double has 309 digits before the point.
  constexpr int kExactDigits = 1100;
  char buffer[309 + 1 + kExactDigits + 1 + 16];
  int size = std::snprintf(buffer, sizeof buffer, "%.*f", kExactDigits, std::fabs(value));
  std::string_view exact(buffer, static_cast<std::size_t>(size));
  std::size_t point = exact.find('.');

  std::string digits(exact.substr(0, point));
  digits.append(exact.substr(point + 1, static_cast<std::size_t>(decimals)));
  if (exact[point + 1 + static_cast<std::size_t>(decimals)] >= '5') {
    std::size_t i = digits.size();
    while (i > 0 && digits[i - 1] == '9') {
      digits[i - 1] = '0';
      --i;
    }
    if (i == 0) {
      digits.insert(digits.begin(), '1');
    } else {
      ++digits[i - 1];
    }
  }
  if (decimals > 0) {
    digits.insert(digits.size() - static_cast<std::size_t>(decimals), 1, '.');
  }
  // Every negative value keeps its sign, also one that rounds to zero
  // (-0.001 with two decimals is -0.00); a negative zero is no negative value.
  if (value < 0) digits.insert(digits.begin(), '-');
  return PadLeft(digits, width);
}

Text PadLeft(std::string_view text, int width) {
  Text result;
  if (width > 0 && text.size() < static_cast<std::size_t>(width)) {
    result.assign(static_cast<std::size_t>(width) - text.size(), ' ');
  }
  result.append(text);
  return result;
}

Text WithSeparator(std::string_view dir) {
  Text path(dir);
  if (path.empty() || path.back() != '/') path += '/';
  return path;
}

Text InDirectory(std::string_view dir, std::string_view name) {
  Text path = WithSeparator(dir);
  path += name;
  return path;
}

void UpperInPlace(Text& s) {
  for (char& c : s) {
    unsigned char byte = static_cast<unsigned char>(c);
    if (byte >= 'a' && byte <= 'z') {
      c = static_cast<char>(byte - 'a' + 'A');
    } else if (byte == 0x84) {  // ä
      c = static_cast<char>(0x8E);
    } else if (byte == 0x94) {  // ö
      c = static_cast<char>(0x99);
    } else if (byte == 0x81) {  // ü
      c = static_cast<char>(0x9A);
    }
  }
}

Text UpperText(std::string_view s) {
  Text result(s);
  UpperInPlace(result);
  return result;
}

Text BytesText(const void* p, int n) {
  if (n <= 0) return Text();
  if (n > static_cast<int>(kMaxText)) n = static_cast<int>(kMaxText);
  return Text(static_cast<const char*>(p), static_cast<std::size_t>(n));
}

bool MatchTextN(const void* p, std::string_view t, int n) {
  if (n <= 0) return true;
  // Never compare beyond the text itself.
  std::size_t count = static_cast<std::size_t>(n);
  if (count > t.size()) count = t.size();
  return std::memcmp(p, t.data(), count) == 0;
}

bool SameBytes(const void* a, const void* b, std::size_t n) {
  return n == 0 || std::memcmp(a, b, n) == 0;
}

}  // namespace kavelin::support
