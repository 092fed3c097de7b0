// LLVM bitcode (.bc): what clang writes for link-time optimisation and what
// some libraries ship for just-in-time compilers; plain or in the wrapper
// that Apple's tools put around it.
//
//   plain:   +0  4  "BC" C0 DE
//   wrapper: +0  4  DE C0 17 0B (0B17C0DEh little-endian)
//            +4  4  version (0)
//            +8  4  offset of the bitcode
//            +12 4  size of the bitcode
//            +16 4  processor type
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

using namespace std::string_view_literals;

constexpr int kWrapperSize = 20;
constexpr int kVersion = 4;
constexpr int kOffset = 8;
constexpr int kSize = 12;
constexpr std::string_view kPlainMagic = "BC\xC0\xDE"sv;

}  // namespace

bool AnalyseLlvmBitcode(model::FileContext& info) {
  std::array<unsigned char, kWrapperSize> header{};
  const int got = support::ReadAt(info.file, 0, header.data(), kWrapperSize);
  if (got < static_cast<int>(kPlainMagic.size())) return false;
  if (!support::MatchText(header.data(), kPlainMagic)) {
    // The wrapper must point at plain bitcode inside the file.
    if (got < kWrapperSize || support::Le32(header.data() + kVersion) != 0) return false;
    const std::int64_t offset = support::Le32(header.data() + kOffset);
    const std::int64_t size = support::Le32(header.data() + kSize);
    if (offset < kWrapperSize || offset + size > info.entry.size ||
        support::ReadStringAt(info.file, offset, 4) != kPlainMagic) {
      return false;
    }
  }
  info.WriteBareWord(model::Category::Development);
  info.Write(texts::LlvmBitcode);
  return true;
}

}  // namespace kavelin::exe
