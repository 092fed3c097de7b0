// Windows clipboard file:
//
//   0  2  50 C3  magic
//   2  2  number of formats
//   4     format entries, 89 bytes each:
//         +0   2  format id
//         +2   4  length of the data
//         +6   4  offset of the data
//         +10 79  name of the format, zero-terminated
#include "docs/clipboard.h"

#include <array>
#include <cstdint>

#include "support/bytes.h"
#include "support/file_access.h"
#include "support/text.h"

namespace kavelin::docs {

namespace {

constexpr std::uint16_t kFileHeader = 4;
constexpr std::size_t kFormatCount = 2;
constexpr std::uint16_t kEntrySize = 89;
constexpr std::size_t kDataLength = 2;
constexpr std::int64_t kFormatName = 10;
// Every entry adds at least four characters ("(0) ") to a quoted text of
// at most 255: later entries could not show.
constexpr unsigned kMaxFormats = 64;

}  // namespace

void AnalyseClipboard(model::FileContext& info) {
  info.report.category = model::Category::Data;
  info.report.description = "Clipboard (CLP)";
  std::array<unsigned char, kFileHeader> header{};
  support::ReadAt(info.file, 0, header.data(), kFileHeader);
  const unsigned formats = support::Le16(header.data() + kFormatCount);

  std::int64_t offset = kFileHeader;
  for (unsigned k = 0; k < formats && k < kMaxFormats; ++k, offset += kEntrySize) {
    std::array<unsigned char, kEntrySize> entry{};
    // An entry cut off by the end of the file ends the list.
    if (support::ReadAt(info.file, offset, entry.data(), kEntrySize) < kEntrySize) break;
    support::AppendText(info.report.quotedText, support::ReadZStringAt(info.file, offset + kFormatName));
    support::AppendText(info.report.quotedText, "(");
    const std::uint32_t length = support::Le32(entry.data() + kDataLength);
    support::AppendText(info.report.quotedText, support::IntText(length));
    support::AppendText(info.report.quotedText, ") ");
  }
}

}  // namespace kavelin::docs
