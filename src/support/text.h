// Texts and numbers.
//
// A text is a std::string of code page 850 bytes. The program's texts hold
// at most kMaxText characters: a helper whose result would grow longer keeps
// the first kMaxText.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace kavelin::support {

using Text = std::string;

constexpr std::size_t kMaxText = 255;

// Cuts a text to kMaxText characters.
void CutText(Text& text);

Text JoinText(std::string_view a, std::string_view b);
void AppendText(Text& s, std::string_view t);
inline void AppendChar(Text& s, char c) {
  if (s.size() < kMaxText) s.push_back(c);
}
// Appends the separator first when s is not empty.
void AppendItem(Text& s, std::string_view separator, std::string_view t);
// t when the condition holds, else the empty text (plural endings).
Text TextIf(bool condition, std::string_view t);

// Decimal, "-" for negatives, no grouping.
Text IntText(std::int64_t value);
// A count or a size as typed in an option or a setting: decimal digits,
// optionally followed by K, M, G or T (powers of 1024, either case). False
// for anything else or a value beyond 2^62.
bool ParseAmount(std::string_view text, std::int64_t& value);
// Decimal with "," between groups of three digits: 1234567 gives 1,234,567.
Text GroupedNumber(std::int64_t value);
// GroupedNumber with blanks in front up to width characters; never cut.
Text GroupedNumberPadded(std::int64_t value, int width);
// Fixed point with the given decimals, halves away from zero, right-aligned
// in width; INF, -INF and NAN for values that are not finite.
Text RealText(double value, int width, int decimals);
// The text right-aligned in a field of width characters; never cut.
Text PadLeft(std::string_view text, int width);

// A directory path with the "/" that ends it ("" gives "/"), and a name in
// the directory: dir/name with one "/" between them.
Text WithSeparator(std::string_view dir);
Text InDirectory(std::string_view dir, std::string_view name);

// a-z and the code page 850 umlauts ä ö ü upper-cased; every other byte stays.
void UpperInPlace(Text& s);
Text UpperText(std::string_view s);

// The n bytes at p as a text (n above 255 counts as 255).
Text BytesText(const void* p, int n);
// The length(t) bytes at p equal t (true for an empty t).
inline bool MatchText(const void* p, std::string_view t) {
  return t.empty() || std::memcmp(p, t.data(), t.size()) == 0;
}
// The n bytes at p equal the first n characters of t (true for n <= 0).
bool MatchTextN(const void* p, std::string_view t, int n);
bool SameBytes(const void* a, const void* b, std::size_t n);

}  // namespace kavelin::support
