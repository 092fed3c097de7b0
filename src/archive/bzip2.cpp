// bzip2 streams: the block size from the stream header. The stream does not
// store its unpacked size, so the one member's size is unknown (0).
//
//   stream header, 4 bytes, then the first block (or the end of the stream)
//   +0   3  "BZh"
//   +3   1  block size: "1" to "9" (100k to 900k)
//   +4   6  31 41 59 26 53 59 (a block) or 17 72 45 38 50 90 (the end of an
//           empty stream)
#include <array>
#include <string_view>

#include "archive/archive_frame.h"
#include "archive/compressed_stream.h"
#include "archive/today_archives.h"
#include "support/file_access.h"
#include "support/text.h"
#include "texts/texts.h"

namespace kavelin::archive {

namespace {

using namespace std::string_view_literals;

constexpr std::string_view kConfigKey = "bzip2";
constexpr int kHeaderSize = 10;
constexpr int kBlockSize = 3;
constexpr int kFirstMark = 4;
constexpr std::string_view kBlockMark = "\x31\x41\x59\x26\x53\x59"sv;
constexpr std::string_view kEndMark = "\x17\x72\x45\x38\x50\x90"sv;

}  // namespace

bool ListBzip2(model::FileContext& info) {
  std::array<unsigned char, kHeaderSize> header{};
  if (support::ReadAt(info.file, 0, header.data(), kHeaderSize) < kHeaderSize) return false;
  const unsigned char level = header[kBlockSize];
  if (level < '1' || level > '9') return false;
  if (!support::MatchText(header.data() + kFirstMark, kBlockMark) &&
      !support::MatchText(header.data() + kFirstMark, kEndMark)) {
    return false;
  }
  support::Text kind(texts::KindBzip2);
  kind += static_cast<char>(level);
  kind += "00k";
  kind += texts::KindEnd;
  if (!ArchiveKind(info, kind)) return true;
  ListCompressedStream(info, 0, kConfigKey);
  return true;
}

}  // namespace kavelin::archive
