// Java run-time images (lib/modules of a JDK or a jlink image): the
// classes and resources of all modules behind an index, in the byte order
// of the machine that linked them, told by the magic:
//
//   +0   4  magic CAFEDADAh
//   +4   4  version: major (1) in the high 16 bits, minor (0) in the low
//   +8   4  flags
//   +12  4  number of resources
//   +16  4  length of the lookup table
//   +20  4  size of the location attributes
//   +24  4  size of the strings
//   +28     redirect table and offsets table (4 bytes per table entry),
//           locations, strings; the resources behind the index
//
// The magic and the major version are checked; the index is not followed.
#include <array>
#include <cstdint>

#include "exe/today_programs.h"
#include "support/bytes.h"
#include "support/file_access.h"
#include "support/text.h"
#include "texts/texts.h"

namespace kavelin::exe {

namespace {

constexpr int kHeaderSize = 28;
constexpr std::uint32_t kMagic = 0xCAFEDADA;
constexpr int kVersion = 4;
constexpr int kResources = 12;
constexpr std::uint16_t kMajorVersion = 1;

}  // namespace

bool AnalyseJimage(model::FileContext& info) {
  support::File& file = info.file;
  const std::int64_t size = info.entry.size;
  std::array<unsigned char, kHeaderSize> header{};
  if (!support::ReadInside(file, size, 0, header.data(), header.size())) return false;
  const bool little = support::Le32(header.data()) == kMagic;
  if (!little && support::Be32(header.data()) != kMagic) return false;
  auto value32 = [&](int at) -> std::int64_t {
    return little ? support::Le32(header.data() + at) : support::Be32(header.data() + at);
  };
  const std::int64_t version = value32(kVersion);
  if (version >> 16 != kMajorVersion) return false;

  info.WriteWord(model::Category::Development);
  info.Write(texts::TodayJimage);
  info.Write(support::IntText(version >> 16) + "." + support::IntText(version & 0xFFFF));
  info.Write(", ");
  info.WriteInt(value32(kResources));
  info.Write(texts::TodayResources);
  return true;
}

}  // namespace kavelin::exe
