// The form of the output follows the locale: the code page 850 bytes with
// CR LF in C and POSIX, UTF-8 text with LF in a UTF-8 locale, on a terminal,
// into a pipe and into a file alike; --cp850 and --utf8 force one or the other,
// the last one given wins. Names keep their bytes; the run's own texts change form.
#include <gtest/gtest.h>

#include <locale.h>

#include <fstream>
#include <iterator>

#include "e2e/run_program.h"

namespace kavelin::e2e {
namespace {

const std::string kGif("GIF89a\x02\x00\x02\x00\x80\x00\x00", 13);

// A UTF-8 name, a name that is not UTF-8 (a control byte and a code page
// 850 letter), and a text in code page 850.
struct LocaleTree : TempTree {
  std::string dir;
  LocaleTree() {
    Write("gr\xC3\xBC\xC3\x9F" "e.gif", kGif);
    Write("odd\x01\x84name", "");
    Write("text.txt", "Gr\x94\xE1" "e und Stra\xE1" "e, \x84rger \x81" "ber alles.\r\n");
    dir = fs::canonical(root).string();
  }
};

std::string Joined(std::initializer_list<std::string> lines, std::string_view end) {
  std::string text;
  for (const std::string& line : lines) text += line + std::string(end);
  return text;
}

// The whole output of "*" in the tree, in the described form or as UTF-8.
std::string Expected(const std::string& program, bool utf8, const std::string& dir) {
  const bool german = program == kGerman;
  const std::string end = utf8 ? "\n" : "\r\n";
  const std::string banner = german ? "KAVELIN " KAVELIN_VERSION_TEXT " (Linux) - dt."
                                    : "KAVELIN " KAVELIN_VERSION_TEXT " (Linux) - eng";
  const std::string oddName = utf8 ? "odd\xE2\x98\xBA\xC3\xA4name" : "odd\x01\x84name";
  // The name column counts what a UTF-8 terminal shows: 5 letters, not 7 bytes.
  const std::string umlautName = utf8 ? "gr\xC3\xBC\xC3\x9F" "e   .gif" : "gr\xC3\xBC\xC3\x9F" "e .gif";
  // The program's own texts: code page 850 in the described form.
  auto texts = [utf8](std::string_view shown) { return utf8 ? std::string(shown) : Cp850(shown); };
  const std::string text = texts("\"Größe und Straße,ärger über alles.\"");
  if (german) {
    return Joined({"", banner, "", "", "*** " + dir + " *** 3 Dateien - 50 Byte",
                   oddName + "    -- Kein Typ feststellbar da " + texts("Dateilänge") + " = 0",
                   umlautName + " Grafik - Grafic Interchange Format 89a (GIF) 2*2, 1 bit/pix",
                   "text    .txt Text - dt.7bit " + text, std::string(67, '-'),
                   " 3 Dateien mit 50 Bytes in 1 Verzeichnis in " + texts("Erwägung") + " gezogen",
                   " 3 Dateien mit 50 Bytes in 1 Verzeichnis untersucht"},
                  end);
  }
  return Joined({"", banner, "", "", "*** " + dir + " *** 3 Files - 50 Byte",
                 oddName + "    -- Filelen = 0,so no filetype exist",
                 umlautName + " Graphics - Grafic Interchange Format 89a (GIF) 2*2, 1 bit/pix",
                 "text    .txt Text - dt.7bit " + text, std::string(67, '-'),
                 " 3 files with 50 bytes in 1 directory found",
                 " 3 files with 50 bytes in 1 directory scanned"},
                end);
}

bool Installed(const char* locale) {
  locale_t made = newlocale(LC_CTYPE_MASK, locale, static_cast<locale_t>(0));
  if (made == static_cast<locale_t>(0)) return false;
  freelocale(made);
  return true;
}

std::string ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// How the locale is set: LC_ALL, or (LC_ALL unset) LC_CTYPE, or LANG alone,
// as setlocale() takes them.
struct LocaleRow {
  const char* name;
  std::vector<std::string> environment;
  bool utf8;
};

const LocaleRow kLocales[] = {
    {"C", {"LC_ALL=C"}, false},
    {"POSIX", {"LC_ALL=POSIX"}, false},
    {"C.UTF-8", {"LC_ALL=C.UTF-8"}, true},
    {"de_DE.UTF-8", {"LC_ALL=de_DE.UTF-8"}, true},
    {"LANG=de_DE.UTF-8", {"LC_ALL=", "LC_CTYPE=", "LANG=de_DE.UTF-8"}, true},
    {"LC_CTYPE=C.UTF-8 over LANG=C", {"LC_ALL=", "LC_CTYPE=C.UTF-8", "LANG=C"}, true},
    {"LC_ALL=C over LANG=C.UTF-8", {"LC_ALL=C", "LC_CTYPE=C.UTF-8", "LANG=C.UTF-8"}, false},
    // Not on the system: the character set in the name still counts.
    {"xx_YY.utf8", {"LC_ALL=xx_YY.utf8"}, true},
    {"xx_YY", {"LC_ALL=xx_YY"}, false},
};

struct OptionRow {
  std::vector<std::string> options;
  int form;  // 0: the locale's, 1: described, 2: UTF-8
};

const OptionRow kOptions[] = {
    {{}, 0},
    {{"--cp850"}, 1},
    {{"--utf8"}, 2},
    {{"--utf8", "--cp850"}, 1},
    {{"--cp850", "--utf8"}, 2},
};

TEST(OutputLocale, TerminalsPipesAndFilesGetTheFormOfTheLocaleOrOfTheOption) {
  if (!Installed("de_DE.UTF-8")) {
    std::printf("de_DE.UTF-8 is not installed (scripts/install-deps makes it): "
                "its rows are taken by the name of the locale only\n");
  }
  LocaleTree tree;
  TempTree elsewhere;
  const fs::path outFile = elsewhere.root / "out.txt";
  for (const char* program : {kGerman, kEnglish}) {
    for (const LocaleRow& locale : kLocales) {
      for (const OptionRow& option : kOptions) {
        const bool utf8 = option.form == 0 ? locale.utf8 : option.form == 2;
        const std::string expected = Expected(program, utf8, tree.dir);
        std::vector<std::string> args = option.options;
        args.push_back("*");
        Launch launch;
        launch.environment = locale.environment;
        std::string how = std::string(program) + ", " + locale.name;
        for (const std::string& text : option.options) how += " " + text;
        SCOPED_TRACE(how);
        RunResult piped = RunProgram(program, args, tree.root, launch);
        EXPECT_EQ(piped.out, expected);
        EXPECT_EQ(piped.err, "");
        EXPECT_EQ(piped.exitCode, 0);
        launch.stdoutPath = outFile.string();
        RunResult filed = RunProgram(program, args, tree.root, launch);
        EXPECT_EQ(ReadWhole(outFile), expected);
        EXPECT_EQ(filed.exitCode, 0);
      }
    }
    // A terminal in a UTF-8 locale gets the very same text.
    Launch terminal;
    terminal.stdoutTerminal = true;
    terminal.locale = "C.UTF-8";
    EXPECT_EQ(RunProgram(program, {"*"}, tree.root, terminal).out, Expected(program, true, tree.dir));
  }
}

// The program's lines on standard error take the same form: a name that is
// not UTF-8 shows there as it shows on standard output.
TEST(OutputLocale, StandardErrorTakesTheSameForm) {
  LocaleTree tree;
  const struct {
    const char* locale;
    std::vector<std::string> options;
    std::string err;
  } rows[] = {
      {"C", {}, "kavelin: gone\x01\x84: no such file or directory\n"},
      {"C.UTF-8", {"--cp850"}, "kavelin: gone\x01\x84: no such file or directory\n"},
      {"C.UTF-8", {}, "kavelin: gone\xE2\x98\xBA\xC3\xA4: no such file or directory\n"},
      {"C", {"--utf8"}, "kavelin: gone\xE2\x98\xBA\xC3\xA4: no such file or directory\n"},
      // JSON Lines are UTF-8 in any locale; standard error still follows it.
      {"C", {"--json"}, "kavelin: gone\x01\x84: no such file or directory\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.locale) + (row.options.empty() ? "" : " " + row.options[0]));
    Launch launch;
    launch.locale = row.locale;
    std::vector<std::string> args = row.options;
    args.push_back("gone\x01\x84");
    RunResult run = RunProgram(kGerman, args, tree.root, launch);
    EXPECT_EQ(run.err, row.err);
    EXPECT_EQ(run.exitCode, 2);
  }
}

// JSON Lines stay UTF-8 with LF under --cp850; the help is UTF-8 in any
// locale unless the described bytes are asked for.
TEST(OutputLocale, JsonStaysUtf8AndTheHelpTakesCp850OnlyWhenAsked) {
  LocaleTree tree;
  Launch plain;
  plain.locale = "C";
  RunResult json = RunProgram(kGerman, {"--cp850", "--json", "text.txt"}, tree.root, plain);
  EXPECT_NE(json.out.find("Gr\xC3\xB6\xC3\x9F" "e"), std::string::npos) << json.out;
  EXPECT_EQ(json.out.find('\r'), std::string::npos) << json.out;
  RunResult help = RunProgram(kGerman, {"--help"}, tree.root, plain);
  EXPECT_NE(help.out.find("R\xC3\xBC" "ckgabewerte:\n"), std::string::npos);
  RunResult described = RunProgram(kGerman, {"--cp850", "--help"}, tree.root, plain);
  EXPECT_NE(described.out.find("R\x81" "ckgabewerte:\r\n"), std::string::npos);
  RunResult version = RunProgram(kEnglish, {"--cp850", "--version"}, tree.root, plain);
  EXPECT_EQ(version.out, "KAVELIN " KAVELIN_VERSION_TEXT " (Linux) - eng\r\n");
}

}  // namespace
}  // namespace kavelin::e2e
