// Android dex files (Dalvik and ART byte code): version and number of
// classes from the header.
//
//   +0   8  "dex" 0A, three digits of the version, 00
//   +20h 4  file size
//   +24h 4  header size (70h)
//   +28h 4  byte order tag: 12345678h (as stored little-endian)
//   +60h 4  number of class definitions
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

constexpr int kHeaderSize = 0x70;
constexpr int kVersion = 4;
constexpr int kVersionDigits = 3;
constexpr int kHeaderSizeField = 0x24;
constexpr int kEndianTag = 0x28;
constexpr int kClassCount = 0x60;
constexpr std::uint32_t kLittleEndianTag = 0x12345678;

}  // namespace

bool AnalyseDex(model::FileContext& info) {
  std::array<unsigned char, kHeaderSize> header{};
  if (support::ReadAt(info.file, 0, header.data(), kHeaderSize) < kHeaderSize) return false;
  if (support::Le32(header.data() + kHeaderSizeField) != kHeaderSize ||
      support::Le32(header.data() + kEndianTag) != kLittleEndianTag) {
    return false;
  }
  for (int i = 0; i < kVersionDigits; ++i) {
    if (header[kVersion + i] < '0' || header[kVersion + i] > '9') return false;
  }
  info.WriteBareWord(model::Category::Program);
  info.Write(texts::Dex);
  info.Write(support::BytesText(header.data() + kVersion, kVersionDigits));
  info.Write(" ");
  info.Write(support::IntText(support::Le32(header.data() + kClassCount)));
  info.Write(texts::DexClasses);
  return true;
}

}  // namespace kavelin::exe
