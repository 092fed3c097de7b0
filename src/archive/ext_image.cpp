// Images of the ext2, ext3 and ext4 file systems of Linux. The superblock
// stands at 1024, whatever the block size (little-endian):
//
//   +0    4  inodes
//   +4    4  blocks (low 32 bits)
//   +24   4  block size: 1024 << this
//   +56   2  magic EF53h
//   +92   4  compatible features: 4 a journal (ext3)
//   +96   4  incompatible features: 40h extents, 80h 64-bit block
//            numbers, 200h flexible block groups (ext4); 8 a journal
//            device of its own
//   +100  4  read-only compatible features: 8 huge files, 10h group
//            descriptor checksums, 20h directory links, 40h large inodes
//            (ext4)
//   +120 16  volume label
//   +336  4  blocks (high 32 bits, with 64-bit block numbers)
#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "archive/today_archives.h"
#include "notice/tidy_text.h"
#include "support/bytes.h"
#include "support/file_access.h"
#include "support/text.h"
#include "texts/texts.h"

namespace kavelin::archive {

namespace {

constexpr std::int64_t kSuperblock = 1024;
constexpr int kSuperblockRead = 340;
constexpr int kBlocksLow = 4;
constexpr int kLogBlockSize = 24;
constexpr int kMagic = 56;
constexpr int kCompatible = 92;
constexpr int kIncompatible = 96;
constexpr int kReadOnlyCompatible = 100;
constexpr int kLabel = 120;
constexpr int kLabelSize = 16;
constexpr int kBlocksHigh = 336;
constexpr std::uint16_t kExtMagic = 0xEF53;
constexpr std::uint32_t kHasJournal = 0x4;
constexpr std::uint32_t kJournalDevice = 0x8;
constexpr std::uint32_t kBits64 = 0x80;
constexpr std::uint32_t kExt4Incompatible = 0x40 | 0x80 | 0x200;
constexpr std::uint32_t kExt4ReadOnly = 0x8 | 0x10 | 0x20 | 0x40;
constexpr std::uint32_t kMaxLogBlockSize = 6;
constexpr std::size_t kEmptyStart = 16;

}  // namespace

bool MayBeExtImage(const model::FileContext& info, const unsigned char* header) {
  if (info.entry.size < kSuperblock + kSuperblockRead) return false;
  if (info.entry.size % kSuperblock == 0) return true;
  return std::all_of(header, header + kEmptyStart, [](unsigned char c) { return c == 0; });
}

bool AnalyseExtImage(model::FileContext& info) {
  support::File& file = info.file;
  const std::int64_t size = info.entry.size;
  std::array<unsigned char, kSuperblockRead> block{};
  if (!support::ReadInside(file, size, kSuperblock, block.data(), block.size())) return false;
  const std::uint32_t logBlockSize = support::Le32(block.data() + kLogBlockSize);
  if (support::Le16(block.data() + kMagic) != kExtMagic || logBlockSize > kMaxLogBlockSize) return false;
  const std::uint32_t incompatible = support::Le32(block.data() + kIncompatible);
  std::uint64_t blocks = support::Le32(block.data() + kBlocksLow);
  if (incompatible & kBits64) blocks |= std::uint64_t{support::Le32(block.data() + kBlocksHigh)} << 32;
  const std::uint64_t bytes = std::min<std::uint64_t>(blocks, std::uint64_t{1} << 40) << (10 + logBlockSize);

  std::string_view type = "ext2";
  if (incompatible & kJournalDevice) {
    type = "ext3/4 journal";
  } else if ((incompatible & kExt4Incompatible) ||
             (support::Le32(block.data() + kReadOnlyCompatible) & kExt4ReadOnly)) {
    type = "ext4";
  } else if (support::Le32(block.data() + kCompatible) & kHasJournal) {
    type = "ext3";
  }
  const std::string_view rawLabel(reinterpret_cast<const char*>(block.data() + kLabel), kLabelSize);
  const support::Text label = notice::ShownText(rawLabel.substr(0, rawLabel.find('\0')), kLabelSize);

  info.WriteWord(model::Category::Data);
  info.Write(texts::TodayFileSystem);
  info.Write(type);
  info.Write(", ");
  info.WriteInt(static_cast<std::int64_t>(bytes));
  info.Write(texts::TodayBytes);
  if (!label.empty() && label != " ") {
    info.Write(" \"");
    info.Write(label);
    info.Write("\"");
  }
  return true;
}

}  // namespace kavelin::archive
