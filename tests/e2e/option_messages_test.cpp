// What the command line tells on standard error: a wrong option, a file
// argument whose directory cannot be entered, options that can have no
// effect, and the usage line of --help under the name the program was
// started by.
#include <gtest/gtest.h>

#include "e2e/run_program.h"

namespace kavelin::e2e {
namespace {

const char* const kEditions[] = {kGerman, kEnglish};

// The prefix of standard error: the program's name as started.
std::string Prefix(const std::string& program) { return fs::path(program).filename().string() + ": "; }

std::string WrongLine(const std::string& program, const std::string& typed) {
  return (program == kGerman ? "Abgebrochen: Unbekannte(r) oder falsche(r) Parameter: "
                             : "Canceled: Unkonown or wrong parameter: ") +
         typed + "\r\n";
}

// The described line on standard output stays, no totals follow; standard
// error says what was wrong.
TEST(OptionMessages, AWrongOptionIsAlsoToldOnStandardError) {
  struct Case {
    std::vector<std::string> args;
    std::string shown;  // after the described text
    std::string err;    // after the program's name
  };
  const Case cases[] = {
      {{"-q"}, "q", "unknown option: -q\n"},
      {{"-sbQ", "x"}, "Q", "unknown option: -Q\n"},
      {{"--bogus"}, "--bogus", "unknown option: --bogus\n"},
      {{"--time-limit=soon"}, "--time-limit=soon", "wrong value: --time-limit=soon\n"},
      {{"--files-from"}, "--files-from", "--files-from needs the name of a list\n"},
  };
  TempTree tree;
  for (const std::string program : kEditions) {
    for (const Case& c : cases) {
      SCOPED_TRACE(program + " " + c.args.front());
      RunResult result = RunProgram(program, c.args, tree.root);
      EXPECT_EQ(result.out, Opening(program) + WrongLine(program, c.shown));
      EXPECT_EQ(result.err, Prefix(program) + c.err);
      EXPECT_EQ(result.exitCode, 239);
    }
  }
}

// A file argument whose directory cannot be entered: both lines name the
// argument as typed, not the directory where the run began.
TEST(OptionMessages, AnArgumentInADirectoryThatIsNotThereIsNamedAsTyped) {
  TempTree tree;
  tree.Write("here/one", "");
  const fs::path cwd = tree.root / "here";
  RunResult de = RunProgram(kGerman, {"/nonexistent/file"}, cwd);
  EXPECT_EQ(de.out, Opening(kGerman) + "DOS-Fehler: Pfad nicht gefunden /nonexistent/file\r\n" +
                        "-------------------------------------------------------------------\r\n" +
                        Cp850(" 0 Dateien mit 0 Bytes in 0 Verzeichnisse in Erwägung gezogen\r\n"
                              " 0 Dateien mit 0 Bytes in 0 Verzeichnissen untersucht\r\n"));
  EXPECT_EQ(de.err, "kavelin: /nonexistent/file: No such file or directory\n");
  EXPECT_EQ(de.exitCode, 2);
  RunResult en = RunProgram(kEnglish, {"one/x", "/nonexistent/file"}, cwd);
  EXPECT_EQ(en.out, Opening(kEnglish) + "DOS-Error: (Nr.3) one/x\r\n" +
                        "DOS-Error: (Nr.3) /nonexistent/file\r\n" +
                        "-------------------------------------------------------------------\r\n" +
                        " 0 files with 0 bytes in 0 directorys found\r\n"
                        " 0 files with 0 bytes in 0 directorys scanned\r\n");
  EXPECT_EQ(en.err,
            "kavelin-en: one/x: Not a directory\n"
            "kavelin-en: /nonexistent/file: No such file or directory\n");
  EXPECT_EQ(en.exitCode, 2);
  // With -s the line keeps its word for the walk; standard error names the
  // argument.
  RunResult walk = RunProgram(kEnglish, {"-s", "/nonexistent/file"}, cwd);
  EXPECT_NE(walk.out.find("\r\nDOS-Error: (Nr.3) GetDir\r\n"), std::string::npos) << walk.out;
  EXPECT_EQ(walk.err, "kavelin-en: /nonexistent/file: No such file or directory\n");
}

// Options that can have no effect are warned of on standard error; the run
// is the run without them.
TEST(OptionMessages, OptionsThatCanHaveNoEffectAreWarnedOf) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::vector<std::string> without;  // the same run without what has no effect
    std::string warnings;              // each after "PROGRAM: warning: "
  };
  const Case cases[] = {
      {"after the last file", {"a.gif", "-s"}, {"a.gif"},
       "no file argument follows -s, so it has no effect\n"},
      {"after the last file, each", {"a.gif", "-g", "--hidden", "--json", "--"}, {"a.gif", "--json"},
       "no file argument follows -g, so it has no effect\n"
       "no file argument follows --hidden, so it has no effect\n"},
      {"no file at all", {"-v"}, {"--"}, "no file argument follows -v, so it has no effect\n"},
      {"--null alone", {"--null", "a.gif"}, {"a.gif"}, "--null has no effect without --files-from\n"},
      {"a lone -", {"-", "a.gif"}, {"a.gif"},
       "a lone - names no file and does nothing (--files-from - reads names from standard input)\n"},
      {"--hidden without -s", {"--hidden", "a.gif"}, {"a.gif"}, "--hidden has no effect without -s\n"},
      {"--one-file-system, -s too late", {"--one-file-system", "a.gif", "-s"}, {"a.gif"},
       "no file argument follows -s, so it has no effect\n"
       "--one-file-system has no effect without -s\n"},
      {"a bound without -x", {"--time-limit=5", "a.gif"}, {"a.gif"},
       "--time-limit=5 has no effect without -x\n"},
      {"-d without -c", {"-dcopy-", "a.gif"}, {"a.gif"}, "-dcopy- has no effect without -c\n"},
      // Each with what it needs, before a file: nothing to warn of.
      {"all in force", {"--hidden", "-x", "--one-file-system", "--time-limit=5", "-dk", "a.gif", "-sc", "a.gif"},
       {"--hidden", "-x", "--one-file-system", "--time-limit=5", "-dk", "a.gif", "-sc", "a.gif"}, ""},
      {"help at the end", {"a.gif", "-h"}, {"a.gif", "-h"}, ""},
      {"after --", {"-s", "--", "-s"}, {"-s", "--", "-s"}, ""},
  };
  TempTree tree;
  tree.Write("a.gif", std::string("GIF89a\x02\x00\x02\x00\x80\x00\x00", 13));
  for (const std::string program : kEditions) {
    for (const Case& c : cases) {
      SCOPED_TRACE(program + " " + c.name);
      RunResult result = RunProgram(program, c.args, tree.root);
      RunResult plain = RunProgram(program, c.without, tree.root);
      std::string expected;
      for (std::size_t start = 0; start < c.warnings.size();) {
        std::size_t end = c.warnings.find('\n', start) + 1;
        expected += Prefix(program) + "warning: " + c.warnings.substr(start, end - start);
        start = end;
      }
      EXPECT_EQ(result.err, expected + plain.err);
      EXPECT_EQ(result.out, plain.out);
      EXPECT_EQ(result.exitCode, plain.exitCode);
    }
  }
  // A wrong option is told alone: nothing before it is warned of.
  RunResult wrong = RunProgram(kGerman, {"a.gif", "-s", "--null", "-q"}, tree.root);
  EXPECT_EQ(wrong.err, "kavelin: unknown option: -q\n");
  // With --files-from, --null has its effect.
  TempTree lists;
  const std::string list = lists.Write("names", std::string("a.gif\0", 6)).string();
  RunResult named = RunProgram(kEnglish, {"--null", "--files-from", list}, tree.root);
  EXPECT_EQ(named.err, "");
  EXPECT_EQ(named.exitCode, 0);
}

// --help names the program as it was started, also under another name.
TEST(OptionMessages, HelpNamesTheProgramAsStarted) {
  TempTree tree;
  fs::create_symlink(kEnglish, tree.root / "kv");
  for (const std::string& program :
       {std::string(kGerman), std::string(kEnglish), (tree.root / "kv").string()}) {
    SCOPED_TRACE(program);
    RunResult help = RunProgram(program, {"--help"}, tree.root);
    const std::string name = fs::path(program).filename().string();
    const std::string usage = program == kGerman ? "Aufruf: " + name + " [OPTION]... [--] DATEI...\n"
                                                 : "Usage: " + name + " [OPTION]... [--] FILE...\n";
    EXPECT_TRUE(help.out.starts_with(usage)) << help.out.substr(0, 80);
    EXPECT_EQ(help.exitCode, 0);
    // The examples keep the command's own name.
    EXPECT_NE(help.out.find("| kavelin --files-from - --null"), std::string::npos);
    RunResult wrong = RunProgram(program, {"--nope"}, tree.root);
    EXPECT_EQ(wrong.err, name + ": unknown option: --nope\n");
  }
}

}  // namespace
}  // namespace kavelin::e2e
