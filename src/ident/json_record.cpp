#include "ident/json_record.h"

#include <cmath>
#include <vector>

#include "notice/tidy_text.h"
#include "platform/console.h"
#include "support/cp850.h"
#include "support/output.h"
#include "support/text.h"
#include "texts/texts.h"

namespace kavelin::ident {

namespace {

struct MemberRecord {
  support::Text name;
  std::optional<std::int64_t> packed;
  std::optional<std::int64_t> unpacked;
};

// A file under examination: its member lines, for the record written when
// it ends. Files unpacked from an archive are examined while the archive is
// still open, so these nest, one for each archive being unpacked and one for
// the file in the middle; no record of another file waits here.
struct OpenRecord {
  std::vector<MemberRecord> members;
};

bool recordsOn = false;
std::vector<OpenRecord> openRecords;

// The fixed English word of each category code; CatNone has none.
constexpr std::string_view kCategoryNames[] = {
    "",     "program", "development", "sound", "graphics", "data",   "text",
    "video", "font",   "help",        "archive", "notype", "binary",
};

struct CategoryWord {
  std::string_view word;
  std::uint8_t category;
};

// A format reader that writes its category word itself writes one of these
// at the start of its report: the edition's words, and the German ones that
// some reports keep in both editions.
std::vector<CategoryWord> InlineCategoryWords() {
  return {
      {texts::CatProgramWord, CatProgram},   {texts::CatDevelopmentWord, CatDevelopment},
      {texts::CatSoundWord, CatSound},       {texts::CatGraphicsWord, CatGraphics},
      {texts::CatDataWord, CatData},         {texts::CatVideoWord, CatVideo},
      {texts::CatFontWord, CatFont},         {texts::CatHelpWord, CatHelp},
      {texts::HelpWord, CatHelp},            {texts::CatArchiveWord, CatArchive},
      {texts::CatBinaryWord, CatBinary},     {" Prog.", CatProgram},
      {" Progr.", CatDevelopment},           {CP850(" Geräusch"), CatSound},
      {" Grafik", CatGraphics},              {" Daten", CatData},
      {" Filmchen", CatVideo},               {" Zeichensatz", CatFont},
      {" Hilfe", CatHelp},                   {" Archiv", CatArchive},
      {CP850(" Binär"), CatBinary},          {" Text -", CatText},
      // A database names itself where other lines show " Daten".
      {texts::DbaseDatabase, CatData},       {" Datenbank", CatData},
  };
}

bool IsLetter(char c) {
  auto byte = static_cast<unsigned char>(c);
  return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || byte >= 0x80;
}

// The longest category word at the start of the report, ending where a word
// ends; its length, 0 when there is none.
std::size_t LeadingCategoryWord(std::string_view report, std::uint8_t& category) {
  std::size_t best = 0;
  for (const CategoryWord& candidate : InlineCategoryWords()) {
    std::string_view word = candidate.word;
    if (word.size() <= best || report.substr(0, word.size()) != word) continue;
    if (report.size() > word.size() && IsLetter(report[word.size()]) && IsLetter(word.back())) {
      continue;
    }
    best = word.size();
    category = candidate.category;
  }
  return best;
}

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// The report after its category word: the separating "-" and the dash that
// closes a kind text ("Archiv - Zip -") belong to the line, not to the text.
std::string_view AfterCategoryWord(std::string_view rest) {
  rest = TrimBlanks(rest);
  if (!rest.empty() && rest.front() == '-') rest = TrimBlanks(rest.substr(1));
  while (!rest.empty() && (rest.back() == '-' || rest.back() == ' ')) rest.remove_suffix(1);
  return rest;
}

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

struct ObjectWriter {
  std::string out = "{";

  void Key(std::string_view key) {
    if (out.size() > 1) out += ',';
    out += '"';
    out += key;
    out += "\":";
  }
  void String(std::string_view key, std::string_view value) {
    Key(key);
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
std::string RatioNumber(const MemberRecord& member) {
  if (!member.packed || !member.unpacked || *member.unpacked == 0) return "null";
  double ratio = static_cast<double>(*member.packed) * 100.0 / static_cast<double>(*member.unpacked);
  return std::isfinite(ratio) ? support::RealText(ratio, 1, 1) : std::string("null");
}

std::string MembersArray(const std::vector<MemberRecord>& members) {
  std::string out = "[";
  for (const MemberRecord& member : members) {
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

std::string FileLine(const FileRecord& record, const OpenRecord& open) {
  const FileContext& info = *record.info;
  std::uint8_t category = info.category;
  std::string_view report = record.report;
  std::string description;
  std::uint8_t inlineCategory = CatNone;
  std::size_t word = LeadingCategoryWord(report, inlineCategory);
  if (category == CatNone && word > 0) {
    category = inlineCategory;
    description = AfterCategoryWord(report.substr(word));
  } else {
    description = TrimBlanks(report);
  }
  if (!info.description.empty()) {
    support::AppendItem(description, " ", notice::TidyText(info.description, notice::kMaxTidyLength));
  }

  ObjectWriter object;
  object.String("type", "file");
  object.String("path", record.path);
  if (!record.unpackedPath.empty()) object.String("unpacked_path", record.unpackedPath);
  object.Number("size", info.entry.size);
  if (category == CatNone || category >= std::size(kCategoryNames)) {
    object.Null("category");
  } else {
    object.String("category", kCategoryNames[category]);
  }
  object.TextOrNull("description", description);
  object.TextOrNull("text", info.quotedText);
  object.TextOrNull("version", info.version);
  object.TextOrNull("extension", info.suggestedExt);
  object.TextOrNull("detail", run::runOptions.verbose ? std::string_view(info.detail) : "");
  object.TextOrNull("note", info.note);
  object.TextOrNull("error", info.errorText);
  object.Bool("recognised", record.recognised);
  if (run::runOptions.listMembers && !open.members.empty()) {
    object.Raw("members", MembersArray(open.members));
  }
  return object.Close();
}

}  // namespace

void StartJsonLines() {
  recordsOn = true;
  support::SetTextSilent(true);
}

bool JsonLinesOn() { return recordsOn; }

void JsonFileBegins() {
  if (recordsOn) openRecords.emplace_back();
}

void JsonMember(std::string_view name, std::optional<std::int64_t> packed,
                std::optional<std::int64_t> unpacked) {
  if (!recordsOn || openRecords.empty()) return;
  openRecords.back().members.push_back(MemberRecord{support::Text(name), packed, unpacked});
}

void JsonFileEnds(const FileRecord& record) {
  if (!recordsOn || openRecords.empty()) return;
  const OpenRecord finished = std::move(openRecords.back());
  openRecords.pop_back();
  support::WriteRecordLine(FileLine(record, finished));
}

void JsonTotals(const run::RunCounters& counters, int exitCode, bool aborted) {
  if (!recordsOn) return;
  // A run stopped in the middle of an archive: the archives still open were
  // not finished and have no record; what was finished inside them has.
  openRecords.clear();
  ObjectWriter object;
  object.String("type", "totals");
  object.Number("files_found", counters.filesConsidered);
  object.Number("bytes_found", counters.bytesConsidered);
  object.Number("directories_found", counters.dirsScanned);
  object.Number("files_examined", counters.filesExamined);
  object.Number("bytes_examined", counters.bytesExamined);
  object.Number("directories_examined", counters.dirsExamined);
  object.Number("unknown_files", counters.unknownFiles);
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

}  // namespace kavelin::ident
