// Word for DOS and Windows Write share one file header of 128 bytes; the
// text of the document follows it.
//
//   0000  2  31 BE  magic
//   0002  2  00 00
//   0004  2  00 AB  tool
//   ...
//   0060  2  pnMac: pages of the file, 0 in Word for DOS documents
//   ...
//   0080     text of the document
#include "docs/word_write.h"

#include <array>

#include "notice/tidy_text.h"
#include "support/bytes.h"
#include "support/cp850.h"
#include "support/file_access.h"
#include "support/text.h"

namespace kavelin::docs {

namespace {

constexpr std::uint16_t kHeaderRead = 108;
constexpr std::size_t kPageCount = 0x60;
constexpr std::int64_t kTextStart = 0x80;
constexpr int kTextScan = 250;
constexpr int kShownText = 55;

}  // namespace

void AnalyseWordWrite(model::FileContext& info) {
  std::array<unsigned char, kHeaderRead> header{};
  support::ReadAt(info.file, 0, header.data(), kHeaderRead);
  if (support::Le16(header.data() + kPageCount) == 0) {
    info.WriteWord(model::Category::Text, " Text -");
    info.Write(CP850(" Word für DOS"));
    return;
  }
  info.WriteWord(model::Category::Text, " Text -");
  info.Write(" Windows Write \"");
  info.Write(notice::TidyText(
      support::ReadTextAt(info.file, kTextStart, kTextScan, kTextScan, true, false), kShownText));
  info.Write("\"");
}

}  // namespace kavelin::docs
