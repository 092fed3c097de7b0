// Free Pascal units (.ppu): the compiled interface and code of a unit, as
// the Turbo Pascal units of the table are for Turbo Pascal.
//
//   +0   3  "PPU"
//   +3   3  version of the unit format, three decimal digits
//   +6      compiler, processor and target numbers, flags, sizes: binary
//           fields that hold zero bytes (a text that begins with "PPU" and
//           three digits holds none there)
#include <array>
#include <string_view>

#include "exe/today_programs.h"
#include "support/file_access.h"
#include "support/text.h"
#include "texts/texts.h"

namespace kavelin::exe {

namespace {

constexpr int kHeaderSize = 16;
constexpr int kBinaryFields = 6;
constexpr int kVersion = 3;
constexpr int kVersionDigits = 3;

}  // namespace

bool AnalyseFreePascalUnit(model::FileContext& info) {
  std::array<unsigned char, kHeaderSize> header{};
  if (support::ReadAt(info.file, 0, header.data(), kHeaderSize) < kHeaderSize) return false;
  for (int i = 0; i < kVersionDigits; ++i) {
    if (header[kVersion + i] < '0' || header[kVersion + i] > '9') return false;
  }
  bool zero = false;
  for (int i = kBinaryFields; i < kHeaderSize; ++i) zero = zero || header[i] == 0;
  if (!zero) return false;
  info.WriteBareWord(model::Category::Development);
  info.Write(texts::FreePascalUnit);
  info.Write(support::BytesText(header.data() + kVersion, kVersionDigits));
  return true;
}

}  // namespace kavelin::exe
