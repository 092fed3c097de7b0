// LZMA streams of the old "alone" form (.lzma, as lzma_alone, xz
// --format=lzma and 7-Zip's lzma write them), little-endian:
//
//   +0   1  properties: (pb * 5 + lp) * 9 + lc, below 225; 5Dh mostly
//   +1   4  dictionary size: 2^n or 2^n + 2^(n-1)
//   +5   8  unpacked size; all ones: unknown, an end mark closes the data
//   +13     the range coder's data, whose first byte is always 0
//
// No magic at all: the row holds the properties, a dictionary size of one
// of those forms, a believable unpacked size and the zero byte.
#include <array>
#include <cstdint>

#include "archive/archive_frame.h"
#include "archive/compressed_stream.h"
#include "archive/today_archives.h"
#include "support/bytes.h"
#include "support/file_access.h"
#include "texts/texts.h"

namespace kavelin::archive {

namespace {

constexpr int kHeaderSize = 14;
constexpr int kDictionary = 1;
constexpr int kSize = 5;
constexpr int kFirstData = 13;
constexpr std::uint8_t kMaxProperties = 225;
constexpr std::uint32_t kMinDictionary = 1u << 12;
constexpr std::uint64_t kUnknownSize = ~std::uint64_t{0};
// Larger than anything lzma packs in one stream (256 TiB).
constexpr std::uint64_t kMaxSize = std::uint64_t{1} << 48;

bool IsDictionarySize(std::uint32_t size) {
  if (size < kMinDictionary) return false;
  const std::uint32_t low = size & (0u - size);  // lowest bit set
  return size == low || size == low * 3;
}

}  // namespace

bool ListLzmaAlone(model::FileContext& info) {
  std::array<unsigned char, kHeaderSize> header{};
  if (!support::ReadInside(info.file, info.entry.size, 0, header.data(), header.size())) return false;
  const std::uint64_t size = support::Le64(header.data() + kSize);
  if (header[0] >= kMaxProperties || !IsDictionarySize(support::Le32(header.data() + kDictionary)) ||
      header[kFirstData] != 0 || (size != kUnknownSize && size > kMaxSize)) {
    return false;
  }
  if (!ArchiveKind(info, texts::KindLzma)) return true;
  ListOpaqueStream(info, "", size == kUnknownSize ? 0 : static_cast<std::int64_t>(size));
  return true;
}

}  // namespace kavelin::archive
