// The command line for Linux users: --help and --version, a file argument
// that names nothing, --utf8 into a pipe, and lists of names read with
// --files-from (also NUL-separated, with blanks and line ends in names).
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "e2e/run_program.h"

namespace kavelin::e2e {
namespace {

const std::string kGif("GIF89a\x02\x00\x02\x00\x80\x00\x00", 13);
const std::string kGifResult = " Grafik - Grafic Interchange Format 89a (GIF) 2*2, 1 bit/pix";


bool HasCarriageReturn(const std::string& text) { return text.find('\r') != std::string::npos; }

TEST(LinuxHelp, ShowsOptionsLongOptionsExamplesAndExitCodes) {
  TempTree tree;
  for (const char* program : {kGerman, kEnglish}) {
    SCOPED_TRACE(program);
    // Anywhere before "--", and it is all the run does.
    RunResult help = RunProgram(program, {"-s", "--help", "*"}, tree.root);
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.err, "");
    EXPECT_FALSE(HasCarriageReturn(help.out));
    EXPECT_EQ(help.out.find("KAVELIN"), std::string::npos);  // no banner, no totals
    for (const char* option : {"-s ", "-b ", "-v ", "-c ", "-r ", "-l ", "-m ", "-g ", "-p ",
                               "-o ", "-a[", "-x ", "-xb ", "-xd", "-xf", "-d", "-h, -?", "-k ",
                               "--json", "--utf8", "--cp850", "--files-from", "--null", "--hidden",
                               "--one-file-system", "--help", "--version", "  --  ", "239",
                               "240", "find . -type f -print0 | kavelin --files-from - --null",
                               "~/Downloads/'*.zip'"}) {
      EXPECT_NE(help.out.find(option), std::string::npos) << option;
    }
    EXPECT_EQ(help.out.find("C:\\"), std::string::npos);
    // Every line fits a terminal of 80 columns (UTF-8 letters count once).
    std::size_t start = 0;
    for (std::size_t end = help.out.find('\n'); end != std::string::npos;
         start = end + 1, end = help.out.find('\n', start)) {
      std::string line = help.out.substr(start, end - start);
      auto columns = std::count_if(line.begin(), line.end(),
                                   [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
      EXPECT_LE(columns, 80) << line;
    }
  }
  RunResult german = RunProgram(kGerman, {"--help"}, tree.root);
  EXPECT_TRUE(german.out.starts_with("Aufruf: kavelin [OPTION]... [--] DATEI...\n"));
  EXPECT_NE(german.out.find("R\xC3\xBC" "ckgabewerte:\n"), std::string::npos);  // UTF-8
  // The usage line names the program as it was started.
  RunResult english = RunProgram(kEnglish, {"--help"}, tree.root);
  EXPECT_TRUE(english.out.starts_with("Usage: kavelin-en [OPTION]... [--] FILE...\n"));
  // After "--" it is a file name like any other.
  RunResult named = RunProgram(kGerman, {"--", "--help"}, tree.root);
  EXPECT_EQ(named.err, "kavelin: --help: no such file or directory\n");
}

TEST(LinuxHelp, VersionIsTheBannerLine) {
  TempTree tree;
  RunResult de = RunProgram(kGerman, {"--version"}, tree.root);
  EXPECT_EQ(de.out, "KAVELIN " KAVELIN_VERSION_TEXT " (Linux) - dt.\n");
  EXPECT_EQ(de.exitCode, 0);
  RunResult en = RunProgram(kEnglish, {"-s", "--version"}, tree.root);
  EXPECT_EQ(en.out, "KAVELIN " KAVELIN_VERSION_TEXT " (Linux) - eng\n");
  EXPECT_EQ(en.exitCode, 0);
}

// A file argument that names nothing is told on standard error and fails
// the run; standard output shows what it always showed.
TEST(MissingArguments, AreToldOnStandardErrorAndFailTheRun) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string err;  // "" when nothing is missing
  };
  const Case cases[] = {
      {"plain name", {"a.gif", "nosuch.txt"}, "kavelin: nosuch.txt: no such file or directory\n"},
      {"wildcard", {"*.zip"}, "kavelin: *.zip: no such file or directory\n"},
      {"wildcard in a directory", {"sub/*.q"}, "kavelin: sub/*.q: no such file or directory\n"},
      {"found in a subdirectory", {"-s", "*.q"}, ""},
      {"found nowhere in the tree", {"-s", "*.zip", "a.gif"},
       "kavelin: *.zip: no such file or directory\n"},
      {"left out by -xf", {"-xfgif", "*.gif"}, ""},
      {"left out by -xd", {"-s", "-xdsub", "*.q"}, ""},
      {"two missing", {"x1", "x2"},
       "kavelin: x1: no such file or directory\nkavelin: x2: no such file or directory\n"},
  };
  TempTree tree;
  tree.Write("a.gif", kGif);
  tree.Write("sub/deeper/b.q", "");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunResult result = RunProgram(kGerman, c.args, tree.root);
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(result.exitCode, c.err.empty() ? 0 : 2);
    EXPECT_EQ(result.out.find("no such"), std::string::npos);
  }
  // The message is the same in the English edition; the directory still
  // counts among those looked at.
  RunResult english = RunProgram(kEnglish, {"nothing*"}, tree.root);
  EXPECT_EQ(english.err, "kavelin-en: nothing*: no such file or directory\n");
  EXPECT_NE(english.out.find(" 0 files with 0 bytes in 1 directory found\r\n"), std::string::npos);
  // A directory that cannot be made current has its own message only, under
  // the argument as typed.
  RunResult nowhere = RunProgram(kGerman, {"nowhere/x"}, tree.root);
  EXPECT_EQ(nowhere.err, "kavelin: nowhere/x: No such file or directory\n");
}

// --utf8 gives a pipe what a UTF-8 terminal shows, with LF line ends.
TEST(Utf8Output, APipeGetsWhatAUtf8TerminalShows) {
  TempTree tree;
  tree.Write("\xC3\xBCmlaut.gif", kGif);  // a UTF-8 name
  tree.Write("odd\x01\x84name", "");       // control and code page 850 bytes
  tree.Write("text.txt", "Gr\x94\xE1" "e und Stra\xE1" "e, \x84rger \x81" "ber alles.\r\n");
  Launch terminal;
  terminal.stdoutTerminal = true;
  terminal.locale = "C.UTF-8";
  for (const char* program : {kGerman, kEnglish}) {
    SCOPED_TRACE(program);
    RunResult shown = RunProgram(program, {"*"}, tree.root, terminal);
    RunResult piped = RunProgram(program, {"--utf8", "*"}, tree.root);
    std::string expected = shown.out;
    std::erase(expected, '\r');
    EXPECT_EQ(piped.out, expected);
    EXPECT_FALSE(HasCarriageReturn(piped.out));
    EXPECT_EQ(piped.exitCode, shown.exitCode);
    // Also into a file, and in any locale.
    TempTree elsewhere;
    Launch file;
    file.stdoutPath = (elsewhere.root / "out.txt").string();
    file.locale = "C";
    RunResult filed = RunProgram(program, {"*", "--utf8"}, tree.root, file);
    std::ifstream in(file.stdoutPath, std::ios::binary);
    std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(written, expected);
  }
  RunResult german = RunProgram(kGerman, {"--utf8", "*"}, tree.root);
  // Names line up by the characters shown; the program's texts in UTF-8;
  // the control byte as its console symbol.
  EXPECT_NE(german.out.find("\n\xC3\xBCmlaut  .gif" + kGifResult + "\n"), std::string::npos);
  EXPECT_NE(german.out.find("in Erw\xC3\xA4gung gezogen\n"), std::string::npos);
  EXPECT_NE(german.out.find("odd\xE2\x98\xBA\xC3\xA4name    --"), std::string::npos);
  // Without it a pipe keeps the code page 850 bytes and CR LF.
  RunResult plain = RunProgram(kGerman, {"*"}, tree.root);
  EXPECT_NE(plain.out.find("in Erw\x84gung gezogen\r\n"), std::string::npos);
  EXPECT_NE(plain.out.find("\r\n\xC3\xBCmlaut .gif"), std::string::npos);
}

// A list of names examines the same as the names on the command line.
TEST(FilesFrom, NamesFromAListAreExaminedAsOnTheCommandLine) {
  TempTree tree;
  tree.Write("a.gif", kGif);
  tree.Write("sub dir/b c.gif", kGif);
  tree.Write("sub dir/d.gif", kGif);
  tree.Write("line\nbreak.gif", kGif);
  tree.Write(" lead", "");
  const std::vector<std::string> names = {"a.gif", "sub dir/b c.gif", "sub dir/d.gif",
                                          "line\nbreak.gif", " lead", "missing.txt", "*.gif"};
  RunResult direct = RunProgram(kGerman, names, tree.root);
  EXPECT_EQ(direct.exitCode, 2);
  EXPECT_EQ(direct.err, "kavelin: missing.txt: no such file or directory\n");

  // The lists lie outside the examined tree.
  TempTree lists;
  std::string nulList;
  for (const std::string& name : names) nulList.append(name).push_back('\0');
  const std::string nulPath = lists.Write("names.nul", nulList).string();
  // Read from standard input and from a file, the options around it.
  Launch fromInput;
  fromInput.stdinPath = nulPath;
  RunResult piped = RunProgram(kGerman, {"--files-from", "-", "--null"}, tree.root, fromInput);
  EXPECT_EQ(piped.out, direct.out);
  EXPECT_EQ(piped.err, direct.err);
  EXPECT_EQ(piped.exitCode, direct.exitCode);
  RunResult named = RunProgram(kGerman, {"--null", "--files-from=" + nulPath}, tree.root);
  EXPECT_EQ(named.out, direct.out);

  // One name a line: here a name cannot hold a line end; empty lines are
  // skipped, blanks are kept.
  const std::string linePath =
      lists.Write("names.txt", "a.gif\n\nsub dir/b c.gif\nsub dir/d.gif\n lead\nmissing.txt\n*.gif")
          .string();
  RunResult lines = RunProgram(kGerman, {"--files-from", linePath}, tree.root);
  std::vector<std::string> withoutBreak = names;
  withoutBreak.erase(withoutBreak.begin() + 3);
  RunResult directLines = RunProgram(kGerman, withoutBreak, tree.root);
  EXPECT_EQ(lines.out, directLines.out);
  EXPECT_EQ(lines.err, directLines.err);

  // The options before the list hold for its names, and names named before
  // and in the list of one directory share a listing.
  RunResult mixed = RunProgram(kGerman, {"-g", "sub dir/d.gif", "--files-from", linePath}, tree.root);
  RunResult mixedDirect = RunProgram(kGerman, {"-g", "sub dir/d.gif", "a.gif", "sub dir/b c.gif",
                                               "sub dir/d.gif", " lead", "missing.txt", "*.gif"},
                                     tree.root);
  EXPECT_EQ(mixed.out, mixedDirect.out);
}

TEST(FilesFrom, ManyNamesShareOneListing) {
  TempTree tree;
  std::string list;
  constexpr int kCount = 3000;
  for (int i = 0; i < kCount; ++i) {
    std::string path = "many/f";
    path.append(std::to_string(i)).append(".gif");
    tree.Write(path, kGif);
    list.append(path).push_back('\n');
  }
  TempTree lists;
  RunResult result = RunProgram(kEnglish, {"--files-from", lists.Write("list", list).string()}, tree.root);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.out.find("\r\n*** "), result.out.rfind("\r\n*** "));  // one header
  EXPECT_NE(result.out.find(" 3000 files with 39,000 bytes in 1 directory scanned\r\n"),
            std::string::npos);
}

TEST(FilesFrom, AListThatCannotBeReadOrIsNotNamed) {
  TempTree tree;
  RunResult missing = RunProgram(kGerman, {"--files-from", "nolist"}, tree.root);
  EXPECT_EQ(missing.err, "kavelin: nolist: No such file or directory\n");
  EXPECT_EQ(missing.exitCode, 2);
  RunResult directory = RunProgram(kGerman, {"--files-from", "."}, tree.root);
  EXPECT_EQ(directory.err, "kavelin: .: Is a directory\n");
  EXPECT_EQ(directory.exitCode, 2);
  // Without its name the option is a wrong one, shown whole.
  RunResult bare = RunProgram(kEnglish, {"--files-from"}, tree.root);
  EXPECT_EQ(bare.exitCode, 239);
  EXPECT_EQ(bare.out, Opening(kEnglish) + "Canceled: Unkonown or wrong parameter: --files-from\r\n");
  RunResult unknown = RunProgram(kGerman, {"--jsonn"}, tree.root);
  EXPECT_EQ(unknown.exitCode, 239);
  EXPECT_TRUE(unknown.out.ends_with("Parameter: --jsonn\r\n"));
}

}  // namespace
}  // namespace kavelin::e2e
