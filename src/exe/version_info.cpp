// Version strings, found without walking the resource directory.
//
// A version resource is a tree of blocks; each block starts with its length,
// the length of its value, (16-bit resources only) a type word, then its key
// and, aligned to 4 bytes from the block's start, its value:
//
//   8-bit (NE, LE)                     16-bit (PE)
//   +0  2  block length                +0  2  block length
//   +2  2  value length                +2  2  value length
//   +4  .. key, zero-terminated        +4  2  type (1: text)
//   ..     value, 4-aligned            +6  .. key in 16-bit characters
//                                      ..     value, 4-aligned
//
// The root block's key is "VS_VERSION_INFO"; the string table holds blocks
// keyed "FileDescription", "ProductName", "FileVersion" with a text value.
// The search looks for the key text in a window of the file, and for each
// string key within 1,500 bytes behind the root key; the text stands at a
// fixed distance behind the key (its length, the zero and the padding).
#include "exe/version_info.h"

#include <algorithm>
#include <string_view>

#include "notice/file_search.h"
#include "notice/tidy_text.h"
#include "support/file_access.h"

namespace kavelin::exe {

using namespace std::string_view_literals;

namespace {

struct VersionKey {
  std::string_view narrow;  // 8-bit key, as it stands in the file
  std::string_view wide;    // the start of the key in 16-bit characters
  int narrowTextOffset;     // from the key to its text
  int wideTextOffset;
};

// "VERSION_INFO" and "VERS" are the tails and heads of "VS_VERSION_INFO".
constexpr VersionKey kBlockKey{"VERSION_INFO", "V\0E\0R\0S\0"sv, 0, 0};
constexpr VersionKey kDescriptionKey{"FileDescription", "F\0i\0l\0e\0D\0e\0s\0c\0"sv, 16, 34};
constexpr VersionKey kProductKey{"ProductName", "P\0r\0o\0d\0u\0c\0t\0N\0"sv, 12, 26};
constexpr VersionKey kFileVersionKey{"FileVersion", "F\0i\0l\0e\0V\0e\0r\0s\0"sv, 12, 26};

// The string keys are looked for this far behind the block key.
constexpr std::int64_t kStringSearchLength = 1500;
// The most characters of a text scanned and kept.
constexpr int kTextScan = 100;

// The windows of the callers.
constexpr std::int64_t kTailWindow = 50000;
constexpr std::int64_t kHeadWindow = 20000;

std::string_view KeyText(const VersionKey& key, bool wide) { return wide ? key.wide : key.narrow; }

int TextOffset(const VersionKey& key, bool wide) {
  return wide ? key.wideTextOffset : key.narrowTextOffset;
}

// The string key found within the search length behind from, or -1.
std::int64_t FindKey(model::FileContext& info, std::int64_t from, const VersionKey& key,
                     bool wide) {
  return notice::FindInFileSeq(info, from, kStringSearchLength, KeyText(key, wide));
}

support::Text TextBehindKey(model::FileContext& info, std::int64_t keyOffset,
                            const VersionKey& key, bool wide) {
  support::Text text = support::ReadTextAt(info.file, keyOffset + TextOffset(key, wide),
                                           kTextScan, kTextScan, true, wide);
  return notice::TidyText(text, notice::kMaxTidyLength);
}

}  // namespace

bool ReadVersionInfo(model::FileContext& info, std::int64_t start, std::int64_t length,
                     bool wide) {
  if (!info.options.fullInfo) return false;
  const std::int64_t block = notice::FindInFileSeq(info, start, length, KeyText(kBlockKey, wide));
  if (block < 0) return false;

  const VersionKey* described = &kDescriptionKey;
  std::int64_t found = FindKey(info, block, kDescriptionKey, wide);
  if (found < 0) {
    described = &kProductKey;
    found = FindKey(info, block, kProductKey, wide);
  }
  if (found >= 0) {
    support::AppendItem(info.report.quotedText, " / ", TextBehindKey(info, found, *described, wide));
  }

  const std::int64_t version = FindKey(info, block, kFileVersionKey, wide);
  if (version >= 0) info.report.version = TextBehindKey(info, version, kFileVersionKey, wide);
  return true;
}

void ReadVersionInfoNarrow(model::FileContext& info) {
  const std::int64_t size = info.entry.size;
  const std::int64_t tail = std::max<std::int64_t>(0, size - kTailWindow);
  if (ReadVersionInfo(info, tail, kTailWindow, false)) return;
  if (ReadVersionInfo(info, 0, kHeadWindow, false)) return;
  ReadVersionInfo(info, 0, size, false);
}

void ReadVersionInfoPe(model::FileContext& info) {
  const std::int64_t size = info.entry.size;
  const std::int64_t tail = std::max<std::int64_t>(0, size - kTailWindow);
  if (ReadVersionInfo(info, tail, kTailWindow, true)) return;
  if (ReadVersionInfo(info, 0, kHeadWindow, true)) return;
  if (ReadVersionInfo(info, tail, kTailWindow, false)) return;
  if (ReadVersionInfo(info, 0, kHeadWindow, false)) return;
  if (ReadVersionInfo(info, 0, size, true)) return;
  ReadVersionInfo(info, 0, size, false);
}

}  // namespace kavelin::exe
