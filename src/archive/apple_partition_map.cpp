// Apple partition maps (disk images of older Macs and of hybrid CDs),
// big-endian:
//
//   block 0, the driver descriptor
//   +0   2  "ER"
//   +2   2  block size of the device (512; 2048 on CDs)
//   +4   4  number of blocks of the device
//   from 512 on, one entry a 512-byte block (on CDs too)
//   +0   2  "PM"
//   +4   4  number of entries of the map, the same in every entry
//   +8   4  first block of the partition
//   +12  4  its number of blocks
//   +16 32  name ("Apple", "disk image")
//   +48 32  type ("Apple_partition_map", "Apple_HFS", "Apple_Free")
#include <array>
#include <cstdint>

#include "archive/today_archives.h"
#include "support/bytes.h"
#include "support/file_access.h"
#include "support/text.h"
#include "texts/texts.h"

namespace kavelin::archive {

namespace {

constexpr int kDescriptorSize = 8;
constexpr int kBlockSize = 2;
constexpr std::int64_t kEntrySpacing = 512;
constexpr int kEntrySize = 80;
constexpr int kMapEntries = 4;
constexpr int kType = 48;
constexpr std::uint32_t kMaxEntries = 256;

}  // namespace

bool AnalyseApplePartitionMap(model::FileContext& info) {
  support::File& file = info.file;
  const std::int64_t size = info.entry.size;
  std::array<unsigned char, kDescriptorSize> descriptor{};
  if (!support::ReadInside(file, size, 0, descriptor.data(), descriptor.size())) return false;
  const std::uint16_t blockSize = support::Be16(descriptor.data() + kBlockSize);
  if (blockSize < 512 || blockSize > 4096 || (blockSize & (blockSize - 1)) != 0) return false;
  std::array<unsigned char, kEntrySize> entry{};
  if (!support::ReadInside(file, size, kEntrySpacing, entry.data(), entry.size()) ||
      !support::MatchText(entry.data(), "PM")) {
    return false;
  }
  const std::uint32_t entries = support::Be32(entry.data() + kMapEntries);
  if (entries == 0 || entries > kMaxEntries) return false;

  // The partitions that hold something: the map itself and free space
  // are no partitions of their own.
  std::int64_t partitions = 0;
  for (std::uint32_t i = 0; i < entries; ++i) {
    if (!support::ReadInside(file, size, kEntrySpacing * (i + 1), entry.data(), entry.size()) ||
        !support::MatchText(entry.data(), "PM")) {
      break;
    }
    const std::string_view type(reinterpret_cast<const char*>(entry.data() + kType), 32);
    if (!type.starts_with("Apple_partition_map") && !type.starts_with("Apple_Free")) ++partitions;
  }

  info.WriteWord(model::Category::Data);
  info.Write(texts::TodayApplePartitionMap);
  info.Write(" ");
  info.WriteInt(partitions);
  info.Write(texts::TodayPartitions);
  return true;
}

}  // namespace kavelin::archive
