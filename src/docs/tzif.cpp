// Time zone information files (TZif), big-endian:
//
//   +0   4  "TZif"
//   +4   1  version: 00, "2", "3", "4"
//   +5  15  reserved, zero
//   +20 24  six 32-bit counts: UT/local indicators, standard/wall
//           indicators, leap seconds, transitions, local time types,
//           characters of abbreviations
//   +44     the data: transitions x 4 (times) + transitions (type
//           indices) + types x 6 + characters + leap seconds x 8 +
//           standard/wall + UT/local
// From version 2 on, a second header and data block follow with 64-bit
// times (transitions x 8, leap seconds x 12), then a rule for the times
// after the last transition between two line feeds ("CET-1CEST,M3.5.0,...").
#include "docs/tzif.h"

#include <algorithm>
#include <array>
#include <string>

#include "notice/tidy_text.h"
#include "support/bytes.h"
#include "support/file_access.h"
#include "support/text.h"
#include "texts/texts.h"

namespace kavelin::docs {

namespace {

constexpr int kHeaderSize = 44;
constexpr int kVersion = 4;
constexpr int kCounts = 20;
constexpr int kMaxRule = 64;

struct Counts {
  std::int64_t utLocal, standardWall, leaps, transitions, types, characters;
};

Counts ReadCounts(const unsigned char* header) {
  const unsigned char* p = header + kCounts;
  return {support::Be32(p), support::Be32(p + 4), support::Be32(p + 8),
          support::Be32(p + 12), support::Be32(p + 16), support::Be32(p + 20)};
}

// Size of a data block with times of the given width (4 or 8 bytes).
std::int64_t DataSize(const Counts& c, int timeSize) {
  return c.transitions * timeSize + c.transitions + c.types * 6 + c.characters +
         c.leaps * (timeSize + 4) + c.standardWall + c.utLocal;
}

}  // namespace

void AnalyseTzif(model::FileContext& info) {
  support::File& file = info.file;
  const std::int64_t size = info.entry.size;
  std::array<unsigned char, kHeaderSize> header{};
  const bool whole = support::ReadInside(file, size, 0, header.data(), header.size());
  info.WriteWord(model::Category::Data);
  info.Write(texts::TodayTzif);
  if (!whole) return;
  const unsigned char version = header[kVersion];
  info.Write(texts::TodayVersion);
  info.Write(version == 0 ? "1" : std::string(1, static_cast<char>(version)));

  Counts counts = ReadCounts(header.data());
  std::string rule;
  if (version >= '2') {
    // The second header, then its data, then the rule.
    const std::int64_t second = kHeaderSize + DataSize(counts, 4);
    if (second <= size - kHeaderSize && support::ReadInside(file, size, second, header.data(), header.size())) {
      counts = ReadCounts(header.data());
      const std::int64_t footer = second + kHeaderSize + DataSize(counts, 8);
      std::array<char, kMaxRule + 2> text{};
      const std::int64_t length = std::min<std::int64_t>(size - footer, text.size());
      if (footer >= 0 && length > 1 && support::ReadInside(file, size, footer, text.data(),
                                                         static_cast<std::size_t>(length)) &&
          text[0] == '\n') {
        rule.assign(text.data() + 1, static_cast<std::size_t>(length - 1));
        rule = rule.substr(0, rule.find('\n'));
      }
    }
  }
  info.Write(", ");
  info.WriteInt(counts.transitions);
  info.Write(texts::TodayTransitions);
  const support::Text shown = notice::ShownText(rule, kMaxRule);
  if (!shown.empty() && shown != " ") {
    info.Write(" \"");
    info.Write(shown);
    info.Write("\"");
  }
}

}  // namespace kavelin::docs
