// RPM packages: the package name from the lead; the number and sizes of the
// files from the main header, which lists them, so that the compressed cpio
// payload is unpacked only to list the members themselves (-a, through
// libarchive).
//
//   lead, 96 bytes
//   +0   4  ED AB EE DB
//   +4   1  major version (3 or 4)
//   +5   1  minor version
//   +6   2  type (0 binary, 1 source)
//   +8   2  architecture
//   +10 66  name-version-release, zero-terminated
//   +76 20  system, signature type, reserved
//   two headers follow, the signature header at 96 and the main header
//   behind it (at the next multiple of 8); each, all numbers big-endian:
//   +0   4  8E AD E8 01
//   +4   4  reserved
//   +8   4  number of index entries n
//   +12  4  size of the data store s
//   +16 16n index entries: tag, type, offset into the store, count
//   +16+16n s  the data store
//   main header tags read: 1028 file sizes (32-bit), 5008 file sizes (64-bit)
#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <string_view>

#include "archive/archive_frame.h"
#include "archive/libarchive_members.h"
#include "archive/today_archives.h"
#include "support/bytes.h"
#include "support/file_access.h"
#include "support/text.h"
#include "texts/texts.h"

namespace kavelin::archive {

namespace {

using namespace std::string_view_literals;

constexpr std::string_view kConfigKey = "rpm";
constexpr std::string_view kHeaderMagic = "\x8E\xAD\xE8\x01"sv;
constexpr int kLeadSize = 96;
constexpr int kMajor = 4;
constexpr int kName = 10;
constexpr int kNameSize = 66;
constexpr int kHeaderIntro = 16;
constexpr int kIndexCount = 8;
constexpr int kStoreSize = 12;
constexpr int kEntrySize = 16;
constexpr std::uint32_t kTagFileSizes = 1028;
constexpr std::uint32_t kTagLongFileSizes = 5008;
constexpr std::uint32_t kMaxIndexEntries = 4096;
constexpr std::uint32_t kMaxFiles = 200000;
constexpr int kChunk = 4096;

struct FileSizes {
  bool known = false;
  std::int64_t count = 0;
  std::int64_t total = 0;
};

// The values of one size entry: count values of width bytes at position.
bool SumSizes(support::File& file, std::int64_t position, std::uint32_t count, int width,
              std::int64_t fileSize, FileSizes& sizes) {
  if (count > kMaxFiles || position < 0 || position + std::int64_t{count} * width > fileSize) {
    return false;
  }
  std::array<unsigned char, kChunk> chunk{};
  std::uint32_t done = 0;
  while (done < count) {
    const std::uint32_t now = std::min<std::uint32_t>(count - done, kChunk / width);
    if (support::ReadAt(file, position + std::int64_t{done} * width, chunk.data(),
                        static_cast<std::uint16_t>(now * width)) != static_cast<int>(now * width)) {
      return false;
    }
    for (std::uint32_t i = 0; i < now; ++i) {
      const unsigned char* p = chunk.data() + i * width;
      const std::uint64_t value = width == 4 ? support::Be32(p) : support::Be64(p);
      // No file holds more than 2^48 bytes; the sums stay far from overflow.
      if (value > (std::uint64_t{1} << 48)) return false;
      sizes.total += static_cast<std::int64_t>(value);
    }
    done += now;
  }
  sizes.count = count;
  sizes.known = true;
  return true;
}

// The header at position: its end, and the file sizes when it lists them.
bool ReadHeader(support::File& file, std::int64_t position, std::int64_t fileSize,
                std::int64_t& end, FileSizes* sizes) {
  std::array<unsigned char, kHeaderIntro> intro{};
  if (position < 0 || position + kHeaderIntro > fileSize) return false;
  if (support::ReadAt(file, position, intro.data(), kHeaderIntro) != kHeaderIntro) return false;
  if (!support::MatchText(intro.data(), kHeaderMagic)) return false;
  const std::uint32_t entries = support::Be32(intro.data() + kIndexCount);
  const std::uint32_t storeSize = support::Be32(intro.data() + kStoreSize);
  if (entries > kMaxIndexEntries) return false;
  const std::int64_t store = position + kHeaderIntro + std::int64_t{entries} * kEntrySize;
  end = store + storeSize;
  if (end > fileSize) return false;
  for (std::uint32_t i = 0; sizes != nullptr && i < entries; ++i) {
    std::array<unsigned char, kEntrySize> entry{};
    support::ReadAt(file, position + kHeaderIntro + std::int64_t{i} * kEntrySize, entry.data(),
                    kEntrySize);
    const std::uint32_t tag = support::Be32(entry.data());
    const std::uint32_t offset = support::Be32(entry.data() + 8);
    const std::uint32_t count = support::Be32(entry.data() + 12);
    if (tag != kTagFileSizes && tag != kTagLongFileSizes) continue;
    if (offset > storeSize) return false;
    const int width = tag == kTagFileSizes ? 4 : 8;
    return SumSizes(file, store + offset, count, width, end, *sizes);
  }
  return true;
}

// The files the main header lists; unknown when a header does not hold.
FileSizes ListedFiles(support::File& file, std::int64_t fileSize) {
  FileSizes sizes;
  std::int64_t signatureEnd = 0;
  if (!ReadHeader(file, kLeadSize, fileSize, signatureEnd, nullptr)) return {};
  const std::int64_t mainStart = (signatureEnd + 7) / 8 * 8;
  std::int64_t mainEnd = 0;
  if (!ReadHeader(file, mainStart, fileSize, mainEnd, &sizes)) return {};
  if (!sizes.known) sizes.known = true;  // a package without files
  return sizes;
}

}  // namespace

bool ListRpm(model::FileContext& info) {
  std::array<unsigned char, kLeadSize + 4> lead{};
  if (support::ReadAt(info.file, 0, lead.data(), kLeadSize + 4) < kLeadSize + 4) return false;
  if ((lead[kMajor] != 3 && lead[kMajor] != 4) ||
      !support::MatchText(lead.data() + kLeadSize, kHeaderMagic)) {
    return false;
  }
  support::Text name;
  for (int i = kName; i < kName + kNameSize && lead[i] != 0; ++i) {
    name.push_back(lead[i] < 0x20 ? ' ' : static_cast<char>(lead[i]));
  }
  support::Text kind(texts::KindRpm);
  kind += '"';
  kind += name;
  kind += '"';
  kind += texts::KindEnd;
  if (!ArchiveKind(info, kind)) return true;

  if (info.options.listMembers) {
    FinishMemberWalk(info, WalkMembers(info, MemberSource::RpmPackage, false), kConfigKey);
    return true;
  }
  const FileSizes sizes = ListedFiles(info.file, info.entry.size);
  if (!sizes.known) {
    info.Write(texts::ArchiveDamaged);
    return true;
  }
  ArchiveTotals(info, sizes.count, info.entry.size, sizes.total);
  info.RequestUnpack(kConfigKey);
  return true;
}

}  // namespace kavelin::archive
