#include "model/file_context.h"

#include <string>

#include "platform/files.h"
#include "support/error_text.h"

namespace kavelin::model {

void FileContext::Add(Piece piece) { report.pieces.push_back(std::move(piece)); }

void FileContext::Write(std::string_view text) {
  if (Quiet() || text.empty()) return;
  // Pieces of text one after the other make one piece.
  if (!report.pieces.empty()) {
    Piece& last = report.pieces.back();
    if (last.kind == Piece::Kind::Text && last.width == 0) {
      last.text += text;
      return;
    }
  }
  Piece piece;
  piece.text = text;
  Add(std::move(piece));
}

void FileContext::WriteWidth(std::string_view text, int width) {
  if (Quiet()) return;
  Piece piece;
  piece.text = text;
  piece.width = width;
  Add(std::move(piece));
}

void FileContext::WriteInt(std::int64_t value, int width) {
  Write(support::PadLeft(support::IntText(value), width));
}

void FileContext::WriteLine(std::string_view text) {
  Write(text);
  Piece piece;
  // While an error is pending the line does not end, though the error
  // lines that wait for its end are told.
  piece.kind = Quiet() ? Piece::Kind::ErrorsTold : Piece::Kind::LineEnd;
  Add(std::move(piece));
}

void FileContext::WriteWord(Category category, std::string_view shown) {
  if (Quiet()) return;
  Piece piece;
  piece.kind = Piece::Kind::Word;
  piece.category = category;
  piece.text = shown;
  Add(std::move(piece));
}

void FileContext::WriteBareWord(Category category) {
  if (Quiet()) return;
  Piece piece;
  piece.kind = Piece::Kind::Word;
  piece.category = category;
  piece.bare = true;
  Add(std::move(piece));
}

void FileContext::WriteMemberLine(std::string_view name, std::int64_t packed,
                                  std::int64_t unpacked) {
  if (Quiet()) return;
  Piece piece;
  piece.kind = Piece::Kind::MemberLine;
  piece.text = name;
  piece.packed = packed;
  piece.unpacked = unpacked;
  Add(std::move(piece));
}

void FileContext::ErrorAtLineEnd(std::string_view message) {
  Piece piece;
  piece.kind = Piece::Kind::ErrorAtLineEnd;
  piece.text = message;
  Add(std::move(piece));
}

int FileContext::NoteIoError(std::string_view context) {
  support::IoFailure failure = support::TakeIoFailure(file);
  if (failure.code == 0) return 0;
  report.errorText = support::ErrorLine(failure.code, context);
  // The file's line shows the error at its end; standard error tells of it
  // once that line is complete.
  ErrorAtLineEnd(support::SystemMessage(failure, dir + entry.name));
  report.failed = true;
  return failure.code;
}

int FileContext::ReportIoErrorInListing(std::string_view context) {
  // Taken first: while it is pending the line itself would be dropped.
  support::IoFailure failure = support::TakeIoFailure(file);
  if (failure.code == 0) return 0;
  WriteLine();
  Write(support::ErrorLine(failure.code, context));
  ErrorAtLineEnd(support::SystemMessage(failure, context));
  report.failed = true;
  return failure.code;
}

void FileContext::RequestUnpack(std::string_view configKey) {
  if (!options.extract || report.unpack) return;
  UnpackRequest request;
  request.configKey = configKey;
  platform::FileIdentity(file, request.device, request.inode);
  report.unpack = std::move(request);
  Piece piece;
  piece.kind = Piece::Kind::Unpack;
  piece.text = configKey;
  Add(std::move(piece));
}

}  // namespace kavelin::model
