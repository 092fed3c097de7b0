// The two editions over the whole fixture corpus: their outputs may differ
// only where a row of the table of replacement texts allows it, and only in
// the kind of line that prints that row (directory headers, the closing
// summary, or all other lines). The test compares the two outputs with each
// other, line by line; it holds neither of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <functional>
#include <sstream>

#include "e2e/run_program.h"

namespace kavelin::e2e {
namespace {

// Which lines may print a row.
enum LineKind : unsigned {
  kHeader = 1,   // directory headers
  kSummary = 2,  // the closing summary
  kOther = 4,    // banner, result lines, member lines, messages
};

struct Replacement {
  std::string german;  // UTF-8
  std::string english;
  unsigned kinds;
};

// The table of replacement texts: the German text, the English text that
// takes its place, and where it is printed.
const std::vector<Replacement> kTable = {
    {" -- Fehler in KAVELIN.CFG - Zeile für ", " -- Error in KAVELIN.CFG - Line for ", kOther},
    {"! fehlt ", "! is missing ", kOther},
    {" ----- Es wird ausgepackt mit ", " ------- Extracting with ", kOther},
    {" nach ", " into ", kOther},
    {" ----------- Ausgepackt! -----------------", " ----------- Extracted -------------------", kOther},
    {" ----------- Löschen temp.Dateien in ", " ----------- Deleting temp. files in ", kOther},
    {"... ---------------", " -----------------", kOther},
    {" ---------- Zurück in ", " ----------- Back in ", kOther},
    {"  1 Datei   ", "  1 File    ", kOther},
    {" Dateien ", " Files   ", kOther},
    {"%  Größe: ", "%  Sizes: ", kOther},
    {" Archiv", " Archive", kOther},
    {" Progr.", " Devel.", kOther},
    {" lange Datein.", " long filename", kOther},
    {" Textmodus", " Textmode", kOther},
    {" Treiber", " driver", kOther},
    {"Multiple EXE-File - Enthält ", "Multiple EXE-File - Contains ", kOther},
    {" weitere Dateien (-a für Inhalt)", " other files (use -a to see)", kOther},
    {"DOS (EXE) - gepackt (PKLite 1.12)", "DOS (EXE) - compressed (PKLite 1.12)", kOther},
    {"DOS (EXE) - gepackt (PKLite 1.13)", "DOS (EXE) - compressed (PKLite 1.13)", kOther},
    {"DOS (EXE) - gepackt (PKLite 1.15).", "DOS (EXE) - compressed (PKLite 1.15).", kOther},
    {"DOS (EXE) - gepackt (PKLite)", "DOS (EXE) - compressed (PKLite)", kOther},
    {" - gepackt (<= Diet 1.20)", " - compressed (<= Diet 1.20)", kOther},
    {" - gepackt (Diet 1.45f)", " - compressed (Diet 1.45f)", kOther},
    {" - gepackt (LZ91)", " - compressed (LZ91)", kOther},
    {" - Min.LadeGröße:", " - Min.Loadsize:", kOther},
    {" Prog.", " Exec.", kOther},
    {" Grafik - Paintbrush", " Graphics - Paintbrush", kOther},
    {" Grafik", " Graphics", kOther},
    {" Hilfe", " Help", kOther},
    {" Geräusch", " Sound", kOther},
    {" Daten", " Data", kOther},
    {" Abtastr.:", " Samplerate:", kOther},
    {" Dauer:", " Length:", kOther},
    {"Bilder", "Pictures", kOther},
    {"Spiel", "Game", kOther},
    {" Steuerz.", " CtrlChar", kOther},
    {" einzige Zeile", " one line only", kOther},
    {" Klingel", " Bell", kOther},
    {" Seitenvors.", " FormFeed", kOther},
    {" Datenbank", " Database", kOther},
    {" Datei", " File", kHeader},
    {" Länge:", " Len:", kOther},
    {"Kein Typ feststellbar da Dateilänge = 0", "Filelen = 0, so no filetype exist", kOther},
    {" Treiber - DOS Char-Device-Driver", " Driver - DOS Char-Device-Driver", kOther},
    {" Treiber - DOS Block-Device-Driver", " Driver - DOS Block-Device-Driver", kOther},
    {" Treiber - Borland-Graph.-Interf.(BGI)  ", " Driver - Borland-Graph.-Interf.(BGI)  ", kOther},
    {" Treiber - Borland-Graph.-Interf.(BGI) (neu) ", " Driver - Borland-Graph.-Interf.(BGI) (neu) ", kOther},
    {"Windows 3.x - Registr.datei (REG)", "Windows 3.x - Registr.file (REG)", kOther},
    {"Win85 - Systemdatenbank (registry)", "Win85 - Systemdatabase (registry)", kOther},
    {"Spezial-Datei", "special file", kOther},
    {"Ordner", "directory", kOther},
    {"Datei", "file", kOther},
    {"System - Querverweis auf ", "System - link to ", kOther},
    {"Kram von Wordperfect - ", "Wordperfect stuff - ", kOther},
    {"Kram von Norton", "Norton stuff", kOther},
    {"Windows-Macro-Recorder datei", "Windows-Macro-Recorder file", kOther},
    {"DOS (COM) - gepackt (PKLite 1.13)..", "DOS (COM) - compressed (PKLite 1.13)..", kOther},
    {"DOS (COM) - gepackt (PKLite 1.15)..", "DOS (COM) - compressed (PKLite 1.15)..", kOther},
    {"Unbek.Dateiart:", "Unknown filetype:", kOther},
    {" Zeichensatz -", " Font -", kOther},
    {" Hilfe -", " Help -", kOther},
    {" Filmchen -", " Movie -", kOther},
    {" Binär -", " Binary -", kOther},
    {" Auf Benutzerwunsch hin abgebrochen", " Cancled on user request", kSummary},
    {" Datei", " file", kSummary},
    {" mit ", " with ", kSummary},
    {" Bytes in ", " bytes in ", kSummary},
    {" Verzeichnis", " directory", kSummary},
    {" in Erwägung gezogen", " found", kSummary},
    {"en", "s", kHeader | kSummary},
    {"se", "s", kSummary},
    {"sen", "s", kSummary},
    {" untersucht", " scanned", kSummary},
    {" Film/Krach-Spieldauer ", " Movie/Sound-playtime ", kSummary},
    {" Sekunden", " seconds", kSummary},
    {" Davon ", " There are ", kSummary},
    {" unbekannte Dateien", " unknown Files", kSummary},
    {" Archiv(e) - ", " Archive(s) - ", kSummary},
    {" Dateien,", " Files,", kSummary},
    {" Größe: ", " Sizes: ", kSummary},
    {"    davon ", "      and ", kSummary},
    {" Archiv(e) mit nur einer Datei.", " Archive(s) with only one File.", kSummary},
    {" Insgesamt also ", " Total size: ", kSummary},
    {" Byte (wenn Archive expandiert)", " Bytes (with expanded archives)", kSummary},
    {" - dt.", " - eng", kOther},
    {"Abgebrochen: Unbekannte(r) oder falsche(r) Parameter: ", "Canceled: Unkonown or wrong parameter: ", kOther},
    {" Geräusch - WAVE-Format", " Sound - WAVE-Format", kOther},
    {" Grafik - Icon, animiert", " Graphics - Icon, animiert", kOther},
    {" Grafik - COREL!Draw Vers.4", " Graphics - COREL!Draw Vers.4", kOther},
    {" Grafik - COREL!Draw Vers.3", " Graphics - COREL!Draw Vers.3", kOther},
    {" Grafik - COREL!Show", " Graphics - COREL!Show", kOther},
    {" Grafik - Video, (AVI)", " Graphics - Video, (AVI)", kOther},
    {" Grafik - Animation - COREL!Move", " Graphics - Animation - COREL!Move", kOther},
    {" Grafik - Animation - COREL!Move-Bibliothek", " Graphics - Animation - COREL!Move-Biblioth", kOther},
    {" Grafik - Video - Multimedia-Movie", " Graphics - Video - Multimedia-Movie", kOther},
    {" Geräusch - MIDI verpackt in RIFF", " Sound - MIDI verpackt in RIFF", kOther},
    // The system error texts: the English prefix, the one row of its table,
    // and the number for every other code.
    {"DOS-Fehler: ", "DOS-Error: ", kOther},
    {"Datei nicht gefunden", "File not found", kOther},
    {"Pfad nicht gefunden", "(Nr.3)", kOther},
    {"Zugriff verweigert", "(Nr.5)", kOther},
    {"Keine weiteren Dateien", "(Nr.18)", kOther},
    {"Lesefehler von Diskette/Platte", "(Nr.100)", kOther},
    {"(No.", "(Nr.", kOther},
};

// Texts of the program that the description does not have, in both
// editions: the note of an archive nested too deep, the words for a link
// that loops, and the texts of today's formats, which texts.def keeps in its
// sections "Today's ...".
const std::vector<Replacement> kOwnTexts = {
    {"nicht ausgepackt: mehr als 8 Archive tief", "not extracted: nested more than 8 archives deep", kOther},
    {"Zu viele Ebenen aus symbolischen Links", "Too many levels of symbolic links", kOther},
};

// The C string literals of a TEXT entry, joined, from at up to the comma or
// the closing parenthesis after them.
std::string ReadLiterals(const std::string& text, std::size_t& at) {
  std::string value;
  for (;;) {
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
    if (at >= text.size() || text[at] != '"') break;
    for (++at; at < text.size() && text[at] != '"'; ++at) {
      if (text[at] == '\\' && at + 1 < text.size()) {
        ++at;
        value += text[at] == 'n' ? '\n' : text[at];
      } else {
        value += text[at];
      }
    }
    ++at;
  }
  while (at < text.size() && text[at] != ',' && text[at] != ')') ++at;
  ++at;
  return value;
}

std::vector<Replacement> TodaysTexts() {
  std::ifstream in(KAVELIN_TEXTS_DEF);
  std::stringstream whole;
  whole << in.rdbuf();
  const std::string text = whole.str();
  std::vector<Replacement> texts;
  bool today = false;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    if (line.starts_with("// ") && (at == 0 || text[at - 1] == '\n') &&
        (at < 2 || text[at - 2] == '\n')) {
      today = line.starts_with("// Today's");
    }
    if (today && line.starts_with("TEXT(")) {
      std::size_t pos = text.find(',', at) + 1;
      std::string german = ReadLiterals(text, pos);
      std::string english = ReadLiterals(text, pos);
      if (german != english) texts.push_back({german, english, kOther});
      at = pos;
      continue;
    }
    at = end + 1;
  }
  return texts;
}

// A description as the result line shows it: no blank after ". ; , )" and
// none around "-", no blanks at either end, one full stop for several.
std::string Tidied(std::string text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == ' ') {
      bool afterMark = !out.empty() && std::string_view(".;,)-").find(out.back()) != std::string_view::npos;
      bool beforeDash = i + 1 < text.size() && text[i + 1] == '-';
      if (out.empty() || afterMark || beforeDash) continue;
    }
    out += c;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  // A run of full stops shrinks to one.
  for (std::size_t at = out.find(".."); at != std::string::npos; at = out.find("..", at)) out.erase(at, 1);
  return out;
}

struct Pair {
  std::string german;  // code page 850, as printed
  std::string english;
  unsigned kinds;
};

std::vector<Pair> AllowedPairs() {
  std::vector<Pair> pairs;
  const std::vector<Replacement> today = TodaysTexts();
  for (const auto* table : {&kTable, &kOwnTexts, &today}) {
    for (const Replacement& row : *table) {
      pairs.push_back({Cp850(row.german), Cp850(row.english), row.kinds});
      // Descriptions print tidied.
      std::string german = Tidied(row.german);
      std::string english = Tidied(row.english);
      if (german != row.german || english != row.english) {
        pairs.push_back({Cp850(german), Cp850(english), row.kinds});
      }
    }
  }
  return pairs;
}

// True when the English line is the German one with allowed replacements:
// at each difference one pair must fit, possibly starting a few characters
// before it where the two texts of the pair begin alike.
bool Explained(const std::string& de, std::size_t i, const std::string& en, std::size_t j,
               std::size_t floorDe, std::size_t floorEn, const std::vector<const Pair*>& pairs) {
  while (i < de.size() && j < en.size() && de[i] == en[j]) {
    ++i;
    ++j;
  }
  if (i == de.size() && j == en.size()) return true;
  // A text preview fills what is left of the line: after a replacement of
  // another length it is cut elsewhere, and only its end differs.
  if (floorDe > 0) {
    std::string_view restDe = std::string_view(de).substr(i);
    std::string_view restEn = std::string_view(en).substr(j);
    auto longer = [](std::string_view rest) { return rest.size() > 1 && rest.back() == '"'; };
    if ((restDe == "\"" && longer(restEn)) || (restEn == "\"" && longer(restDe))) return true;
  }
  for (const Pair* pair : pairs) {
    const std::string& g = pair->german;
    const std::string& e = pair->english;
    std::size_t most = std::min({g.size(), e.size(), i - floorDe, j - floorEn});
    for (std::size_t back = 0; back <= most; ++back) {
      if (back > 0 && g[back - 1] != e[back - 1]) break;
      std::size_t at = i - back;
      std::size_t atEn = j - back;
      if (de.compare(at, g.size(), g) != 0 || en.compare(atEn, e.size(), e) != 0) continue;
      if (Explained(de, at + g.size(), en, atEn + e.size(), at + g.size(), atEn + e.size(), pairs)) {
        return true;
      }
    }
  }
  return false;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end = text.find("\r\n"); end != std::string::npos; end = text.find("\r\n", start)) {
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  lines.push_back(text.substr(start));
  return lines;
}

const std::string kSummaryRule(67, '-');

// Runs both editions alike; between them the hook clears what the first
// left behind (the kept files of -xb).
// Returns the English output.
std::string ExpectEditionsDifferOnlyByTheTable(const std::vector<std::string>& args, const fs::path& cwd,
                                               const Launch& launch = {},
                                               const std::function<void()>& betweenRuns = {}) {
  std::string trace;
  for (const std::string& arg : args) trace += arg + " ";
  SCOPED_TRACE(trace);
  RunResult de = RunProgram(kGerman, args, cwd, launch);
  if (betweenRuns) betweenRuns();
  RunResult en = RunProgram(kEnglish, args, cwd, launch);
  EXPECT_EQ(de.exitCode, en.exitCode);
  std::string enErrors = en.err;
  for (std::size_t at = 0; (at = enErrors.find("kavelin-en: ", at)) != std::string::npos;) {
    enErrors.replace(at, 12, "kavelin: ");
  }
  EXPECT_EQ(de.err, enErrors);

  const std::vector<Pair> allowed = AllowedPairs();
  std::vector<const Pair*> forKind[8];
  for (const Pair& pair : allowed) {
    for (unsigned kind : {kHeader, kSummary, kOther}) {
      if (pair.kinds & kind) forKind[kind].push_back(&pair);
    }
  }
  std::vector<std::string> deLines = Lines(de.out);
  std::vector<std::string> enLines = Lines(en.out);
  EXPECT_EQ(deLines.size(), enLines.size());
  if (deLines.size() != enLines.size()) return en.out;
  bool inSummary = false;
  int differing = 0;
  for (std::size_t k = 0; k < deLines.size(); ++k) {
    const std::string& line = deLines[k];
    if (line == kSummaryRule) inSummary = true;
    unsigned kind = inSummary ? kSummary : line.starts_with("*** ") ? kHeader : kOther;
    if (line != enLines[k]) ++differing;
    EXPECT_TRUE(Explained(line, 0, enLines[k], 0, 0, 0, forKind[kind]))
        << "line " << k << "\n  German:  " << line << "\n  English: " << enLines[k];
  }
  EXPECT_GT(differing, 0);  // at least the banner
  return en.out;
}

// Every English text of the table that the runs should reach stands in
// their output (as printed, or tidied as a description).
void ExpectRowsReached(const std::string& english, const std::vector<std::string>& notReached) {
  for (const Replacement& row : kTable) {
    if (std::find(notReached.begin(), notReached.end(), row.german) != notReached.end()) continue;
    const std::string printed = Cp850(row.english);
    const std::string tidied = Cp850(Tidied(row.english));
    EXPECT_TRUE(english.find(printed) != std::string::npos || english.find(tidied) != std::string::npos)
        << "not reached: " << row.english;
  }
}

// A tree of what the fixtures lack: an empty file, a link to nothing and one
// that loops, bytes that nothing knows, an archive whose unpacker is missing.
struct ExtraTree : TempTree {
  ExtraTree() {
    Write("empty.dat", "");
    Write("unknown.bin", std::string("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B", 11));
    fs::create_symlink("nowhere", root / "dangling");
    fs::create_symlink("loop", root / "loop");
    Write("plain.txt", "Eine Zeile Text ohne Ende");
    Write("bell.txt", "Achtung\x07 Seite\x0C Ende\r\nzweite Zeile\r\n");
  }
};

// Small files for the rows that the fixtures do not reach, each made of its
// signature and what the row reads.
struct RowTree : TempTree {
  static Bytes Mz(unsigned table) {
    Bytes bytes;
    bytes.Text("MZ").Le16(100).Le16(2).Le16(0).Le16(2).Le16(16).Le16(0xFFFF).Le16(0).Le16(0x100)
        .Le16(0).Le16(0).Le16(0).Le16(table).Le16(0);
    return bytes;
  }
  // Code at the code start (two header paragraphs: offset 32).
  static std::string WithCode(Bytes header, std::string_view code, std::size_t offset = 0) {
    return header.At(32 + offset, code).PadTo(400).data;
  }
  static std::string Riff(std::string_view form) {
    return Bytes().Text("RIFF").Le32(24).Text(form).Text("JUNK").Le32(8).Zeros(8).data;
  }
  static std::string Chunk(std::string_view id, std::string_view data) {
    return Bytes().Text(id).Be32(static_cast<std::uint32_t>(data.size())).Text(data).data;
  }

  RowTree() {
    const std::string device = "\xFF\xFF\xFF\xFF";
    Write("char.sys", Bytes().Text(device).Le16(0x8000).Le16(0x12).Le16(0x1D).Text("KAVDRV$ ").PadTo(48));
    Write("block.sys", Bytes().Text(device).Le16(0x0100).Zeros(4).Text("KAVBLK  ").PadTo(48));
    Write("old.bgi", "pk\x08\x08" "BGI Device Driver (VGA) 2.00\r\n\x1A");
    Write("new.bgi", "FBGD\x08\x08\x08\x08" "BGI Device Driver (IBM8514)\r\n");
    Write("win.reg", "REGEDIT\r\nHKEY_CLASSES_ROOT\\.kav = Kavelin.Document\r\n");
    Write("system.dat", Bytes().Text("CREG").PadTo(64));
    for (unsigned attributes : {0x10u, 0x00u, 0x21u}) {
      Write("link" + std::to_string(attributes) + ".lnk",
            Bytes().Raw({0x4C, 0, 0, 0, 0x01, 0x14, 0x02, 0, 0}).PadTo(0x18).Byte(attributes).PadTo(76));
    }
    Write("doc.wpd", Bytes().Byte(0xFF).Text("WPC").Le32(0x80).Byte(1).Byte(1).PadTo(128));
    Write("norton.dat", Bytes().Text("PNCI").PadTo(64));
    Write("macro.rec", Bytes().Raw({0x76, 0x17}).PadTo(64));
    Write("quick.hlp", Bytes().Text("LN").PadTo(64));
    Write("p113.com", Bytes().Zeros(6).Raw({0x3B, 0xC4, 0x73, 0x67, 0x8B, 0xC4, 0x2D, 0x44, 0x03}).PadTo(64));
    Write("p115.com", Bytes().Zeros(6).Raw({0x3B, 0xC4, 0x73, 0x69, 0x8B, 0xC4, 0x2D, 0x44, 0x03}).PadTo(64));
    // The codes hold NUL bytes: string literals of their full length.
    using namespace std::string_literals;
    const std::string pklite[] = {
        "\x3B\x06\x02\x00\x73\x1A\x2D\x20\x00\xFA\x8E\xD0\xFB\x2D\x25\x00\x8E"s,
        "\x3B\x06\x02\x00\x73\x1A\x2D\x20\x00\xFA\x8E\xD0\xFB\x2D\x19\x00\x8E"s,
        "\x3B\x06\x02\x00\x72\x1B\xB4\x09\xBA\x18\x01\xCD\x21\xCD\x20\x4E\x6F"s,
        "\x3B\x06\x02\x00\x72\x1D\xB4\x09\xBA\x1A\x01\xCD\x21\xB4\x4C\xCD\x21\x4E\x6F"s};
    for (std::size_t k = 0; k < std::size(pklite); ++k) {
      Write("pklite" + std::to_string(k) + ".exe", WithCode(Mz(82), pklite[k], 9));
    }
    Write("pklite.exe", WithCode(Mz(82), std::string("\xEB\x7E\x00\x00", 4)));
    Write("diet120.exe", WithCode(Mz(28), "\xFC\x06\x1E\x0E\x8C\xC8\x01\x06\x35\x01\xBA"));
    Write("diet145.exe", WithCode(Mz(28), "\xF8\x9C\x06\x1E\x57\x56\x52\x51\x53\x50\x0E\xFC\x8C\xC8\xBA", 11));
    Write("lz91.exe", Mz(28).At(28, "LZ91").PadTo(64));
    Bytes w3 = Mz(64);
    w3.PadTo(60).Le32(0x80);
    w3.At(0x40, "LE").At(0x48, "LX").At(0x80, "W3").At(0x84, Bytes().Le16(2).data);
    w3.At(0x90, Bytes().Text("WIN386  ").Le32(0x40).Le32(0).data);
    w3.At(0xA0, Bytes().Text("VMM     ").Le32(0x48).Le32(0).data);
    Write("win386.exe", w3);
    for (const char* form : {"ACON", "CDR4", "CDR ", "show", "cmov", "actr", "RMMP", "RMID"}) {
      std::string name = form;
      std::erase(name, ' ');
      Write("riff-" + name + ".bin", Riff(form));
    }
    std::string city = Chunk("CNAM", Bytes().Byte(8).Text("Kavelton").PadTo(32).data);
    Write("city.sc2", Bytes().Text("FORM").Be32(static_cast<std::uint32_t>(4 + city.size())).Text("SCDH")
                          .Text(city));
    Write("lineends.txt", "\r\n\r\n");
    Write("oneline.txt", "Kavelin");
    Write("bell.txt", "Kavelin\a\n");
    Write("page.txt", "Page\f\n");
  }
};

TEST(Editions, DifferOnlyByTheTableOverTheWholeCorpus) {
  TempTree cwd;
  ExtraTree extra;
  RowTree rows;
  const std::vector<std::string> corpus = {KAVELIN_FIXTURES, KAVELIN_SAMPLES, extra.root.string(),
                                           rows.root.string()};
  const std::vector<std::vector<std::string>> optionSets = {
      {"-s"}, {"-s", "-a", "-v"}, {"-s", "-c", "-m", "-r", "-l"}, {"-s", "-b", "-g"},
      {"-s", "-o"}, {"-s", "-p"}, {"-s", "-a", "-c", "-v", "-r", "-m", "-g"}};
  std::string english;
  for (const auto& options : optionSets) {
    std::vector<std::string> args = options;
    args.insert(args.end(), corpus.begin(), corpus.end());
    english += ExpectEditionsDifferOnlyByTheTable(args, cwd.root);
  }
  // What the corpus does not reach: unpacking and errors (the next test),
  // the abort key (a terminal), NE programs and Windows help files (built
  // in their own tests).
  ExpectRowsReached(english,
                    {" -- Fehler in KAVELIN.CFG - Zeile für ", "! fehlt ", " ----- Es wird ausgepackt mit ",
                     " nach ", " ----------- Ausgepackt! -----------------",
                     " ----------- Löschen temp.Dateien in ", "... ---------------",
                     " ---------- Zurück in ", " lange Datein.", " Textmodus", " Treiber", " Hilfe",
                     " Auf Benutzerwunsch hin abgebrochen",
                     "Abgebrochen: Unbekannte(r) oder falsche(r) Parameter: ", "Pfad nicht gefunden",
                     "Zugriff verweigert", "Keine weiteren Dateien", "Lesefehler von Diskette/Platte",
                     "(No."});
}

TEST(Editions, DifferOnlyByTheTableWhenUnpackingAndOnErrors) {
  TempTree tree;
  fs::path tmp = tree.MakeDir("tmp");
  fs::path work = tree.MakeDir("work");
  for (const auto& entry : fs::directory_iterator(KAVELIN_FIXTURES "/extract")) {
    fs::copy_file(entry.path(), work / entry.path().filename());
  }
  Launch launch;
  launch.environment = {"TMP=" + tmp.string()};
  std::string english = ExpectEditionsDifferOnlyByTheTable({"-x", "-a", "*"}, work, launch);
  auto clearTmp = [&] {
    for (const auto& entry : fs::directory_iterator(tmp)) fs::remove_all(entry.path());
  };
  english += ExpectEditionsDifferOnlyByTheTable({"-xb", "-s", "*"}, work, launch, clearTmp);
  // Errors: a directory that is not there, a wrong option.
  english += ExpectEditionsDifferOnlyByTheTable({"nowhere/x", "-s", "nowhere/y"}, work);
  english += ExpectEditionsDifferOnlyByTheTable({"*.zip", "-q"}, work);
  // A configuration without the "!" of a line.
  fs::path bin = tree.MakeDir("bin");
  fs::copy_file(kGerman, bin / "kavelin");
  fs::copy_file(kEnglish, bin / "kavelin-en");
  tree.Write("bin/Kavelin.cfg", "zip#unzip -q %a\n");
  RunResult de = RunProgram((bin / "kavelin").string(), {"-x", "pack.zip"}, work, launch);
  RunResult en = RunProgram((bin / "kavelin-en").string(), {"-x", "pack.zip"}, work, launch);
  for (const Replacement& row : kTable) {
    if (row.german == " -- Fehler in KAVELIN.CFG - Zeile für " || row.german == "! fehlt ") {
      EXPECT_NE(de.out.find(Cp850(row.german)), std::string::npos) << row.german;
      EXPECT_NE(en.out.find(Cp850(row.english)), std::string::npos) << row.english;
    }
  }
  for (const char* text : {" ------- Extracting with ", " into ", " ----------- Extracted -------------------",
                           " ----------- Deleting temp. files in ", " -----------------",
                           " ----------- Back in ", "DOS-Error: (Nr.3)",
                           "Canceled: Unkonown or wrong parameter: q"}) {
    EXPECT_NE(english.find(text), std::string::npos) << text;
  }
}

// The texts of today's formats are read from texts.def (here none yet, or
// some, but every one read whole).
TEST(Editions, TodaysTextsAreReadWhole) {
  for (const Replacement& text : TodaysTexts()) {
    EXPECT_FALSE(text.german.empty());
    EXPECT_FALSE(text.english.empty());
    EXPECT_EQ(text.german.find("TEXT("), std::string::npos) << text.german;
  }
}

// The check itself: it takes what the table allows, and only there.
TEST(Editions, TheComparisonCatchesWhatTheTableDoesNotAllow) {
  std::vector<Pair> allowed = AllowedPairs();
  std::vector<const Pair*> other;
  std::vector<const Pair*> summary;
  for (const Pair& pair : allowed) {
    if (pair.kinds & kOther) other.push_back(&pair);
    if (pair.kinds & kSummary) summary.push_back(&pair);
  }
  struct Case {
    std::string de;
    std::string en;
    bool summaryLine;
    bool explained;
  };
  const Case cases[] = {
      {"tiny    .gif Grafik - GIF", "tiny    .gif Graphics - GIF", false, true},
      {" 3 Dateien mit 12 Bytes in 2 Verzeichnissen untersucht",
       " 3 files with 12 bytes in 2 directorys scanned", true, true},
      // " mit " is English only in the summary.
      {"x Grafik - Icon mit 3", "x Graphics - Icon with 3", false, false},
      // German words outside the table stay.
      {"x Grafik - Icon - 16*16, 16 Farben ", "x Graphics - Icon - 16*16, 16 Colours ", false, false},
      {"a Text - dt.7bit", "a Text - ger.7bit", false, false},
      {" Zeichensatz - TrueType", " Font - TrueType", false, true},
      {"a --Kein Typ feststellbar da Dateilänge = 0", "a --Filelen = 0,so no filetype exist", false, true},
      {"abc", "abcd", false, false},
      // A preview at the end of the line, cut where the line ends.
      {"a Text - Zertifikat (PEM)7bit \"BEGIN CERTIFICATE-MIIB\"",
       "a Text - Certificate (PEM)7bit \"BEGIN CERTIFICATE-MII\"", false, true},
      {"a Text - JSON-Daten (JSON)7bit \"name\"", "a Text - JSON data (JSON)7bit \"name:\"", false, true},
      // ... but not without a replacement, nor inside the line.
      {"a Text - 7bit \"BEGIN\"", "a Text - 7bit \"BEGI\"", false, false},
      {"a Text - Zertifikat (PEM) \"AB\" x", "a Text - Certificate (PEM) \"A\" x", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Explained(Cp850(c.de), 0, Cp850(c.en), 0, 0, 0, c.summaryLine ? summary : other),
              c.explained)
        << c.de << " / " << c.en;
  }
}

}  // namespace
}  // namespace kavelin::e2e
