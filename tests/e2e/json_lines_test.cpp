// --json: every line parses with a real JSON parser (python3's json module,
// strict), the records agree with the text output on the fixture corpus,
// archives carry their members, names with any bytes stay valid JSON, files
// unpacked with -x are named under their archive, and every option combines.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "e2e/json_lines.h"
#include "e2e/run_program.h"

namespace kavelin::e2e {
namespace {

const std::string kGif("GIF89a\x02\x00\x02\x00\x80\x00\x00", 13);

std::string Canonical(const fs::path& path) { return fs::canonical(path).string(); }

// Where the files unpacked by a run with -x lay: "$KAVELIN." inside the
// run's private directory in tmp, as the captured output shows it.
std::string UnpackedIn(const fs::path& tmp) { return Canonical(tmp) + "/kavelin-*/$KAVELIN."; }

std::string Grouped(const std::string& digits) {
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

std::size_t Characters(const std::string& utf8) {
  return static_cast<std::size_t>(std::count_if(
      utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string PadLeft(const std::string& text, std::size_t width) {
  std::size_t shown = Characters(text);
  return shown >= width ? text : std::string(width - shown, ' ') + text;
}

// A text of a record as --utf8 shows it: control characters as the symbols
// of the console, which a JSON string escapes instead.
std::string AsShown(const std::string& text) {
  static const char* const kGlyphs[32] = {
      " ", "☺", "☻", "♥", "♦", "♣", "♠", "•", "◘", "○", "◙", "♂", "♀", "♪", "♫", "☼",
      "►", "◄", "↕", "‼", "¶", "§", "▬", "↨", "↑", "↓", "→", "←", "∟", "↔", "▲", "▼"};
  std::string out;
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20) {
      out += kGlyphs[byte];
    } else if (byte == 0x7F) {
      out += "⌂";
    } else {
      out += c;
    }
  }
  return out;
}

// The name column of a file: a name of up to 8 characters and an extension
// of up to 4 line up in 12 columns.
std::string NameColumn(const std::string& fileName) {
  std::size_t dot = fileName.rfind('.');
  std::string name = dot == std::string::npos ? fileName : fileName.substr(0, dot);
  std::string ext = dot == std::string::npos ? "" : fileName.substr(dot);
  if (Characters(name) > 8 || Characters(ext) > 4) return fileName;
  return name + std::string(8 - Characters(name), ' ') + ext;
}

std::vector<const JsonRecord*> FileRecords(const JsonLines& lines) {
  std::vector<const JsonRecord*> files;
  for (const JsonRecord& record : lines.records) {
    if (Field(record, "type") == "file") files.push_back(&record);
  }
  return files;
}

// The words that show a category on a line, in either edition.
const std::map<std::string, std::vector<std::string>> kCategoryWords = {
    {"program", {" Prog.", " Exec."}},        {"development", {" Progr.", " Devel."}},
    {"sound", {" Geräusch", " Sound"}},       {"graphics", {" Grafik", " Graphics"}},
    {"data", {" Daten", " Data"}},            {"text", {" Text -"}},
    {"video", {" Filmchen -", " Movie -"}},   {"font", {" Zeichensatz -", " Font -"}},
    {"help", {" Hilfe", " Help"}},            {"archive", {" Archiv", " Archive"}},
    {"notype", {" --"}},                      {"binary", {" Binär -", " Binary -"}},
};

// Every record has its line in the text of the same run with -p (the path in
// front of each file), in the same order, and every field stands there as the
// line shows it.
void ExpectRecordsAgreeWithText(const std::string& program, const std::vector<std::string>& options,
                                const std::vector<std::string>& trees) {
  std::vector<std::string> args = options;
  args.insert(args.end(), {"-p", "-g", "-s"});
  args.insert(args.end(), trees.begin(), trees.end());
  std::vector<std::string> textArgs = args;
  textArgs.insert(textArgs.begin(), "--utf8");
  std::vector<std::string> jsonArgs = args;
  jsonArgs.insert(jsonArgs.begin(), "--json");
  TempTree cwd;
  RunResult text = RunProgram(program, textArgs, cwd.root);
  RunResult json = RunProgram(program, jsonArgs, cwd.root);
  EXPECT_EQ(json.exitCode, text.exitCode);
  EXPECT_EQ(json.err, text.err);
  JsonLines lines = ParseJsonLines(json.out);
  ASSERT_TRUE(lines.valid) << lines.problem;
  ASSERT_FALSE(lines.records.empty());
  std::vector<const JsonRecord*> files = FileRecords(lines);
  const bool verbose = std::find(options.begin(), options.end(), "-v") != options.end();

  // Where each file's text begins: "\n", its directory right-aligned in 40
  // columns, "/" and its name.
  std::vector<std::size_t> starts;
  std::size_t from = 0;
  for (const JsonRecord* record : files) {
    std::string path = Field(*record, "path");
    std::size_t slash = path.rfind('/');
    std::string lead = "\n";
    lead.append(PadLeft(path.substr(0, slash), 40)).append("/").append(NameColumn(AsShown(path.substr(slash + 1))));
    std::size_t at = text.out.find(lead, from);
    ASSERT_NE(at, std::string::npos) << "no line for " << path;
    starts.push_back(at + lead.size());
    from = at + lead.size();
  }
  const std::size_t summary = text.out.rfind("\n------------------------------------------");
  int unknown = 0;
  for (std::size_t k = 0; k < files.size(); ++k) {
    const JsonRecord& record = *files[k];
    const std::string end = Field(record, "path");
    SCOPED_TRACE(end);
    std::size_t stop = k + 1 < files.size() ? starts[k + 1] : summary;
    std::string segment = text.out.substr(starts[k], stop - starts[k]);
    auto shows = [&](const std::string& piece) {
      EXPECT_NE(segment.find(piece), std::string::npos) << "'" << piece << "' in '" << segment << "'";
    };
    shows(PadLeft(Field(record, "size"), 9));
    std::string category = Field(record, "category");
    if (category != "null") {
      ASSERT_TRUE(kCategoryWords.count(category)) << category;
      const auto& words = kCategoryWords.at(category);
      EXPECT_TRUE(std::any_of(words.begin(), words.end(),
                              [&](const std::string& word) { return segment.find(word) != std::string::npos; }))
          << category << " in " << segment;
    }
    const struct {
      const char* key;
      std::string before;
      std::string after;
    } fields[] = {{"description", " ", ""}, {"text", " \"", "\""}, {"version", " Vers.", ""},
                  {"extension", " (.", ")"}, {"note", " / ", ""},   {"detail", " - ", ""},
                  {"error", " ---", ""}};
    for (const auto& field : fields) {
      std::string value = Field(record, field.key);
      if (value != "null") shows(field.before + AsShown(value) + field.after);
    }
    if (!verbose) {
      EXPECT_EQ(Field(record, "detail"), "null");
    }
    if (Field(record, "recognised") == "false") ++unknown;
    const auto members = record.find("members");
    for (int m = 0; members != record.end() && m < std::stoi(members->second.text); ++m) {
      std::string prefix = "members." + std::to_string(m) + ".";
      std::string packed = Field(record, prefix + "packed");
      std::string unpacked = Field(record, prefix + "unpacked");
      std::string name = AsShown(Field(record, prefix + "name"));
      if (packed == "null" || unpacked == "null") {
        shows(name);
        continue;
      }
      std::string ratio = Field(record, prefix + "ratio");
      shows(PadLeft(Grouped(packed), 13) + " / " + PadLeft(Grouped(unpacked), 13) + "   " +
            (ratio == "null" ? std::string(9, ' ') : PadLeft(ratio, 5) + "%   ") + name);
    }
  }

  const JsonRecord& totals = lines.records.back();
  EXPECT_EQ(Field(totals, "type"), "totals");
  EXPECT_EQ(std::stoul(Field(totals, "files_examined")), files.size());
  EXPECT_EQ(std::stoi(Field(totals, "unknown_files")), unknown);
  EXPECT_EQ(std::stoi(Field(totals, "exit_code")), text.exitCode);
  EXPECT_EQ(Field(totals, "aborted"), "false");
  const bool english = program == kEnglish;
  std::string examined = " " + Field(totals, "files_examined") + (english ? " files with " : " Dateien mit ") +
                         Grouped(Field(totals, "bytes_examined")) + (english ? " bytes in " : " Bytes in ") +
                         Field(totals, "directories_examined");
  EXPECT_NE(text.out.find(examined, summary), std::string::npos) << examined;
  if (Field(totals, "archive_packed_bytes") != "0") {
    EXPECT_NE(text.out.find(Grouped(Field(totals, "archive_packed_bytes")) + " / " +
                                Grouped(Field(totals, "archive_unpacked_bytes")) + "\n",
                            summary),
              std::string::npos);
  }
}

TEST(JsonLines, AgreeWithTheTextOnTheFixtureCorpus) {
  const std::vector<std::string> corpus = {KAVELIN_FIXTURES, KAVELIN_SAMPLES};
  const std::vector<std::vector<std::string>> optionSets = {{}, {"-a", "-v"}, {"-b", "-r"}};
  for (const char* program : {kGerman, kEnglish}) {
    for (const auto& options : optionSets) {
      SCOPED_TRACE(std::string(program) + " " + (options.empty() ? "" : options[0]));
      ExpectRecordsAgreeWithText(program, options, corpus);
    }
  }
}

TEST(JsonLines, ArchivesCarryTheirMembers) {
  const std::string archives = KAVELIN_FIXTURES "/archive/";
  TempTree cwd;
  struct Case {
    std::vector<std::string> args;
    std::vector<std::vector<std::string>> members;  // name, packed, unpacked, ratio
  };
  const Case cases[] = {
      {{"-a", archives + "plain.zip"},
       {{"readme.txt", "241", "5091", "4.7"}, {"tiny.txt", "3", "3", "100.0"}, {"notes.txt", "41", "1280", "3.2"}}},
      {{"-aTINY", archives + "plain.zip"}, {{"tiny.txt", "3", "3", "100.0"}}},
      {{"-a", archives + "arj_plain.arj"},
       {{"readme.txt", "59", "81", "72.8"}, {"numbers.txt", "702", "1492", "47.1"}, {"empty.dat", "0", "0", "null"}}},
      // A cabinet's member lines tell no packed size.
      {{"-a", archives + "gcab-mszip.cab"},
       {{"readme.txt", "null", "25", "null"}, {"setup.inf", "null", "3000", "null"}}},
      // Without -a there are no member lines, and no members.
      {{archives + "plain.zip"}, {}},
      {{"-axyz", archives + "plain.zip"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    std::vector<std::string> args = c.args;
    args.insert(args.begin(), "--json");
    RunResult result = RunProgram(kEnglish, args, cwd.root);
    JsonLines lines = ParseJsonLines(result.out);
    ASSERT_TRUE(lines.valid) << lines.problem;
    ASSERT_EQ(lines.records.size(), 2u);
    const JsonRecord& file = lines.records[0];
    EXPECT_EQ(Field(file, "category"), "archive");
    if (c.members.empty()) {
      EXPECT_EQ(Field(file, "members"), "<absent>");
      continue;
    }
    EXPECT_EQ(Field(file, "members"), std::to_string(c.members.size()));
    for (std::size_t m = 0; m < c.members.size(); ++m) {
      std::string prefix = "members." + std::to_string(m) + ".";
      EXPECT_EQ(Field(file, prefix + "name"), c.members[m][0]);
      EXPECT_EQ(Field(file, prefix + "packed"), c.members[m][1]);
      EXPECT_EQ(Field(file, prefix + "unpacked"), c.members[m][2]);
      EXPECT_EQ(Field(file, prefix + "ratio"), c.members[m][3]);
    }
  }
}

// Names hold any bytes but "/" and NUL; each record stays one valid line,
// a line end in a name comes back as a line end, bytes that are no UTF-8
// come back as the characters of code page 850.
TEST(JsonLines, AnyNameStaysValidJson) {
  TempTree tree;
  const struct {
    std::string name;
    std::string shown;  // the path's last part as the record gives it
  } names[] = {
      {"line\nbreak.gif", "line\nbreak.gif"},
      {"bad\xFF\xFE\x81.gif", "bad\u00A0\u25A0\u00FC.gif"},
      {"\xC3\xBCmlaut.gif", "\u00FCmlaut.gif"},
      {"quote\"and\\back\tslash.gif", "quote\"and\\back\tslash.gif"},
      {"\x1B[31mred\x7F.gif", "\x1B[31mred\x7F.gif"},
      {"c1\xC2\x85x.gif", "c1\u252C\u00E0x.gif"},  // a C1 control is no text
      {"cut\xE2\x82.gif", "cut\u00D4\u00E9.gif"},
  };
  for (const auto& entry : names) tree.Write(entry.name, kGif);
  tree.Write("text.txt", "Gr\x94\xE1" "e und \"mehr\" \\ hier.\r\n");
  RunResult result = RunProgram(kGerman, {"--json", "*"}, tree.root);
  JsonLines lines = ParseJsonLines(result.out);
  ASSERT_TRUE(lines.valid) << lines.problem;
  std::vector<std::string> paths;
  for (const JsonRecord* file : FileRecords(lines)) paths.push_back(Field(*file, "path"));
  const std::string dir = Canonical(tree.root) + "/";
  for (const auto& entry : names) {
    EXPECT_NE(std::find(paths.begin(), paths.end(), dir + entry.shown), paths.end()) << entry.shown;
  }
  // No raw control byte and no CR on the way.
  EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\n'),
            static_cast<long>(lines.records.size()));
  for (char c : result.out) {
    EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 && c != '\n') << static_cast<int>(c);
  }
  for (const JsonRecord* file : FileRecords(lines)) {
    if (Field(*file, "path") == dir + "text.txt") {
      EXPECT_TRUE(Field(*file, "text").starts_with("Gr\u00F6\u00DFe")) << Field(*file, "text");
    }
  }
}

// Files unpacked with -x are named under the archive they came from, before
// the archive's own record; what an unpacker says goes to standard error.
TEST(JsonLines, UnpackedFilesAreNamedUnderTheirArchive) {
  TempTree tree;
  fs::path tmp = tree.MakeDir("tmp");
  fs::copy_file(KAVELIN_FIXTURES "/extract/nested.zip", tree.root / "nested.zip");
  Launch launch;
  launch.environment = {"TMP=" + tmp.string()};
  RunResult result = RunProgram(kGerman, {"--json", "-x", "nested.zip"}, tree.root, launch);
  JsonLines lines = ParseJsonLines(result.out);
  ASSERT_TRUE(lines.valid) << lines.problem;
  const std::string archive = Canonical(tree.root) + "/nested.zip";
  const std::string temp = UnpackedIn(tmp);
  std::vector<std::string> paths;
  std::vector<std::string> unpacked;
  for (const JsonRecord* file : FileRecords(lines)) {
    paths.push_back(Field(*file, "path"));
    unpacked.push_back(Field(*file, "unpacked_path"));
  }
  ASSERT_EQ(paths.size(), 5u);
  EXPECT_EQ(paths.back(), archive);
  EXPECT_EQ(unpacked.back(), "<absent>");
  std::vector<std::string> inside(paths.begin(), paths.end() - 1);
  std::sort(inside.begin(), inside.end());
  EXPECT_EQ(inside, (std::vector<std::string>{archive + "/inner.zip", archive + "/inner.zip/settings.ini",
                                              archive + "/inner.zip/tiny.gif", archive + "/tiny.gif"}));
  // The inner archive comes after the files unpacked from it, as its line ends.
  auto inner = std::find(paths.begin(), paths.end(), archive + "/inner.zip");
  auto innerGif = std::find(paths.begin(), paths.end(), archive + "/inner.zip/tiny.gif");
  EXPECT_GT(inner, innerGif);
  for (std::size_t k = 0; k + 1 < unpacked.size(); ++k) EXPECT_TRUE(unpacked[k].starts_with(temp)) << unpacked[k];
  EXPECT_EQ(Field(lines.records.back(), "archives"), "2");

  // An unpacker that talks on standard output: each line goes to standard
  // error, under the program's name and the unpacker's. That it left
  // nothing goes there too.
  fs::path bin = tree.MakeDir("bin");
  fs::copy_file(kGerman, bin / "kavelin");
  tree.Write("bin/Kavelin.cfg", "zip#" + (tree.root / "talk.sh").string() + "!%a\n");
  fs::permissions(tree.Write("talk.sh", "#!/bin/sh\necho unpacking now\nexit 0\n"), fs::perms::owner_all);
  RunResult talking = RunProgram((bin / "kavelin").string(), {"--json", "-x", "nested.zip"}, tree.root, launch);
  JsonLines talked = ParseJsonLines(talking.out);
  ASSERT_TRUE(talked.valid) << talked.problem;
  const std::string talker = (tree.root / "talk.sh").string();
  EXPECT_EQ(talking.err, "kavelin: " + talker + ": unpacking now\nkavelin: " + archive + ": " + talker +
                             " left nothing\n");
  EXPECT_EQ(talking.exitCode, 2);
  EXPECT_EQ(talked.records.size(), 2u);
}

// A record as the German edition writes it: the path, where an unpacked
// file lay, and the fields from the size on.
std::string FileJson(const std::string& path, const std::string& unpackedPath, const std::string& fields) {
  std::string line = R"({"type":"file","path":")" + path + "\",";
  if (!unpackedPath.empty()) line += R"("unpacked_path":")" + unpackedPath + "\",";
  return line + fields + "\n";
}

const std::string kNoMore =
    R"("text":null,"version":null,"extension":null,"detail":null,"note":null,"error":null,"recognised":true)";
const std::string kGifFields =
    R"("size":41,"category":"graphics","description":"Grafic Interchange Format 89a (GIF) 2*2, 2 bit/pix",)" +
    kNoMore + "}";
const std::string kIniFields =
    R"("size":45,"category":"text","description":"Init.","text":"[General] Name=Kavelin sample Colour=blue",)"
    R"("version":null,"extension":null,"detail":null,"note":null,"error":null,"recognised":true})";
const std::string kInnerMembers =
    R"({"name":"settings.ini","packed":45,"unpacked":45,"ratio":100.0},)"
    R"({"name":"tiny.gif","packed":31,"unpacked":41,"ratio":75.6})";

// A real archive of several files, a subdirectory and a ZIP archive inside,
// unpacked by unzip: every record is written when its file is done, so the
// files unpacked from an archive come before the archive's own record, whose
// line ends after theirs; the members of each archive stay with its record.
TEST(JsonLines, UnpackedFilesComeBeforeTheirArchiveInTheOrderTheirLinesEnd) {
  TempTree tree;
  fs::path tmp = tree.MakeDir("tmp");
  fs::copy_file(KAVELIN_FIXTURES "/extract/tree.zip", tree.root / "tree.zip");
  Launch launch;
  launch.environment = {"TMP=" + tmp.string()};
  RunResult result = RunProgram(kGerman, {"--json", "-a", "-x", "tree.zip"}, tree.root, launch);
  const std::string archive = Canonical(tree.root) + "/tree.zip";
  const std::string temp = UnpackedIn(tmp);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(
      result.out,
      FileJson(archive + "/tiny.gif", temp + "1/tiny.gif", kGifFields) +
          FileJson(archive + "/settings.ini", temp + "1/settings.ini", kIniFields) +
          FileJson(archive + "/inner.zip/tiny.gif", temp + "2/tiny.gif", kGifFields) +
          FileJson(archive + "/inner.zip/settings.ini", temp + "2/settings.ini", kIniFields) +
          FileJson(archive + "/inner.zip", temp + "1/inner.zip",
                   R"("size":290,"category":"archive","description":"Zip",)" + kNoMore +
                       R"(,"members":[)" + kInnerMembers + "]}") +
          FileJson(archive + "/docs/empty.txt", temp + "1/docs/empty.txt",
                   R"("size":0,"category":"notype","description":"Kein Typ feststellbar da Dateilänge = 0",)" +
                       kNoMore + "}") +
          FileJson(archive, "",
                   R"("size":778,"category":"archive","description":"Zip",)" + kNoMore + R"(,"members":[)" +
                       kInnerMembers +
                       R"(,{"name":"inner.zip","packed":290,"unpacked":290,"ratio":100.0},)"
                       R"({"name":"docs/empty.txt","packed":0,"unpacked":0,"ratio":null}]})") +
          R"({"type":"totals","files_found":7,"bytes_found":1240,"directories_found":4,)"
          R"("files_examined":7,"bytes_examined":1240,"directories_examined":4,"unknown_files":0,)"
          R"("play_time":0.00,"archives":2,"archive_members":6,"archive_packed_bytes":442,)"
          R"("archive_unpacked_bytes":462,"single_member_archives":0,"aborted":false,"exit_code":0})"
          "\n");
  EXPECT_TRUE(fs::is_empty(tmp));
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// A run's peak resident memory in KiB, from GNU time, a small process of its
// own (a run started from the test would count the test's memory as well);
// -1 where it cannot be measured.
long PeakKiB(const std::string& program, const std::vector<std::string>& args, const fs::path& cwd,
             Launch launch, const fs::path& report) {
  const char* time = "/usr/bin/time";
  if (access(time, X_OK) != 0) {
    std::printf("no %s: peak memory not measured\n", time);
    return -1;
  }
  launch.wrapper = {time, "-f", "%M", "-o", report.string()};
  RunResult result = RunProgram(program, args, cwd, launch);
  EXPECT_EQ(result.exitCode, 0) << result.err;
  long peak = -1;
  std::ifstream in(report);
  in >> peak;
  return peak;
}

// An archive of many files: their records go out while the archive is still
// being examined, none waits for the archive's own record, so memory does
// not grow with their number. The stand-in unpacker makes 20,000 empty files
// and a copy of the archive, which the walk reaches after them (".zip" sorts
// after no extension); when that copy is unpacked in its turn (the second
// start of the unpacker), it counts the records in the output file so far. The records take no more
// memory than the text lines of the same run: what grows with the files is
// the walk's sorted list of the directory, the same for both.
TEST(JsonLines, RecordsOfUnpackedFilesAreOutBeforeTheArchiveIsDone) {
  constexpr int kFiles = 20000;
  TempTree tree;
  fs::path tmp = tree.MakeDir("tmp");
  fs::path dl = tree.MakeDir("dl");
  fs::copy_file(KAVELIN_FIXTURES "/extract/pack.zip", dl / "many.zip");
  const fs::path out = tree.root / "out.jsonl";
  const fs::path seen = tree.root / "seen";
  const fs::path started = tree.root / "started";
  fs::path unpacker = tree.Write(
      "unpack", "#!/bin/sh\nif mkdir '" + started.string() + "' 2>/dev/null; then\n  i=0\n  while [ $i -lt " +
                    std::to_string(kFiles) + " ]; do : > f$i; i=$((i+1)); done\n  cp \"$1\" last.zip\n" +
                    "else\n  wc -l < '" + out.string() + "' > '" + seen.string() + "'\n  mkdir done\nfi\n");
  fs::permissions(unpacker, fs::perms::owner_all);
  fs::path bin = tree.MakeDir("bin");
  fs::copy_file(kGerman, bin / "kavelin");
  tree.Write("bin/Kavelin.cfg", "zip#" + unpacker.string() + "!%a\n");
  Launch launch;
  launch.environment = {"TMP=" + tmp.string()};
  launch.stdoutPath = out.string();
  const std::string program = (bin / "kavelin").string();
  const long jsonPeak = PeakKiB(program, {"--json", "-x", "many.zip"}, dl, launch, tree.root / "json-peak");

  // Every empty file's record, and nothing more, was out when the copy of
  // the archive was unpacked.
  std::ifstream seenFile(seen);
  int seenRecords = -1;
  seenFile >> seenRecords;
  EXPECT_EQ(seenRecords, kFiles);

  std::ifstream outFile(out, std::ios::binary);
  std::stringstream whole;
  whole << outFile.rdbuf();
  JsonLines lines = ParseJsonLines(whole.str());
  ASSERT_TRUE(lines.valid) << lines.problem;
  ASSERT_EQ(lines.records.size(), static_cast<std::size_t>(kFiles) + 3);
  const std::string archive = Canonical(dl) + "/many.zip";
  EXPECT_EQ(Field(lines.records[0], "category"), "notype");
  EXPECT_EQ(Field(lines.records[kFiles], "path"), archive + "/last.zip");
  EXPECT_EQ(Field(lines.records[kFiles + 1], "path"), archive);
  EXPECT_EQ(Field(lines.records[kFiles + 2], "files_examined"), std::to_string(kFiles + 2));
  EXPECT_TRUE(fs::is_empty(tmp));

  // The same run with the text: the unpacker starts afresh.
  fs::remove(started);
  launch.stdoutPath = (tree.root / "out.txt").string();
  const long textPeak = PeakKiB(program, {"-x", "many.zip"}, dl, launch, tree.root / "text-peak");
  std::printf("%d unpacked files: peak memory %ld KiB with --json, %ld KiB with text\n", kFiles, jsonPeak,
              textPeak);
  // The sanitizers' own memory says nothing about the program's.
  if (kSanitized || jsonPeak < 0 || textPeak < 0) return;
  EXPECT_LT(jsonPeak, textPeak + 2048);
}

// Every option combines with --json: valid records, one per examined file.
TEST(JsonLines, EveryOptionCombines) {
  TempTree tree;
  tree.Write("a.gif", kGif);
  tree.Write("sub/b.txt", "Some plain text for the preview of a text file.\n");
  tree.Write(".hidden/c.bin", "\x01\x02\x03");
  fs::copy_file(KAVELIN_FIXTURES "/extract/pack.zip", tree.root / "pack.zip");
  fs::copy_file(KAVELIN_FIXTURES "/archive/arj_plain.arj", tree.root / "sub/old.arj");
  Launch launch;
  launch.environment = {"TMP=" + tree.MakeDir("tmp").string()};
  const std::vector<std::vector<std::string>> optionSets = {
      {"-s"},        {"-b"},         {"-v"},       {"-c"},      {"-r"},
      {"-l"},        {"-m"},         {"-g"},       {"-p"},      {"-o"},
      {"-sa"},       {"-satxt"},     {"-s", "-xdsub"}, {"-s", "-xfgif"}, {"-s", "-x"},
      {"-s", "-xb"}, {"--utf8", "-s"}, {"--hidden", "-s"}, {"--one-file-system", "-s"},
      {"-s", "-d" + (tree.root / "tmp/dump-").string(), "-c"}};
  for (const auto& options : optionSets) {
    std::vector<std::string> args = options;
    args.insert(args.begin(), "--json");
    args.push_back("*");
    std::string trace;
    for (const std::string& option : options) trace += option + " ";
    SCOPED_TRACE(trace);
    RunResult result = RunProgram(kEnglish, args, tree.root, launch);
    JsonLines lines = ParseJsonLines(result.out);
    ASSERT_TRUE(lines.valid) << lines.problem << result.out;
    ASSERT_FALSE(lines.records.empty());
    EXPECT_EQ(Field(lines.records.back(), "type"), "totals");
    EXPECT_EQ(Field(lines.records.back(), "files_examined"), std::to_string(FileRecords(lines).size()));
    EXPECT_EQ(Field(lines.records.back(), "exit_code"), std::to_string(result.exitCode));
  }
  // The text that -h asks for is shown, in UTF-8; a wrong option is told
  // on standard error; neither ends with totals.
  RunResult help = RunProgram(kGerman, {"--json", "-h"}, tree.root);
  EXPECT_TRUE(help.out.starts_with("Zeigt Infos \xC3\xBC" "ber alle Arten von Dateien")) << help.out;
  EXPECT_EQ(help.exitCode, 0);
  RunResult wrong = RunProgram(kGerman, {"--json", "-q"}, tree.root);
  EXPECT_EQ(wrong.out, "");
  EXPECT_EQ(wrong.err, "kavelin: Abgebrochen: Unbekannte(r) oder falsche(r) Parameter: q\n"
                       "kavelin: unknown option: -q\n");
  EXPECT_EQ(wrong.exitCode, 239);
}

// Runs over parts of a list write records that concatenate: the same file
// records as one run over the whole list, and one totals record per run.
TEST(JsonLines, RunsOverPartsOfAListConcatenate) {
  TempTree tree;
  std::vector<std::string> names;
  for (int i = 0; i < 6; ++i) {
    std::string name = "f";
    name.append(std::to_string(i)).append(i % 2 ? ".gif" : ".txt");
    tree.Write(name, i % 2 ? kGif : "just some text\n");
    names.push_back(name);
  }
  std::vector<std::string> whole = {"--json", "--"};
  whole.insert(whole.end(), names.begin(), names.end());
  JsonLines all = ParseJsonLines(RunProgram(kGerman, whole, tree.root).out);
  std::string concatenated;
  for (std::size_t part = 0; part < names.size(); part += 2) {
    concatenated += RunProgram(kGerman, {"--json", "--", names[part], names[part + 1]}, tree.root).out;
  }
  JsonLines parts = ParseJsonLines(concatenated);
  ASSERT_TRUE(parts.valid && all.valid);
  std::vector<JsonRecord> wholeFiles;
  std::vector<JsonRecord> partFiles;
  for (const JsonRecord* file : FileRecords(all)) wholeFiles.push_back(*file);
  for (const JsonRecord* file : FileRecords(parts)) partFiles.push_back(*file);
  auto byPath = [](const JsonRecord& a, const JsonRecord& b) { return Field(a, "path") < Field(b, "path"); };
  std::sort(wholeFiles.begin(), wholeFiles.end(), byPath);
  std::sort(partFiles.begin(), partFiles.end(), byPath);
  EXPECT_EQ(partFiles.size(), 6u);
  for (std::size_t k = 0; k < wholeFiles.size() && k < partFiles.size(); ++k) {
    for (const char* key : {"path", "size", "category", "description", "text", "recognised"}) {
      EXPECT_EQ(Field(partFiles[k], key), Field(wholeFiles[k], key)) << key;
    }
  }
  EXPECT_EQ(parts.records.size() - partFiles.size(), 3u);
}

}  // namespace
}  // namespace kavelin::e2e
