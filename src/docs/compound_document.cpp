// Compound documents. The analyser does not follow the sector chains of the
// container; it looks for two streams by their first bytes near the start
// of the file, where small files keep them.
//
// CompObj stream, found by 01 00 FE FF within the first 10000 bytes:
//   +00  2  01 00
//   +02  2  FE FF  byte order
//   +04  4  version
//   +08  4  FF FF FF FF
//   +0C 16  class id
//   +1C  4  length of the user type
//   +20     user type, zero-terminated ("Microsoft Word-Dokument")
//
// Property set stream, found by FE FF 00 00 within the first 4096 bytes:
//   +00  2  FE FF  byte order
//   +02  2  00 00  format
//   +04  4  system version
//   +08 16  class id
//   +18  4  number of sections
//   +1C 16  format id of the first section: SummaryInformation is
//           F29F85E0-4FF9-1068-AB91-08002B27B3D9
//   +2C  4  offset of the first section from the start of the stream
// Section:
//   +00  4  size
//   +04  4  number of properties
//   +08     per property: 4 id, 4 offset of the value from the section start
// Property value:
//   +00  4  type (1Eh: a counted 8-bit string)
//   +04  4  length of the string, its terminating zero included
//   +08     the string
//
// Only the first section is examined: the title (id 2) and the author
// (id 4) are properties of the SummaryInformation section, and that is
// the first one. Further sections stand at offsets of their own, listed
// after the first one's in the stream header; their ids mean other things.
#include "docs/compound_document.h"

#include <array>
#include <cstdint>

#include "notice/file_search.h"
#include "notice/tidy_text.h"
#include "support/bytes.h"
#include "support/file_access.h"
#include "support/text.h"
#include "texts/texts.h"

namespace kavelin::docs {

using support::HexLong;
using support::Text;
using support::IntText;
using support::Le32;

namespace {

constexpr std::int64_t kCompObjScan = 10000;
constexpr std::string_view kCompObjMark = std::string_view("\x01\x00\xFE\xFF", 4);
constexpr std::int64_t kUserType = 0x20;

constexpr std::int64_t kPropertySetScan = 4096;
constexpr std::string_view kPropertySetMark = std::string_view("\xFE\xFF\x00\x00", 4);
constexpr std::uint16_t kPropertySetHeader = 48;
constexpr std::size_t kSectionCount = 0x18;
constexpr std::size_t kFirstFormatId = 0x1C;
constexpr std::size_t kFirstSectionOffset = 0x2C;
constexpr unsigned char kSummaryInformation[16] = {0xE0, 0x85, 0x9F, 0xF2, 0xF9, 0x4F,
                                                   0x68, 0x10, 0xAB, 0x91, 0x08, 0x00,
                                                   0x2B, 0x27, 0xB3, 0xD9};

constexpr std::uint16_t kPairSize = 8;
constexpr int kListedValue = 25;
constexpr std::uint32_t kTitle = 2;
constexpr std::uint32_t kAuthor = 4;
constexpr std::uint32_t kCountedString = 0x1E;
// Far more properties than the summary of any application holds.
constexpr std::uint32_t kMaxProperties = 1000;

// The word heads the line unless the user type wrote it already.
void WriteOtherApplication(model::FileContext& info, bool wordWritten) {
  if (wordWritten) {
    info.Write(texts::CatDataWord);
  } else {
    info.WriteBareWord(model::Category::Data);
  }
  info.Write(" - Microsaft-Anwendung");
}

// Reads the 8 bytes at offset as two 32-bit values; false when the file
// does not hold them all.
bool ReadPair(model::FileContext& info, std::int64_t offset, std::uint32_t& first,
              std::uint32_t& second) {
  unsigned char pair[kPairSize] = {};
  if (support::ReadAt(info.file, offset, pair, kPairSize) < kPairSize) return false;
  first = Le32(pair);
  second = Le32(pair + 4);
  return true;
}

Text HexOf(std::uint32_t value) { return HexLong(static_cast<std::int32_t>(value)); }

void ExamineSection(model::FileContext& info, int ordinal, std::int64_t section) {
  std::uint32_t size = 0;
  std::uint32_t count = 0;
  ReadPair(info, section, size, count);
  if (info.options.listStructure) {
    info.WriteInt(ordinal, 4);
    info.Write(". o" + IntText(section) + "  l" + IntText(size) + "  n " + IntText(count));
    info.WriteLine();
  }
  if (count > kMaxProperties) count = kMaxProperties;
  for (std::uint32_t k = 0; k < count; ++k) {
    std::uint32_t id = 0;
    std::uint32_t offset = 0;
    std::uint32_t type = 0;
    std::uint32_t length = 0;
    if (!ReadPair(info, section + kPairSize * (k + 1), id, offset)) return;
    const std::int64_t value = section + offset;
    if (!ReadPair(info, value, type, length)) return;
    if (info.options.listStructure) {
      const Text listed = support::ReadStringAt(info.file, value + kPairSize, kListedValue);
      info.Write("   ed" + HexOf(id) + "  t" + HexOf(type) + "  l" + HexOf(length) + " - " +
                 notice::TidyText(listed, 0));
      info.WriteLine();
    }
    if ((id == kTitle || id == kAuthor) && type == kCountedString) {
      const int shown = length > support::kMaxText ? static_cast<int>(support::kMaxText)
                                                   : static_cast<int>(length);
      info.Write(" - \"" +
                 notice::TidyText(support::ReadStringAt(info.file, value + kPairSize, shown), 0) +
                 "\"");
    }
  }
}

}  // namespace

void AnalyseCompoundDoc(model::FileContext& info) {
  const std::int64_t compObj = notice::FindNearStart(info, kCompObjScan, kCompObjMark);
  const bool userType = compObj > 0;
  if (userType) {
    info.WriteBareWord(model::Category::Data);
    info.Write(" - " + notice::TidyText(support::ReadZStringAt(info.file, compObj + kUserType), 0));
  }

  const std::int64_t stream = notice::FindNearStart(info, kPropertySetScan, kPropertySetMark);
  if (stream < 0) return WriteOtherApplication(info, userType);
  std::array<unsigned char, kPropertySetHeader> header{};
  support::ReadAt(info.file, stream, header.data(), kPropertySetHeader);
  if (!support::SameBytes(header.data() + kFirstFormatId, kSummaryInformation,
                          sizeof kSummaryInformation)) {
    return WriteOtherApplication(info, userType);
  }
  if (Le32(header.data() + kSectionCount) == 0) return;
  ExamineSection(info, 1, stream + Le32(header.data() + kFirstSectionOffset));
}

}  // namespace kavelin::docs
