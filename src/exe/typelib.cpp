// GObject introspection typelibs (.typelib), as g-ir-compiler writes them
// from a .gir file; in the byte order of the machine (little-endian here):
//
//   +0  16  "GOBJ\nMETADATA\r\n\x1A"
//   +16  1  major version (4 since 2008)
//   +17  1  minor version
//   +20  2  entries of the directory
//   +22  2  entries defined here (the rest are references)
//   +24  4  offset of the directory
//   ...
//   +40  4  size of the typelib
//   +44  4  offset of the namespace name ("GLib"), NUL-terminated
//   +48  4  offset of the namespace version ("2.0")
//   +52  4  offset of the shared libraries ("libglib-2.0.so.0")
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "exe/today_programs.h"
#include "notice/tidy_text.h"
#include "support/bytes.h"
#include "support/file_access.h"
#include "support/text.h"
#include "texts/texts.h"

namespace kavelin::exe {

namespace {

constexpr int kHeaderSize = 56;
constexpr int kMajor = 16;
constexpr int kEntries = 20;
constexpr int kSize = 40;
constexpr int kNamespace = 44;
constexpr int kNamespaceVersion = 48;
constexpr std::uint8_t kMajorVersion = 4;
constexpr int kMaxName = 64;

// The NUL-terminated name at offset inside the typelib; empty when it is
// not there.
std::string NameAt(support::File& file, std::int64_t size, std::int64_t offset) {
  std::array<char, kMaxName> bytes{};
  if (offset < kHeaderSize || offset >= size) return {};
  const std::int64_t length = std::min<std::int64_t>(kMaxName, size - offset);
  if (!support::ReadInside(file, size, offset, bytes.data(), static_cast<std::size_t>(length))) return {};
  const std::string text(bytes.data(), static_cast<std::size_t>(length));
  const std::size_t end = text.find('\0');
  return end == std::string::npos ? std::string() : text.substr(0, end);
}

}  // namespace

bool AnalyseTypelib(model::FileContext& info) {
  support::File& file = info.file;
  const std::int64_t size = info.entry.size;
  std::array<unsigned char, kHeaderSize> header{};
  if (!support::ReadInside(file, size, 0, header.data(), header.size())) return false;
  if (header[kMajor] != kMajorVersion || support::Le32(header.data() + kSize) > size) return false;
  const std::string name = NameAt(file, size, support::Le32(header.data() + kNamespace));
  if (name.empty()) return false;
  const std::string version = NameAt(file, size, support::Le32(header.data() + kNamespaceVersion));

  info.WriteWord(model::Category::Development);
  info.Write(texts::TodayTypelib);
  info.Write(" ");
  info.Write(notice::ShownText(name, kMaxName));
  if (!version.empty()) {
    info.Write(" ");
    info.Write(notice::ShownText(version, kMaxName));
  }
  info.Write(", ");
  const std::uint16_t entries = support::Le16(header.data() + kEntries);
  info.WriteInt(entries);
  info.Write(entries == 1 ? texts::TodayEntry : texts::TodayEntries);
  return true;
}

}  // namespace kavelin::exe
