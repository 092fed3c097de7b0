// Java modules (.jmod): what the JDK links run-time images from; a ZIP
// archive of classes, native libraries and settings behind a short header.
//
//   +0   2  "JM"
//   +2   1  major version (1)
//   +3   1  minor version (0)
//   +4      a ZIP archive: "PK" 03 04, the first local header
#include <array>
#include <cstdint>
#include <string_view>

#include "exe/today_programs.h"
#include "support/file_access.h"
#include "support/text.h"
#include "texts/texts.h"

namespace kavelin::exe {

namespace {

constexpr int kHeaderSize = 8;
constexpr int kMajor = 2;
constexpr int kMinor = 3;
constexpr int kArchive = 4;

}  // namespace

bool AnalyseJavaModule(model::FileContext& info) {
  std::array<unsigned char, kHeaderSize> header{};
  if (support::ReadAt(info.file, 0, header.data(), kHeaderSize) < kHeaderSize) return false;
  if (!support::MatchText(header.data() + kArchive, "PK\x03\x04")) return false;
  info.WriteBareWord(model::Category::Development);
  info.Write(texts::JavaModule);
  info.Write(support::IntText(header[kMajor]) + "." + support::IntText(header[kMinor]));
  return true;
}

}  // namespace kavelin::exe
