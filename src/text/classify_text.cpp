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
//
// Today's texts go further:
// - UTF-16 and UTF-32 (by a byte order mark or their zero bytes) are
//   decoded to UTF-8, and the first block of that is judged as a UTF-8 text.
// - A first block that is UTF-8 (unicode_text.h) is no Wordstar; its flags
//   say UTF-8, its preview keeps the characters, and its language is the
//   script most of its letters are written in where that is not Latin; its
//   umlauts are counted as characters.
// - Before the older kind tests of each block, today's languages are asked
//   (today_languages.h), and before all a "#!" line, XML, SVG and JSON
//   decide. The described 8-bit rules stay for all other texts.
#include "text/classify_text.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <span>

#include "notice/tidy_text.h"
#include "support/cp850.h"
#include "support/file_access.h"
#include "text/keywords.h"
#include "text/text_kinds.h"
#include "text/today_languages.h"
#include "text/unicode_text.h"
#include "texts/texts.h"

namespace kavelin::text {

using model::FileContext;
using support::AppendText;

namespace {

constexpr int kKindBlocks = 5;
constexpr int kPreviewLength = 80;
// The result line keeps this many columns for the name, the size, the
// category word and the quotes; the preview gets what is left of LineWidth.
constexpr int kLineReserve = 26;
// Offset of the file name in the first line of a 7plus file.
constexpr std::int64_t kSevenPlusName = 19;
// Bytes of a wide text read for its first block: enough to fill the block
// with UTF-8 of ASCII characters.
constexpr int kWideBytes = 2 * kBlockSize;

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
  // Only for the Wordstar test, so only counted where a byte from 80h up
  // occurs (else both are 0):
  int words = 0;         // runs of more than 2 non-blanks ended by a blank
  int highWordEnds = 0;  // blanks after a byte from 80h up
};

// What each byte counts as; each byte goes to exactly one count.
enum ByteClass : std::uint8_t {
  kPrintable,       // 20h..7Fh
  kUmlaut,          // the code page 850 umlauts and sharp s
  kCarriageReturn,
  kLineFeed,
  kTab,
  kFormFeed,
  kBell,
  kBackspace,
  kIgnored,         // escape and the end-of-file mark 1Ah
  kControl,         // any other byte below 20h
  kHigh,            // any other byte from 80h up
  kClassCount
};

constexpr std::array<std::uint8_t, 256> kByteClasses = [] {
  std::array<std::uint8_t, 256> classes{};
  for (int byte = 0; byte < 256; ++byte) {
    ByteClass c = byte < 0x20 ? kControl : byte <= 0x7F ? kPrintable : kHigh;
    switch (byte) {
      case 0x8E: case 0x99: case 0x9A: case 0xE1: case 0x84: case 0x94: case 0x81: c = kUmlaut; break;
      case 0x0D: c = kCarriageReturn; break;
      case 0x0A: c = kLineFeed; break;
      case 0x09: c = kTab; break;
      case 0x0C: c = kFormFeed; break;
      case 0x07: c = kBell; break;
      case 0x08: c = kBackspace; break;
      case 0x1B: case 0x1A: c = kIgnored; break;
      default: break;
    }
    classes[static_cast<std::size_t>(byte)] = c;
  }
  return classes;
}();

// The counts for a block of printable bytes, tabs and line ends only, as
// most text blocks are; false when other bytes occur. The loop adds up in
// bytes over stretches of at most 255, which the compiler does 16 or 32
// bytes at a time.
bool CountPlainBytes(const unsigned char* p, int n, int (&counts)[kClassCount]) {
  int others = 0;
  for (int start = 0; start < n; start += 255) {
    const int end = std::min(n, start + 255);
    std::uint8_t below = 0, high = 0, lineFeeds = 0, carriageReturns = 0, tabs = 0;
    for (int i = start; i < end; ++i) {
      const unsigned char byte = p[i];
      below += byte < 0x20;
      high += byte >= 0x80;
      lineFeeds += byte == 0x0A;
      carriageReturns += byte == 0x0D;
      tabs += byte == 0x09;
    }
    counts[kLineFeed] += lineFeeds;
    counts[kCarriageReturn] += carriageReturns;
    counts[kTab] += tabs;
    counts[kPrintable] += (end - start) - below - high;
    others += high + below - lineFeeds - carriageReturns - tabs;
  }
  return others == 0;
}

Statistics CountBytes(const Block& block, int n) {
  int counts[kClassCount] = {};
  if (!CountPlainBytes(block.data(), n, counts)) {
    std::fill(std::begin(counts), std::end(counts), 0);
    for (int i = 0; i < n; ++i) ++counts[kByteClasses[block[static_cast<std::size_t>(i)]]];
  }
  Statistics s;
  // Words matter only for Wordstar, where a blank follows a byte from 80h
  // up: without such bytes, or with too many high and control bytes for
  // Wordstar, there is no need to count them.
  if (counts[kHigh] + counts[kUmlaut] > 0 && counts[kHigh] + counts[kControl] < n / 3) {
    unsigned char previous = ' ';
    int run = 0;
    for (int i = 0; i < n; ++i) {
      const unsigned char byte = block[static_cast<std::size_t>(i)];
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
  }
  s.printable = counts[kPrintable];
  s.umlauts = counts[kUmlaut];
  s.carriageReturns = counts[kCarriageReturn];
  s.lineFeeds = counts[kLineFeed];
  s.control = counts[kControl];
  s.high = counts[kHigh];
  s.tab = counts[kTab] > 0;
  s.formFeed = counts[kFormFeed] > 0;
  s.bell = counts[kBell] > 0;
  s.backspace = counts[kBackspace] > 0;
  return s;
}

// Wordstar: most words end in a byte with the top bit set.
bool IsWordstar(const Statistics& s, int n) {
  return s.highWordEnds >= 1 && s.words >= 1 && s.words < 2 * s.highWordEnds &&
         s.words >= s.highWordEnds && s.high + s.control < n / 3;
}

// Reads n bytes at offset into the block, whose other bytes become zero.
template <std::size_t Size>
int ReadBlock(FileContext& info, std::array<unsigned char, Size>& block, std::int64_t offset,
              int n) {
  block.fill(0);
  return support::ReadAt(info.file, offset, block.data(), static_cast<std::uint16_t>(n));
}

// A keyword of the set named in the code; a text that is not among the
// set's keywords does not compile.
template <KeywordSet Set>
struct Keyword {
  int index;
  consteval Keyword(const char* text) : index(-1) {
    const std::string_view word(text);
    const std::span<const std::string_view> words =
        Set == KeywordSet::Kind ? std::span<const std::string_view>(kKindKeywords)
                                : std::span<const std::string_view>(kLanguageKeywords);
    for (std::size_t i = 0; i < words.size(); ++i) {
      if (words[i] == word) index = static_cast<int>(i);
    }
    if (index < 0) throw "not a keyword of the set";
  }
};
using KindKeyword = Keyword<KeywordSet::Kind>;
using LanguageKeyword = Keyword<KeywordSet::Language>;

static_assert(kKeywordBlockSize == kBlockSize);

// A block searched for keywords: which of them stand wholly inside its 600
// bytes (as FindInBuffer would find them). Zero bytes follow the block for
// the search, which loads 16 bytes at once.
struct KeywordBlock {
  std::array<unsigned char, kBlockSize + kKeywordSlack> bytes{};
  std::uint64_t kinds = 0;
  std::uint64_t languages = 0;
};

void FindKindKeywords(KeywordBlock& block) {
  block.kinds = FindKeywords(KeywordSet::Kind, block.bytes.data());
}

bool Has(const KeywordBlock& block, KindKeyword keyword) {
  return (block.kinds >> keyword.index) & 1;
}

bool HasAny(const KeywordBlock& block, std::initializer_list<KindKeyword> keywords) {
  return std::any_of(keywords.begin(), keywords.end(),
                     [&](KindKeyword keyword) { return Has(block, keyword); });
}

// The bytes between the markers of a UTF-8 text, tidied with their
// characters kept.
Text Utf8Between(const unsigned char* block, int length, std::string_view startMarker,
                 std::string_view endMarker) {
  const int start = support::FindInBuffer(block, length, startMarker);
  if (start < 0) return Text();
  const int from = start + static_cast<int>(startMarker.size());
  const int end = support::FindInBuffer(block + from, length - from, endMarker);
  if (end < 0) return Text();
  return TidyUtf8(block + from, std::min(end, static_cast<int>(support::kMaxText)));
}

Text Between(const KeywordBlock& block, std::string_view startMarker, std::string_view endMarker,
             bool utf8) {
  return utf8 ? Utf8Between(block.bytes.data(), kBlockSize, startMarker, endMarker)
              : TextBetween(block.bytes.data(), kBlockSize, startMarker, endMarker);
}

Text HtmlTitle(const KeywordBlock& block, bool utf8) {
  Text title = Between(block, "<TITLE>", "</TITLE>", utf8);
  if (title.empty()) title = Between(block, "<title>", "</title>", utf8);
  if (title.empty()) title = Between(block, "<Title>", "</Title>", utf8);
  return title;
}

// The kind tests, in their order; the first that holds names the kind.
// Some also fill the quoted text (with its characters, in a UTF-8 text).
Text FindKind(FileContext& info, const KeywordBlock& block, bool utf8) {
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
    info.report.quotedText = HtmlTitle(block, utf8);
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
    Text quoted = Between(block, "Subject:", "\n", utf8);
    AppendText(quoted, " - ");
    AppendText(quoted, Between(block, "From:", "\n", utf8));
    if (Has(block, "Newsgroups:")) {
      AppendText(quoted, " - ");
      AppendText(quoted, Between(block, "Newsgroups:", "\n", utf8));
      info.report.quotedText = quoted;
      return "NetNews (NNTP) ";
    }
    info.report.quotedText = quoted;
    return "eMail (SMTP) ";
  }
  return Text();
}

struct LanguageRow {
  std::initializer_list<LanguageKeyword> words;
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

// The language of the block (searched for its language keywords here).
// umlauts: those of the first block, in the 8-bit text's code page or as
// characters.
Text FindLanguage(KeywordBlock& block, int umlauts) {
  block.languages = FindKeywords(KeywordSet::Language, block.bytes.data());
  for (const LanguageRow& row : kLanguages) {
    for (LanguageKeyword word : row.words) {
      if ((block.languages >> word.index) & 1) return Text(row.language);
    }
  }
  // Umlauts without one of the words: German all the same.
  if (umlauts > 1) return " dt.";
  return Text();
}

// The name of each script but Latin, in the order of Script.
const std::string_view* const kScriptNames[] = {
    nullptr, &texts::TextCyrillic, &texts::TextGreek, &texts::TextArmenian,
    &texts::TextHebrew, &texts::TextArabic, &texts::TextDevanagari, &texts::TextBengali,
    &texts::TextTamil, &texts::TextThai, &texts::TextGeorgian, &texts::TextHangul,
    &texts::TextCjk,
};
static_assert(std::size(kScriptNames) == static_cast<std::size_t>(Script::Count));

// The language of a Unicode text's block: the script most of its letters
// are written in, or, for Latin letters, the language guess with the
// umlauts of the first block counted as characters.
Text FindUnicodeLanguage(KeywordBlock& block, int blockLength, const Block& first, int n) {
  const LetterCounts letters = CountLetters(block.bytes.data(), blockLength);
  const Script script = MainScript(letters);
  if (script != Script::Latin) return Text(*kScriptNames[static_cast<int>(script)]);
  const bool sameBlock = std::equal(first.begin(), first.begin() + n, block.bytes.begin());
  return FindLanguage(block, sameBlock ? letters.umlauts : CountLetters(first.data(), n).umlauts);
}

std::string_view EncodingFlag(Encoding encoding) {
  switch (encoding) {
    case Encoding::Utf8: return " UTF-8";
    case Encoding::Utf16Le: return " UTF-16LE";
    case Encoding::Utf16Be: return " UTF-16BE";
    case Encoding::Utf32Le: return " UTF-32LE";
    case Encoding::Utf32Be: return " UTF-32BE";
    default: return {};
  }
}

Text FlagsText(const Statistics& s, Encoding encoding) {
  Text flags;
  if (encoding != Encoding::EightBit) {
    AppendText(flags, EncodingFlag(encoding));
  } else if (s.high == 0) {
    AppendText(flags, s.printable > 0 ? " 7bit" : texts::TextControlChars);
  }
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
  const int room = info.options.lineWidth - kLineReserve;
  const int used = static_cast<int>(info.report.description.size());
  if (used >= room || !info.report.quotedText.empty()) return;
  const int start = support::FirstLetter(first.data(), n, info.options.fullInfo);
  Text preview = notice::TidyText(
      support::ReadTextAt(info.file, start, n, kPreviewLength, true, false), notice::kMaxTidyLength);
  preview.resize(std::min(preview.size(), static_cast<std::size_t>(room - used)));
  info.report.quotedText = preview;
}

// The preview of a Unicode text, from its first letter of any script, with
// its characters.
void AddUnicodePreview(FileContext& info, const unsigned char* first, int n) {
  const int room = info.options.lineWidth - kLineReserve;
  const int used = static_cast<int>(info.report.description.size());
  if (used >= room || !info.report.quotedText.empty()) return;
  const int start = info.options.fullInfo ? FirstUtf8Letter(first, n) : 0;
  info.report.quotedText = Utf8Preview(first, n, start, kPreviewLength, room - used);
}

// Kind, language, flags and preview of a text whose first block (n bytes)
// is first, in the given encoding. Later blocks are read from the file
// only for a file of bytes; a wide text is judged by its first block alone.
void DescribeText(FileContext& info, const Block& first, int n, bool wholeFile,
                  const Statistics& stats, Encoding encoding, const TextKind& leading) {
  const bool unicode = encoding != Encoding::EightBit;
  const bool fromFile = encoding == Encoding::EightBit || encoding == Encoding::Utf8;
  // The kind search. A later block is read only when it lies wholly inside
  // the file; once one does not, no later one does either. Before the
  // older kind tests of a block, today's languages are asked, with what
  // the blocks before showed.
  KeywordBlock block;
  std::copy(first.begin(), first.end(), block.bytes.begin());
  // The bytes right after the first block, which the older tests never
  // look at, may show today's language (after a long licence comment).
  KeywordBlock gap;
  KeywordBlock* languageBlock = &block;
  Text kind = leading.kind;
  model::Category category = leading.category;
  if (kind.empty()) {
    LanguageEvidence evidence;
    bool gapSeen = false;
    int firstLinesEnd = n;  // where the lines looked at in the first block end
    // The gap's evidence added; true when it names a language. It goes on
    // from the first block's last whole line.
    auto languageInGap = [&]() {
      gapSeen = true;
      if (!fromFile || info.entry.size <= n || EvidenceSettled(evidence)) return false;
      const bool continued = firstLinesEnd > 0;
      const std::int64_t at = continued ? firstLinesEnd : n - 1;
      const int length = static_cast<int>(std::min<std::int64_t>(info.entry.size - at, n));
      ReadBlock(info, gap.bytes, at, length);
      GatherLanguageEvidence(gap.bytes.data(), length,
                             continued ? BlockStart::Continued : BlockStart::Anywhere,
                             at + length >= info.entry.size, evidence);
      const Language language = EvidentLanguage(evidence);
      if (language == Language::None) return false;
      kind = LanguageKind(language);
      languageBlock = &gap;
      return true;
    };
    for (int i = 1; i <= kKindBlocks; ++i) {
      if (i == 2 && !gapSeen && languageInGap()) break;
      if (i > 1) {
        if (!fromFile || static_cast<std::int64_t>(i + 1) * n >= info.entry.size) break;
        ReadBlock(info, block.bytes, static_cast<std::int64_t>(i) * (n - 1), n);
      }
      if (i == 1) {
        firstLinesEnd = GatherLanguageEvidence(block.bytes.data(), n, BlockStart::File, wholeFile,
                                               evidence);
      } else if (!EvidenceSettled(evidence)) {
        GatherLanguageEvidence(block.bytes.data(), n, BlockStart::Anywhere, false, evidence);
      }
      const Language language = EvidentLanguage(evidence);
      if (language != Language::None) {
        kind = LanguageKind(language);
        break;
      }
      FindKindKeywords(block);
      kind = FindKind(info, block, unicode);
      if (kind.empty()) continue;
      // A kind that the first block's keywords alone gave (a comment's
      // "/*" in a script, " ends" in its prose) yields to a language that
      // the bytes right after show; not where C or C++ showed already, not
      // where a title or headers were found.
      if (i == 1 && info.report.quotedText.empty()) languageInGap();
      break;
    }
  }
  // The language is that of the last block searched for the kind.
  const Text language = unicode ? FindUnicodeLanguage(*languageBlock, n, first, n)
                                : FindLanguage(*languageBlock, stats.umlauts);

  // A text that none of these kinds fits may be one of today's: a script,
  // XML or SVG, JSON, a PEM block.
  if (kind.empty()) {
    const TextKind today = TodayTextKind(first.data(), n);
    kind = today.kind;
    category = today.category;
  }

  info.report.category = category;
  info.report.description = kind;
  AppendText(info.report.description, " ");
  AppendText(info.report.description, language);
  AppendText(info.report.description, FlagsText(stats, encoding));
  if (unicode) {
    AddUnicodePreview(info, first.data(), n);
  } else {
    AddPreview(info, first, n);
  }
}

// A text in UTF-16 or UTF-32: its first block decoded to UTF-8 and judged
// as such.
void DescribeWideText(FileContext& info, Encoding encoding, int bomLength) {
  std::array<unsigned char, kWideBytes * 2> wide;
  const std::int64_t rest = info.entry.size - bomLength;
  const int wanted = static_cast<int>(std::min<std::int64_t>(
      rest, encoding == Encoding::Utf32Le || encoding == Encoding::Utf32Be ? 2 * kWideBytes
                                                                           : kWideBytes));
  const int length = std::max(ReadBlock(info, wide, bomLength, wanted), 0);
  Block first;
  first.fill(0);
  // Room for the longest character is left, so that a full block shows that
  // the text went on.
  const int n = DecodeWideText(wide.data(), length, encoding, first.data(), kBlockSize);
  const bool wholeFile = length == rest && n + 4 <= kBlockSize;
  const Statistics stats = CountBytes(first, n);
  DescribeText(info, first, n, wholeFile, stats, encoding, LeadingTextKind(first.data(), n));
}

}  // namespace

Text TextBetween(const unsigned char* block, int length, std::string_view startMarker,
                 std::string_view endMarker) {
  const int start = support::FindInBuffer(block, length, startMarker);
  if (start < 0) return Text();
  const int from = start + static_cast<int>(startMarker.size());
  const int end = support::FindInBuffer(block + from, length - from, endMarker);
  if (end < 0) return Text();
  return notice::TidyText(support::BytesText(block + from, end), notice::kMaxTidyLength);
}

bool ClassifyText(FileContext& info) {
  const int n = static_cast<int>(std::min<std::int64_t>(info.entry.size, kBlockSize));
  Block first;
  ReadBlock(info, first, 0, n);
  const Statistics stats = CountBytes(first, n);
  const bool fileGoesOn = info.entry.size > n;

  // UTF-16 and UTF-32 have zero bytes, or begin with their byte order mark.
  const bool wideMark = n >= 2 && ((first[0] == 0xFF && first[1] == 0xFE) ||
                                   (first[0] == 0xFE && first[1] == 0xFF));
  if (stats.control > 0 || wideMark) {
    int bomLength = 0;
    const Encoding wide = WideEncoding(first.data(), n, fileGoesOn, bomLength);
    if (wide != Encoding::EightBit) {
      DescribeWideText(info, wide, bomLength);
      return true;
    }
  }
  const bool utf8 = stats.high + stats.umlauts > 0 && stats.control == 0 &&
                    IsUtf8Text(first.data(), n, fileGoesOn);
  // A "#!" line, XML or JSON at the start decides before all else; no
  // Wordstar document begins so.
  const TextKind leading = LeadingTextKind(first.data(), n);

  if (!utf8 && leading.kind.empty() && IsWordstar(stats, n)) {
    info.report.category = model::Category::Text;
    info.report.description = "Wordstar";
    return true;
  }
  if (stats.control > 0) return false;
  DescribeText(info, first, n, !fileGoesOn, stats, utf8 ? Encoding::Utf8 : Encoding::EightBit,
               leading);
  return true;
}

bool ClassifyJsonOrToml(FileContext& info) {
  const int n = static_cast<int>(std::min<std::int64_t>(info.entry.size, kBlockSize));
  Block first;
  ReadBlock(info, first, 0, n);
  bool structured = IsJsonArray(first.data(), n);
  if (!structured) {
    LanguageEvidence evidence;
    GatherLanguageEvidence(first.data(), n, BlockStart::File, info.entry.size <= n, evidence);
    structured = EvidentLanguage(evidence) == Language::Toml;
  }
  return structured && ClassifyText(info);
}

}  // namespace kavelin::text
