// The per-file flow: name column, header read, signature table, result line.
#include "ident/examine_file.h"

#include <algorithm>

#include "run/run_state.h"
#include "ident/category_word.h"
#include "ident/json_record.h"
#include "ident/signature_table.h"
#include "notice/tidy_text.h"
#include "platform/directory.h"
#include "platform/files.h"
#include "support/error_text.h"
#include "support/file_access.h"
#include "support/io_error.h"
#include "support/output.h"
#include "texts/texts.h"

namespace kavelin::ident {

using run::runOptions;
using support::Write;

namespace {

// Unknown files counted so far by the files that were examined to the end;
// a file examined while it is open (unpacked from it) counts for itself.
std::int64_t unknownAttributed = 0;

// The name column lines up names of up to 8 characters with extensions of
// up to 4 (dot included) in 12 columns.
constexpr int kNameWidth = 8;
constexpr int kExtWidth = 4;
constexpr int kSizeWidth = 9;

void WriteBlanks(int count) {
  if (count > 0) Write(std::string(static_cast<std::size_t>(count), ' '));
}

// Lengths are those shown: on a UTF-8 terminal "ü" is one column.
void WriteNameColumn(std::string_view name, std::string_view ext) {
  int nameLength = static_cast<int>(support::ShownLength(name));
  int extLength = static_cast<int>(support::ShownLength(ext));
  Write(name);
  if (nameLength <= kNameWidth && extLength <= kExtWidth) {
    WriteBlanks(kNameWidth - nameLength);
    Write(ext);
    WriteBlanks(kExtWidth - extLength);
  } else {
    Write(ext);
    WriteBlanks(kNameWidth + kExtWidth - nameLength - extLength);
  }
}

void WriteResultFields(const FileContext& info) {
  WriteCategoryWord(info.category);
  if (!info.description.empty()) {
    Write(" ");
    Write(notice::TidyText(info.description, notice::kMaxTidyLength));
  }
  if (!info.quotedText.empty()) {
    Write(" \"");
    Write(info.quotedText);
    Write("\"");
  }
  if (!info.version.empty()) {
    Write(" Vers.");
    Write(info.version);
  }
  if (!info.suggestedExt.empty()) {
    Write(" (.");
    Write(info.suggestedExt);
    Write(")");
  }
  if (!info.note.empty()) {
    Write(" / ");
    Write(info.note);
  }
  if (runOptions.verbose && !info.detail.empty()) {
    Write(" - ");
    Write(info.detail);
  }
  if (!info.errorText.empty()) {
    Write(" ---");
    Write(info.errorText);
  }
}

// Opens the file and reads its header; false when the open failed.
bool OpenAndReadHeader(FileContext& info, HeaderBuffer& header) {
  if (info.entry.fd >= 0) {
    // Opened by the walk already, to learn its size.
    platform::AdoptFile(info.file, info.entry.fd, info.entry.size);
    info.entry.fd = -1;
  } else if (info.entry.regularFile) {
    support::SetIoError(platform::OpenRegularFile(info.entry.name, info.entry.size, info.file));
  } else {
    support::SetIoError(platform::OpenReadOnly(info.entry.name, info.file));
  }
  if (support::IoErrorPending() &&
      support::NoteIoError(info, "Reset:" + info.dir + " " + info.entry.name) != 0) {
    return false;
  }
  // Bytes past the end read as FEh; also when the file shrank after the
  // directory was read and the read gets less than its size promised.
  header.bytes.fill(kHeaderFill);
  header.length = static_cast<int>(std::min<std::int64_t>(info.entry.size, kHeaderSize));
  support::ReadAt(info.file, 0, header.bytes.data(), static_cast<std::uint16_t>(header.length));
  return true;
}

}  // namespace

void SetResult(FileContext& info, std::uint8_t category, std::string_view description) {
  if (category != CatNone) info.category = category;
  info.description = description;
  support::CutText(info.description);
}

void SetResultQuoted(FileContext& info, std::uint8_t category, std::string_view description,
                     std::string_view quoted) {
  SetResult(info, category, description);
  info.quotedText = quoted;
  support::CutText(info.quotedText);
}

void DumpHeader(FileContext& info, const HeaderBuffer& header, int first, int last) {
  std::int64_t end = std::min<std::int64_t>({last, info.entry.size, kHeaderSize});
  for (std::int64_t k = std::max(first, 1); k <= end; ++k) {
    support::AppendText(info.quotedText, support::HexByte(header.bytes[static_cast<std::size_t>(k - 1)]));
    support::AppendChar(info.quotedText, ' ');
  }
  support::AppendText(info.quotedText, texts::LengthLabel);
  support::AppendText(info.quotedText, support::IntText(info.entry.size));
}

void ExamineFile(std::string_view dir, std::string_view name, std::string_view ext,
                 const DirEntry& entry) {
  FileContext info;
  info.entry = entry;
  info.dir = dir;

  WriteNameColumn(name, ext);
  if (runOptions.showSize) support::WriteInt(entry.size, kSizeWidth);

  // For the record of --json: what the format reader writes on this line,
  // and whether the file ends among the unknown ones. Files unpacked from
  // it are examined meanwhile and count for themselves.
  JsonFileBegins();
  std::string report;
  if (JsonLinesOn()) support::CaptureLine(&report);
  const std::int64_t unknownBefore = run::counters.unknownFiles;
  const std::int64_t attributedBefore = unknownAttributed;
  // A file that could not be opened (a link that loops or leads nowhere, a
  // file nobody may read) was not recognised, though it is no unknown file.
  bool opened = true;

  if (entry.symbolicLink) {
    platform::CloseListedFile(info.entry.fd);
    info.entry.fd = -1;
    info.category = CatNoType;
    info.description = texts::SymbolicLink;
    info.quotedText = entry.linkTarget;
    support::CutText(info.quotedText);
  } else if (entry.size == 0) {
    // Never opened: an empty file (or a FIFO or device) has nothing to read.
    platform::CloseListedFile(info.entry.fd);
    info.entry.fd = -1;
    info.category = CatNoType;
    info.description = texts::EmptyFile;
  } else {
    HeaderBuffer header;
    opened = OpenAndReadHeader(info, header);
    if (opened) {
      if (runOptions.dumpOnly) {
        Write("   ");
        DumpHeader(info, header, 1, 16);
      } else {
        RunSignatureTable(info, header);
      }
      support::SetIoError(platform::CloseFile(info.file));
    }
  }
  support::CaptureLine(nullptr);
  support::NoteIoError(info, "");
  if (info.category == CatNone && (!info.description.empty() || !info.quotedText.empty())) {
    info.category = CatBinary;
  }
  WriteResultFields(info);
  support::WriteLine();

  const std::int64_t unknownOwn =
      (run::counters.unknownFiles - unknownBefore) - (unknownAttributed - attributedBefore);
  unknownAttributed += unknownOwn;
  if (JsonLinesOn()) {
    const Text walkPath = info.dir + info.entry.name;
    FileRecord record;
    record.info = &info;
    record.path = entry.shownPath.empty() ? std::string_view(walkPath) : std::string_view(entry.shownPath);
    if (!entry.shownPath.empty()) record.unpackedPath = walkPath;
    record.report = report;
    record.recognised = opened && unknownOwn == 0;
    JsonFileEnds(record);
  }
}

}  // namespace kavelin::ident
