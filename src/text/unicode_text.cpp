// Texts in Unicode.
//
// UTF-8 is taken only where every sequence of the block is well-formed and
// at least one is longer than a byte: a code page 850 or Latin-1 text is
// hardly ever that, since their letters stand alone between ASCII bytes,
// where UTF-8 wants a lead byte followed by continuation bytes.
//
// UTF-16 and UTF-32 without a byte order mark show themselves by their zero
// bytes: the ASCII characters of a little-endian UTF-16 text are "c 00",
// of a big-endian one "00 c", and those of UTF-32 have two or three zeros.
#include "text/unicode_text.h"

#include <algorithm>
#include <string_view>

#include "notice/tidy_text.h"

namespace kavelin::text {

namespace {

using support::Text;

// The unit of a wide text at p.
char32_t Unit(const unsigned char* p, Encoding encoding) {
  switch (encoding) {
    case Encoding::Utf16Le: return static_cast<char32_t>(p[0] | p[1] << 8);
    case Encoding::Utf16Be: return static_cast<char32_t>(p[0] << 8 | p[1]);
    case Encoding::Utf32Le:
      return static_cast<char32_t>(p[0]) | static_cast<char32_t>(p[1]) << 8 |
             static_cast<char32_t>(p[2]) << 16 | static_cast<char32_t>(p[3]) << 24;
    case Encoding::Utf32Be:
      return static_cast<char32_t>(p[0]) << 24 | static_cast<char32_t>(p[1]) << 16 |
             static_cast<char32_t>(p[2]) << 8 | static_cast<char32_t>(p[3]);
    default: return 0;
  }
}

int UnitSize(Encoding encoding) {
  return encoding == Encoding::Utf32Le || encoding == Encoding::Utf32Be ? 4 : 2;
}

bool IsHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// A character that a text holds: no control character but tab, line ends
// and form feed, no C1 control, no surrogate, no non-character.
bool IsTextCharacter(char32_t c) {
  if (c < 0x20) return c == '\t' || c == '\n' || c == '\r' || c == '\f';
  if (c >= 0x7F && c <= 0x9F) return false;
  if (c >= 0xD800 && c <= 0xDFFF) return false;
  if (c == 0xFFFE || c == 0xFFFF || c > 0x10FFFF) return false;
  return true;
}

// One code point of a wide text at p, with the bytes it takes: 0 bytes when
// the units there form no character, -1 when it is cut off by the end.
int WideCharacter(const unsigned char* p, int left, Encoding encoding, char32_t& c) {
  const int unit = UnitSize(encoding);
  if (left < unit) return -1;
  c = Unit(p, encoding);
  if (unit == 2 && IsHighSurrogate(c)) {
    if (left < 4) return -1;
    const char32_t low = Unit(p + 2, encoding);
    if (!IsLowSurrogate(low)) return 0;
    c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
    return 4;
  }
  return IsTextCharacter(c) ? unit : 0;
}

int AppendUtf8(char32_t c, unsigned char* out) {
  if (c < 0x80) {
    out[0] = static_cast<unsigned char>(c);
    return 1;
  }
  if (c < 0x800) {
    out[0] = static_cast<unsigned char>(0xC0 | c >> 6);
    out[1] = static_cast<unsigned char>(0x80 | (c & 0x3F));
    return 2;
  }
  if (c < 0x10000) {
    out[0] = static_cast<unsigned char>(0xE0 | c >> 12);
    out[1] = static_cast<unsigned char>(0x80 | (c >> 6 & 0x3F));
    out[2] = static_cast<unsigned char>(0x80 | (c & 0x3F));
    return 3;
  }
  out[0] = static_cast<unsigned char>(0xF0 | c >> 18);
  out[1] = static_cast<unsigned char>(0x80 | (c >> 12 & 0x3F));
  out[2] = static_cast<unsigned char>(0x80 | (c >> 6 & 0x3F));
  out[3] = static_cast<unsigned char>(0x80 | (c & 0x3F));
  return 4;
}

// Whether the text of the given encoding decodes wholly (a character cut
// off at the end counts when cutAtEnd), and how many of its units are
// ASCII, and how many blanks and line ends.
struct WideCheck {
  bool valid = false;
  int characters = 0;
  int ascii = 0;
  int separators = 0;
};

WideCheck CheckWide(const unsigned char* p, int n, Encoding encoding, bool cutAtEnd) {
  WideCheck check;
  int at = 0;
  while (at < n) {
    char32_t c = 0;
    const int length = WideCharacter(p + at, n - at, encoding, c);
    if (length < 0) {
      if (!cutAtEnd) return check;
      break;
    }
    if (length == 0) return check;
    ++check.characters;
    if (c < 0x80) ++check.ascii;
    if (c == ' ' || c == '\n' || c == '\r' || c == '\t') ++check.separators;
    at += length;
  }
  check.valid = check.characters > 0;
  return check;
}

// Smallest text of each kind without a byte order mark, in units.
constexpr int kMinimumUnits = 4;

// The first and the last code point of each script's letters. The table
// is small and searched from the top; Latin comes first, as most letters
// are Latin.
struct ScriptRange {
  char32_t first;
  char32_t last;
  Script script;
};
constexpr ScriptRange kScriptRanges[] = {
    {0x00C0, 0x00D6, Script::Latin},     {0x00D8, 0x00F6, Script::Latin},
    {0x00F8, 0x024F, Script::Latin},     {0x1E00, 0x1EFF, Script::Latin},
    {0x0370, 0x03FF, Script::Greek},     {0x1F00, 0x1FFF, Script::Greek},
    {0x0400, 0x052F, Script::Cyrillic},  {0x1C80, 0x1C8F, Script::Cyrillic},
    {0x0531, 0x058F, Script::Armenian},  {0x0591, 0x05F4, Script::Hebrew},
    {0x0600, 0x06FF, Script::Arabic},    {0x0750, 0x077F, Script::Arabic},
    {0x0900, 0x097F, Script::Devanagari}, {0x0980, 0x09FF, Script::Bengali},
    {0x0B80, 0x0BFF, Script::Tamil},     {0x0E00, 0x0E7F, Script::Thai},
    {0x10A0, 0x10FF, Script::Georgian},  {0x1100, 0x11FF, Script::Hangul},
    {0x3040, 0x30FF, Script::Cjk},       {0x3130, 0x318F, Script::Hangul},
    {0x3400, 0x4DBF, Script::Cjk},       {0x4E00, 0x9FFF, Script::Cjk},
    {0xAC00, 0xD7A3, Script::Hangul},    {0xF900, 0xFAFF, Script::Cjk},
    {0xFB1D, 0xFB4F, Script::Hebrew},    {0xFB50, 0xFDFF, Script::Arabic},
    {0xFE70, 0xFEFC, Script::Arabic},    {0xFF21, 0xFF3A, Script::Latin},
    {0xFF41, 0xFF5A, Script::Latin},     {0xFF66, 0xFF9F, Script::Cjk},
    {0x20000, 0x3134F, Script::Cjk},
};

// The script of a letter; Count for anything that is no letter of a script
// named here (digits, punctuation, symbols, box drawing, marks).
Script ScriptOf(char32_t c) {
  if (c < 0x80) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ? Script::Latin : Script::Count;
  }
  for (const ScriptRange& range : kScriptRanges) {
    if (c >= range.first && c <= range.last) return range.script;
  }
  return Script::Count;
}

bool IsUmlaut(char32_t c) {
  return c == U'ä' || c == U'ö' || c == U'ü' || c == U'Ä' || c == U'Ö' || c == U'Ü' ||
         c == U'ß';
}

// Takes two columns on a terminal.
bool IsWide(char32_t c) {
  return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) ||
         (c >= 0x3041 && c <= 0x33FF) || (c >= 0x3400 && c <= 0x4DBF) ||
         (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF) ||
         (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
         (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1F64F) ||
         (c >= 0x1F900 && c <= 0x1F9FF) || (c >= 0x20000 && c <= 0x3FFFD);
}

// Characters that would steer a terminal or hide themselves: the C1
// controls, the zero-width and direction marks, the byte order mark.
bool IsHidden(char32_t c) {
  return (c >= 0x80 && c <= 0x9F) || c == 0xAD || (c >= 0x200B && c <= 0x200F) ||
         (c >= 0x2028 && c <= 0x202E) || (c >= 0x2060 && c <= 0x206F) || c == 0xFEFF ||
         (c >= 0xFFF9 && c <= 0xFFFB);
}

// The words and separators that TidyText drops or shortens, in its order.
struct Replacement {
  std::string_view oldText;
  std::string_view newText;
};
constexpr Replacement kTidyRules[] = {
    {"copyright", ""}, {"Copyright", ""}, {"(C)", "(c)"}, {"All Rights Reserved", ""},
    {"All rights reserved", ""}, {"Microsoft", "MS"}, {"MicroSoft", "MS"},
    {"roperty", "rop."}, {"Version", "Ver."}, {". ", "."}, {"; ", ";"}, {", ", ","},
    {") ", ")"}, {"- ", "-"}, {" -", "-"},
};

bool IsAsciiPunctuation(char32_t c) { return (c >= 0x20 && c <= 0x2F) || (c >= 0x3A && c <= 0x40); }

// The characters of a UTF-8 text that is known to be well-formed where it
// matters; a byte that forms no sequence counts as one character.
struct Character {
  char32_t code;
  int length;
};

Character CharacterAt(const unsigned char* p, int left) {
  const int length = Utf8SequenceLength(p, left);
  if (length <= 0) return {0xFFFD, 1};
  return {DecodeUtf8(p, length), length};
}

// Runs of blanks and punctuation shrink to one character, runs of other
// characters to two, runs of digits stay; a blank counts as standing
// before the text.
Text ShortenRuns(const Text& text) {
  Text out;
  char32_t previous = ' ';
  int count = 1;
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const int n = static_cast<int>(text.size());
  for (int i = 0; i < n;) {
    const Character c = CharacterAt(p + i, n - i);
    if (c.code == previous) {
      ++count;
      const bool digit = c.code >= '0' && c.code <= '9';
      if ((count > 1 && IsAsciiPunctuation(c.code)) || (count > 2 && !digit)) {
        i += c.length;
        continue;
      }
    } else {
      previous = c.code;
      count = 1;
    }
    out.append(text, static_cast<std::size_t>(i), static_cast<std::size_t>(c.length));
    i += c.length;
  }
  return out;
}

// Tidies the collected characters as TidyText tidies 8-bit ones.
Text Tidy(Text text) {
  for (const Replacement& rule : kTidyRules) {
    if (text.find(rule.oldText) != Text::npos) notice::ReplaceAll(rule.oldText, rule.newText, text);
  }
  while (text.size() > 1 && text.back() == ' ') text.pop_back();
  std::size_t leading = 0;
  while (text.size() - leading > 1 && text[leading] == ' ') ++leading;
  text.erase(0, leading);
  return ShortenRuns(text);
}

// The first characters of the text that fit into the columns and into the
// longest text.
Text CutToColumns(const Text& text, int columns) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const int n = static_cast<int>(text.size());
  int used = 0;
  int i = 0;
  while (i < n) {
    const Character c = CharacterAt(p + i, n - i);
    const int width = IsWide(c.code) ? 2 : 1;
    if (used + width > columns || i + c.length > static_cast<int>(support::kMaxText)) break;
    used += width;
    i += c.length;
  }
  return text.substr(0, static_cast<std::size_t>(i));
}

// Appends the character as the tidied preview keeps it.
void AppendShown(Text& out, const unsigned char* p, const Character& c) {
  if (c.code < 0x80) {
    out.push_back(c.code < 0x20 ? ' ' : static_cast<char>(c.code));
  } else if (IsHidden(c.code) || c.code == 0xFFFD) {
    out.push_back(' ');
  } else {
    out.append(reinterpret_cast<const char*>(p), static_cast<std::size_t>(c.length));
  }
}

}  // namespace

int Utf8SequenceLength(const unsigned char* p, int left) {
  if (left <= 0) return -1;
  const unsigned char lead = p[0];
  if (lead < 0x80) return 1;
  int length;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead == 0xE0) {
    length = 3;
    low = 0xA0;
  } else if (lead == 0xED) {
    length = 3;
    high = 0x9F;
  } else if (lead >= 0xE1 && lead <= 0xEF) {
    length = 3;
  } else if (lead == 0xF0) {
    length = 4;
    low = 0x90;
  } else if (lead >= 0xF1 && lead <= 0xF3) {
    length = 4;
  } else if (lead == 0xF4) {
    length = 4;
    high = 0x8F;
  } else {
    return 0;
  }
  for (int k = 1; k < length; ++k) {
    if (k >= left) return -1;
    const unsigned char next = p[k];
    if (k == 1 ? (next < low || next > high) : (next & 0xC0) != 0x80) return 0;
  }
  return length;
}

char32_t DecodeUtf8(const unsigned char* p, int length) {
  if (length <= 1) return p[0];
  char32_t c = p[0] & (0x7F >> length);
  for (int k = 1; k < length; ++k) c = c << 6 | (p[k] & 0x3F);
  return c;
}

bool IsUtf8Text(const unsigned char* p, int n, bool cutAtEnd) {
  bool multiByte = false;
  int i = 0;
  while (i < n) {
    // ASCII runs, most of any text, eight bytes at a time.
    while (i + 8 <= n) {
      std::uint64_t eight;
      std::copy(p + i, p + i + 8, reinterpret_cast<unsigned char*>(&eight));
      if ((eight & 0x8080808080808080ull) != 0) break;
      i += 8;
    }
    if (i >= n) break;
    if (p[i] < 0x80) {
      ++i;
      continue;
    }
    const int length = Utf8SequenceLength(p + i, n - i);
    if (length < 0) return cutAtEnd && multiByte;
    if (length == 0) return false;
    multiByte = true;
    i += length;
  }
  return multiByte;
}

Encoding WideEncoding(const unsigned char* p, int n, bool cutAtEnd, int& bomLength) {
  bomLength = 0;
  if (n < 2) return Encoding::EightBit;
  // A byte order mark names the encoding; FF FE 00 00 is UTF-32 where it
  // decodes so, else UTF-16 beginning with a zero character, which no text
  // has.
  Encoding marked = Encoding::EightBit;
  if (n >= 4 && p[0] == 0xFF && p[1] == 0xFE && p[2] == 0 && p[3] == 0) {
    marked = Encoding::Utf32Le;
    bomLength = 4;
  } else if (n >= 4 && p[0] == 0 && p[1] == 0 && p[2] == 0xFE && p[3] == 0xFF) {
    marked = Encoding::Utf32Be;
    bomLength = 4;
  } else if (p[0] == 0xFF && p[1] == 0xFE) {
    marked = Encoding::Utf16Le;
    bomLength = 2;
  } else if (p[0] == 0xFE && p[1] == 0xFF) {
    marked = Encoding::Utf16Be;
    bomLength = 2;
  }
  if (marked != Encoding::EightBit) {
    if (n == bomLength) return marked;  // the mark alone: an empty text
    return CheckWide(p + bomLength, n - bomLength, marked, cutAtEnd).valid ? marked
                                                                            : Encoding::EightBit;
  }

  // Without a mark: the zero bytes at each place of the four-byte groups.
  int zeros[4] = {};
  for (int i = 0; i < n; ++i) zeros[i & 3] += p[i] == 0;
  const int quads = n / 4;
  const int pairs = n / 2;
  Encoding guess = Encoding::EightBit;
  if (quads >= kMinimumUnits / 2 && zeros[2] >= quads && zeros[3] >= quads) {
    guess = Encoding::Utf32Le;
  } else if (quads >= kMinimumUnits / 2 && zeros[0] >= quads && zeros[1] >= quads) {
    guess = Encoding::Utf32Be;
  } else if (pairs >= kMinimumUnits) {
    const int odd = zeros[1] + zeros[3];
    const int even = zeros[0] + zeros[2];
    if (odd >= pairs / 8 && even <= pairs / 64) guess = Encoding::Utf16Le;
    if (even >= pairs / 8 && odd <= pairs / 64) guess = Encoding::Utf16Be;
  }
  if (guess == Encoding::EightBit) return guess;
  const WideCheck check = CheckWide(p, n, guess, cutAtEnd);
  // Some characters ASCII for UTF-16; for UTF-32 most, or at least words
  // apart as often as a text of any script has them (a table of small
  // numbers has no blanks).
  const bool enoughAscii = UnitSize(guess) == 4
                               ? check.ascii * 2 >= check.characters ||
                                     check.separators * 16 >= check.characters
                               : check.ascii * 8 >= check.characters;
  if (!check.valid || !enoughAscii || check.separators == 0) return Encoding::EightBit;
  return guess;
}

int DecodeWideText(const unsigned char* p, int n, Encoding encoding, unsigned char* out,
                   int capacity) {
  int at = 0;
  int written = 0;
  unsigned char bytes[4];
  while (at < n) {
    char32_t c = 0;
    const int length = WideCharacter(p + at, n - at, encoding, c);
    if (length <= 0) break;
    const int size = AppendUtf8(c, bytes);
    if (written + size > capacity) break;
    std::copy(bytes, bytes + size, out + written);
    written += size;
    at += length;
  }
  return written;
}

LetterCounts CountLetters(const unsigned char* p, int n) {
  LetterCounts counts;
  int& latin = counts.letters[static_cast<int>(Script::Latin)];
  for (int i = 0; i < n;) {
    if (p[i] < 0x80) {
      latin += static_cast<unsigned char>((p[i] | 0x20) - 'a') < 26;
      ++i;
      continue;
    }
    const int length = Utf8SequenceLength(p + i, n - i);
    if (length <= 0) {
      ++i;
      continue;
    }
    const char32_t c = DecodeUtf8(p + i, length);
    const Script script = ScriptOf(c);
    if (script != Script::Count) ++counts.letters[static_cast<int>(script)];
    if (IsUmlaut(c)) ++counts.umlauts;
    i += length;
  }
  return counts;
}

Script MainScript(const LetterCounts& counts) {
  int all = 0;
  int most = 0;
  Script main = Script::Latin;
  for (int s = 0; s < static_cast<int>(Script::Count); ++s) {
    all += counts.letters[s];
    if (s != static_cast<int>(Script::Latin) && counts.letters[s] > most) {
      most = counts.letters[s];
      main = static_cast<Script>(s);
    }
  }
  return most * 2 > all ? main : Script::Latin;
}

int FirstUtf8Letter(const unsigned char* p, int n) {
  for (int i = 0; i < n;) {
    const Character c = CharacterAt(p + i, n - i);
    if (ScriptOf(c.code) != Script::Count) return i;
    i += c.length;
  }
  return 0;
}

Text Utf8Preview(const unsigned char* p, int n, int start, int maxCharacters, int columns) {
  // Gathered as the 8-bit preview gathers: leading blanks skipped, runs of
  // blanks one, a line break or tab a blank, any other control character a
  // blank that ends the text.
  Text gathered;
  int characters = 0;
  bool started = false;
  bool previousBlank = false;
  for (int i = std::max(start, 0); i < n && characters < maxCharacters;) {
    const Character c = CharacterAt(p + i, n - i);
    i += c.length;
    if (!started && c.code == ' ') continue;
    started = true;
    if (c.code >= 0x20) {
      const bool blank = c.code == ' ';
      if (!(blank && previousBlank)) {
        AppendShown(gathered, p + i - c.length, c);
        ++characters;
      }
      previousBlank = blank;
      continue;
    }
    gathered.push_back(' ');
    ++characters;
    previousBlank = true;
    if (c.code != '\n' && c.code != '\r' && c.code != '\t') break;
  }
  return CutToColumns(Tidy(gathered), columns);
}

Text TidyUtf8(const unsigned char* p, int n) {
  Text gathered;
  for (int i = 0; i < n;) {
    const Character c = CharacterAt(p + i, n - i);
    AppendShown(gathered, p + i, c);
    i += c.length;
  }
  return CutToColumns(Tidy(gathered), static_cast<int>(support::kMaxText));
}

}  // namespace kavelin::text
