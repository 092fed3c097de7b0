/*
 * Writes a report as text in the order WriteReport uses: the pieces, then the result fields, then
 * the line end. WriteNameColumn writes the name, extension and size columns that come before them.
 * Pieces can end lines and start member lines, so the result fields land on whichever line the
 * last piece left open. The unpack callback runs in the middle of the pieces and gets the report
 * by non-const reference. Whatever it adds to the note or error is still shown, because the result
 * fields are written after it.
 */
#include "print/text_line.h"

#include <string>

#include "notice/tidy_text.h"
#include "print/category_word.h"
#include "support/output.h"
#include "support/text.h"

namespace kavelin::print {

namespace {

using model::Piece;
using support::Write;

// The name, extension and size columns, in shown columns.
constexpr int kNameWidth = 8;
constexpr int kExtWidth = 4;
constexpr int kSizeWidth = 9;

// A member line: packed and unpacked size in 13 columns, the ratio in 5,
// then the name as stored.
constexpr int kMemberSizeWidth = 13;
constexpr int kRatioWidth = 5;

// Zero or negative counts write nothing, so an overlong text pushes the later columns right
// instead of cutting it.
void WriteBlanks(int count) {
  if (count > 0) Write(std::string(static_cast<std::size_t>(count), ' '));
}

// Begins with a line end, so each member line goes below the previous text. Example: 250 packed of
// 1000 unpacked writes 25.0 in 5 columns, then "%   ".
void WriteMemberLine(const Piece& piece) {
  support::WriteLine();
  Write(support::GroupedNumberPadded(piece.packed, kMemberSizeWidth));
  Write(" / ");
  Write(support::GroupedNumberPadded(piece.unpacked, kMemberSizeWidth));
  Write("   ");
  if (piece.unpacked != 0) {
    const double ratio =
        static_cast<double>(piece.packed) * 100.0 / static_cast<double>(piece.unpacked);
    Write(support::RealText(ratio, kRatioWidth, 1));
    Write("%   ");
  } else {
    // Nine blanks: the ratio's 5 columns, the percent sign and three blanks, so the name keeps its
    // column.
    Write("         ");
  }
  Write(piece.text);
}

}  // namespace

// Lengths are those shown: on a UTF-8 terminal "ü" is one column.
void WriteNameColumn(std::string_view name, std::string_view ext, std::int64_t size,
                     const model::Options& options) {
  int nameLength = static_cast<int>(support::ShownLength(name));
  int extLength = static_cast<int>(support::ShownLength(ext));
  Write(name);
  // When both fit, the name is padded to 8 and the extension to 4. Otherwise the extension follows
  // the name at once and the pair is padded to 12 together. Example: a 10-column name with ".TXT"
  // takes 14 columns, gets no blanks, and pushes the size right by 2.
  if (nameLength <= kNameWidth && extLength <= kExtWidth) {
    WriteBlanks(kNameWidth - nameLength);
    Write(ext);
    WriteBlanks(kExtWidth - extLength);
  } else {
    Write(ext);
    WriteBlanks(kNameWidth + kExtWidth - nameLength - extLength);
  }
  // The size is written in 9 columns, and only when showSize is set.
  if (options.showSize) support::WriteInt(size, kSizeWidth);
}

void WriteResultFields(const model::Report& report, const model::Options& options) {
  // Written first and empty for None. Each field after it is written only when non-empty, behind
  // its own separator.
  WriteCategoryWord(report.category);
  if (!report.description.empty()) {
    Write(" ");
    Write(notice::TidyText(report.description, notice::kMaxTidyLength));
  }
  if (!report.quotedText.empty()) {
    Write(" \"");
    Write(report.quotedText);
    Write("\"");
  }
  if (!report.version.empty()) {
    Write(" Vers.");
    Write(report.version);
  }
  if (!report.suggestedExt.empty()) {
    Write(" (.");
    Write(report.suggestedExt);
    Write(")");
  }
  if (!report.note.empty()) {
    Write(" / ");
    Write(report.note);
  }
  if (options.verbose && !report.detail.empty()) {
    Write(" - ");
    Write(report.detail);
  }
  if (!report.errorText.empty()) {
    Write(" ---");
    Write(report.errorText);
  }
}

void WritePieces(model::Report& report, const std::function<void(model::Report&)>& unpackHere) {
  for (const Piece& piece : report.pieces) {
    switch (piece.kind) {
      case Piece::Kind::Text:
        // A Text piece with a width goes through WriteWidth; one without a width is written as it
        // is.
        if (piece.width > 0) {
          support::WriteWidth(piece.text, piece.width);
        } else {
          Write(piece.text);
        }
        break;
      case Piece::Kind::LineEnd: support::WriteLine(); break;
      case Piece::Kind::Word: Write(WordPieceText(piece)); break;
      case Piece::Kind::MemberLine: WriteMemberLine(piece); break;
      case Piece::Kind::ErrorAtLineEnd: support::WriteErrorLineAtLineEnd(piece.text); break;
      case Piece::Kind::ErrorsTold: support::TellWaitingErrors(); break;
      case Piece::Kind::Unpack:
        // Without a callback the unpack piece is skipped, and the pieces after it are still
        // written.
        if (unpackHere) unpackHere(report);
        break;
    }
  }
}

void WriteReport(model::Report& report, const model::Options& options,
                 const std::function<void(model::Report&)>& unpackHere) {
  WritePieces(report, unpackHere);
  WriteResultFields(report, options);
  support::WriteLine();
}

}  // namespace kavelin::print
