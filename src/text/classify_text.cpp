// Text files, judged by the bytes of a few 600-byte blocks:
//
//   offset 0            block 1: byte statistics, word statistics, flags,
//                       kind and language, the preview
//   offset 2 * (n - 1)  block 2: kind and language only, and only while no
//   offset 3 * (n - 1)  block 3  kind was found and the block lies wholly
//   offset 4 * (n - 1)  block 4  inside the file: (i + 1) * n < size
//   offset 5 * (n - 1)  block 5
//
// n is the file size, but at most 600; a shorter block is zero-filled up to
// 600 bytes, and the keyword searches always look at all 600.
//
// Any control byte in block 0 (a byte below 20h other than TAB, LF, CR, FF,
// BEL, BS, ESC and the end-of-file mark 1Ah) makes the file no text. Bytes
// from 80h up are allowed: code page 850 letters, and Wordstar, which marks
// the last letter of a word with the top bit.
#include "text/classify_text.h"

#include <string.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <initializer_list>

#include "notice/tidy_text.h"
#include "run/run_state.h"
#include "support/cp850.h"
#include "support/file_access.h"
#include "text/text_kinds.h"
#include "texts/texts.h"

namespace kavelin::text {

using ident::FileContext;
using support::AppendText;

namespace {

constexpr int kKindBlocks = 5;
constexpr int kPreviewLength = 80;
// The result line keeps this many columns for the name, the size, the
// category word and the quotes; the preview gets what is left of LineWidth.
constexpr int kLineReserve = 26;
// Offset of the file name in the first line of a 7plus file.
constexpr std::int64_t kSevenPlusName = 19;

// One block, with a zero byte past its end for FirstLetter, which looks at
// one byte more than it is given.
using Block = std::array<unsigned char, kBlockSize + 1>;

struct Statistics {
  int printable = 0;
  int umlauts = 0;
  int carriageReturns = 0;
  int lineFeeds = 0;
  int control = 0;
  int high = 0;
  bool tab = false;
  bool formFeed = false;
  bool bell = false;
  bool backspace = false;
  int words = 0;         // runs of more than 2 non-blanks ended by a blank
  int highWordEnds = 0;  // blanks after a byte from 80h up
};

bool IsUmlaut(unsigned char byte) {
  switch (byte) {
    case 0x8E: case 0x99: case 0x9A: case 0xE1: case 0x84: case 0x94: case 0x81: return true;
    default: return false;
  }
}

// Each byte goes to exactly one count, tested in this order.
Statistics CountBytes(const Block& block, int n) {
  Statistics s;
  unsigned char previous = ' ';
  int run = 0;
  for (int i = 0; i < n; ++i) {
    const unsigned char byte = block[static_cast<std::size_t>(i)];
    if (byte >= 0x20 && byte <= 0x7F) ++s.printable;
    else if (IsUmlaut(byte)) ++s.umlauts;
    else if (byte == 0x0D) ++s.carriageReturns;
    else if (byte == 0x0A) ++s.lineFeeds;
    else if (byte == 0x09) s.tab = true;
    else if (byte == 0x0C) s.formFeed = true;
    else if (byte == 0x07) s.bell = true;
    else if (byte == 0x08) s.backspace = true;
    else if (byte == 0x1B || byte == 0x1A) {}
    else if (byte < 0x80) ++s.control;
    else ++s.high;

    if (byte != ' ') {
      ++run;
    } else {
      if (previous != ' ') {
        if (run > 2) ++s.words;
        run = 0;
      }
      if (previous >= 0x80) ++s.highWordEnds;
    }
    previous = byte;
  }
  return s;
}

// Wordstar: most words end in a byte with the top bit set.
bool IsWordstar(const Statistics& s, int n) {
  return s.highWordEnds >= 1 && s.words >= 1 && s.words < 2 * s.highWordEnds &&
         s.words >= s.highWordEnds && s.high + s.control < n / 3;
}

int ReadBlock(FileContext& info, Block& block, std::int64_t offset, int n) {
  block.fill(0);
  return support::ReadAt(info.file, offset, block.data(), static_cast<std::uint16_t>(n));
}

// A block to search for keywords, with the pairs of neighbouring bytes it
// holds. Every text file of a tree meets some sixty searches per block, and
// most of them end at once: the pattern's first two bytes never stand
// together in the block.
struct KeywordBlock {
  Block bytes{};
  std::bitset<1 << 16> pairs;
};

unsigned BytePair(unsigned char first, unsigned char second) { return first << 8 | second; }

void IndexPairs(KeywordBlock& block) {
  block.pairs.reset();
  for (int i = 0; i + 1 < kBlockSize; ++i) {
    block.pairs.set(BytePair(block.bytes[static_cast<std::size_t>(i)],
                             block.bytes[static_cast<std::size_t>(i) + 1]));
  }
}

// The pattern anywhere in the 600 bytes of the block; the answer is
// FindInBuffer's.
bool Has(const KeywordBlock& block, std::string_view pattern) {
  if (pattern.size() >= 2 &&
      !block.pairs.test(BytePair(static_cast<unsigned char>(pattern[0]),
                                 static_cast<unsigned char>(pattern[1])))) {
    return false;
  }
  return memmem(block.bytes.data(), kBlockSize, pattern.data(), pattern.size()) != nullptr;
}

bool HasAny(const KeywordBlock& block, std::initializer_list<std::string_view> patterns) {
  return std::any_of(patterns.begin(), patterns.end(),
                     [&](std::string_view pattern) { return Has(block, pattern); });
}

Text Between(const KeywordBlock& block, std::string_view startMarker,
             std::string_view endMarker) {
  return TextBetween(block.bytes.data(), kBlockSize, startMarker, endMarker);
}

Text HtmlTitle(const KeywordBlock& block) {
  Text title = Between(block, "<TITLE>", "</TITLE>");
  if (title.empty()) title = Between(block, "<title>", "</title>");
  if (title.empty()) title = Between(block, "<Title>", "</Title>");
  return title;
}

// The kind tests, in their order; the first that holds names the kind.
// Some also fill the quoted text.
Text FindKind(FileContext& info, const KeywordBlock& block) {
  if (HasAny(block, {"/*", "void"})) return Has(block, "::") ? "C++" : "C";
  if (HasAny(block, {"echo ", "ECHO ", "%1 ", " %1"})) return "Batch";
  if (Has(block, "findfont ")) return "PostScript";
  if (Has(block, "subclass:")) return "Smalltalk";
  if (HasAny(block, {"{$", "Unit ", "UNIT "})) return "Pascal(Turbo)";
  if (Has(block, "package") && Has(block, "use") && Has(block, "function")) return "ADA";
  if (HasAny(block, {" ptr", " equ", " ends"})) return "Assembler";
  if (HasAny(block, {" DIVISION", " PIC "})) return "COBOL";
  if (Has(block, " go_7+. ")) {
    return support::JoinText("7plus:", support::ReadUntilChar(info.file, kSevenPlusName, ' '));
  }
  if (HasAny(block, {":print", ":?", ":PRINT"})) return "BASIC";
  if (HasAny(block, {"<HTML>", "</TITLE>", "</title>"})) {
    info.quotedText = HtmlTitle(block);
    return "HTML ";
  }
  if (Has(block, "$(")) return "makefile";
  if (Has(block, "\x1B[")) return "ANSI-Grafik-Sequenzen ";
  if (Has(block, ":userdoc.")) return "Hilfe f.OS/2 (IPF)";
  if (HasAny(block, {"\x1B)s", "\x1B(s"})) return Text(CP850("DruckDatei für HP-Drucker (PCL)"));
  if ((Has(block, "NAME ") && Has(block, "DATA ")) || Has(block, "EXPORTS ")) {
    return "Modul-Definit.(DEF)";
  }
  if (HasAny(block, {"Publics by Value", "Length Name "})) return "Linker Mapping (MAP)";
  if (Has(block, "Subject:") && Has(block, "From:")) {
    // Mail and news: the subject and the sender, and the groups of news.
    Text quoted = Between(block, "Subject:", "\n");
    AppendText(quoted, " - ");
    AppendText(quoted, Between(block, "From:", "\n"));
    if (Has(block, "Newsgroups:")) {
      AppendText(quoted, " - ");
      AppendText(quoted, Between(block, "Newsgroups:", "\n"));
      info.quotedText = quoted;
      return "NetNews (NNTP) ";
    }
    info.quotedText = quoted;
    return "eMail (SMTP) ";
  }
  return Text();
}

struct LanguageRow {
  std::initializer_list<std::string_view> words;
  std::string_view language;
};

// The commonest short words of each language, blanks included; the first
// row with a word in the block wins.
const LanguageRow kLanguages[] = {
    {{" der ", " und ", " von "}, "dt."},
    {{" the ", " and ", " by "}, "engl."},
    {{" et ", " une "}, "francais"},
    {{" het ", " op "}, "nederl."},
    {{" il "}, "itali."},
    {{" se ", " las "}, "espan."},
};

Text FindLanguage(const KeywordBlock& block, const Statistics& first) {
  for (const LanguageRow& row : kLanguages) {
    if (HasAny(block, row.words)) return Text(row.language);
  }
  // Umlauts without one of the words: German all the same.
  if (first.umlauts > 1) return " dt.";
  return Text();
}

Text FlagsText(const Statistics& s) {
  Text flags;
  if (s.high == 0) AppendText(flags, s.printable > 0 ? " 7bit" : texts::TextControlChars);
  if (s.tab) AppendText(flags, " Tab.");
  if (s.lineFeeds > 0 && s.carriageReturns == 0) AppendText(flags, " Unix");
  if (s.lineFeeds == 0 && s.carriageReturns == 0) AppendText(flags, texts::TextOneLine);
  if (s.bell) AppendText(flags, texts::TextBell);
  if (s.formFeed) AppendText(flags, texts::TextFormFeed);
  if (s.backspace) AppendText(flags, " Backspace");
  return flags;
}

// The beginning of the text, from its first letter, in the room that the
// description leaves on the line.
void AddPreview(FileContext& info, const Block& first, int n) {
  const int room = run::runOptions.lineWidth - kLineReserve;
  const int used = static_cast<int>(info.description.size());
  if (used >= room || !info.quotedText.empty()) return;
  const int start = support::FirstLetter(first.data(), n);
  Text preview = notice::TidyText(
      support::ReadTextAt(info.file, start, n, kPreviewLength, true, false), 255);
  preview.resize(std::min(preview.size(), static_cast<std::size_t>(room - used)));
  info.quotedText = preview;
}

}  // namespace

Text TextBetween(const unsigned char* block, int length, std::string_view startMarker,
                 std::string_view endMarker) {
  const int start = support::FindInBuffer(block, length, startMarker);
  if (start < 0) return Text();
  const int from = start + static_cast<int>(startMarker.size());
  const int end = support::FindInBuffer(block + from, length - from, endMarker);
  if (end < 0) return Text();
  return notice::TidyText(support::BytesText(block + from, end), 255);
}

bool ClassifyText(FileContext& info) {
  const int n = static_cast<int>(std::min<std::int64_t>(info.entry.size, kBlockSize));
  Block first;
  ReadBlock(info, first, 0, n);
  const Statistics stats = CountBytes(first, n);

  if (IsWordstar(stats, n)) {
    info.category = ident::CatText;
    info.description = "Wordstar";
    return true;
  }
  if (stats.control > 0) return false;

  // The kind search. A later block is read only when it lies wholly inside
  // the file; once one does not, no later one does either.
  KeywordBlock block;
  block.bytes = first;
  IndexPairs(block);
  Text kind;
  Text language;
  for (int i = 1; i <= kKindBlocks && kind.empty(); ++i) {
    run::PollAbortKey();
    if (i > 1) {
      if (static_cast<std::int64_t>(i + 1) * n >= info.entry.size) break;
      ReadBlock(info, block.bytes, static_cast<std::int64_t>(i) * (n - 1), n);
      IndexPairs(block);
    }
    kind = FindKind(info, block);
    language = FindLanguage(block, stats);
  }

  // A text that none of these kinds fits may be one of today's: a script,
  // XML or SVG, JSON, a PEM block.
  std::uint8_t category = ident::CatText;
  if (kind.empty()) {
    const TextKind today = TodayTextKind(first.data(), n);
    kind = today.kind;
    category = today.category;
  }

  info.category = category;
  info.description = kind;
  AppendText(info.description, " ");
  AppendText(info.description, language);
  AppendText(info.description, FlagsText(stats));
  AddPreview(info, first, n);
  return true;
}

}  // namespace kavelin::text
