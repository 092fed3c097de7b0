// Pattern searches over the examined file, for markers that lie beyond the
// header (the local header of a self-extracting ZIP program, a version
// resource).
#include "notice/file_search.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "support/file_access.h"
#include "support/io_error.h"

namespace kavelin::notice {

namespace {

constexpr int kFindBlockSize = 4096;
constexpr int kSeqBlockSize = 5000;

}  // namespace

std::int64_t FindInFile(model::FileContext& info, std::int64_t start, std::int64_t length,
                        std::string_view pattern) {
  const std::int64_t size = info.entry.size;
  if (size <= 0 || length < 0) return -1;
  if (pattern.size() > static_cast<std::size_t>(kFindBlockSize)) return -1;
  if (start < 0) start = 0;
  if (start > size) start = size;
  const std::int64_t end = length >= size - start ? size : start + length;

  // Blocks overlap by the pattern length, so that a pattern lying across two
  // blocks is still found; the step is at least 1 for a pattern that fills
  // a whole block.
  const std::int64_t step =
      std::max<std::int64_t>(1, kFindBlockSize - static_cast<std::int64_t>(pattern.size()));

  // Read errors of the search mean the end of the data; an error pending
  // before the search stays pending for its owner.
  const int earlierError = support::TakeIoError(info.file);
  std::vector<unsigned char> block(kFindBlockSize);
  std::int64_t hit = -1;
  for (std::int64_t position = start; position < end; position += step) {
    // Only the stretch is searched: a hit must lie wholly inside it.
    const auto want = static_cast<std::uint16_t>(std::min<std::int64_t>(kFindBlockSize, end - position));
    std::fill(block.begin(), block.end(), 0);
    int got = support::ReadAt(info.file, position, block.data(), want);
    support::TakeIoError(info.file);
    if (got <= 0) break;
    int index = support::FindInBuffer(block.data(), got, pattern);
    if (index >= 0) {
      hit = position + index;
      break;
    }
  }
  support::SetIoError(info.file, earlierError);
  return hit;
}

std::int64_t FindNearStart(model::FileContext& info, std::int64_t length,
                           std::string_view pattern) {
  return FindInFile(info, 0, length, pattern);
}

std::int64_t FindInFileSeq(model::FileContext& info, std::int64_t start, std::int64_t length,
                           std::string_view pattern) {
  if (length <= 0) return -1;
  if (pattern.size() > static_cast<std::size_t>(kSeqBlockSize)) return -1;
  if (start < 0) start = 0;
  constexpr std::int64_t kFarthest = std::numeric_limits<std::int64_t>::max();
  const std::int64_t limit = length > kFarthest - start ? kFarthest : start + length;
  // After a full block the next one starts pattern length + 1 bytes back;
  // never so far back that the search would not move on.
  const std::int64_t back =
      std::min<std::int64_t>(static_cast<std::int64_t>(pattern.size()) + 1, kSeqBlockSize - 1);

  std::vector<unsigned char> block(kSeqBlockSize);
  std::int64_t position = start;
  std::int64_t hit = -1;
  while (position < limit) {
    support::SetIoError(info.file, platform::SeekFile(info.file, position));
    int got = 0;
    support::ReadBlock(info.file, block.data(), kSeqBlockSize, got);
    support::TakeIoError(info.file);  // any error, also one pending before, is cleared
    if (got <= 0) break;
    int index = support::FindInBuffer(block.data(), got, pattern);
    if (index >= 0) {
      hit = position + index;
      break;
    }
    position += got;
    if (got == kSeqBlockSize) position -= back;
  }
  return hit;
}

}  // namespace kavelin::notice
