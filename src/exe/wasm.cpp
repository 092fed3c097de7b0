// WebAssembly binaries: the version from the preamble, the kind from the
// custom sections. A relocatable object (what a compiler writes for the
// linker) carries a "linking" section, a dynamic library a "dylink" or
// "dylink.0" section; anything else is a module.
//
//   +0   4  00 "asm"
//   +4   4  version, little-endian (1)
//   +8      sections, one after the other:
//           1  section id (0 = custom section)
//           n  size of the contents (unsigned LEB128, at most 5 bytes)
//           custom section contents: name length (LEB128), name, data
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

constexpr int kPreambleSize = 8;
constexpr int kVersion = 4;
constexpr int kMaxSections = 10000;
constexpr int kMaxLeb128Bytes = 5;
constexpr std::uint32_t kLongestCustomName = 16;

// An unsigned LEB128 number of at most 32 bits at position; moves past it.
bool ReadLeb128(support::File& file, std::int64_t& position, std::int64_t size,
                std::uint32_t& value) {
  value = 0;
  for (int i = 0; i < kMaxLeb128Bytes && position < size; ++i) {
    const std::uint8_t byte = support::ReadByteAt(file, position++);
    value |= std::uint32_t{byte & 0x7Fu} << (7 * i);
    if ((byte & 0x80) == 0) return true;
  }
  return false;
}

// The kind by the custom sections; the walk ends at the end of the file,
// at a size that runs past it, or after kMaxSections.
std::string_view ModuleKind(support::File& file, std::int64_t size) {
  std::int64_t position = kPreambleSize;
  for (int section = 0; section < kMaxSections && position < size; ++section) {
    const std::uint8_t id = support::ReadByteAt(file, position++);
    std::uint32_t length = 0;
    if (!ReadLeb128(file, position, size, length)) break;
    const std::int64_t next = position + length;
    if (next > size) break;
    if (id == 0) {
      std::int64_t at = position;
      std::uint32_t nameLength = 0;
      if (ReadLeb128(file, at, next, nameLength) && nameLength <= kLongestCustomName &&
          at + nameLength <= next) {
        const support::Text name =
            support::ReadStringAt(file, at, static_cast<int>(nameLength));
        if (name == "linking") return texts::TypeObject;
        if (name == "dylink" || name == "dylink.0") return texts::TypeDynamicLib;
      }
    }
    position = next;
  }
  return texts::TypeModule;
}

}  // namespace

bool AnalyseWasm(model::FileContext& info) {
  std::array<unsigned char, kPreambleSize> preamble{};
  if (support::ReadAt(info.file, 0, preamble.data(), kPreambleSize) < kPreambleSize) return false;
  const std::string_view kind = ModuleKind(info.file, info.entry.size);
  if (kind == texts::TypeObject) {
    info.WriteBareWord(model::Category::Development);
  } else {
    info.WriteBareWord(model::Category::Program);
  }
  info.Write(texts::WebAssembly);
  info.Write(support::IntText(support::Le32(preamble.data() + kVersion)));
  info.Write(texts::TypeLabel);
  info.Write(kind);
  return true;
}

}  // namespace kavelin::exe
