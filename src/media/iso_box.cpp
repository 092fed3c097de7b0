/*
 * Reads the header of one ISO base media box and walks the boxes of one level for a given type.
 * ReadIsoBox fills an IsoBox with its start, contents offset and end, and refuses any box that
 * would leave its parent. FindIsoBox steps from box to box through box.end, so it moves forward
 * only because of that check.
 */
#include "media/iso_box.h"

#include <array>
#include <cstring>

#include "media/media_report.h"
#include "support/bytes.h"
#include "support/file_access.h"
#include "support/text.h"

namespace kavelin::media {

namespace {

constexpr int kHeader = 8;
constexpr int kLargeHeader = 16;

}  // namespace

bool IsoBox::Is(std::string_view name) const {
  return name.size() == 4 && std::memcmp(type, name.data(), 4) == 0;
}

bool ReadIsoBox(support::File& file, std::int64_t position, std::int64_t parentEnd, IsoBox& box) {
  std::array<unsigned char, kLargeHeader> header{};
  // Fewer than 8 bytes left in the parent cannot hold a header, so the level ends here.
  if (position < 0 || parentEnd - position < kHeader) return false;
  if (!support::ReadInside(file, parentEnd, position, header.data(), kHeader)) return false;
  std::memcpy(box.type, header.data() + 4, 4);
  box.start = position;
  const std::uint32_t size = support::Be32(header.data());
  std::uint64_t length = size;
  box.data = position + kHeader;
  // Example: a size field of 1 takes the 64-bit size read at +8 and puts the contents at +16.
  if (size == 1) {
    if (!support::ReadInside(file, parentEnd, position + kHeader, header.data() + kHeader, 8)) return false;
    length = support::Be64(header.data() + kHeader);
    box.data = position + kLargeHeader;
  } else if (size == 0) {
    length = static_cast<std::uint64_t>(parentEnd - position);
  }
  // A length shorter than its own header (say 4, or 0 after a 64-bit size) is refused. This keeps
  // end at least 8 past start, so FindIsoBox cannot loop in place.
  if (length < static_cast<std::uint64_t>(box.data - position)) return false;
  if (length > static_cast<std::uint64_t>(parentEnd - position)) return false;
  box.end = position + static_cast<std::int64_t>(length);
  return true;
}

bool FindIsoBox(support::File& file, std::int64_t start, std::int64_t end, std::string_view type,
                IsoBox& box) {
  std::int64_t position = start;
  for (int i = 0; i < kMaxBoxesPerLevel && position < end; ++i) {
    if (!ReadIsoBox(file, position, end, box)) return false;
    if (box.Is(type)) return true;
    position = box.end;  // at least 8 past the start
  }
  return false;
}

}  // namespace kavelin::media
