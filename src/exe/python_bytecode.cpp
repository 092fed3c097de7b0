// Compiled Python modules (.pyc): the magic number names the Python release
// that wrote the file.
//
//   +0   2  magic number, little-endian; a new one for every change of the
//           byte code, in ranges that belong to the releases
//   +2   2  0D 0A
//   +4   4  Python 3.7 and later: flags (bit 0 hash-based, bit 1 check
//           source); earlier: the source's time
#include <array>
#include <cstdint>
#include <string_view>

#include "exe/today_programs.h"
#include "support/bytes.h"
#include "support/file_access.h"
#include "support/text.h"
#include "texts/texts.h"

namespace kavelin::exe {

namespace {

constexpr int kHeaderSize = 8;
constexpr int kFlags = 4;
constexpr std::uint32_t kKnownFlags = 3;
constexpr std::uint16_t kFirstFlagsMagic = 3390;  // Python 3.7

// The first magic number of each release's development; a release owns the
// numbers up to the next one's first. Python 2 numbers stand apart.
struct Release {
  std::uint16_t first;
  std::uint16_t last;
  std::string_view name;
};
constexpr Release kReleases[] = {
    {3000, 3139, "3.0"},  {3140, 3159, "3.1"},  {3160, 3189, "3.2"},  {3190, 3249, "3.3"},
    {3250, 3319, "3.4"},  {3320, 3359, "3.5"},  {3360, 3389, "3.6"},  {3390, 3399, "3.7"},
    {3400, 3419, "3.8"},  {3420, 3429, "3.9"},  {3430, 3449, "3.10"}, {3450, 3499, "3.11"},
    {3500, 3549, "3.12"}, {3550, 3599, "3.13"}, {3600, 3649, "3.14"}, {3650, 3699, "3.15"},
    {62131, 62131, "2.5"}, {62161, 62161, "2.6"}, {62171, 62211, "2.7"},
};

}  // namespace

bool AnalysePythonBytecode(model::FileContext& info) {
  std::array<unsigned char, kHeaderSize> header{};
  if (support::ReadAt(info.file, 0, header.data(), kHeaderSize) < kHeaderSize) return false;
  const std::uint16_t magic = support::Le16(header.data());
  if (header[2] != 0x0D || header[3] != 0x0A) return false;
  if (magic >= kFirstFlagsMagic && magic < 60000 &&
      support::Le32(header.data() + kFlags) > kKnownFlags) {
    return false;
  }
  for (const Release& release : kReleases) {
    if (magic < release.first || magic > release.last) continue;
    info.WriteBareWord(model::Category::Development);
    info.Write(texts::PythonBytecode);
    info.Write(release.name);
    return true;
  }
  return false;
}

}  // namespace kavelin::exe
