// The display form of texts taken from files: titles, version strings,
// module descriptions and copyright notices all pass through TidyText
// before they are shown.
#include "notice/tidy_text.h"

#include <array>
#include <bit>
#include <cstdint>
#include <iterator>

namespace kavelin::notice {

namespace {

// Latin-1 umlauts and sharp s, and their code page 850 forms.
struct LetterPair {
  unsigned char latin1;
  unsigned char cp850;
};
constexpr LetterPair kLatin1Letters[] = {
    {0xDF, 0xE1}, {0xC4, 0x8E}, {0xE4, 0x84}, {0xD6, 0x99},
    {0xF6, 0x94}, {0xDC, 0x9A}, {0xFC, 0x81},
};

constexpr unsigned char FilterByte(unsigned char byte) {
  if (byte >= 0x20 && byte <= 0x7F) return byte;
  for (const LetterPair& pair : kLatin1Letters) {
    if (byte == pair.cp850) return byte;
    if (byte == pair.latin1) return pair.cp850;
  }
  return ' ';
}

// FilterByte of every byte.
constexpr std::array<unsigned char, 256> kFiltered = [] {
  std::array<unsigned char, 256> table{};
  for (int byte = 0; byte < 256; ++byte) {
    table[static_cast<std::size_t>(byte)] = FilterByte(static_cast<unsigned char>(byte));
  }
  return table;
}();

// Words of copyright notices that say nothing on a result line, and
// separators whose blank only takes room.
struct Replacement {
  std::string_view oldText;
  std::string_view newText;
};
constexpr Replacement kNoticeWords[] = {
    {"copyright", ""},
    {"Copyright", ""},
    {"(C)", "(c)"},
    {"All Rights Reserved", ""},
    {"All rights reserved", ""},
    {"Microsoft", "MS"},
    {"MicroSoft", "MS"},
    {"roperty", "rop."},
    {"Version", "Ver."},
    {". ", "."},
    {"; ", ";"},
    {", ", ","},
    {") ", ")"},
    {"- ", "-"},
    {" -", "-"},
};

static_assert(std::size(kNoticeWords) <= 32, "PairsHeld gives one bit per rule");

// For each byte, the rules whose word begins with it, and those whose word
// has it second: rule r can hold only where a byte of the first set is
// followed by one of the second with r in both.
constexpr std::array<std::uint32_t, 256> PairRules(std::size_t side) {
  std::array<std::uint32_t, 256> rules{};
  for (std::size_t r = 0; r < std::size(kNoticeWords); ++r) {
    rules[static_cast<unsigned char>(kNoticeWords[r].oldText[side])] |= std::uint32_t{1} << r;
  }
  return rules;
}
constexpr std::array<std::uint32_t, 256> kPairRulesByFirst = PairRules(0);
constexpr std::array<std::uint32_t, 256> kPairRulesBySecond = PairRules(1);

static_assert([] {
  for (const Replacement& rule : kNoticeWords) {
    if (rule.oldText.size() < 2) return false;
  }
  return true;
}(), "every word has two bytes to be sifted by");

std::uint32_t PairRulesAt(unsigned char first, unsigned char second) {
  return kPairRulesByFirst[first] & kPairRulesBySecond[second];
}

// The rules whose first two bytes stand side by side in the text.
std::uint32_t PairsHeld(std::string_view text) {
  std::uint32_t held = 0;
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    held |= PairRulesAt(static_cast<unsigned char>(text[i]), static_cast<unsigned char>(text[i + 1]));
  }
  return held;
}

constexpr std::size_t kMaxReplaceSteps = std::size_t{1} << 20;

bool IsPunctuation(unsigned char c) {
  return (c >= 0x20 && c <= 0x2F) || (c >= 0x3A && c <= 0x40);
}

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// Runs of blanks and punctuation shrink to one character, runs of other
// characters to two; runs of digits stay (1000000).
void ShortenRuns(Text& text) {
  // Up to the first byte that repeats the one before it (a blank counting
  // as the one before the first) nothing changes.
  std::size_t start = 0;
  if (!text.empty() && text[0] != ' ') {
    start = 1;
    while (start < text.size() && text[start] != text[start - 1]) ++start;
    if (start == text.size()) return;
  }
  unsigned char previous = start == 0 ? ' ' : static_cast<unsigned char>(text[start - 1]);
  int count = 1;
  std::size_t kept = start;
  for (std::size_t i = start; i < text.size(); ++i) {
    const char c = text[i];
    unsigned char byte = static_cast<unsigned char>(c);
    if (byte == previous) {
      ++count;
      if ((count > 1 && IsPunctuation(byte)) || (count > 2 && !IsDigit(byte))) continue;
    } else {
      previous = byte;
      count = 1;
    }
    text[kept++] = c;
  }
  text.resize(kept);
}

}  // namespace

namespace {

// ReplaceAll; returns whether anything was replaced.
bool ReplaceAllCounted(std::string_view oldText, std::string_view newText, Text& text) {
  if (oldText.empty()) return false;
  bool replaced = false;
  if (newText.find(oldText) != std::string_view::npos) {
    // Replacing again from the start would never end: replace every
    // occurrence of the original text once, from left to right.
    std::size_t position = 0;
    while ((position = text.find(oldText, position)) != Text::npos) {
      text.replace(position, oldText.size(), newText);
      position += newText.size();
      replaced = true;
    }
    return replaced;
  }
  // Searching from the start after every replacement: only occurrences that
  // reach into the replaced part can be new, so the search resumes just
  // before it. A shorter newText ends the loop by shrinking the text; the
  // bound on the steps only guards against rules that would not.
  std::size_t position = 0;
  std::size_t steps = 0;
  std::size_t maxSteps = (text.size() + 1) * (text.size() + 1);
  if (maxSteps > kMaxReplaceSteps) maxSteps = kMaxReplaceSteps;
  while ((position = text.find(oldText, position)) != Text::npos && steps++ < maxSteps) {
    text.replace(position, oldText.size(), newText);
    position = position >= oldText.size() - 1 ? position - (oldText.size() - 1) : 0;
    replaced = true;
  }
  return replaced;
}

}  // namespace

void ReplaceAll(std::string_view oldText, std::string_view newText, Text& text) {
  ReplaceAllCounted(oldText, newText, text);
}

Text TextBeforeChar(char c, std::string_view text) {
  // The text is a shortstring: a character beyond its 255th is not seen.
  text = text.substr(0, support::kMaxText);
  std::size_t position = text.find(c);
  if (position == std::string_view::npos) position = 254;
  return Text(text.substr(0, position));
}

Text TidyText(std::string_view text, int maxLength) {
  if (maxLength < 1 || maxLength > static_cast<int>(support::kMaxText)) {
    maxLength = static_cast<int>(support::kMaxText);
  }
  // The text is a shortstring: only its first 255 characters are tidied
  // (a notice word cut there stays as it is).
  text = text.substr(0, support::kMaxText);
  // The bytes filtered, with the first pairs of the rules' words held, in
  // one pass.
  Text result(text.size(), ' ');
  std::uint32_t pairsHeld = 0;
  unsigned char previous = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char byte = kFiltered[static_cast<unsigned char>(text[i])];
    result[i] = static_cast<char>(byte);
    if (i > 0) pairsHeld |= PairRulesAt(previous, byte);
    previous = byte;
  }

  // A rule whose first two bytes the text does not hold side by side finds
  // nothing. After a word was replaced the pairs are taken anew. The
  // separators come last, and removing the blank after one never makes the
  // pair of a later one (each later one begins with another byte, or with
  // the blank that only " -" has, which no earlier separator leaves), so
  // they need no new count.
  for (std::size_t r = 0; r < std::size(kNoticeWords) && pairsHeld != 0; ++r) {
    if ((pairsHeld >> r & 1) == 0) continue;
    const Replacement& rule = kNoticeWords[r];
    if (ReplaceAllCounted(rule.oldText, rule.newText, result) && rule.oldText.size() > 2) {
      pairsHeld = PairsHeld(result);
    }
  }

  while (result.size() > 1 && result.back() == ' ') result.pop_back();
  std::size_t leading = 0;
  while (result.size() - leading > 1 && result[leading] == ' ') ++leading;
  result.erase(0, leading);

  ShortenRuns(result);
  if (result.size() > static_cast<std::size_t>(maxLength)) result.resize(static_cast<std::size_t>(maxLength));
  return result;
}

Text ShownText(std::string_view raw, int maxLength) {
  return TidyText(raw.substr(0, support::kMaxText), maxLength);
}

}  // namespace kavelin::notice
