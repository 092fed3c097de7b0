// Java key stores of the JDK's own formats (big-endian), as keytool writes
// them with -storetype JKS or JCEKS (the cacerts of the JDK packages):
//
//   +0   4  magic: FEEDFEEDh JKS, CECECECEh JCEKS
//   +4   4  version (1 or 2)
//   +8   4  number of entries
//   +12     the entries: a tag (1 private key, 2 trusted certificate,
//           3 secret key), an alias, a date and the key or certificates;
//           a SHA-1 digest of the store ends the file
#include <array>
#include <cstdint>

#include "docs/system_files.h"
#include "support/bytes.h"
#include "support/file_access.h"
#include "texts/texts.h"

namespace kavelin::docs {

namespace {

constexpr int kHeaderSize = 12;
constexpr std::uint32_t kMagicJks = 0xFEEDFEED;
constexpr std::uint32_t kMagicJceks = 0xCECECECE;
constexpr int kVersion = 4;
constexpr int kEntries = 8;
constexpr std::uint32_t kMaxVersion = 2;
// The smallest entry: its tag, a short alias, the date and an empty
// certificate chain; the digest behind the entries.
constexpr std::int64_t kMinEntrySize = 16;
constexpr std::int64_t kDigestSize = 20;

}  // namespace

bool AnalyseJavaKeystore(model::FileContext& info) {
  support::File& file = info.file;
  const std::int64_t size = info.entry.size;
  std::array<unsigned char, kHeaderSize> header{};
  if (!support::ReadInside(file, size, 0, header.data(), header.size())) return false;
  const std::uint32_t magic = support::Be32(header.data());
  if (magic != kMagicJks && magic != kMagicJceks) return false;
  const std::uint32_t version = support::Be32(header.data() + kVersion);
  const std::int64_t entries = support::Be32(header.data() + kEntries);
  if (version == 0 || version > kMaxVersion ||
      entries * kMinEntrySize > size - kHeaderSize - kDigestSize) {
    return false;
  }
  info.WriteWord(model::Category::Data);
  info.Write(magic == kMagicJks ? texts::TodayKeystoreJks : texts::TodayKeystoreJceks);
  info.Write(" ");
  info.WriteInt(entries);
  info.Write(entries == 1 ? texts::TodayEntry : texts::TodayEntries);
  return true;
}

}  // namespace kavelin::docs
