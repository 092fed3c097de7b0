// The per-file flow: open, header read, signature table, report.
#include "ident/examine_file.h"

#include <algorithm>

#include "ident/signature_table.h"
#include "platform/directory.h"
#include "platform/files.h"
#include "support/file_access.h"
#include "texts/texts.h"

namespace kavelin::ident {

namespace {

// Opens the file and reads its header; false when the open failed.
bool OpenAndReadHeader(FileContext& info, HeaderBuffer& header) {
  if (info.entry.fd >= 0) {
    // Opened by the walk already, to learn its size.
    platform::AdoptFile(info.file, info.entry.fd, info.entry.size);
    info.entry.fd = -1;
  } else if (info.entry.regularFile) {
    support::SetIoError(info.file, platform::OpenRegularFileAt(info.entry.dirFd, info.dir, info.entry.name,
                                                               info.entry.size, info.file));
  } else {
    support::SetIoError(info.file,
                        platform::OpenReadOnlyAt(info.entry.dirFd, info.dir, info.entry.name, info.file));
  }
  if (support::IoErrorPending(info.file) &&
      info.NoteIoError("Reset:" + info.dir + " " + info.entry.name) != 0) {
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

void SetResult(FileContext& info, Category category, std::string_view description) {
  if (category != Category::None) info.report.category = category;
  info.report.description = description;
  support::CutText(info.report.description);
}

void SetResultQuoted(FileContext& info, Category category, std::string_view description,
                     std::string_view quoted) {
  SetResult(info, category, description);
  info.report.quotedText = quoted;
  support::CutText(info.report.quotedText);
}

void DumpHeader(FileContext& info, const HeaderBuffer& header, int first, int last) {
  std::int64_t end = std::min<std::int64_t>({last, info.entry.size, kHeaderSize});
  for (std::int64_t k = std::max(first, 1); k <= end; ++k) {
    support::AppendText(info.report.quotedText, support::HexByte(header.bytes[static_cast<std::size_t>(k - 1)]));
    support::AppendChar(info.report.quotedText, ' ');
  }
  support::AppendText(info.report.quotedText, texts::LengthLabel);
  support::AppendText(info.report.quotedText, support::IntText(info.entry.size));
}

model::Report Examine(const DirEntry& entry, std::string_view dir, const model::Options& options) {
  FileContext info(options);
  info.entry = entry;
  info.dir = dir;

  if (entry.symbolicLink) {
    platform::CloseListedFile(info.entry.fd);
    info.entry.fd = -1;
    info.report.category = Category::NoType;
    info.report.description = texts::SymbolicLink;
    info.report.quotedText = entry.linkTarget;
    support::CutText(info.report.quotedText);
  } else if (entry.size == 0) {
    // Never opened: an empty file (or a FIFO or device) has nothing to read.
    platform::CloseListedFile(info.entry.fd);
    info.entry.fd = -1;
    info.report.category = Category::NoType;
    info.report.description = texts::EmptyFile;
  } else {
    HeaderBuffer header;
    // A file that could not be opened (a link that loops or leads nowhere,
    // a file nobody may read) was not recognised, though it is no unknown
    // file.
    info.report.opened = OpenAndReadHeader(info, header);
    if (info.report.opened) {
      if (options.dumpOnly) {
        info.Write("   ");
        DumpHeader(info, header, 1, 16);
      } else {
        RunSignatureTable(info, header);
      }
      support::SetIoError(info.file, platform::CloseFile(info.file));
    }
  }
  info.NoteIoError("");
  model::Report& report = info.report;
  if (report.category == Category::None && (!report.description.empty() || !report.quotedText.empty())) {
    report.category = Category::Binary;
  }
  return std::move(info.report);
}

}  // namespace kavelin::ident
