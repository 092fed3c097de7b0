// Message catalogues of GNU gettext (.mo), in the byte order of the machine
// that wrote them, told by the magic number:
//
//   +0   4  950412DE
//   +4   4  revision: major in the high 16 bits (0 or 1)
//   +8   4  number of strings N
//   +12  4  offset of the table of original strings
//   +16  4  offset of the table of translations
//   tables: N entries of 8 bytes, length and offset of each string
//
// The entry whose original is empty is the header: lines "Name: value",
// among them "Language: de". It is no message.
#include "docs/gettext_catalog.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "notice/tidy_text.h"
#include "support/bytes.h"
#include "support/file_access.h"
#include "support/text.h"
#include "texts/texts.h"

namespace kavelin::docs {

namespace {

constexpr int kHeaderRead = 20;
constexpr int kRevision = 4;
constexpr int kCount = 8;
constexpr int kOriginals = 12;
constexpr int kTranslations = 16;
constexpr int kEntrySize = 8;
constexpr std::uint32_t kMaxMajorRevision = 1;
// The header entry is read this far for its language.
constexpr std::uint32_t kMaxHeaderEntry = 4096;
constexpr int kMaxLanguage = 16;

}  // namespace

bool AnalyseGettextCatalog(model::FileContext& info) {
  support::File& file = info.file;
  const std::int64_t size = info.entry.size;
  std::array<unsigned char, kHeaderRead> header{};
  if (!support::ReadInside(file, size, 0, header.data(), header.size())) return false;
  const bool little = support::Le32(header.data()) == 0x950412DE;
  if (!little && support::Be32(header.data()) != 0x950412DE) return false;
  auto value = [little](const unsigned char* p) { return little ? support::Le32(p) : support::Be32(p); };
  const std::uint32_t count = value(header.data() + kCount);
  const std::int64_t originals = value(header.data() + kOriginals);
  const std::int64_t translations = value(header.data() + kTranslations);
  if ((value(header.data() + kRevision) >> 16) > kMaxMajorRevision) return false;
  const std::int64_t tableSize = std::int64_t{count} * kEntrySize;
  if (originals < kHeaderRead || translations < kHeaderRead || tableSize > size ||
      originals > size - tableSize || translations > size - tableSize) {
    return false;
  }

  std::int64_t messages = count;
  std::string language;
  std::array<unsigned char, kEntrySize> original{};
  std::array<unsigned char, kEntrySize> translation{};
  if (count > 0 && support::ReadInside(file, size, originals, original.data(), kEntrySize) &&
      value(original.data()) == 0 &&
      support::ReadInside(file, size, translations, translation.data(), kEntrySize)) {
    --messages;
    const std::uint32_t length = std::min(value(translation.data()), kMaxHeaderEntry);
    std::string entry(length, '\0');
    if (length > 0 && support::ReadInside(file, size, value(translation.data() + 4), entry.data(), length)) {
      const std::size_t at = entry.find("Language: ");
      if (at != std::string::npos) {
        const std::size_t begin = at + std::string_view("Language: ").size();
        const std::size_t end = entry.find('\n', begin);
        language = entry.substr(begin, std::min<std::size_t>(end - begin, kMaxLanguage));
      }
    }
  }

  info.WriteWord(model::Category::Data);
  info.Write(texts::TodayGettext);
  info.Write(" ");
  info.WriteInt(messages);
  info.Write(texts::TodayMessages);
  const support::Text shown = notice::ShownText(language, kMaxLanguage);
  if (!shown.empty() && shown != " ") {
    info.Write(texts::TodayLanguage);
    info.Write(shown);
  }
  return true;
}

}  // namespace kavelin::docs
