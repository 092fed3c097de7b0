// The display form of texts taken from files: titles, version strings,
// module descriptions and copyright notices all pass through TidyText
// before they are shown.
#include "notice/tidy_text.h"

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

unsigned char FilterByte(unsigned char byte) {
  if (byte >= 0x20 && byte <= 0x7F) return byte;
  for (const LetterPair& pair : kLatin1Letters) {
    if (byte == pair.cp850) return byte;
    if (byte == pair.latin1) return pair.cp850;
  }
  return ' ';
}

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

constexpr std::size_t kMaxReplaceSteps = std::size_t{1} << 20;

bool IsPunctuation(unsigned char c) {
  return (c >= 0x20 && c <= 0x2F) || (c >= 0x3A && c <= 0x40);
}

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// Runs of blanks and punctuation shrink to one character, runs of other
// characters to two; runs of digits stay (1000000).
void ShortenRuns(Text& text) {
  unsigned char previous = ' ';
  int count = 1;
  Text result;
  for (char c : text) {
    unsigned char byte = static_cast<unsigned char>(c);
    if (byte == previous) {
      ++count;
      if ((count > 1 && IsPunctuation(byte)) || (count > 2 && !IsDigit(byte))) continue;
    } else {
      previous = byte;
      count = 1;
    }
    result.push_back(c);
  }
  text = result;
}

}  // namespace

void ReplaceAll(std::string_view oldText, std::string_view newText, Text& text) {
  if (oldText.empty()) return;
  if (newText.find(oldText) != std::string_view::npos) {
    // Replacing again from the start would never end: replace every
    // occurrence of the original text once, from left to right.
    std::size_t position = 0;
    while ((position = text.find(oldText, position)) != Text::npos) {
      text.replace(position, oldText.size(), newText);
      position += newText.size();
    }
    return;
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
  }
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
  Text result;
  result.reserve(text.size());
  for (char c : text) result.push_back(static_cast<char>(FilterByte(static_cast<unsigned char>(c))));

  for (const Replacement& rule : kNoticeWords) ReplaceAll(rule.oldText, rule.newText, result);

  while (result.size() > 1 && result.back() == ' ') result.pop_back();
  std::size_t leading = 0;
  while (result.size() - leading > 1 && result[leading] == ' ') ++leading;
  result.erase(0, leading);

  ShortenRuns(result);
  if (result.size() > static_cast<std::size_t>(maxLength)) result.resize(static_cast<std::size_t>(maxLength));
  return result;
}

}  // namespace kavelin::notice
