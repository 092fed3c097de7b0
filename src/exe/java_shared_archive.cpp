// Class-data sharing archives of the HotSpot Java VM (.jsa): classes of
// the JDK parsed and laid out once, mapped by every VM that starts. In the
// byte order of the machine (little-endian here):
//
//   +0   4  magic F00BABA2h (static archive) or F00BABA8h (dynamic,
//           written at the exit of an application on top of the static)
//   +4   4  CRC of the header
//   +8   4  version of the archive format (11 in JDK 17, 19 in JDK 25)
//   ...     regions and settings of the VM; somewhat further on, within
//           the first kilobytes, the VM's identification as text:
//           "OpenJDK 64-Bit Server VM (17.0.15+6-Debian-1deb12u1) for ..."
#include <array>
#include <cstdint>
#include <string_view>

#include "exe/today_programs.h"
#include "notice/tidy_text.h"
#include "support/bytes.h"
#include "support/file_access.h"
#include "support/text.h"
#include "texts/texts.h"

namespace kavelin::exe {

namespace {

constexpr int kHeaderSize = 12;
constexpr std::uint32_t kStaticMagic = 0xF00BABA2;
constexpr std::uint32_t kDynamicMagic = 0xF00BABA8;
constexpr int kVersion = 8;
constexpr std::uint32_t kMaxVersion = 255;
// The identification lies at some 600 bytes in the releases of today.
constexpr std::uint16_t kIdentSearch = 4096;
constexpr std::string_view kIdentMark = " VM (";
constexpr int kMaxRelease = 48;

}  // namespace

bool AnalyseJavaSharedArchive(model::FileContext& info) {
  support::File& file = info.file;
  const std::int64_t size = info.entry.size;
  std::array<unsigned char, kHeaderSize> header{};
  if (!support::ReadInside(file, size, 0, header.data(), header.size())) return false;
  const std::uint32_t magic = support::Le32(header.data());
  const std::uint32_t version = support::Le32(header.data() + kVersion);
  if ((magic != kStaticMagic && magic != kDynamicMagic) || version == 0 || version > kMaxVersion) {
    return false;
  }

  // The VM release in brackets behind the mark.
  std::array<unsigned char, kIdentSearch> bytes{};
  const int got = support::ReadAt(file, 0, bytes.data(), kIdentSearch);
  support::TakeIoError(file);
  std::string_view release;
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()),
                              static_cast<std::size_t>(got > 0 ? got : 0));
  if (const std::size_t mark = text.find(kIdentMark); mark != std::string_view::npos) {
    const std::size_t begin = mark + kIdentMark.size();
    const std::size_t end = text.find(')', begin);
    if (end != std::string_view::npos && end - begin <= kMaxRelease) {
      release = text.substr(begin, end - begin);
    }
  }

  info.WriteWord(model::Category::Development);
  info.Write(texts::TodayJavaSharedArchive);
  if (magic == kDynamicMagic) info.Write(texts::TodayDynamic);
  info.Write(texts::TodayVers);
  info.Write(support::IntText(version));
  if (!release.empty()) {
    info.Write(" \"");
    info.Write(notice::ShownText(release, kMaxRelease));
    info.Write("\"");
  }
  return true;
}

}  // namespace kavelin::exe
