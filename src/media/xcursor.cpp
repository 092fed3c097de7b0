// X11 cursor files (Xcursor), all values little-endian.
//
//   +0   4  "Xcur"
//   +4   4  size of the header (16)
//   +8   4  version
//   +12  4  number of entries in the table of contents, which follows:
//           12 bytes each: +0 type, +4 subtype, +8 position of the chunk.
//           Type FFFD0002 is a picture, whose subtype is its nominal size;
//           an animated cursor has several pictures of each size, one for
//           each frame, so its frames are counted within a size.
#include "media/xcursor.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "media/media_report.h"
#include "support/bytes.h"
#include "support/file_access.h"
#include "support/text.h"
#include "texts/texts.h"

namespace kavelin::media {

namespace {

constexpr std::int64_t kHeaderSizeField = 4;
constexpr std::int64_t kCountField = 12;
constexpr int kEntrySize = 12;
constexpr std::uint32_t kImageType = 0xFFFD0002;
// Themes have a few sizes of up to a few dozen frames each.
constexpr std::uint32_t kMaxEntries = 4096;
constexpr std::size_t kMaxSizesShown = 16;

}  // namespace

void AnalyseXcursor(model::FileContext& info) {
  const std::int64_t size = info.entry.size;
  std::array<unsigned char, 16> header{};
  std::uint32_t count = 0;
  std::int64_t table = 0;
  if (support::ReadInside(info.file, size, 0, header.data(), header.size())) {
    table = support::Le32(header.data() + kHeaderSizeField);
    count = std::min(support::Le32(header.data() + kCountField), kMaxEntries);
  }
  // The entries that lie inside the file, read at once.
  if (table >= 0 && table < size) {
    count = static_cast<std::uint32_t>(std::min<std::int64_t>(count, (size - table) / kEntrySize));
  } else {
    count = 0;
  }
  std::vector<unsigned char> entries(std::size_t{count} * kEntrySize);
  if (count > 0 && !support::ReadInside(info.file, size, table, entries.data(), entries.size())) count = 0;
  // Each nominal size with the number of its pictures.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> sizes;
  for (std::uint32_t i = 0; i < count; ++i) {
    const unsigned char* entry = entries.data() + std::size_t{i} * kEntrySize;
    if (support::Le32(entry) != kImageType) continue;
    const std::uint32_t nominal = support::Le32(entry + 4);
    auto known = std::find_if(sizes.begin(), sizes.end(), [&](const auto& s) { return s.first == nominal; });
    if (known == sizes.end()) {
      sizes.emplace_back(nominal, 1);
    } else {
      ++known->second;
    }
  }
  std::sort(sizes.begin(), sizes.end());
  // The frames of the size that has the most (themes give every size all).
  std::uint32_t frames = 0;
  for (const auto& size : sizes) frames = std::max(frames, size.second);

  info.WriteWord(model::Category::Graphics);
  info.Write(texts::TodayXcursor);
  if (!sizes.empty()) {
    info.Write(texts::TodaySizes);
    for (std::size_t i = 0; i < sizes.size() && i < kMaxSizesShown; ++i) {
      if (i > 0) info.Write(",");
      info.WriteInt(sizes[i].first);
    }
    info.Write(", ");
    info.WriteInt(frames);
    info.Write(texts::TodayFrames);
  }
}

}  // namespace kavelin::media
