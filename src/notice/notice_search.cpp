// The copyright notice search.
//
// Programs keep their notice as a string among other strings, mostly
// separated by zero bytes:  ... 00 "DEMO.EXE" 00 "Copyright (C) 1995 ..." 00.
// The search finds "opyright" (so both "Copyright" and "copyright"), walks
// back to the byte before the notice string and takes that string, and in
// front of it the string stored just before, both tidied.
#include "notice/notice_search.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "notice/tidy_text.h"
#include "support/file_access.h"
#include "support/io_error.h"

namespace kavelin::notice {

namespace {

constexpr std::int64_t kNoticeSearchLimit = 300000;
constexpr int kNoticeBlockSize = 5000;
// Blocks overlap by this much, so that the word is found across a boundary.
constexpr int kNoticeOverlap = 20;
// The most characters taken for each of the two pieces.
constexpr int kNoticePieceCount = 200;
// Zero bytes behind the block: a piece read as 16-bit characters looks at
// every second byte, up to twice its count beyond its start.
constexpr int kNoticeBlockSlack = 2 * kNoticePieceCount + 1;

constexpr int kHeaderBlockSize = 90;
// A header text begins at one of the first 11 bytes (after a jump, say).
constexpr int kHeaderLastStart = 10;
constexpr int kHeaderScan = 63;
constexpr int kHeaderDefaultLength = 40;

// Cuts the notice out of a block in which "opyright" stands at index hit.
// False when the text reaches back to the start of the block.
bool CutOutNotice(const unsigned char* block, int hit, Text& notice) {
  int p = hit;
  BackToDelimiter(block, p, hit);
  if (p < 0) return false;

  const int count = std::min(kNoticePieceCount, kNoticeBlockSize - hit - 1);
  // The string stored before the notice.
  int q = p - 1;
  BackToDelimiter(block, q, q);
  if (q >= 0) {
    ++q;
    support::AppendText(notice, TidyText(support::BufferText(block + q, count), kMaxTidyLength));
    support::AppendText(notice, "  ");
  }
  // When nothing precedes the notice string, the first piece already holds it.
  if (q != p) {
    support::AppendText(notice, TidyText(support::BufferText(block + p + 1, count), kMaxTidyLength));
  }
  return true;
}

}  // namespace

bool IsNoticeTextByte(unsigned char c) { return c >= 0x20 && c <= 0x7A && c != '$'; }

void BackToDelimiter(const unsigned char* block, int& position, int count) {
  for (int i = 0; i < count; ++i) {
    if (position < 0) break;
    if (!IsNoticeTextByte(block[position])) return;
    --position;
  }
  position = -1;
}

namespace {

// Bytes read for the search at once: many blocks, so that the search of an
// unknown file costs a few system calls, not sixty.
constexpr std::size_t kNoticeReadSize = 65536;

// The stretch of the file read last: its bytes from start on, and whether
// the file (or a failed read) ended behind them.
struct NoticeRead {
  std::vector<unsigned char> bytes;
  std::int64_t start = 0;
  std::size_t length = 0;
  bool atEnd = false;
};

// The block of the search at position, as a read of count bytes there
// would give it (the bytes before a failure; none at the end): a pointer
// to its bytes in the stretch and their number. The stretch is read anew,
// up to kNoticeReadSize bytes but not past farthest, where the block does
// not lie in it.
const unsigned char* NoticeBlock(model::FileContext& info, NoticeRead& read,
                                 std::int64_t position, int count, std::int64_t farthest,
                                 int& got) {
  const auto inStretch = [&] {
    return position >= read.start &&
           position <= read.start + static_cast<std::int64_t>(read.length) &&
           (read.atEnd || position + count <= read.start + static_cast<std::int64_t>(read.length));
  };
  if (!inStretch()) {
    const std::size_t size = static_cast<std::size_t>(
        std::max<std::int64_t>(count, std::min<std::int64_t>(kNoticeReadSize, farthest - position)));
    read.bytes.resize(std::max(read.bytes.size(), size));
    std::size_t done = 0;
    platform::SeekFile(info.file, position);
    const int code = platform::ReadFile(info.file, read.bytes.data(), size, done);
    read.start = position;
    read.length = done;
    read.atEnd = code != 0 || done < size;
  }
  const std::size_t skip = static_cast<std::size_t>(position - read.start);
  got = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(count), read.length - skip));
  return read.bytes.data() + skip;
}

}  // namespace

bool NoticeSearch(model::FileContext& info) {
  const std::int64_t limit = std::min(info.entry.size, kNoticeSearchLimit);
  // The last block read may reach up to a block past the limit.
  const std::int64_t farthest = limit + kNoticeBlockSize;
  NoticeRead read;
  Text notice;
  bool found = false;
  std::int64_t position = 0;
  // Where the last block read ended: the file stands there afterwards.
  std::int64_t lastEnd = -1;
  // Read errors end the search and are cleared, as is any error left
  // pending before it.
  if (position < limit) support::TakeIoError(info.file);
  while (position < limit) {
    int got = 0;
    const unsigned char* bytes = NoticeBlock(info, read, position, kNoticeBlockSize, farthest, got);
    lastEnd = position + std::max(got, 0);
    if (got <= 0) break;

    int hit = support::FindInBuffer(bytes, got, "opyright");
    if (hit >= 0) {
      // The search ends at the first block with the word, notice or not.
      // The notice is cut out of the block alone, zeros behind it.
      std::vector<unsigned char> block(kNoticeBlockSize + kNoticeBlockSlack, 0);
      std::memcpy(block.data(), bytes, static_cast<std::size_t>(got));
      found = CutOutNotice(block.data(), hit, notice);
      break;
    }
    position += got;
    if (got == kNoticeBlockSize) position -= kNoticeOverlap;
  }
  if (lastEnd >= 0) platform::SeekFile(info.file, lastEnd);
  if (!notice.empty()) info.report.quotedText = TidyText(notice, kMaxTidyLength);
  return found;
}

bool HeaderNotice(model::FileContext& info) {
  unsigned char block[kHeaderBlockSize] = {};
  const int n = static_cast<int>(std::clamp<std::int64_t>(info.entry.size, 0, kHeaderBlockSize));
  if (n > 0 && support::ReadAt(info.file, 0, block, static_cast<std::uint16_t>(n)) == 0) {
    support::TakeIoError(info.file);
  }

  // The first start of a text of at least 7 bytes.
  int start = 0;
  int k = -1;
  for (start = 0; start <= kHeaderLastStart; ++start) {
    k = support::FirstNonText(block, start, kHeaderBlockSize - start);
    if (k >= 8 || start == kHeaderLastStart) break;
  }
  if (k == -1) {
    // Text to the end of the block: cut it before the notice word.
    const unsigned char* scan = block + start;
    k = support::FindInBuffer(scan, kHeaderScan, "(c)");
    if (k < 0) k = support::FindInBuffer(scan, kHeaderScan, "(C");
    if (k < 0) k = support::FindInBuffer(scan, kHeaderScan, "copyr");
    if (k < 0) k = kHeaderDefaultLength;
  }
  // A notice has words: a blank must follow soon after its start.
  const bool hasBlank = std::memchr(block + start + 4, ' ', kHeaderScan) != nullptr;
  if (k < 8 || k > 79 || !hasBlank) return false;
  info.report.quotedText = TidyText(support::ReadStringAt(info.file, start, k - 1), kMaxTidyLength);
  return true;
}

}  // namespace kavelin::notice
