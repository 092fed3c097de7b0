// Trees that a user's disk may hold and that break careless walkers: links
// that loop, FIFOs, sockets and device nodes, unreadable files and
// directories, odd names, a sparse file of 5 GiB, a path deeper than the
// system's limit, a file that shrinks while the run reads it, and a
// directory of 100,000 files. Every entry gives a line of its own or an
// error text, the run goes on to its summary, and the memory it takes stays
// small and does not grow with the number of files.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <fstream>
#include <sstream>

#include "e2e/run_program.h"

namespace kavelin::e2e {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

std::string Canonical(const fs::path& path) { return fs::canonical(path).string(); }

std::string ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The name column of a result line: up to 8 characters of name and 4 of
// extension line up in 12 columns (bytes, as into a pipe).
std::string NameColumn(const std::string& fileName) {
  std::size_t dot = fileName.rfind('.');
  std::string name = dot == std::string::npos ? fileName : fileName.substr(0, dot);
  std::string ext = dot == std::string::npos ? "" : fileName.substr(dot);
  if (name.size() <= 8 && ext.size() <= 4) {
    return name + std::string(8 - name.size(), ' ') + ext + std::string(4 - ext.size(), ' ');
  }
  std::string column = name + ext;
  if (column.size() < 12) column.append(12 - column.size(), ' ');
  return column;
}

bool HasLineFor(const std::string& out, const std::string& fileName) {
  return out.find("\r\n" + NameColumn(fileName)) != std::string::npos;
}

// The run reached its summary: the rule line and the examined files.
bool EndsWithSummary(const std::string& out, const std::string& examined) {
  std::size_t rule = out.rfind("\r\n-------------------------------------------------------------------\r\n");
  return rule != std::string::npos && out.find(examined, rule) != std::string::npos &&
         out.ends_with("\r\n");
}

// Every line on standard error is one of the program's.
void ExpectOnlyProgramLines(const std::string& err, const std::string& program) {
  std::istringstream lines(err);
  for (std::string line; std::getline(lines, line);) {
    EXPECT_TRUE(line.starts_with(program + ": ")) << line;
  }
}

void OpenToAll(const fs::path& dir) {
  fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                           fs::perms::others_read | fs::perms::others_exec);
}

// A socket file in the tree (nothing listens on it afterwards).
bool MakeSocket(const fs::path& path) {
  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  if (fd < 0) return false;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
  bool made = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return made;
}

// Empty files named prefix0, prefix1, ... in dir, made without a stream each.
void MakeEmptyFiles(const fs::path& dir, const std::string& prefix, int count) {
  fs::create_directories(dir);
  int dirFd = open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(dirFd, 0);
  for (int i = 0; i < count; ++i) {
    std::string name = prefix + std::to_string(i);
    int fd = openat(dirFd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(fd, 0) << name;
    close(fd);
  }
  close(dirFd);
}

std::string TinyGif() { return ReadWhole(KAVELIN_FIXTURES "/../../samples/tiny.gif"); }
const std::string kUnknownBytes = "\x10\x20\x30\x11\x21\x31\x12\x22\x32\x13";

// Where a tree of many files is made and removed fastest: the memory file
// system, where there is one.
fs::path FastBase() {
  const char* shm = "/dev/shm";
  if (fs::is_directory(shm) && access(shm, W_OK) == 0) return shm;
  return fs::temp_directory_path();
}

// One tree holding every kind of hostile entry that can stand side by side,
// walked with -s by an unprivileged user (where there is one) in both
// editions and under several options.
TEST(HostileTree, EveryEntryGetsALineOrAnErrorAndTheRunEndsWithItsSummary) {
  TempTree tree;
  OpenToAll(tree.root);
  std::vector<std::string> files;  // the names that must each get a line
  auto file = [&](const std::string& relative, std::string_view bytes) {
    tree.Write(relative, bytes);
    files.push_back(fs::path(relative).filename().string());
  };
  file("known.gif", TinyGif());
  file("odd", kUnknownBytes);

  // Links that loop: to the directory above, to the directory itself, two
  // links that point at each other, and one out of the tree to the root.
  tree.MakeDir("loops");
  fs::create_directory_symlink("..", tree.root / "loops/up");
  fs::create_directory_symlink(".", tree.root / "loops/here");
  fs::create_directory_symlink("/", tree.root / "loops/root");
  fs::create_symlink("pong", tree.root / "loops/ping");
  fs::create_symlink("ping", tree.root / "loops/pong");
  files.insert(files.end(), {"ping", "pong"});

  // Files that are no files: never opened, listed as empty.
  tree.MakeDir("special");
  ASSERT_EQ(mkfifo((tree.root / "special/fifo").c_str(), 0666), 0);
  files.push_back("fifo");
  if (MakeSocket(tree.root / "special/socket")) files.push_back("socket");
  if (mknod((tree.root / "special/chardev").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0 &&
      mknod((tree.root / "special/blockdev").c_str(), S_IFBLK | 0600, makedev(7, 0)) == 0) {
    files.insert(files.end(), {"chardev", "blockdev"});
  } else {
    std::printf("no device nodes (%s): this system does not let the test make them\n",
                std::strerror(errno));
  }

  // Names with a line feed, a carriage return, blanks, leading dashes and
  // bytes that are no UTF-8.
  file("names/new\nline.gif", TinyGif());
  file("names/cr\rhere", kUnknownBytes);
  file("names/  blanks  .txt", "A line of text.\n");
  file("names/-s", kUnknownBytes);
  file("names/--", "");
  file("names/-leading.zip", "PK\x03\x04");
  file("names/\xff\xfe\xfd", kUnknownBytes);
  file("names/caf\xe9 \xc3(.txt", "Text with an invalid name.\n");

  // 5 GiB that take no room: zeros, and a ZIP and a text in front of a hole.
  for (const char* name : {"sparse/zeros", "sparse/zip.zip", "sparse/text.txt"}) {
    std::string start = std::string(name).ends_with(".zip") ? "PK\x03\x04\x14" : "";
    if (std::string(name).ends_with(".txt")) start = "Hello, a text that ends in a hole.\n";
    fs::resize_file(tree.Write(name, start), 5ULL << 30);
    files.push_back(fs::path(name).filename().string());
  }

  // What an unprivileged user may not read: a file, a directory that cannot
  // be entered and one that can be entered but not listed.
  std::vector<std::string> nobody = AsNobody();
  fs::permissions(tree.Write("locked/secret.bin", kUnknownBytes), fs::perms::none);
  files.push_back("secret.bin");
  tree.Write("closed/inside", kUnknownBytes);
  fs::permissions(tree.root / "closed", fs::perms::none);
  tree.Write("listless/hidden.txt", "You cannot list me.\n");
  fs::permissions(tree.root / "listless", fs::perms::owner_exec | fs::perms::others_exec);
  for (const char* dir : {"loops", "special", "names", "sparse", "locked"}) OpenToAll(tree.root / dir);

  Launch launch;
  launch.wrapper = nobody;
  if (launch.wrapper.empty()) std::printf("run as this user: no unprivileged user to run as\n");
  const std::string dir = Canonical(tree.root);
  struct Run {
    const char* program;
    std::vector<std::string> args;
    std::string examined;
  } runs[] = {
      {kGerman, {"-s", "*"}, " untersucht\r\n"},
      {kGerman, {"-s", "-v", "-a", "-r", "-g", "*"}, " untersucht\r\n"},
      {kEnglish, {"-s", "-b", "-c", "-l", "-m", "*"}, " scanned\r\n"},
      {kEnglish, {"-s", "-o", "*"}, " scanned\r\n"},
  };
  for (const Run& run : runs) {
    std::string options;
    for (const std::string& arg : run.args) options += arg + " ";
    SCOPED_TRACE(options);
    auto started = std::chrono::steady_clock::now();
    RunResult result = RunProgram(run.program, run.args, tree.root, launch);
    auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_LT(seconds, 30.0);
    for (const std::string& name : files) EXPECT_TRUE(HasLineFor(result.out, name)) << name;
    EXPECT_TRUE(EndsWithSummary(result.out, run.examined)) << result.out;
    EXPECT_EQ(result.out.find("outside"), std::string::npos);
    EXPECT_EQ(result.out.find("*** " + dir + "/loops/up"), std::string::npos);
    EXPECT_EQ(result.out.find("*** " + dir + "/loops/here"), std::string::npos);
    ExpectOnlyProgramLines(result.err, fs::path(run.program).filename().string());
    EXPECT_NE(result.err.find(dir + "/loops/ping: Too many levels of symbolic links\n"),
              std::string::npos)
        << result.err;
    if (!nobody.empty()) {
      EXPECT_NE(result.err.find(dir + "/locked/secret.bin: Permission denied\n"), std::string::npos);
      EXPECT_NE(result.err.find(dir + "/closed: Permission denied\n"), std::string::npos);
      EXPECT_NE(result.err.find(dir + "/listless: Permission denied\n"), std::string::npos);
    }
    EXPECT_EQ(result.exitCode, 2);
  }

  // The odd names as arguments, after "--" as a shell would expand them.
  std::vector<std::string> args = {"--"};
  for (const char* name : {"-s", "--", "-leading.zip", "  blanks  .txt", "new\nline.gif", "\xff\xfe\xfd"}) {
    args.push_back(std::string("names/") + name);
  }
  RunResult named = RunProgram(kGerman, args, tree.root);
  for (std::size_t i = 1; i < args.size(); ++i) {
    EXPECT_TRUE(HasLineFor(named.out, fs::path(args[i]).filename().string())) << args[i];
  }
  EXPECT_TRUE(EndsWithSummary(named.out, "6 Dateien mit "));
  EXPECT_EQ(named.err, "");
}

// The walk enters a directory by its name, not by its path, so a tree may
// go deeper than the longest path the system takes (4096 bytes).
TEST(HostileTree, PathDeeperThanTheSystemTakes) {
  TempTree tree;
  const std::string step(60, 'd');
  constexpr int kLevels = 90;  // 5,490 bytes below the tree
  int fd = open(tree.root.c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(fd, 0);
  for (int level = 0; level < kLevels; ++level) {
    ASSERT_EQ(mkdirat(fd, step.c_str(), 0755), 0);
    if (level == 30 || level == kLevels - 1) {
      std::string gif = TinyGif();
      int out = openat(fd, "deep.gif", O_WRONLY | O_CREAT, 0644);
      ASSERT_EQ(write(out, gif.data(), gif.size()), static_cast<ssize_t>(gif.size()));
      close(out);
    }
    int next = openat(fd, step.c_str(), O_RDONLY | O_DIRECTORY);
    close(fd);
    fd = next;
    ASSERT_GE(fd, 0);
  }
  close(fd);

  for (const char* program : {kGerman, kEnglish}) {
    RunResult result = RunProgram(program, {"-s", "*"}, tree.root);
    SCOPED_TRACE(program);
    // The file at a path the system still takes is examined as usual.
    EXPECT_NE(result.out.find("\r\ndeep    .gif"), std::string::npos);
    EXPECT_TRUE(EndsWithSummary(result.out, program == kGerman ? " untersucht\r\n" : " scanned\r\n"))
        << result.out.substr(result.out.size() - std::min<std::size_t>(result.out.size(), 2000));
    ExpectOnlyProgramLines(result.err, fs::path(program).filename().string());
    EXPECT_LE(result.exitCode, 2);
  }
  // std::filesystem cannot remove what lies beyond the limit; going down by
  // handles can.
  std::function<void(int, const std::string&)> removeAt = [&](int parent, const std::string& name) {
    int sub = openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
    if (sub >= 0) {
      DIR* listing = fdopendir(sub);
      std::vector<std::string> names;
      while (const dirent* entry = readdir(listing)) {
        std::string entryName = entry->d_name;
        if (entryName != "." && entryName != "..") names.push_back(entryName);
      }
      for (const std::string& entryName : names) {
        if (unlinkat(dirfd(listing), entryName.c_str(), 0) != 0) removeAt(dirfd(listing), entryName);
      }
      closedir(listing);
    }
    unlinkat(parent, name.c_str(), AT_REMOVEDIR);
  };
  int top = open(tree.root.c_str(), O_RDONLY | O_DIRECTORY);
  removeAt(top, step);
  close(top);
}

// The walk lists a directory before it examines its files: a file truncated
// between the two promises more than it holds. The run is held by its own
// output (the pipe is not read) while the files ahead of it are examined.
TEST(HostileTree, FileThatShrinksWhileTheRunReadsIt) {
  TempTree tree;
  MakeEmptyFiles(tree.root, "a", 6000);  // far more output than the pipe holds
  std::string zip = Bytes()
                        .Text("PK\x03\x04")
                        .Le16(20).Le16(0).Le16(0).Le32(0).Le32(0)
                        .Le32(50000).Le32(50000).Le16(9).Le16(0)
                        .Text("inner.txt")
                        .data;
  zip.append(100000, 'x');
  tree.Write("z1.zip", zip);
  tree.Write("z2.txt", std::string(100000, 'y'));
  tree.Write("z3.gif", TinyGif() + std::string(1000, '\0'));
  const std::string dir = Canonical(tree.root);

  HeldRun run = StartHeld(kGerman, {"-v", "-a", "*"}, tree.root);
  std::string shown = run.ReadUntil(" Byte\r\n");
  ASSERT_NE(shown.find("*** " + dir + " *** 6003 Dateien"), std::string::npos) << shown;
  fs::resize_file(tree.root / "z1.zip", 40);  // cut inside the member's name
  fs::resize_file(tree.root / "z2.txt", 0);
  fs::resize_file(tree.root / "z3.gif", 7);
  RunResult result = run.Finish();
  result.out = shown + result.out;

  for (const char* name : {"z1.zip", "z2.txt", "z3.gif"}) {
    EXPECT_TRUE(HasLineFor(result.out, name)) << name;
  }
  EXPECT_TRUE(EndsWithSummary(result.out, " untersucht\r\n"));
  ExpectOnlyProgramLines(result.err, "kavelin");
  EXPECT_LE(result.exitCode, 2);
}

// 100,000 files in one directory: listed, sorted and examined one by one,
// in a few seconds and a small memory.
TEST(HostileTree, HundredThousandFilesInOneDirectory) {
  TempTree tree(FastBase());
  MakeEmptyFiles(tree.root / "many", "f", 100000);
  const std::string dir = Canonical(tree.root / "many");
  auto started = std::chrono::steady_clock::now();
  MeasuredRun run = RunMeasured(kGerman, {"many"}, tree);
  auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  const std::string& out = run.result.out;
  EXPECT_EQ(run.result.exitCode, 0);
  EXPECT_NE(out.find("\r\n*** " + dir + " *** 100000 Dateien - 0 Byte\r\n"), std::string::npos);
  std::size_t lines = 0;
  for (std::size_t at = out.find(" -- Kein Typ"); at != std::string::npos; at = out.find(" -- Kein Typ", at + 1)) {
    ++lines;
  }
  EXPECT_EQ(lines, 100000u);
  EXPECT_TRUE(HasLineFor(out, "f0"));
  EXPECT_TRUE(HasLineFor(out, "f99999"));
  EXPECT_TRUE(EndsWithSummary(out, " 100000 Dateien mit 0 Bytes in 1 Verzeichnis untersucht\r\n"));
  EXPECT_LT(seconds, kSanitized ? 60.0 : 10.0);
  std::printf("100,000 files in one directory: %.2f s, peak memory %ld KiB\n", seconds, run.peakKiB);
  if (!kSanitized && run.peakKiB >= 0) {
    EXPECT_LT(run.peakKiB, 16 * 1024);
  }
}

// Over a walk the memory does not grow with the number of files: 100,000
// files in 100 directories take what 1,000 files in one take.
TEST(Memory, StaysSmallAndFlatOverAWalkOfHundredThousandFiles) {
  TempTree tree(FastBase());
  MakeEmptyFiles(tree.root / "small", "f", 1000);
  for (int d = 0; d < 100; ++d) MakeEmptyFiles(tree.root / "walk" / std::to_string(d), "f", 1000);
  MeasuredRun small = RunMeasured(kGerman, {"-s", "small"}, tree);
  MeasuredRun walk = RunMeasured(kGerman, {"-s", "walk"}, tree);
  EXPECT_EQ(small.result.exitCode, 0);
  EXPECT_EQ(walk.result.exitCode, 0);
  EXPECT_TRUE(EndsWithSummary(walk.result.out, " 100000 Dateien mit 0 Bytes in 100 Verzeichnissen untersucht\r\n"));
  std::printf("peak memory: 1,000 files %ld KiB, 100,000 files in 100 directories %ld KiB\n",
              small.peakKiB, walk.peakKiB);
  // The sanitizers' own memory says nothing about the program's.
  if (kSanitized || walk.peakKiB < 0) return;
  EXPECT_LT(walk.peakKiB, 16 * 1024);
  EXPECT_LT(walk.peakKiB, small.peakKiB + 1024);
}

}  // namespace
}  // namespace kavelin::e2e
