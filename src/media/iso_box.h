// Boxes of the ISO base media file format (MP4, QuickTime, HEIF).
//
//   +0   4  size of the box, header included, big-endian; 1: a 64-bit size
//           follows the type; 0: the box runs to the end of its parent
//   +4   4  type
//   +8   8  the 64-bit size, when the size field is 1
#pragma once

#include <cstdint>
#include <string_view>

#include "support/file_access.h"

namespace kavelin::media {

struct IsoBox {
  char type[4] = {};
  std::int64_t start = 0;  // offset of the box header
  std::int64_t data = 0;   // offset of the contents
  std::int64_t end = 0;    // offset just past the box
  bool Is(std::string_view name) const;
};

// Boxes looked at on one level; a real file has a few dozen.
constexpr int kMaxBoxesPerLevel = 1024;

// The box at position inside its parent that ends at parentEnd; false when
// its header or size does not fit there (the walk of that level ends).
bool ReadIsoBox(support::File& file, std::int64_t position, std::int64_t parentEnd, IsoBox& box);

// The first box of the given type among the children from start to end.
bool FindIsoBox(support::File& file, std::int64_t start, std::int64_t end, std::string_view type,
                IsoBox& box);

}  // namespace kavelin::media
