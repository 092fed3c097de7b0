// The Linux layer under the program: wildcards, directory searches with
// their attributes and masks, error codes, the terminal form of the output,
// the read-ahead window and the keyboard on a pseudo terminal.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "platform/console.h"
#include "platform/directory.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/terminal.h"

namespace kavelin::platform {
namespace {

namespace fs = std::filesystem;

// A fresh directory, removed with everything in it at the end of the test.
class PlatformTree : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/kavelin-platform-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    root = name;
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }
  void WriteBytes(const std::string& name, const std::string& bytes) {
    std::ofstream out(root + "/" + name, std::ios::binary);
    out << bytes;
  }
  std::string root;
};

struct PatternCase {
  const char* name;
  const char* pattern;
  bool matches;
};

TEST(PlatformPattern, FollowsTheWildcardRules) {
  const PatternCase cases[] = {
      {"README", "*.*", true},        // "*.*" also takes a name without a dot
      {"a.b.c", "*.*", true},
      {".profile", "*.*", true},
      {"README", "*.", false},
      {"README", "*", true},
      {"", "*", true},
      {"Report.TXT", "*.txt", true},  // letters without regard to case
      {"report.txt", "REPORT.TXT", true},
      {"report.txt", "report.tx", false},
      {"report.tx", "report.txt", false},
      {"a.txt", "?.txt", true},
      {"ab.txt", "?.txt", false},
      {".txt", "?.txt", false},
      {"\xC3\xA4.txt", "?.txt", true},  // "?" stands for one UTF-8 character
      {"\x84.txt", "?.txt", true},      // or one byte that is not UTF-8
      {"\xC3\xA4.TXT", "\xC3\xA4.txt", true},
      {"\xC3\x84", "\xC3\xA4", false},  // only ASCII letters fold
      {"data.tar.gz", "*.gz", true},
      {"data.tar.gz", "*.tar", false},
      {"aXbXc", "a*b*c", true},
      {"abcbd", "a*b?", true},
      {"abc", "a*b?d", false},
      {"file1", "file?", true},
      {"file", "file?", false},
      {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaab", "*a*a*a*a*a*a*a*c", false},
  };
  for (const PatternCase& row : cases) {
    EXPECT_EQ(MatchesPattern(row.name, row.pattern), row.matches)
        << "name \"" << row.name << "\" pattern \"" << row.pattern << "\"";
  }
}

std::map<std::string, FoundEntry> Search(const std::string& pathPattern, std::uint8_t mask,
                                         int& firstStatus) {
  std::map<std::string, FoundEntry> found;
  DirSearch search;
  FoundEntry entry;
  firstStatus = FindFirst(pathPattern, mask, search, entry);
  int status = firstStatus;
  while (status == kFound) {
    found[entry.name] = entry;
    status = FindNext(search, entry);
  }
  EXPECT_EQ(status, firstStatus == kFound ? kNoMoreFiles : firstStatus);
  EXPECT_EQ(search.dir, nullptr) << "the search must close its directory at the end";
  FindClose(search);
  return found;
}

TEST_F(PlatformTree, SearchesDeliverAttributesAndObeyTheMask) {
  WriteBytes("plain.txt", "12345");
  WriteBytes(".hidden", "abc");
  WriteBytes("locked", "x");
  ASSERT_EQ(chmod((root + "/locked").c_str(), 0444), 0);
  ASSERT_EQ(mkdir((root + "/sub").c_str(), 0755), 0);
  ASSERT_EQ(mkdir((root + "/.secret").c_str(), 0755), 0);
  ASSERT_EQ(symlink("sub", (root + "/to-sub").c_str()), 0);
  ASSERT_EQ(symlink("plain.txt", (root + "/to-plain").c_str()), 0);
  ASSERT_EQ(symlink("nowhere", (root + "/broken").c_str()), 0);
  ASSERT_EQ(mkfifo((root + "/pipe").c_str(), 0644), 0);

  int status = 0;
  auto files = Search(root + "/*.*", kSearchFiles, status);
  ASSERT_EQ(status, kFound);
  EXPECT_EQ(files.size(), 6u);
  for (const char* absent : {".", "..", "sub", ".secret", "to-sub"}) {
    EXPECT_EQ(files.count(absent), 0u) << absent;
  }
  EXPECT_EQ(files["plain.txt"].attr, 0);
  EXPECT_EQ(files["plain.txt"].size, 5);
  EXPECT_FALSE(files["plain.txt"].viaLink);
  EXPECT_EQ(files[".hidden"].attr, kAttrHidden);
  EXPECT_EQ(files["locked"].attr, kAttrReadOnly);
  EXPECT_EQ(files["pipe"].size, 0);
  EXPECT_EQ(files["to-plain"].size, 5);
  EXPECT_TRUE(files["to-plain"].viaLink);
  EXPECT_EQ(files["broken"].size, 7);  // the link's own size: "nowhere"
  EXPECT_TRUE(files["broken"].viaLink);

  auto dirs = Search(root + "/*.*", kAttrDirectory, status);
  EXPECT_EQ(dirs.count(".hidden"), 0u);
  EXPECT_EQ(dirs.count(".secret"), 0u);  // a hidden directory needs 02h too
  EXPECT_EQ(dirs["."].attr, kAttrDirectory);
  EXPECT_EQ(dirs[".."].attr, kAttrDirectory);
  EXPECT_EQ(dirs["sub"].attr, kAttrDirectory);
  EXPECT_EQ(dirs["sub"].size, 0);
  EXPECT_FALSE(dirs["sub"].viaLink);
  EXPECT_EQ(dirs["to-sub"].attr, kAttrDirectory);
  EXPECT_TRUE(dirs["to-sub"].viaLink);
  EXPECT_EQ(dirs.count("plain.txt"), 1u);

  auto all = Search(root + "/*", kSearchEverything, status);
  EXPECT_EQ(all[".secret"].attr, kAttrHidden | kAttrDirectory);
  EXPECT_EQ(all.size(), 11u);

  auto byName = Search(root + "/PLAIN.TXT", kSearchFiles, status);
  ASSERT_EQ(byName.size(), 1u);
  EXPECT_EQ(byName.begin()->first, "plain.txt");

  Search(root + "/*.zip", kSearchFiles, status);
  EXPECT_EQ(status, kNoMoreFiles);
  Search(root + "/missing/*.*", kSearchFiles, status);
  EXPECT_EQ(status, 3);
}

TEST_F(PlatformTree, EntryTimeIsThePackedLocalTime) {
  WriteBytes("dated", "");
  struct tm when {};
  when.tm_year = 2001 - 1900;
  when.tm_mon = 1;
  when.tm_mday = 3;
  when.tm_hour = 4;
  when.tm_min = 5;
  when.tm_sec = 7;
  when.tm_isdst = -1;
  timespec times[2] = {{mktime(&when), 0}, {mktime(&when), 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, (root + "/dated").c_str(), times, 0), 0);
  int status = 0;
  auto found = Search(root + "/dated", kSearchFiles, status);
  std::uint32_t date = (21u << 9) | (2u << 5) | 3u;
  std::uint32_t time = (4u << 11) | (5u << 5) | 3u;
  EXPECT_EQ(found["dated"].time, date << 16 | time);
}

TEST(PlatformSearch, SlashAloneMeansTheRoot) {
  DirSearch search;
  FoundEntry entry;
  ASSERT_EQ(FindFirst("/*", kAttrDirectory, search, entry), kFound);
  EXPECT_EQ(search.directory, "/");
  FindClose(search);
  EXPECT_EQ(search.dir, nullptr);
}

// The walk holds directories instead of entering them: the process's own
// directory stays where it was, and a held directory is named by its
// physical path, as the system names the directory a process stands in.
TEST_F(PlatformTree, HeldDirectoriesLeaveTheProcessWhereItIs) {
  int error = -1;
  const std::string start = CurrentDirectory(error);
  ASSERT_EQ(error, 0);
  ASSERT_EQ(mkdir((root + "/inner").c_str(), 0755), 0);
  WriteBytes("inner/file", "x");
  fs::create_directory_symlink(root + "/inner", root + "/via");
  const std::string inner = fs::canonical(root + "/inner").string();

  EXPECT_EQ(PhysicalPath(root + "/via", error), inner);
  EXPECT_EQ(error, 0);
  DirectoryMark held;
  ASSERT_EQ(OpenDirectory(root + "/via", inner, held), 0);
  EXPECT_TRUE(held.readable);
  EXPECT_EQ(held.path, inner);
  FileHandle file;
  EXPECT_EQ(OpenReadOnlyAt(held.fd, inner + "/", "file", file), 0);
  CloseFile(file);
  // A link in its place is never followed into.
  DirectoryMark through;
  DirectoryMark top;
  ASSERT_EQ(OpenDirectory(root, root, top), 0);
  EXPECT_EQ(OpenSubdirectory(top, "via", through), 3);
  EXPECT_EQ(OpenSubdirectory(top, "inner", through), 0);
  EXPECT_EQ(through.path, root + "/inner");
  EXPECT_EQ(OpenSubdirectory(top, "missing", through), 3);
  EXPECT_EQ(OpenDirectory(root + "/inner/file", root + "/inner/file", through), 3);
  ReleaseMark(through);
  ReleaseMark(top);
  ReleaseMark(held);
  EXPECT_EQ(CurrentDirectory(error), start);
}

TEST(PlatformErrno, GivesTheProgramsCodes) {
  struct Row {
    int error;
    ErrorSite site;
    int code;
  };
  const Row rows[] = {
      {0, ErrorSite::File, 0},
      {ENOENT, ErrorSite::File, 2},
      {ENOENT, ErrorSite::Directory, 3},
      {ENOTDIR, ErrorSite::Directory, 3},
      {EMFILE, ErrorSite::File, 4},
      {ENFILE, ErrorSite::File, 4},
      {EACCES, ErrorSite::File, 5},
      {EPERM, ErrorSite::Directory, 5},
      {EISDIR, ErrorSite::File, 5},
      {EBADF, ErrorSite::File, 6},
      {EXDEV, ErrorSite::File, 17},
      {EROFS, ErrorSite::File, 19},
      {EBUSY, ErrorSite::Directory, 32},
      {ETXTBSY, ErrorSite::File, 32},
      {ENOSPC, ErrorSite::File, -112},
      {ENAMETOOLONG, ErrorSite::File, -206},
      {EIO, ErrorSite::File, 31},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(MapErrno(row.error, row.site), row.code) << std::strerror(row.error);
  }
}

TEST(PlatformConsole, ShowsBytesAsTheConsoleDoes) {
  struct Row {
    std::string bytes;
    std::string shown;
  };
  const Row rows[] = {
      // Only the program's own line ends move the cursor (ConsoleLineEnd);
      // CR and LF inside a text are shown as symbols.
      {"plain text\r\n", "plain text\xE2\x99\xAA\xE2\x97\x99"},
      {"M\xC3\xBCller.txt", "M\xC3\xBCller.txt"},         // a UTF-8 name passes
      {"\xE2\x82\xAC\xF0\x9F\x98\x80", "\xE2\x82\xAC\xF0\x9F\x98\x80"},
      {"Ger\x84usch", "Ger\xC3\xA4usch"},                   // code page 850
      {"\xE1\xFD", "\xC3\x9F\xC2\xB2"},                     // no UTF-8: two glyphs
      {"\xC9\xCD\xCD", "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x90"},
      {std::string("\x01\x00\x7F", 3), "\xE2\x98\xBA \xE2\x8C\x82"},
      {"\x1B[2J", "\xE2\x86\x90[2J"},                       // no escape reaches it
      {"\x07\x08\x09", "\xE2\x80\xA2\xE2\x97\x98\xE2\x97\x8B"},
      {"\xC2\x9B" "31m", "\xE2\x94\xAC\xC3\xB8" "31m"},    // no C1 control either
      {"\xED\xA0\x80", "\xC3\x9D\xC3\xA1\xC3\x87"},         // a surrogate is no text
      {"\xC0\xAF", "\xE2\x94\x94\xC2\xBB"},                 // nor an overlong form
      {"end\xC3", "end\xE2\x94\x9C"},                       // cut off at the end
  };
  for (const Row& row : rows) {
    EXPECT_EQ(ConsoleGlyphs(row.bytes), row.shown);
  }
}

TEST(PlatformConsole, TerminalWithoutUtf8GetsNoControlBytes) {
  EXPECT_EQ(ConsoleMasked("plain\r\n"), "plain??");
  EXPECT_EQ(ConsoleMasked("\x1B[2J\x07\x7F"), "?[2J??");
  EXPECT_EQ(ConsoleMasked("\x9B" "31m \xE1"), "?31m \xE1");  // 8-bit CSI; other bytes stay
}

// LC_ALL, else LC_CTYPE, else LANG names the locale (an empty setting
// counts as unset); one the system lacks counts by the character set in its
// name.
TEST(PlatformConsole, Utf8LocaleIsTheOneTheSettingsName) {
  const struct {
    const char* all;
    const char* ctype;
    const char* lang;
    bool utf8;
  } rows[] = {
      {nullptr, nullptr, nullptr, false},
      {"C", nullptr, nullptr, false},
      {"POSIX", "C.UTF-8", "C.UTF-8", false},
      {"C.UTF-8", "C", "C", true},
      {"C.utf8", nullptr, nullptr, true},
      {"", "C.UTF-8", "C", true},
      {"", "", "C.UTF-8", true},
      {nullptr, "C", "C.UTF-8", false},
      {"xx_YY.UTF-8", nullptr, nullptr, true},
      {"xx_YY.utf8@euro", nullptr, nullptr, true},
      {"xx_YY.Utf-8", nullptr, nullptr, true},
      {"xx_YY", nullptr, nullptr, false},
      {"xx_YY.ISO-8859-1", nullptr, nullptr, false},
      {"xx_YY.UTF-16", nullptr, nullptr, false},
      {"xx_YY.UTF-8x", nullptr, nullptr, false},
      {"UTF-8", nullptr, nullptr, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.all ? row.all : "-") + " " + (row.ctype ? row.ctype : "-") + " " +
                 (row.lang ? row.lang : "-"));
    EXPECT_EQ(Utf8LocaleNamed(row.all, row.ctype, row.lang), row.utf8);
  }
}

TEST(PlatformConsole, ClosedPipeEndsTheRunQuietly) {
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(pipeEnds[0]);
    dup2(pipeEnds[1], STDOUT_FILENO);
    ConsoleStart();
    std::string line(1000, 'x');
    for (int i = 0; i < 1000; ++i) ConsoleWrite(line);
    ConsoleFlush();
    _exit(3);  // never reached: the write into the closed pipe ends the run
  }
  close(pipeEnds[0]);
  close(pipeEnds[1]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by a signal";
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

class PlatformFileRead : public PlatformTree {
 protected:
  void SetUp() override {
    PlatformTree::SetUp();
    for (int i = 0; i < kSize; ++i) content += static_cast<char>((i * 7) % 251);
    WriteBytes("data", content);
  }
  static constexpr int kSize = 10000;
  std::string content;
};

TEST_F(PlatformFileRead, SmallAndLargeReadsGiveTheFileBytes) {
  FileHandle file;
  ASSERT_EQ(OpenReadOnly(root + "/data", file), 0);
  struct Read {
    std::int64_t offset;
    std::size_t count;
    std::size_t expected;
  };
  const Read reads[] = {
      {0, 4, 4},          {4090, 12, 12},   // across the end of the first window
      {8190, 2, 2},       {8191, 512, 512}, {100, 4000, 4000},  // a large read
      {4096, 1, 1},       {9990, 20, 10},   // the end of the file cuts it short
      {9999, 1, 1},       {10000, 4, 0},    {20000, 600, 0},    {3, 300, 300},
  };
  for (const Read& read : reads) {
    std::vector<char> buffer(read.count + 1, '\x55');
    std::size_t done = 99;
    ASSERT_EQ(SeekFile(file, read.offset), 0);
    EXPECT_EQ(ReadFile(file, buffer.data(), read.count, done), 0);
    ASSERT_EQ(done, read.expected) << "at " << read.offset;
    EXPECT_EQ(std::string(buffer.data(), done),
              content.substr(static_cast<std::size_t>(std::min<std::int64_t>(read.offset, kSize)),
                             done))
        << "at " << read.offset;
    EXPECT_EQ(file.position, read.offset + static_cast<std::int64_t>(done));
  }
  // Byte by byte through two window boundaries, as the string readers read.
  ASSERT_EQ(SeekFile(file, 4000), 0);
  std::string bytes;
  for (int i = 0; i < 4300; ++i) {
    char c = 0;
    std::size_t done = 0;
    ASSERT_EQ(ReadFile(file, &c, 1, done), 0);
    ASSERT_EQ(done, 1u);
    bytes += c;
  }
  EXPECT_EQ(bytes, content.substr(4000, 4300));

  EXPECT_EQ(SeekFile(file, -1), kNegativeSeek);
  EXPECT_EQ(kNegativeSeek, -131);
  EXPECT_EQ(file.position, 8300);
  EXPECT_EQ(CloseFile(file), 0);
  EXPECT_EQ(file.fd, -1);
  EXPECT_EQ(CloseFile(file), 0);
}

TEST_F(PlatformFileRead, OpenFailuresAndSpecialFiles) {
  FileHandle file;
  EXPECT_EQ(OpenReadOnly(root + "/missing", file), 2);
  EXPECT_EQ(OpenReadOnly(root + "/data/inside", file), 3);
  EXPECT_EQ(OpenReadOnly(root, file), 5);
  EXPECT_EQ(file.fd, -1);
  // A FIFO without a writer must not hold the run.
  ASSERT_EQ(mkfifo((root + "/pipe").c_str(), 0644), 0);
  ASSERT_EQ(OpenReadOnly(root + "/pipe", file), 0);
  char c = 0;
  std::size_t done = 1;
  ReadFile(file, &c, 1, done);
  EXPECT_EQ(done, 0u);
  EXPECT_EQ(CloseFile(file), 0);
}

// What is typed at once, and how many keys the child reads from it.
struct Typed {
  std::string bytes;
  int keys;
};

// Runs KeyboardStart in a child whose controlling terminal is a pseudo
// terminal, types into it, and returns the keys the child read. Each piece
// is typed once the keys of the one before have been read: so a piece
// cannot run into the next, however late the child comes to read.
std::vector<int> KeysFromTerminal(const std::vector<Typed>& typed, bool& restored) {
  int keyCount = 0;
  for (const Typed& piece : typed) keyCount += piece.keys;
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  EXPECT_GE(master, 0);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return {};
  std::string slaveName = ptsname(master);
  int report[2];
  if (pipe(report) != 0) return {};
  pid_t child = fork();
  if (child == 0) {
    alarm(60);  // a hang guard only
    close(report[0]);
    setsid();
    int slave = open(slaveName.c_str(), O_RDWR);  // becomes the controlling terminal
    dup2(slave, STDIN_FILENO);
    // Output to a pipe would leave the keyboard alone (it may feed a pager).
    int nowhere = open("/dev/null", O_WRONLY);
    dup2(nowhere, STDOUT_FILENO);
    KeyboardStart();
    unsigned char ready = 1;
    (void)!write(report[1], &ready, 1);
    for (int i = 0; i < keyCount; ++i) {
      unsigned char key = static_cast<unsigned char>(ReadKey());
      (void)!write(report[1], &key, 1);
    }
    KeyboardRestore();
    termios after{};
    tcgetattr(STDIN_FILENO, &after);
    unsigned char canonical = (after.c_lflag & ICANON) != 0 && (after.c_lflag & ISIG) != 0;
    (void)!write(report[1], &canonical, 1);
    _exit(0);
  }
  close(report[1]);
  std::vector<int> keys;
  unsigned char byte = 0;
  if (read(report[0], &byte, 1) == 1) {
    for (const Typed& piece : typed) {
      (void)!write(master, piece.bytes.data(), piece.bytes.size());
      for (int i = 0; i < piece.keys && read(report[0], &byte, 1) == 1; ++i) keys.push_back(byte);
    }
    restored = read(report[0], &byte, 1) == 1 && byte == 1;
  }
  int status = 0;
  waitpid(child, &status, 0);
  close(report[0]);
  close(master);
  return keys;
}

TEST(PlatformKeyboard, SequencesOfCursorAndFunctionKeysAreOneKeyWithoutCharacter) {
  bool restored = false;
  std::vector<int> keys = KeysFromTerminal(
      {{"a\x1B[A\x1BOP\x1B[15;2~\x1B[[Ab", 6}, {"\x03", 1}, {"\x1B", 1}, {"\x1B\x1B", 2}, {"z", 1}},
      restored);
  // a, up, F1 (SS3), F5 with Shift, F1 of the Linux console, b, Ctrl+C as a
  // character, a lone Escape, then two Escapes typed at once, z.
  EXPECT_EQ(keys, (std::vector<int>{'a', 0, 0, 0, 0, 'b', 3, 0x1B, 0x1B, 0x1B, 'z'}));
  EXPECT_TRUE(restored);
}

TEST(PlatformKeyboard, NothingIsWatchedWithoutATerminal) {
  // Under the test runner standard input is no terminal of ours, or one in
  // the background; either way no key is waited for.
  if (isatty(STDIN_FILENO) == 1 && tcgetpgrp(STDIN_FILENO) == getpgrp()) {
    GTEST_SKIP() << "standard input is the foreground terminal";
  }
  KeyboardStart();
  EXPECT_FALSE(KeyWaiting());
  EXPECT_EQ(ReadKey(), 0);
  KeyboardRestore();
}

}  // namespace
}  // namespace kavelin::platform
