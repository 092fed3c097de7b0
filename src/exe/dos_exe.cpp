// DOS executable header, the fields read (the first 64 bytes):
//
//    0  2  "MZ"
//    2  2  bytes on the last 512-byte page
//    4  2  number of 512-byte pages
//    6  2  number of relocation entries
//    8  2  header size in paragraphs (16 bytes): the code starts behind it
//   10  2  minimum extra paragraphs
//   24  2  offset of the relocation table: 28 or 30 for plain programs,
//          64 or more when a new-style header follows (52h for PKLite)
//   28  4  "RJSX" (ARJ self-extractor) or "LZ91" (LZEXE)
//   36  2  OEM identifier, 38  2  OEM information;
//          "LHA's" at 36 in an LHA self-extractor
//   50 10  "PKWARE Inc" in a ZIP self-extractor
//   60  4  offset of the new-style header ("NE", "LE", "LX", "PE", "W3",
//          "PL"), when the relocation table offset is 64 or more
//
// "W3" directory (a Windows 3 WIN386.EXE and its kind), offsets from "W3":
//    4  2  number of contained files
//   16     entries of 16 bytes: 8 name, padded with blanks; 4 file offset of
//          the contained file, whose first two bytes are its signature
#include "exe/dos_exe.h"

#include <algorithm>
#include <string_view>

#include "archive/arj.h"
#include "archive/lha.h"
#include "archive/zip.h"
#include "exe/le.h"
#include "exe/lx.h"
#include "exe/ne.h"
#include "exe/pe.h"
#include "notice/file_search.h"
#include "notice/notice_search.h"
#include "support/bytes.h"
#include "support/cp850.h"
#include "support/file_access.h"
#include "support/io_error.h"
#include "support/text.h"
#include "texts/texts.h"

namespace kavelin::exe {

using namespace std::string_view_literals;
using support::AppendText;
using support::Le16;
using support::Le32;
using support::MatchTextN;
using support::Text;

namespace {

constexpr int kHeaderRead = 64;
constexpr int kLastPageBytes = 2;
constexpr int kPages = 4;
constexpr int kRelocationCount = 6;
constexpr int kHeaderParagraphs = 8;
constexpr int kMinExtraParagraphs = 10;
constexpr int kRelocationTable = 24;
constexpr int kPackerMark = 28;
constexpr int kOemId = 36;
constexpr int kOemInfo = 38;
constexpr int kPkwareMark = 50;
constexpr int kNewHeader = 60;

// The code start is limited to this (not 256).
constexpr std::int64_t kMaxCodeStart = 255;
constexpr int kCodeRead = 256;
// The packer tests need more than this many code bytes.
constexpr int kMinCodeRead = 100;

// Relocation table offsets that select the tests.
constexpr std::uint16_t kZipSfxTable = 30;
constexpr std::uint16_t kPlainTable = 28;
constexpr std::uint16_t kPkliteTable = 82;
constexpr std::uint16_t kOemTable = 40;
constexpr std::uint16_t kNewHeaderTable = 64;

// Where the self-extractors' archives are looked for.
constexpr std::int64_t kZipSfxScan = 16384;
constexpr std::int64_t kArjSfxScan = 40960;
constexpr std::int64_t kLhaSfxScan = 8192;
constexpr std::uint16_t kMaxArjHeaderSize = 2600;
constexpr int kLhaShownBytes = 15;

// Packer code behind the header, at an offset from the code start.
struct PackerMark {
  int offset;
  std::string_view bytes;
  std::string_view text;
};

const PackerMark kPkliteMarks[] = {
    {9, "\x3B\x06\x02\x00\x73\x1A\x2D\x20\x00\xFA\x8E\xD0\xFB\x2D\x25\x00\x8E"sv, texts::Pklite112},
    {9, "\x3B\x06\x02\x00\x73\x1A\x2D\x20\x00\xFA\x8E\xD0\xFB\x2D\x19\x00\x8E"sv, texts::Pklite113},
    {9, "\x3B\x06\x02\x00\x72\x1B\xB4\x09\xBA\x18\x01\xCD\x21\xCD\x20\x4E\x6F"sv, texts::Pklite115},
    {9, "\x3B\x06\x02\x00\x72\x1D\xB4\x09\xBA\x1A\x01\xCD\x21\xB4\x4C\xCD\x21\x4E\x6F"sv,
     "DOS (EXE) - gepackt (PKLite 1.20)"},
    {0, "\xEB\x7E\x00\x00"sv, texts::Pklite},
};

const PackerMark kDietMarks[] = {
    {0, "\xFC\x06\x1E\x0E\x8C\xC8\x01\x06\x35\x01\xBA"sv, texts::Diet120},
    {11, "\xF8\x9C\x06\x1E\x57\x56\x52\x51\x53\x50\x0E\xFC\x8C\xC8\xBA"sv, texts::Diet145},
};

// Appends the text of every mark found in the code (the marks are not
// exclusive); nothing when too little code could be read.
template <std::size_t N>
void TestPackerMarks(model::FileContext& info, std::int64_t codeStart, const PackerMark (&marks)[N],
                     Text& text) {
  unsigned char code[kCodeRead] = {};
  if (support::ReadAt(info.file, codeStart, code, kCodeRead) <= kMinCodeRead) return;
  for (const PackerMark& mark : marks) {
    if (MatchTextN(code + mark.offset, mark.bytes, static_cast<int>(mark.bytes.size()))) {
      AppendText(text, mark.text);
    }
  }
}

// The self-extractors. True when the analysis ends with the archive.
bool HandOverSfx(model::FileContext& info, const unsigned char* header, std::uint16_t table) {
  if (table == kZipSfxTable && MatchTextN(header + kPkwareMark, "PKWARE Inc", 10)) {
    info.report.category = model::Category::Archive;
    const std::int64_t zip = notice::FindNearStart(info, kZipSfxScan, "PK\x03\x04"sv);
    if (zip < 0) {
      info.report.description = "PKZip - Selfextract - defekt/corrupted?";
    } else {
      archive::ListZip(info, zip);
    }
    return true;
  }
  if (table != kPlainTable) return false;
  if (MatchTextN(header + kPackerMark, "RJSX", 4)) {
    const std::int64_t arj = notice::FindNearStart(info, kArjSfxScan, "\x60\xEA"sv);
    if (arj < 0) return false;
    if (support::ReadWordAt(info.file, arj + 2) <= kMaxArjHeaderSize) {
      archive::ListArj(info, arj);
      return true;
    }
    // The program texts follow behind this one.
    info.report.description = "ARJ - SFX, defekt/corrupted? ";
    return false;
  }
  if (Le16(header + kRelocationCount) == 0 && MatchTextN(header + kOemId, "LHA's", 5)) {
    const std::int64_t method = notice::FindNearStart(info, kLhaSfxScan, "-lh");
    // "-lh" never stands in the first two bytes, which are "MZ".
    if (method >= 2 && archive::ListLha(info, method - 2)) return true;
    info.report.category = model::Category::Archive;
    info.report.description = "LhArc - SFX - defekt/corrupted? - ";
    AppendText(info.report.description, support::BytesText(header + kOemId, kLhaShownBytes));
    return true;
  }
  return false;
}

// Acts on the new-style header at offset; the texts of the extender and of
// an unknown kind go to the working text.
void DispatchNewHeader(model::FileContext& info, std::int64_t offset, Text& text) {
  const std::uint16_t signature = support::ReadWordAt(info.file, offset);
  const char bytes[2] = {static_cast<char>(signature & 0xFF), static_cast<char>(signature >> 8)};
  const std::string_view kind(bytes, 2);
  if (kind == "NE") return AnalyseNe(info, offset);
  if (kind == "LE") return AnalyseLe(info, offset);
  if (kind == "LX") return AnalyseLx(info, offset);
  if (kind == "PE") return AnalysePe(info, offset);
  if (kind == "W3") return ListW3Directory(info, offset);
  if (kind == "PL") return AppendText(text, "verwendet/uses PharLap TNT DOS-Extender");
  AppendText(text, "Unbekannter/unknown Exe-Typ: Header ");
  AppendText(text, kind);
}

}  // namespace

void AnalyseDosExe(model::FileContext& info) {
  Text text;
  bool plain = false;
  unsigned char header[kHeaderRead] = {};
  support::ReadAt(info.file, 0, header, kHeaderRead);
  const std::int64_t codeStart =
      std::min<std::int64_t>(16 * std::int64_t{Le16(header + kHeaderParagraphs)}, kMaxCodeStart);
  const std::uint16_t table = Le16(header + kRelocationTable);

  if (HandOverSfx(info, header, table)) return;

  info.report.category = model::Category::Program;
  if (table < kNewHeaderTable) {
    plain = true;
    AppendText(text, "DOS (EXE)");
  }
  if (table == kPkliteTable) TestPackerMarks(info, codeStart, kPkliteMarks, text);
  if (table == kPlainTable) {
    TestPackerMarks(info, codeStart, kDietMarks, text);
    if (MatchTextN(header + kPackerMark, "LZ91", 4)) AppendText(text, texts::Lz91);
  }
  if (table >= kNewHeaderTable) {
    const std::int32_t newHeader = static_cast<std::int32_t>(Le32(header + kNewHeader));
    if (newHeader > 0 && newHeader < info.entry.size) {
      DispatchNewHeader(info, newHeader, text);
    } else {
      plain = true;
    }
  }

  const std::uint16_t oemId = Le16(header + kOemId);
  if (info.options.verbose && table >= kOemTable && oemId != 0 &&
      !MatchTextN(header + kOemId, " Cop", 4)) {
    AppendText(text, " - OEM:");
    AppendText(text, support::HexWord(oemId));
    AppendText(text, ".");
    AppendText(text, support::HexWord(Le16(header + kOemInfo)));
  }
  if (plain) {
    const std::int64_t minLoadSize =
        512 * std::int64_t{Le16(header + kPages)} + Le16(header + kLastPageBytes) +
        16 * std::int64_t{Le16(header + kMinExtraParagraphs)} - table -
        4 * std::int64_t{Le16(header + kRelocationCount)};
    AppendText(text, texts::MinLoadSize);
    AppendText(text, support::GroupedNumber(minLoadSize));
  }
  AppendText(info.report.description, text);

  if (info.options.searchNotices) notice::NoticeSearch(info);
}

void ListW3Directory(model::FileContext& info, std::int64_t offset) {
  support::File& file = info.file;
  const std::uint16_t count = support::ReadWordAt(file, offset + 4);
  AppendText(info.report.description, texts::W3Contains);
  AppendText(info.report.description, support::IntText(count));
  AppendText(info.report.description, texts::W3OtherFiles);
  if (!info.options.listMembers) return;

  constexpr std::int64_t kEntries = 16;
  constexpr std::int64_t kEntrySize = 16;
  constexpr std::int64_t kEntryFile = 8;
  constexpr int kNameLength = 8;
  for (std::uint16_t i = 0; i < count; ++i) {
    const std::int64_t entry = offset + kEntries + kEntrySize * i;
    const Text name = support::ReadStringAt(file, entry, kNameLength);
    const Text signature = support::ReadStringAt(file, support::ReadLongAt(file, entry + kEntryFile), 2);
    // Once a read has failed nothing more is written: the rest of the list
    // would be lost anyway.
    if (support::IoErrorPending(info.file)) break;
    info.Write(name);
    info.Write("     (");
    info.Write(signature);
    info.Write(") - File ist enthalten in ");
    info.Write(info.entry.name);
    info.WriteLine();
  }
}

}  // namespace kavelin::exe
