// SquashFS file system images: version, compressor and number of inodes
// from the superblock. The directory tables are compressed and libarchive
// does not read this format, so the members are counted, not listed: the
// count is the number of inodes (directories included, as a ZIP archive
// counts its directory entries), the packed size the bytes the image uses,
// the unpacked size unknown.
//
//   superblock (little-endian; version 4)
//   +0   4  "hsqs"
//   +4   4  number of inodes
//   +8   4  time of making
//   +12  4  block size
//   +16  4  number of fragments
//   +20  2  compressor: 1 gzip, 2 lzma, 3 lzo, 4 xz, 5 lz4, 6 zstd
//   +22  2  log2 of the block size
//   +24  2  flags
//   +26  2  number of ids
//   +28  2  major version
//   +30  2  minor version
//   +32  8  root inode
//   +40  8  bytes used
#include <array>
#include <cstdint>
#include <string_view>

#include "archive/archive_frame.h"
#include "archive/today_archives.h"
#include "support/bytes.h"
#include "support/file_access.h"
#include "support/text.h"
#include "texts/texts.h"

namespace kavelin::archive {

namespace {

constexpr std::string_view kConfigKey = "squashfs";
constexpr int kSuperblockSize = 48;
constexpr int kInodes = 4;
constexpr int kBlockSize = 12;
constexpr int kCompressor = 20;
constexpr int kBlockLog = 22;
constexpr int kMajor = 28;
constexpr int kMinor = 30;
constexpr int kBytesUsed = 40;
constexpr std::uint16_t kVersion = 4;
constexpr std::uint16_t kSmallestBlockLog = 12;
constexpr std::uint16_t kLargestBlockLog = 20;

std::string_view CompressorName(std::uint16_t id) {
  switch (id) {
    case 1: return "gzip";
    case 2: return "lzma";
    case 3: return "lzo";
    case 4: return "xz";
    case 5: return "lz4";
    case 6: return "zstd";
    default: return "?";
  }
}

}  // namespace

bool ListSquashfs(model::FileContext& info) {
  std::array<unsigned char, kSuperblockSize> block{};
  if (support::ReadAt(info.file, 0, block.data(), kSuperblockSize) < kSuperblockSize) return false;
  const std::uint16_t blockLog = support::Le16(block.data() + kBlockLog);
  if (support::Le16(block.data() + kMajor) != kVersion || blockLog < kSmallestBlockLog ||
      blockLog > kLargestBlockLog ||
      support::Le32(block.data() + kBlockSize) != std::uint32_t{1} << blockLog) {
    return false;
  }
  support::Text kind(texts::KindSquashfs);
  kind += support::IntText(kVersion) + "." + support::IntText(support::Le16(block.data() + kMinor));
  kind += " ";
  kind += CompressorName(support::Le16(block.data() + kCompressor));
  kind += texts::KindEnd;
  if (!ArchiveKind(info, kind)) return true;

  const std::int64_t inodes = support::Le32(block.data() + kInodes);
  const std::uint64_t bytesUsed = support::Le64(block.data() + kBytesUsed);
  const std::int64_t size = info.entry.size;
  const std::int64_t packed =
      bytesUsed < static_cast<std::uint64_t>(size) ? static_cast<std::int64_t>(bytesUsed) : size;
  ArchiveTotals(info, inodes, packed, 0);
  info.RequestUnpack(kConfigKey);
  return true;
}

}  // namespace kavelin::archive
