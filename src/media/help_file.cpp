// Windows help files.
//
//   container header (little-endian)
//   +0   4  magic, 3Fh 5Fh 03h 00h
//   +4   4  offset of the internal directory
//
//   internal directory: an internal file whose data is a B-tree of names
//   +0   9  internal file header
//   +9   38 tree header
//   +47  8  header of the first page
//   +55     entries, one behind the other:
//           name, zero-terminated; 32-bit offset of that internal file
//
//   internal file
//   +0   4  reserved space
//   +4   4  used space
//   +8   1  flags
//   +9      data
//
//   "|SYSTEM": system header of 12 bytes behind the file header, then the
//   records; the first (4-byte record header at +21) holds the title, a
//   zero-terminated text at +25.
//
// Only entries that follow one another from the first are read; the walk
// does not follow the pages of the tree. Every entry moves the walk forward
// (by the name and 5 bytes, or by 21 for an empty name), and a read past the
// end of the file ends it.
#include "media/help_file.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "media/bmp.h"
#include "notice/tidy_text.h"
#include "platform/output_file.h"
#include "support/cp850.h"
#include "support/error_text.h"
#include "support/file_access.h"
#include "support/io_error.h"
#include "support/text.h"
#include "texts/texts.h"

namespace kavelin::media {

namespace {

using model::Category;
using support::Text;

constexpr std::int64_t kDirectoryOffset = 4;
constexpr std::int64_t kFirstEntry = 55;
constexpr std::int64_t kEmptyEntryStep = 21;
constexpr std::int64_t kEntryTail = 5;  // the zero byte and the 32-bit offset

constexpr std::int64_t kFileHeaderSize = 9;
constexpr std::int64_t kReservedSpace = 0;
constexpr std::int64_t kUsedSpace = 4;
constexpr std::int64_t kFlags = 8;
constexpr int kShownBytes = 8;  // the flags and the first 7 data bytes
constexpr std::int64_t kSystemTitle = 25;
constexpr int kTitleLength = 80;

// Without -v and -c the walk gives up after this many ordinary entries.
constexpr std::int64_t kMostEntries = 50;

constexpr int kNameWidth = 14;
constexpr int kOffsetWidth = 9;
constexpr std::uint16_t kCopyPiece = 1024;

struct HelpWalk {
  std::int64_t position = 0;
  std::int64_t entries = 0;  // ordinary entries
  bool system = false;
  std::int64_t systemFile = 0;
  bool phrases = false;
  bool context = false;
  bool catalog = false;
  bool annotations = false;
  bool searchIndex = false;
  bool stop = false;
  bool tooMany = false;
};

// Copies the internal file's reserved space from its data on, no further
// than the end of the examined file, to prefix + its name without the "|",
// made safe (platform::SafeFileName). The copy is always a new file. A copy
// that cannot be made, written completely or closed gets its error line,
// and the walk goes on with the next entry.
void CopyInternalFile(model::FileContext& info, std::string_view name, std::int64_t data,
                      std::uint32_t reserved) {
  // What the listing read of the entry failed: there is nothing sound to
  // copy, and the read error ends the walk.
  if (support::IoErrorPending(info.file)) return;
  if (name.starts_with('|')) name.remove_prefix(1);
  const std::string target = info.options.helpDumpPrefix + platform::SafeFileName(name);
  platform::OutputFile out;
  support::SetIoError(info.file, platform::CreateOutputFile(target, out));
  if (info.ReportIoErrorInListing("Rewrite:" + target) != 0) return;

  std::int64_t left = std::min<std::int64_t>(reserved, std::max<std::int64_t>(info.entry.size - data, 0));
  std::int64_t at = data;
  std::array<unsigned char, kCopyPiece> piece;
  int readError = 0;
  while (left > 0) {
    const auto want = static_cast<std::uint16_t>(std::min<std::int64_t>(left, kCopyPiece));
    const int got = support::ReadAt(info.file, at, piece.data(), want);
    if (got <= 0) {
      // The examined file ended early (it shrank): kept aside, so that the
      // close is still told of, and left for the walk, which it ends.
      readError = support::TakeIoError(info.file);
      break;
    }
    const auto count = static_cast<std::size_t>(got);
    std::size_t written = 0;
    if (const int code = platform::WriteOutputFile(out, piece.data(), count, written); code != 0) {
      support::SetIoError(info.file, code);
      info.ReportIoErrorInListing("Write:" + target);
      break;
    }
    if (got < want) break;
    at += got;
    left -= got;
  }
  if (const int code = platform::CloseOutputFile(out); code != 0) {
    support::SetIoError(info.file, code);
    info.ReportIoErrorInListing("Close:" + target);
  }
  support::SetIoError(info.file, readError);
}

// One line of the -c listing: the name, then the bitmap an internal file
// holds, or its position, sizes and first bytes.
void ListEntry(model::FileContext& info, const Text& name, std::int64_t offsetField) {
  support::File& file = info.file;
  info.WriteLine();
  info.Write("  ");
  info.Write(name);
  if (name.size() < kNameWidth) info.Write(std::string(kNameWidth - name.size(), ' '));

  const std::int64_t fileHeader = support::ReadLongAt(file, offsetField);
  const std::int64_t data = fileHeader + kFileHeaderSize;
  const std::uint32_t reserved = support::ReadLongAt(file, fileHeader + kReservedSpace);
  if (support::ReadStringAt(file, data, 2) == "BM") {
    AnalyseBmp(info, data);
  } else {
    info.WriteInt(fileHeader, kOffsetWidth);
    info.Write("@  ");
    info.WriteInt(reserved);
    info.Write("@  ");
    info.WriteInt(support::ReadLongAt(file, fileHeader + kUsedSpace));
    info.Write("@  ");
    std::array<unsigned char, kShownBytes> bytes{};
    support::ReadAt(file, fileHeader + kFlags, bytes.data(), kShownBytes);
    for (unsigned char byte : bytes) {
      info.Write(" ");
      info.Write(support::HexByte(byte));
    }
  }
  if (!info.options.helpDumpPrefix.empty()) CopyInternalFile(info, name, data, reserved);
}

void WalkDirectory(model::FileContext& info, HelpWalk& walk) {
  support::File& file = info.file;
  const model::Options& options = info.options;
  // The check takes the pending error: a read past the end ends the walk.
  while (!walk.stop && support::TakeIoError(info.file) == 0) {
    const Text name = support::ReadUntilChar(file, walk.position, '\0');
    if (name.empty()) {
      walk.position += kEmptyEntryStep;
      continue;
    }
    const std::int64_t offsetField = walk.position + static_cast<std::int64_t>(name.size()) + 1;
    if (name == "|SYSTEM") {
      walk.system = true;
      walk.systemFile = support::ReadLongAt(file, offsetField);
      walk.stop = true;
      break;
    }
    if (name == "|Phrases") {
      walk.phrases = true;
    } else if (name == "|CONTEXT") {
      walk.context = true;
    } else if (name == "|CATALOG") {
      walk.catalog = true;
    } else if (name == "@LINK") {
      walk.annotations = true;
    } else if (name == "|Pete") {
      walk.searchIndex = true;
    } else {
      ++walk.entries;
      if (!options.verbose && !options.listStructure && walk.entries > kMostEntries) {
        walk.stop = true;
        walk.tooMany = true;
      }
    }
    if (options.listStructure) ListEntry(info, name, offsetField);
    walk.position += static_cast<std::int64_t>(name.size()) + kEntryTail;
  }
}

void WriteKind(model::FileContext& info, const HelpWalk& walk) {
  if (walk.catalog) {
    info.WriteWord(Category::Data, " Daten");
    info.Write(" - MM-Viewer Book (MVB)");
  } else if (walk.searchIndex) {
    info.WriteBareWord(Category::Help);
    info.Write(" - Windows 85 - Suchindex");
  } else if (walk.context) {
    info.WriteBareWord(Category::Help);
    info.Write(" - Windows");
  } else {
    info.WriteBareWord(Category::Help);
    info.Write(" - Windows (unbek.Variante mit");
    if (walk.tooMany) info.Write(" mehr als");
    info.WriteInt(walk.entries);
    info.Write(CP850(" Einträgen)"));
  }
  if (walk.annotations) {
    info.Write(texts::HelpWord);
    info.Write(" - Windows mit ");
    // @VERSION stands among the ordinary entries of an annotation file.
    info.WriteInt(walk.entries - 1);
    info.Write(" Anmerkungen zu ");
    info.Write(notice::TextBeforeChar('.', info.entry.name));
    info.Write(".HLP");
  }
}

}  // namespace

void AnalyseHelpFile(model::FileContext& info) {
  HelpWalk walk;
  walk.position = std::int64_t{support::ReadLongAt(info.file, kDirectoryOffset)} + kFirstEntry;
  WalkDirectory(info, walk);

  if (info.options.listStructure) info.WriteLine();
  WriteKind(info, walk);
  if (walk.system) {
    info.Write(" \"");
    const Text title = support::ReadUntilChar(info.file, walk.systemFile + kSystemTitle, '\0');
    info.Write(notice::TidyText(title, kTitleLength));
    info.Write("\"");
  }
  if (walk.phrases) info.Write(" kompr.");
}

}  // namespace kavelin::media
