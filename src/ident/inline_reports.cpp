// The outcomes of the signature table that take more than one line.
//
// Some write their report behind the name column, headed by their category
// word, and leave the report's category at None (PostScript, GIF, RTF,
// PDF); the others fill the result fields like a fixed row does.
#include "ident/inline_reports.h"

#include <algorithm>

#include "notice/file_search.h"
#include "notice/notice_search.h"
#include "support/bytes.h"
#include "support/file_access.h"
#include "support/text.h"
#include "texts/texts.h"

namespace kavelin::ident {

using support::IntText;
using support::Le16;
using support::Text;

// ---------------------------------------------------------------------------
// DOS device driver header:
//    0  4  link to the next driver, FF FF FF FF in the last one
//    4  2  attributes (bit 15: character device)
//    6  2  strategy entry
//    8  2  interrupt entry
//   10  8  device name, padded with blanks
constexpr std::int64_t kDriverAttributes = 4;
constexpr int kDriverName = 10;
constexpr int kDriverNameLength = 8;
constexpr std::uint16_t kDriverCharDevice = 0x8000;
// With any of these attribute bits and a name field that is not text, the
// header belongs to something else that starts with FF FF FF FF.
constexpr std::uint16_t kDriverForeignBits = 0x1720;

bool ReportDeviceDriver(FileContext& info, const HeaderBuffer& header) {
  const std::uint16_t attributes = support::ReadWordAt(info.file, kDriverAttributes);
  const bool nameIsText =
      support::FirstNonText(header.bytes.data(), kDriverName, kDriverNameLength) == -1;
  if ((attributes & kDriverForeignBits) != 0 && !nameIsText) return false;

  SetResult(info, Category::Program,
            (attributes & kDriverCharDevice) != 0 ? texts::CharDeviceDriver
                                                  : texts::BlockDeviceDriver);
  if (nameIsText) {
    info.report.quotedText = support::ReadStringAt(info.file, kDriverName, kDriverNameLength);
  } else if (!notice::HeaderNotice(info)) {
    // Block drivers keep a unit count there; the notice tells what it is.
    notice::NoticeSearch(info);
  }
  return true;
}

// ---------------------------------------------------------------------------
// PostScript: "%%Title: name" among the first comments.
constexpr std::int64_t kPostScriptTitleScan = 1024;
// From the "%" found (the second of "%%") past "Title: ".
constexpr std::int64_t kPostScriptTitleSkip = 8;

void ReportPostScript(FileContext& info) {
  info.WriteBareWord(Category::Data);
  info.Write(" - Postscript/EPS ");
  const std::int64_t title = notice::FindNearStart(info, kPostScriptTitleScan, "%Title");
  if (title >= 0) {
    info.Write(" \"");
    info.Write(support::ReadLineAt(info.file, title + kPostScriptTitleSkip));
    info.Write("\"");
  }
}

// ---------------------------------------------------------------------------
// GIF header:
//    0  6  "GIF87a" or "GIF89a"
//    6  2  screen width
//    8  2  screen height
//   10  1  flags; the low 3 bits are the bits per pixel minus 1
constexpr int kGifWidth = 6;
constexpr int kGifHeight = 8;
constexpr int kGifFlags = 10;

void ReportGif(FileContext& info, const HeaderBuffer& header, std::string_view version) {
  const unsigned char* h = header.bytes.data();
  info.WriteBareWord(Category::Graphics);
  info.Write(" - Grafic Interchange Format ");
  info.Write(version);
  info.Write(" (GIF) ");
  info.WriteInt(Le16(h + kGifWidth));
  info.Write("*");
  info.WriteInt(Le16(h + kGifHeight));
  info.Write(", ");
  info.WriteInt((h[kGifFlags] & 0x07) + 1);
  info.Write(" bit/pix");
}

// ---------------------------------------------------------------------------
// Shortcut (.LNK): the low byte of the target's attributes at 18h.
constexpr int kShortcutAttributes = 0x18;
constexpr unsigned char kAttributeDirectory = 0x10;

void ReportShortcut(FileContext& info, const HeaderBuffer& header) {
  const unsigned char attributes = header.bytes[kShortcutAttributes];
  std::string_view kind = texts::LinkFile;
  if (attributes == 0) kind = texts::LinkSpecialFile;
  if (attributes == kAttributeDirectory) kind = texts::LinkFolder;
  Text description(texts::LinkTo);
  support::AppendText(description, kind);
  support::AppendText(description, " (LNK) - VFAT (Win85)");
  SetResult(info, Category::Data, description);
}

// ---------------------------------------------------------------------------
// RTF: "{\rtf1\ansi ..."; the version digit at 5, the character set at 7,
// and {\title ...} or {\author ...} in the info group near the start.
constexpr std::int64_t kRtfVersion = 5;
constexpr std::int64_t kRtfCharSet = 7;
constexpr int kRtfCharSetLength = 5;
constexpr std::int64_t kDocumentInfoScan = 5000;
constexpr std::int64_t kRtfInfoSkip = 8;  // "{\author" or "{\title "
constexpr int kDocumentTitleLength = 50;

// A title read from the file, in double quotes.
void WriteQuotedTitle(FileContext& info, std::int64_t offset) {
  info.Write(" \"");
  info.Write(support::ReadTextAt(info.file, offset, kDocumentTitleLength, kDocumentTitleLength,
                                 false, false));
  info.Write("\"");
}

void ReportRtf(FileContext& info) {
  info.WriteWord(Category::Text, " Text -");
  info.Write(" Rich Text Format (RTF) - Ver.");
  const char version = support::ReadCharAt(info.file, kRtfVersion);
  info.Write(std::string_view(&version, 1));
  info.Write(",");
  info.Write(support::UpperText(support::ReadStringAt(info.file, kRtfCharSet, kRtfCharSetLength)));

  const std::int64_t span = support::MinLong(info.entry.size, kDocumentInfoScan);
  std::int64_t found = notice::FindInFile(info, 0, span, "{\\title");
  if (found < 0) found = notice::FindInFile(info, 0, span, "{\\author");
  if (found >= 0) WriteQuotedTitle(info, found + kRtfInfoSkip);
}

// ---------------------------------------------------------------------------
// PDF: the document information dictionary, usually near the end of the
// file, holds "/Title (text)".
constexpr std::int64_t kPdfTitleSkip = 8;  // "/Title ("

void ReportPdf(FileContext& info) {
  info.WriteWord(Category::Text, " Text -");
  info.Write(" Acrobat (PDF)");
  const std::int64_t start = std::max<std::int64_t>(info.entry.size - kDocumentInfoScan, 0);
  const std::int64_t found = notice::FindInFile(info, start, kDocumentInfoScan, "/Title (");
  if (found >= 0) WriteQuotedTitle(info, found + kPdfTitleSkip);
}

// ---------------------------------------------------------------------------
// OS/2 help and book files: "HSP", then 01 for a book (INF) or 10h for a
// help file (HLP); the title is a zero-terminated string at 6Bh.
constexpr int kHspKind = 3;
constexpr std::int64_t kHspTitle = 0x6B;

void ReportOs2Help(FileContext& info, const HeaderBuffer& header) {
  std::string_view kind = "(?\?\?)";
  if (header.bytes[kHspKind] == 0x01) kind = "(INF)";
  if (header.bytes[kHspKind] == 0x10) kind = "(HLP)";
  SetResultQuoted(info, Category::Help, support::JoinText("OS/2", kind),
                  support::ReadZStringAt(info.file, kHspTitle));
}

// ---------------------------------------------------------------------------
// WordPerfect prefix:
//    0  4  FF "WPC"
//    4  4  offset of the document area
//    8  1  product (01: WordPerfect)
//    9  1  file type
constexpr int kWordPerfectProduct = 8;
constexpr int kWordPerfectType = 9;

struct WordPerfectType {
  unsigned char type;
  std::string_view name;
};
constexpr WordPerfectType kWordPerfectTypes[] = {
    {0x01, "Makro"},
    {0x02, "Help"},
    {0x03, "Keyboard definition"},
    {0x0A, "Dokument"},
    {0x0B, "Dictionary"},
    {0x0C, "Thesaurus"},
    {0x0D, "Block"},
    {0x0E, "Rectangular block"},
    {0x0F, "Column block"},
    {0x10, "printer resource file (PRS)"},
    {0x11, "Setup"},
    {0x12, "Prefix information"},
    {0x13, "printer resource (ALL)"},
    {0x14, "display resource (DRS)"},
    {0x15, "Overlay (WP.FIL)"},
    {0x16, "Graphics (WPG)"},
    {0x17, "hyphenation code module"},
    {0x18, "hyphenation data module"},
    {0x19, "macro resource (MRS)"},
    {0x1A, "graphics driver (WPD)"},
    {0x1B, "hyphenation lex module"},
};

void ReportWordPerfect(FileContext& info, const HeaderBuffer& header) {
  Text description(texts::WordPerfectStuff);
  if (header.bytes[kWordPerfectProduct] == 0x01) {
    for (const WordPerfectType& entry : kWordPerfectTypes) {
      if (entry.type == header.bytes[kWordPerfectType]) {
        support::AppendText(description, entry.name);
        break;
      }
    }
  }
  SetResult(info, Category::Data, description);
  info.report.suggestedExt = "WP?";
}

// ---------------------------------------------------------------------------
// Autodesk Animator header (all words little-endian):
//    0  4  file size
//    4  2  AF11h (FLI) or AF12h (FLC)
//    6  2  frames
//    8  2  width
//   10  2  height
//   12  2  depth, bits per pixel
//   16  2  delay between frames in 1/70 s (taken alike for FLC)
constexpr int kAnimatorKind = 4;
constexpr int kAnimatorFrames = 6;
constexpr int kAnimatorWidth = 8;
constexpr int kAnimatorHeight = 10;
constexpr int kAnimatorDepth = 12;
constexpr int kAnimatorDelay = 16;
constexpr std::uint64_t kAnimatorTicksPerSecond = 70;
// Pictures are 8 bits deep; a deeper one still gets its power of two, as
// long as it fits 32 bits.
constexpr std::uint16_t kAnimatorDeepest = 31;

std::uint32_t AnimatorColourCount(std::uint16_t depth) {
  return std::uint32_t{1} << std::min(depth, kAnimatorDeepest);
}

void ReportAnimator(FileContext& info, const HeaderBuffer& header) {
  const unsigned char* h = header.bytes.data();
  const std::uint16_t frames = Le16(h + kAnimatorFrames);
  // Both factors are 16-bit: the product fits 32 bits unsigned.
  const std::uint64_t seconds =
      std::uint64_t{frames} * Le16(h + kAnimatorDelay) / kAnimatorTicksPerSecond;
  info.report.totals.playTime += static_cast<double>(seconds);

  Text description = " Video - Autodesk Animator ";
  support::AppendText(description, h[kAnimatorKind] == 0x11 ? "(FLI)" : "(FLC)");
  support::AppendText(description, IntText(Le16(h + kAnimatorWidth)));
  support::AppendText(description, "*");
  support::AppendText(description, IntText(Le16(h + kAnimatorHeight)));
  support::AppendText(description, " ");
  support::AppendText(description, IntText(AnimatorColourCount(Le16(h + kAnimatorDepth))));
  support::AppendText(description, " Farb. ");
  support::AppendText(description, IntText(static_cast<std::int64_t>(seconds)));
  support::AppendText(description, "s ");
  support::AppendText(description, IntText(frames));
  support::AppendText(description, " Frames");
  SetResult(info, Category::Graphics, description);
}

// ---------------------------------------------------------------------------
// Word for Windows 2.0: the long at 118h points to the summary; its byte 3
// counts the bytes that stand before the title, a string with a length
// byte at 4 past the summary's start.
constexpr std::int64_t kWinWordSummary = 0x118;

void ReportWordForWindows(FileContext& info) {
  SetResult(info, Category::Text, "Word f.Win. 2.0 ");
  const std::int64_t summary = support::ReadLongAt(info.file, kWinWordSummary);
  if (summary == 0) return;
  const std::uint8_t skip = support::ReadByteAt(info.file, summary + 3);
  info.report.quotedText = support::ReadShortStringAt(info.file, summary + 4 + skip);
}

// ---------------------------------------------------------------------------
// AmiPro: a section "[desc]" among the first lines holds the description.
constexpr std::int64_t kAmiProScan = 1024;
constexpr std::int64_t kAmiProDescSkip = 9;

void ReportAmiPro(FileContext& info) {
  SetResult(info, Category::Text, "AmiPro f.Windows");
  const std::int64_t found = notice::FindNearStart(info, kAmiProScan, "[desc]\r\n");
  if (found >= 0) info.report.quotedText = support::ReadLineAt(info.file, found + kAmiProDescSkip);
}

// ---------------------------------------------------------------------------
// Starwriter 2.0: the document's name at 153h, else at D3h.
constexpr std::int64_t kStarwriterName = 0x153;
constexpr std::int64_t kStarwriterOtherName = 0xD3;

void ReportStarwriter(FileContext& info) {
  Text name = support::ReadZStringAt(info.file, kStarwriterName);
  if (name.empty()) name = support::ReadZStringAt(info.file, kStarwriterOtherName);
  SetResultQuoted(info, Category::Text, "Starwriter 2.0", name);
}

// ---------------------------------------------------------------------------
// NetWare loadable module: its name, with a length byte, at 82h.
constexpr std::int64_t kNetWareModuleName = 0x82;

void ReportNetWareModule(FileContext& info) {
  SetResultQuoted(info, Category::Program, "NetWare-Server",
                  support::ReadShortStringAt(info.file, kNetWareModuleName));
  info.report.suggestedExt = "NLM";
}

// ---------------------------------------------------------------------------
// File splitter part: "ie", the number of parts, the number of this part.
constexpr int kSplitterParts = 2;
constexpr int kSplitterPart = 3;

void ReportFileSplitter(FileContext& info, const HeaderBuffer& header) {
  Text description = " Kodierer - BS, Datei-Aufteiler (AFu) - Teil ";
  support::AppendText(description, IntText(header.bytes[kSplitterPart]));
  support::AppendText(description, " von insg.");
  support::AppendText(description, IntText(header.bytes[kSplitterParts]));
  SetResult(info, Category::Data, description);
}

// ---------------------------------------------------------------------------
void ReportForeignBinary(FileContext& info, const HeaderBuffer& header,
                         std::string_view description) {
  SetResult(info, Category::Program, description);
  DumpHeader(info, header, 4, 12);
}

void ReportUnknownFile(FileContext& info, const HeaderBuffer& header) {
  info.report.totals.unknown = true;
  SetResult(info, Category::NoType, texts::UnknownFileType);
  DumpHeader(info, header, 1, 9);
  // A notice found replaces the dump; whether one was found does not matter.
  if (info.options.searchNotices) notice::NoticeSearch(info);
}

}  // namespace kavelin::ident
