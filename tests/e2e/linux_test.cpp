// Kavelin as a Linux program: error lines also on standard error with exit
// code 2, failed writes, names with control bytes on a terminal, a walk
// that stays inside the tree it was given, and the long options.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>

#include "e2e/run_program.h"

namespace kavelin::e2e {
namespace {

std::string Canonical(const fs::path& path) { return fs::canonical(path).string(); }

// Lets the unprivileged user reach the tree.
void OpenToAll(const fs::path& dir) {
  fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                           fs::perms::others_read | fs::perms::others_exec);
}

struct ErrorCase {
  const char* name;
  std::function<void(const TempTree&)> make;
  std::vector<std::string> args;
  bool asNobody;           // access rights count only for an unprivileged user
  std::string line;        // on standard output; DIR stands for the tree
  std::string errorPath;   // on standard error, below the tree
  std::string errorText;
};

std::string WithDir(std::string text, const std::string& dir) {
  for (std::size_t at = text.find("DIR"); at != std::string::npos; at = text.find("DIR", at)) {
    text.replace(at, 3, dir);
    at += dir.size();
  }
  return text;
}

TEST(ErrorLines, GoToStandardErrorTooAndEndTheRunWithTwo) {
  const ErrorCase cases[] = {
      {"unreadable file",
       [](const TempTree& t) { fs::permissions(t.Write("secret.bin", "data"), fs::perms::none); },
       {"*"}, true, "\r\nsecret  .bin ---DOS-Fehler: Zugriff verweigert Reset:DIR/ secret.bin\r\n",
       "/secret.bin", "Permission denied"},
      {"unlistable directory",
       [](const TempTree& t) {
         t.Write("locked/inside", "");
         fs::permissions(t.root / "locked", fs::perms::owner_exec | fs::perms::others_exec);
       },
       {"-s", "*"}, true, "\r\nDOS-Fehler: Zugriff verweigert DIR/locked\r\n", "/locked",
       "Permission denied"},
      {"directory that cannot be entered",
       [](const TempTree& t) { fs::permissions(t.MakeDir("closed"), fs::perms::none); },
       {"-s", "*"}, true, "\r\nDOS-Fehler: Zugriff verweigert closed\r\n", "/closed",
       "Permission denied"},
      {"link that loops",
       [](const TempTree& t) { fs::create_symlink("loop", t.root / "loop"); },
       {"*"}, false,
       "\r\nloop         ---DOS-Fehler: Zu viele Ebenen aus symbolischen Links Reset:DIR/ loop\r\n", "/loop",
       "Too many levels of symbolic links"},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.name);
    Launch launch;
    if (c.asNobody) {
      launch.wrapper = AsNobody();
      if (launch.wrapper.empty()) {
        std::printf("skipped (%s): no unprivileged user to run as\n", c.name);
        continue;
      }
    }
    TempTree tree;
    OpenToAll(tree.root);
    tree.Write("odd", "\x10\x20\x30\x11\x21\x31\x12\x22\x32\x13");  // unrecognised
    c.make(tree);
    std::string dir = Canonical(tree.root);
    RunResult result = RunProgram(kGerman, c.args, tree.root, launch);
    EXPECT_NE(result.out.find(WithDir(c.line, dir)), std::string::npos) << result.out;
    EXPECT_EQ(result.err, "kavelin: " + dir + c.errorPath + ": " + c.errorText + "\n");
    EXPECT_EQ(result.exitCode, 2);  // not 1 for the unrecognised file
    // The summary still closes the run.
    EXPECT_TRUE(result.out.ends_with(" unbekannte Dateien\r\n"));
  }
}

TEST(ErrorLines, WithoutAnErrorTheExitCodesStay) {
  TempTree tree;
  tree.Write("odd", "\x10\x20\x30\x11\x21\x31\x12\x22\x32\x13");
  RunResult unknown = RunProgram(kGerman, {"*"}, tree.root);
  EXPECT_EQ(unknown.exitCode, 1);
  EXPECT_EQ(unknown.err, "");
  RunResult wrong = RunProgram(kGerman, {"loop", "-q"}, tree.root);
  EXPECT_EQ(wrong.exitCode, 239);
}

TEST(FailedOutput, IsToldOnceAndEndsTheRunWithTwo) {
  TempTree tree;
  tree.Write("one", "");
  Launch full;
  full.stdoutPath = "/dev/full";
  RunResult toFull = RunProgram(kGerman, {"*"}, tree.root, full);
  EXPECT_EQ(toFull.exitCode, 2);
  EXPECT_EQ(toFull.err, "kavelin: write error: No space left on device\n");
  Launch closed;
  closed.closeStdout = true;
  RunResult toNowhere = RunProgram(kEnglish, {"*"}, tree.root, closed);
  EXPECT_EQ(toNowhere.exitCode, 2);
  EXPECT_EQ(toNowhere.err, "kavelin-en: write error: Bad file descriptor\n");
}

// A name holding CR, LF and an escape sequence, and one with a letter that
// UTF-8 writes in two bytes.
TEST(Names, OnATerminalControlBytesShowAsSymbolsAndColumnsCountCharacters) {
  TempTree tree;
  tree.Write("a\rb\nc\x1b[31md", "");
  tree.Write("\xC3\xBCmlaut.gif", "");
  const std::string empty = " -- Kein Typ feststellbar da Datei";
  struct Row {
    const char* how;
    Launch launch;
    std::string oddName;  // the name column of the odd name
    std::string umlaut;   // the name column of the umlaut name
    std::string lineEnd;  // LF in UTF-8 text, else CR LF
  };
  Launch utf8;
  utf8.stdoutTerminal = true;
  utf8.locale = "C.UTF-8";
  Launch plain;
  plain.stdoutTerminal = true;
  plain.locale = "C";
  const Row rows[] = {
      // Into a pipe the bytes stay exactly; the column counts bytes.
      {"pipe", Launch{}, "a\rb\nc\x1b[31md ", "\xC3\xBCmlaut .gif", "\r\n"},
      {"UTF-8 terminal", utf8,
       "a\xE2\x99\xAA" "b\xE2\x97\x99" "c\xE2\x86\x90[31md ", "\xC3\xBCmlaut  .gif", "\n"},
      {"plain terminal", plain, "a?b?c?[31md ", "\xC3\xBCmlaut .gif", "\r\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.how);
    RunResult result = RunProgram(kGerman, {"*"}, tree.root, row.launch);
    EXPECT_NE(result.out.find(row.lineEnd + row.oddName + empty), std::string::npos) << result.out;
    EXPECT_NE(result.out.find(row.lineEnd + row.umlaut + empty), std::string::npos) << result.out;
    if (row.launch.stdoutTerminal) {
      EXPECT_EQ(result.out.find('\x1b'), std::string::npos);
      // Every CR is followed by the LF of a line end of the program; in
      // UTF-8 text there is no CR at all.
      for (std::size_t at = result.out.find('\r'); at != std::string::npos;
           at = result.out.find('\r', at + 1)) {
        ASSERT_EQ(result.out[at + 1], '\n') << "at " << at;
      }
      const auto lineFeeds = std::count(result.out.begin(), result.out.end(), '\n');
      EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\r'), row.lineEnd == "\n" ? 0 : lineFeeds);
    }
  }
}

// Under -s a directory moved away while the walk is inside it must not lead
// the walk into the tree it was moved to; one that vanished before the walk
// reached it is told of and skipped. The run is held by its own output: the
// test reads the output pipe only as far as the first directory's header.
TEST(WalkInsideItsTree, DirectoryMovedDuringTheWalk) {
  TempTree tree;
  const char* subdirs[] = {"s1", "s2", "s3"};
  constexpr int kFilesEach = 4000;  // far more output than the pipe and the program buffer hold
  for (const char* sub : subdirs) {
    for (int i = 0; i < kFilesEach; ++i) tree.Write(std::string("named/") + sub + "/f" + std::to_string(i), "");
    tree.Write(std::string("other/") + sub + "/outside", "");
  }
  std::string dir = Canonical(tree.root);

  HeldRun run = StartHeld(kGerman, {"-s", "named"}, tree.root);
  std::string header = run.ReadUntil(" Byte\r\n");
  std::size_t start = header.find("*** " + dir + "/named/");
  ASSERT_NE(start, std::string::npos) << header;
  std::string inside = header.substr(start + 4 + dir.size() + 7, 2);
  std::string later;  // a sibling the walk has not reached yet
  for (const char* sub : subdirs) {
    if (sub != inside && later.empty()) later = sub;
  }
  fs::rename(tree.root / "named" / inside, tree.root / "other" / "moved");
  fs::rename(tree.root / "named" / later, tree.root / "other" / "gone");
  RunResult result = run.Finish();
  result.out = header + result.out;

  EXPECT_EQ(result.out.find("outside"), std::string::npos) << "examined a file of another tree";
  for (const char* sub : subdirs) {
    if (sub == inside || sub == later) continue;
    EXPECT_NE(result.out.find("\r\n*** " + dir + "/named/" + sub + " *** 4000 Dateien"),
              std::string::npos)
        << "skipped the rest of the named tree";
  }
  EXPECT_NE(result.out.find("\r\nDOS-Fehler: Pfad nicht gefunden " + later + "\r\n"), std::string::npos);
  EXPECT_EQ(result.err, "kavelin: " + dir + "/named/" + later + ": No such file or directory\n");
  EXPECT_EQ(result.exitCode, 2);
}

TEST(LongOptions, HiddenEntersHiddenDirectories) {
  TempTree tree;
  tree.Write("top", "");
  tree.Write(".config/inner", "");
  std::string dir = Canonical(tree.root);
  RunResult plain = RunProgram(kGerman, {"-s", "*"}, tree.root);
  EXPECT_EQ(plain.out.find("inner"), std::string::npos);
  RunResult hidden = RunProgram(kGerman, {"--hidden", "-s", "*"}, tree.root);
  EXPECT_NE(hidden.out.find("\r\n*** " + dir + "/.config *** 1 Datei - 0 Byte\r\ninner        --"),
            std::string::npos);
  EXPECT_EQ(hidden.exitCode, 0);
  // Unknown long options stay wrong options.
  RunResult wrong = RunProgram(kGerman, {"--hiden", "*"}, tree.root);
  EXPECT_EQ(wrong.exitCode, 239);
}

// A file system mounted below the named directory (a tmpfs in a mount
// namespace of its own, where the test may make one).
TEST(LongOptions, OneFileSystemStaysOnTheNamedDirectorysFileSystem) {
  TempTree tree;
  tree.Write("a/here", "");
  tree.MakeDir("mnt");
  std::string dir = Canonical(tree.root);
  Launch launch;
  launch.wrapper = {"/usr/bin/unshare", "-m", "sh", "-c",
                    "mount -t tmpfs kavelin-test mnt && : > mnt/mounted && exec \"$0\" \"$@\""};
  RunResult probe = RunProgram("/bin/true", {}, tree.root, launch);
  if (probe.exitCode != 0) GTEST_SKIP() << "no mount namespace here: " << probe.err;

  RunResult all = RunProgram(kGerman, {"-s", "*"}, tree.root, launch);
  EXPECT_NE(all.out.find("\r\nmounted      --"), std::string::npos) << all.out;
  RunResult one = RunProgram(kGerman, {"--one-file-system", "-s", "*"}, tree.root, launch);
  EXPECT_EQ(one.out.find("mounted"), std::string::npos) << one.out;
  EXPECT_NE(one.out.find("\r\nhere         --"), std::string::npos);
  // The mount point still counts as a subdirectory.
  EXPECT_NE(one.out.find("\r\n*** " + dir + "/a *** 1 Datei - 0 Byte\r\n"), std::string::npos);
  EXPECT_EQ(one.exitCode, 0);
}

}  // namespace
}  // namespace kavelin::e2e
