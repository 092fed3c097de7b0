// Java class files: the version of the class file format names the Java
// release that reads it.
//
//   +0   4  CA FE BA BE (shared with universal Mach-O files, which hold a
//           small count of slices where a class file holds its version)
//   +4   2  minor version (FFFFh: uses preview features of its release)
//   +6   2  major version: 45 to 48 for Java 1.1 to 1.4, then 49 for Java 5
//           and one more for every release since (61 = Java 17)
//   +8   2  number of constant pool entries + 1 (1 or more)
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

constexpr int kHeaderSize = 10;
constexpr int kMinor = 4;
constexpr int kMajor = 6;
constexpr int kPoolCount = 8;
constexpr std::uint16_t kFirstMajor = 45;
constexpr std::uint16_t kFirstNumberedRelease = 49;  // Java 5
// Far beyond today's releases; a larger number is no class file.
constexpr std::uint16_t kLastMajor = 127;
constexpr std::uint16_t kReleaseOffset = 44;
constexpr std::uint16_t kPreviewMinor = 0xFFFF;

support::Text ReleaseText(std::uint16_t major) {
  if (major < kFirstNumberedRelease) return "1." + support::IntText(major - kReleaseOffset);
  return support::IntText(major - kReleaseOffset);
}

}  // namespace

bool AnalyseJavaClass(model::FileContext& info) {
  std::array<unsigned char, kHeaderSize> header{};
  if (support::ReadAt(info.file, 0, header.data(), kHeaderSize) < kHeaderSize) return false;
  const std::uint16_t major = support::Be16(header.data() + kMajor);
  const std::uint16_t minor = support::Be16(header.data() + kMinor);
  if (major < kFirstMajor || major > kLastMajor || support::Be16(header.data() + kPoolCount) == 0) {
    return false;
  }
  info.WriteBareWord(model::Category::Development);
  info.Write(texts::JavaClass);
  info.Write(ReleaseText(major));
  if (minor == kPreviewMinor) info.Write(texts::JavaPreview);
  return true;
}

}  // namespace kavelin::exe
