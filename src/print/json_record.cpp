/*
 * Builds each JSON record as one string and hands it to WriteRecordLine. FileLine rebuilds the
 * text of the file's first line from the report's pieces (ReadFirstLine) and splits it at the
 * first category word. Where the report names no category itself, it takes the category from that
 * word. The result fields follow as keys, with empty texts written as null. ObjectWriter joins the
 * keys with commas, and JsonString escapes every string value. recordsOn gates both writers, so
 * StartJsonLines must run before the walk, or nothing is written.
 */
#include "print/json_record.h"

#include <cmath>
#include <vector>

#include "notice/tidy_text.h"
#include "print/category_word.h"
#include "platform/console.h"
#include "support/output.h"
#include "support/text.h"

namespace kavelin::print {

namespace {

using model::Category;
using model::Piece;

// Only StartJsonLines sets it and nothing here clears it, so once on, the records stay on for the
// run.
bool recordsOn = false;

// Only spaces are trimmed; tabs and other blank bytes stay.
std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// The report after its category word: the separating "-" and the dash that
// closes a kind text ("Archiv - Zip -") belong to the line, not to the text.
std::string_view AfterCategoryWord(std::string_view rest) {
  // Example: " - Zip - " trims to "- Zip -", loses its leading dash to become "Zip -", and the
  // loop below strips the closing " -", leaving "Zip".
  rest = TrimBlanks(rest);
  if (!rest.empty() && rest.front() == '-') rest = TrimBlanks(rest.substr(1));
  while (!rest.empty() && (rest.back() == '-' || rest.back() == ' ')) rest.remove_suffix(1);
  return rest;
}

// Handles one ASCII byte only: JsonString hands every byte 80h..FFh to ConsoleGlyphs instead.
void AppendEscaped(std::string& out, unsigned char byte) {
  static constexpr char kHex[] = "0123456789abcdef";
  switch (byte) {
    case '"': out += "\\\""; return;
    case '\\': out += "\\\\"; return;
    case '\n': out += "\\n"; return;
    case '\r': out += "\\r"; return;
    case '\t': out += "\\t"; return;
    case '\b': out += "\\b"; return;
    case '\f': out += "\\f"; return;
    default: break;
  }
  if (byte < 0x20 || byte == 0x7F) {
    out += "\\u00";
    out += kHex[byte >> 4];
    out += kHex[byte & 0x0F];
  } else {
    out += static_cast<char>(byte);
  }
}

// Keys are written in the order of the calls, with no check for duplicates.
struct ObjectWriter {
  std::string out = "{";

  void Key(std::string_view key) {
    // The comma goes before every key but the first; out holds only the opening brace until then.
    if (out.size() > 1) out += ',';
    out += '"';
    out += key;
    out += "\":";
  }
  void String(std::string_view key, std::string_view value) {
    Key(key);
    // String escapes its value, Raw does not; Raw gets only numbers, null, true/false or an
    // already built array.
    out += JsonString(value);
  }
  // null for an empty text: the line shows nothing there.
  void TextOrNull(std::string_view key, std::string_view value) {
    if (value.empty()) {
      Null(key);
    } else {
      String(key, value);
    }
  }
  void Number(std::string_view key, std::int64_t value) {
    Key(key);
    out += support::IntText(value);
  }
  void Raw(std::string_view key, std::string_view value) {
    Key(key);
    out += value;
  }
  void Null(std::string_view key) { Raw(key, "null"); }
  void Bool(std::string_view key, bool value) { Raw(key, value ? "true" : "false"); }
  std::string Close() { return out + "}"; }
};

std::string OptionalNumber(const std::optional<std::int64_t>& value) {
  return value ? support::IntText(*value) : std::string("null");
}

// Packed as a share of unpacked in percent, one decimal, as the member line
// shows it; null where the line shows none.
std::string RatioNumber(const model::Member& member) {
  // Null when either size is unknown or unpacked is zero, so there is no division by zero.
  // Example: 300 packed of 1200 unpacked gives 25, written with one decimal.
  if (!member.packed || !member.unpacked || *member.unpacked == 0) return "null";
  double ratio = static_cast<double>(*member.packed) * 100.0 / static_cast<double>(*member.unpacked);
  return std::isfinite(ratio) ? support::RealText(ratio, 1, 1) : std::string("null");
}

// One object per member, in the report's order, separated by commas as in ObjectWriter.
std::string MembersArray(const std::vector<model::Member>& members) {
  std::string out = "[";
  for (const model::Member& member : members) {
    if (out.size() > 1) out += ',';
    ObjectWriter object;
    object.String("name", member.name);
    object.Raw("packed", OptionalNumber(member.packed));
    object.Raw("unpacked", OptionalNumber(member.unpacked));
    object.Raw("ratio", RatioNumber(member));
    out += object.Close();
  }
  return out + "]";
}

// The text of the pieces on the file's first line, as the line shows it,
// split at the first category word: what comes before it and after it.
struct FirstLine {
  std::string before;
  std::string after;
  // The text of the first word piece only; later word pieces are added to after as plain text.
  std::string wordText;
  bool hasWord = false;
  Category word = Category::None;
};

// Collects until a line end, member line or unpack piece. Pieces of the other kinds (the error
// pieces) add nothing. A Text piece with a width gets blanks in front: shown length 3 at width 5
// gives two blanks, then the text.
FirstLine ReadFirstLine(const model::Report& report) {
  FirstLine line;
  for (const Piece& piece : report.pieces) {
    // Chosen anew for each piece, so the first word piece sends everything after it into after.
    std::string& text = line.hasWord ? line.after : line.before;
    if (piece.kind == Piece::Kind::LineEnd || piece.kind == Piece::Kind::MemberLine ||
        piece.kind == Piece::Kind::Unpack) {
      break;
    }
    if (piece.kind == Piece::Kind::Text) {
      const std::size_t shown = support::ShownLength(piece.text);
      if (piece.width > 0 && shown < static_cast<std::size_t>(piece.width)) {
        text.append(static_cast<std::size_t>(piece.width) - shown, ' ');
      }
      text += piece.text;
    } else if (piece.kind == Piece::Kind::Word) {
      if (line.hasWord) {
        text += WordPieceText(piece);
      } else {
        line.hasWord = true;
        line.word = piece.category;
        line.wordText = WordPieceText(piece);
      }
    }
  }
  return line;
}

// Where the report names no category itself, the category comes from the first word. That word's
// own text is then left out of the description, together with its dashes. Where the report has a
// category, the word's text stays inside the description. The report's description follows, tidied
// by TidyText to the same length as on the text line.
std::string FileLine(const FileRecord& file, const model::Report& report,
                     const model::Options& options) {
  Category category = report.category;
  const FirstLine line = ReadFirstLine(report);
  std::string description;
  if (line.hasWord && category == Category::None) {
    category = line.word;
    // Not cut: the record holds the whole line, as the line shows it.
    description = TrimBlanks(line.before);
    const std::string_view after = AfterCategoryWord(line.after);
    if (!description.empty() && !after.empty()) description += ' ';
    description += after;
  } else if (line.hasWord) {
    description = TrimBlanks(line.before + line.wordText + line.after);
  } else {
    description = TrimBlanks(line.before);
  }
  if (!report.description.empty()) {
    support::AppendItem(description, " ", notice::TidyText(report.description, notice::kMaxTidyLength));
  }

  ObjectWriter object;
  object.String("type", "file");
  object.String("path", file.path);
  // Left out entirely when empty, unlike the text keys below, which become null.
  if (!file.unpackedPath.empty()) object.String("unpacked_path", file.unpackedPath);
  object.Number("size", file.size);
  if (category == Category::None) {
    object.Null("category");
  } else {
    object.String("category", CategoryName(category));
  }
  object.TextOrNull("description", description);
  object.TextOrNull("text", report.quotedText);
  object.TextOrNull("version", report.version);
  object.TextOrNull("extension", report.suggestedExt);
  // Without -v the detail is emptied and so written as null; the text line also shows it only with
  // -v.
  object.TextOrNull("detail", options.verbose ? std::string_view(report.detail) : "");
  object.TextOrNull("note", report.note);
  object.TextOrNull("error", report.errorText);
  // False when the file could not be opened or its totals mark it unknown.
  object.Bool("recognised", report.opened && !report.totals.unknown);
  // The key is absent unless members are listed and there is at least one.
  if (options.listMembers && !report.members.empty()) {
    object.Raw("members", MembersArray(report.members));
  }
  return object.Close();
}

}  // namespace

void StartJsonLines() {
  recordsOn = true;
  // The text output is silenced at the same time, so the caller needs nothing more than this call.
  support::SetTextSilent(true);
}

bool JsonLinesOn() { return recordsOn; }

void WriteFileRecord(const FileRecord& file, const model::Report& report,
                     const model::Options& options) {
  if (recordsOn) support::WriteRecordLine(FileLine(file, report, options));
}

void JsonTotals(const model::RunCounters& counters, int exitCode, bool aborted) {
  if (!recordsOn) return;
  ObjectWriter object;
  object.String("type", "totals");
  object.Number("files_found", counters.filesConsidered);
  object.Number("bytes_found", counters.bytesConsidered);
  object.Number("directories_found", counters.dirsScanned);
  object.Number("files_examined", counters.filesExamined);
  object.Number("bytes_examined", counters.bytesExamined);
  object.Number("directories_examined", counters.dirsExamined);
  object.Number("unknown_files", counters.unknownFiles);
  // Null when not finite; otherwise two decimals.
  object.Raw("play_time", std::isfinite(counters.playTime)
                              ? support::RealText(counters.playTime, 1, 2)
                              : std::string("null"));
  object.Number("archives", counters.archiveCount);
  object.Number("archive_members", counters.archiveMembers);
  object.Number("archive_packed_bytes", counters.archivePackedBytes);
  object.Number("archive_unpacked_bytes", counters.archiveUnpackedBytes);
  object.Number("single_member_archives", counters.singleFileArchives);
  object.Bool("aborted", aborted);
  object.Number("exit_code", exitCode);
  support::WriteRecordLine(object.Close());
}

// ASCII bytes go one at a time through AppendEscaped. Each maximal run of bytes 80h..FFh goes
// whole to ConsoleGlyphs, so a UTF-8 sequence is never cut apart. Example: "a", one high byte and
// "b" become 'a', the converted one-byte run, and 'b', all between quotes.
std::string JsonString(std::string_view bytes) {
  std::string out = "\"";
  std::size_t i = 0;
  while (i < bytes.size()) {
    auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte < 0x80) {
      AppendEscaped(out, byte);
      ++i;
      continue;
    }
    // A run of bytes 80h..FFh: UTF-8 sequences stay, the rest is code page
    // 850; the conversion yields no control character from these bytes.
    std::size_t end = i;
    while (end < bytes.size() && static_cast<unsigned char>(bytes[end]) >= 0x80) ++end;
    out += platform::ConsoleGlyphs(bytes.substr(i, end - i));
    i = end;
  }
  return out + "\"";
}

}  // namespace kavelin::print
