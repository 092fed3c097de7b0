// Removing unpacked trees: links that lead out, FIFOs, modes that forbid,
// trees deeper than any path and than the descriptor limit, wide
// directories, directories swapped while the removal runs, immutable
// flags and other file systems. Every case runs through both forms, the
// normal one and the one for signal handlers, and checks that nothing
// outside the tree changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <fcntl.h>
#include <linux/fs.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/remove_tree.h"

namespace kavelin::platform {
namespace {

namespace fs = std::filesystem;

enum class Form { Normal, Signal };

std::string FormName(const ::testing::TestParamInfo<Form>& info) {
  return info.param == Form::Normal ? "Normal" : "Signal";
}

// What a removal left, sorted, to compare whole.
using Left = std::vector<std::tuple<std::string, int, bool>>;

Left Sorted(const std::vector<RemoveFailure>& failures) {
  Left left;
  for (const RemoveFailure& f : failures) left.emplace_back(f.path, f.error, f.directory);
  std::sort(left.begin(), left.end());
  return left;
}

// Runs the form on the tree; the signal form reports nothing.
Left Remove(Form form, const std::string& path, const RemoveHook& hook = {}) {
  if (form == Form::Normal) return Sorted(RemoveTree(path, hook));
  RemoveTreeFromSignal(path.c_str(), hook);
  return {};
}

void WriteWhole(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Everything below a directory as it stands: type, mode, contents or link
// target, and the immutable and append-only flags.
std::map<std::string, std::string> Snapshot(const std::string& top) {
  std::map<std::string, std::string> seen;
  for (auto it = fs::recursive_directory_iterator(top); it != fs::recursive_directory_iterator();
       ++it) {
    const std::string path = it->path().string();
    struct stat info;
    if (lstat(path.c_str(), &info) != 0) continue;
    std::ostringstream line;
    line << std::oct << info.st_mode << ' ';
    if (S_ISLNK(info.st_mode)) line << fs::read_symlink(it->path()).string();
    if (S_ISREG(info.st_mode)) {
      std::ifstream in(path, std::ios::binary);
      line << in.rdbuf();
    }
    if (S_ISREG(info.st_mode) || S_ISDIR(info.st_mode)) {
      int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
      int flags = 0;
      if (fd >= 0 && ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) line << " flags " << flags;
      if (fd >= 0) close(fd);
    }
    seen[path] = line.str();
  }
  return seen;
}

bool Exists(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0;
}

// Sets (or clears) immutable and append-only flags; false where the system
// refuses.
bool SetFlags(const std::string& path, int wanted) {
  int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return false;
  int flags = 0;
  bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  flags = (flags & ~(FS_IMMUTABLE_FL | FS_APPEND_FL)) | wanted;
  done = done && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  close(fd);
  return done;
}

// A child process for what must not stay in the test process (another
// user, a mount namespace, a signal handler). The function returns "" when
// all is well, "skip: ..." to skip, anything else as the failure.
struct ChildResult {
  bool skipped = false;
  std::string failure;
};

ChildResult InChild(const std::function<std::string()>& body) {
  int pipes[2];
  if (pipe(pipes) != 0) return {false, "no pipe"};
  pid_t pid = fork();
  if (pid == 0) {
    close(pipes[0]);
    std::string message = body();
    ssize_t ignored = write(pipes[1], message.data(), message.size());
    (void)ignored;
    _exit(0);
  }
  close(pipes[1]);
  std::string message;
  char block[512];
  ssize_t got;
  while ((got = read(pipes[0], block, sizeof block)) > 0) message.append(block, got);
  close(pipes[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return {false, "child ended with status " + std::to_string(status) + ": " + message};
  }
  if (message.rfind("skip: ", 0) == 0) return {true, message.substr(6)};
  return {false, message};
}

std::string Describe(const Left& left) {
  std::string text;
  for (const auto& [path, error, directory] : left) {
    text += path + " " + std::strerror(error) + (directory ? " (directory)\n" : "\n");
  }
  return text;
}

// A scratch directory for each test: tree/ is removed, outside/ holds what
// links point to and must stay as it is.
class RemoveTreeTest : public ::testing::TestWithParam<Form> {
 protected:
  void SetUp() override {
    char name[] = "/tmp/kavelin-remove-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    root = name;
    chmod(root.c_str(), 0755);  // another user may reach its tree
    tree = root + "/tree";
    outside = root + "/outside";
    ASSERT_EQ(mkdir(tree.c_str(), 0755), 0);
    ASSERT_EQ(mkdir(outside.c_str(), 0755), 0);
    ASSERT_EQ(mkdir((outside + "/dir").c_str(), 0755), 0);
    WriteWhole(outside + "/precious", "keep me");
    WriteWhole(outside + "/dir/also", "keep me too");
    chmod((outside + "/precious").c_str(), 0644);
  }

  void TearDown() override {
    for (const std::string& path : flagged) SetFlags(path, 0);
    // A failed test may leave a tree too deep for any path.
    std::string command = "chmod -R u+rwx '" + root + "' 2>/dev/null; rm -rf '" + root + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
  }

  std::string In(const std::string& name) const { return tree + "/" + name; }

  void Mkdir(const std::string& name, mode_t mode = 0755) {
    ASSERT_EQ(mkdir(In(name).c_str(), 0755), 0) << name;
    modes.emplace_back(In(name), mode);
  }
  void File(const std::string& name, mode_t mode = 0644) {
    WriteWhole(In(name), "bytes of " + name);
    modes.emplace_back(In(name), mode);
  }
  void Link(const std::string& target, const std::string& name) {
    ASSERT_EQ(symlink(target.c_str(), In(name).c_str()), 0) << name;
  }
  // The modes are set last, deepest first, so that the tree can be built.
  void SetModes() {
    for (auto it = modes.rbegin(); it != modes.rend(); ++it) {
      ASSERT_EQ(chmod(it->first.c_str(), it->second), 0) << it->first;
    }
    modes.clear();
  }

  // Files, subdirectories, links to a directory and a file outside, a link
  // that leads up and out, a dangling link, a FIFO; modes that forbid
  // listing, entering, writing and reading, the top's own included.
  void BuildMixedTree() {
    File("plain");
    File("unreadable", 0);
    Link(outside, "dirlink");
    Link(outside + "/precious", "filelink");
    Link(outside + "/gone", "dangling");
    Link("../outside", "uplink");
    ASSERT_EQ(mkfifo(In("fifo").c_str(), 0600), 0);
    Mkdir("a");
    Mkdir("a/b", 0);
    File("a/b/deep");
    Link(outside + "/dir", "a/b/dirlink");
    Mkdir("a/b/c", 0300);  // may be entered, not listed
    File("a/b/c/f");
    Mkdir("a/readonly", 0500);
    File("a/readonly/f", 0400);
    Mkdir("a/nosearch", 0600);
    File("a/nosearch/f");
    Mkdir("empty", 0);
    modes.emplace_back(tree, 0);
    SetModes();
  }

  std::string root;
  std::string tree;
  std::string outside;
  std::vector<std::pair<std::string, mode_t>> modes;
  std::vector<std::string> flagged;  // flags to clear when the test ends
};

TEST_P(RemoveTreeTest, MixedTreeGoesAndNothingOutsideChanges) {
  BuildMixedTree();
  auto before = Snapshot(outside);
  EXPECT_EQ(Describe(Remove(GetParam(), tree)), "");
  EXPECT_FALSE(Exists(tree));
  EXPECT_EQ(Snapshot(outside), before);
}

// The same tree removed by its owner, who is not root: the modes really
// forbid. A directory of another user inside is reported with what it holds.
TEST_P(RemoveTreeTest, ModesStopNoOwnerAndForeignFilesAreReported) {
  const bool asRoot = geteuid() == 0;
  if (asRoot) {
    Mkdir("foreign");
    File("foreign/kept");
  }
  BuildMixedTree();
  if (asRoot) {
    // Everything but foreign/ goes to nobody; foreign/ stays root's.
    // nobody may remove the top from the scratch directory, too.
    std::string command = "chown -R -P 65534:65534 '" + tree + "' && chown -P 0:0 '" +
                          In("foreign") + "' '" + In("foreign/kept") + "' && chown 65534 '" +
                          root + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
  }
  auto before = Snapshot(outside);
  const Form form = GetParam();
  ChildResult result = InChild([&]() -> std::string {
    if (asRoot && (setgid(65534) != 0 || setuid(65534) != 0)) return "skip: cannot become nobody";
    Left left = Remove(form, tree);
    Left expected;
    if (asRoot && form == Form::Normal) {
      expected = {{tree, ENOTEMPTY, true},
                  {tree + "/foreign", ENOTEMPTY, true},
                  {tree + "/foreign/kept", EACCES, false}};
    }
    if (left != expected) return "left:\n" + Describe(left);
    return "";
  });
  if (result.skipped) GTEST_SKIP() << result.failure;
  EXPECT_EQ(result.failure, "");
  EXPECT_EQ(Snapshot(outside), before);
  if (asRoot) {
    EXPECT_TRUE(Exists(In("foreign/kept")));
    EXPECT_FALSE(Exists(In("a")));
    EXPECT_FALSE(Exists(In("plain")));
  } else {
    EXPECT_FALSE(Exists(tree));
  }
}

// 10,000 levels: the path is far beyond 4096 bytes, and 64 descriptors are
// all the removal may have.
TEST_P(RemoveTreeTest, DeepTreeUnderALowDescriptorLimit) {
  constexpr int kLevels = 10000;
  int fd = open(tree.c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(fd, 0);
  for (int level = 0; level < kLevels; ++level) {
    if (level % 1000 == 999) {
      int file = openat(fd, "file", O_WRONLY | O_CREAT, 0644);
      ASSERT_GE(file, 0);
      close(file);
      ASSERT_EQ(symlinkat(outside.c_str(), fd, "out"), 0);
    }
    ASSERT_EQ(mkdirat(fd, "d", 0755), 0) << level;
    int next = openat(fd, "d", O_RDONLY | O_DIRECTORY);
    ASSERT_GE(next, 0);
    close(fd);
    fd = next;
  }
  ASSERT_EQ(symlinkat((outside + "/precious").c_str(), fd, "bottom"), 0);
  fchmod(fd, 0);
  close(fd);
  auto before = Snapshot(outside);

  struct rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
  struct rlimit low = saved;
  low.rlim_cur = 64;
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
  Left left = Remove(GetParam(), tree);
  setrlimit(RLIMIT_NOFILE, &saved);

  EXPECT_EQ(Describe(left), "");
  EXPECT_FALSE(Exists(tree));
  EXPECT_EQ(Snapshot(outside), before);
}

// 100,000 files and 10,000 subdirectories in one directory.
TEST_P(RemoveTreeTest, WideDirectory) {
  int fd = open(tree.c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(fd, 0);
  for (int i = 0; i < 100000; ++i) {
    std::string name = std::to_string(i);
    int file = openat(fd, name.c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(file, 0);
    close(file);
  }
  for (int i = 0; i < 10000; ++i) {
    std::string name = std::to_string(i) + "d";
    ASSERT_EQ(mkdirat(fd, name.c_str(), 0755), 0);
    if (i % 10 == 0) {
      ASSERT_EQ(symlinkat(outside.c_str(), fd, (name + "/out").c_str()), 0);
    }
  }
  close(fd);
  auto before = Snapshot(outside);
  EXPECT_EQ(Describe(Remove(GetParam(), tree)), "");
  EXPECT_FALSE(Exists(tree));
  EXPECT_EQ(Snapshot(outside), before);
}

// What a test does between two steps of the removal.
struct Swap {
  std::function<void(RemoveStep, int, const char*)> act;
  static void Call(void* context, RemoveStep step, int directory, const char* name) {
    static_cast<Swap*>(context)->act(step, directory, name);
  }
  RemoveHook Hook() { return RemoveHook{&Swap::Call, this}; }
};

// Just before a directory is entered it is moved away and a link to the
// outside put in its place: the link is removed, nothing it leads to.
TEST_P(RemoveTreeTest, DirectorySwappedForALinkIsNotFollowed) {
  Mkdir("x");
  Mkdir("x/victim");
  File("x/victim/inside");
  File("x/after");
  SetModes();
  auto before = Snapshot(outside);
  bool swapped = false;
  Swap swap{[&](RemoveStep step, int, const char* name) {
    if (step != RemoveStep::Entering || std::strcmp(name, "victim") != 0 || swapped) return;
    swapped = true;
    ASSERT_EQ(rename(In("x/victim").c_str(), (root + "/moved").c_str()), 0);
    ASSERT_EQ(symlink(outside.c_str(), In("x/victim").c_str()), 0);
  }};
  EXPECT_EQ(Describe(Remove(GetParam(), tree, swap.Hook())), "");
  EXPECT_TRUE(swapped);
  EXPECT_FALSE(Exists(tree));
  EXPECT_EQ(Snapshot(outside), before);
  EXPECT_TRUE(Exists(root + "/moved/inside"));
}

// Just before a directory is entered, an outside directory is moved into
// its place: it is another directory than the one listed, so it is not
// entered, and it is reported.
TEST_P(RemoveTreeTest, DirectorySwappedForAnotherDirectoryIsLeft) {
  Mkdir("victim");
  File("victim/inside");
  SetModes();
  auto before = Snapshot(outside);
  Swap swap{[&](RemoveStep step, int, const char* name) {
    if (step != RemoveStep::Entering || std::strcmp(name, "victim") != 0) return;
    if (Exists(root + "/moved")) return;
    ASSERT_EQ(rename(In("victim").c_str(), (root + "/moved").c_str()), 0);
    ASSERT_EQ(rename(outside.c_str(), In("victim").c_str()), 0);
  }};
  Left left = Remove(GetParam(), tree, swap.Hook());
  if (GetParam() == Form::Normal) {
    EXPECT_EQ(left, (Left{{tree, ENOTEMPTY, true}, {In("victim"), ESTALE, true}}));
  }
  ASSERT_EQ(rename(In("victim").c_str(), outside.c_str()), 0);
  EXPECT_EQ(Snapshot(outside), before);
}

// While the removal is in a directory two levels down, that directory is
// moved out of the tree, next to the outside one: the way back up through
// ".." would now lead out of the tree. It is not taken; the removal finds
// its way from the top and goes on with the rest.
TEST_P(RemoveTreeTest, DirectoryMovedOutWhileEmptiedLeadsNowhereOutside) {
  Mkdir("p");
  Mkdir("p/q");
  Mkdir("p/q/r");
  File("p/q/r/f");
  Mkdir("p/q/s");
  File("p/q/s/f");
  Mkdir("p/t");
  File("p/t/f");
  SetModes();
  // Where ".." of the moved directory leads.
  ASSERT_EQ(mkdir((root + "/r").c_str(), 0755), 0);
  WriteWhole(root + "/r/kept", "keep me");
  bool moved = false;
  Swap swap{[&](RemoveStep step, int directory, const char*) {
    if (step != RemoveStep::Leaving || moved) return;
    struct stat here, r;
    if (fstat(directory, &here) != 0 || stat(In("p/q/r").c_str(), &r) != 0) return;
    if (here.st_ino != r.st_ino) return;
    moved = true;
    ASSERT_EQ(rename(In("p/q/r").c_str(), (root + "/r/r").c_str()), 0);
  }};
  EXPECT_EQ(Describe(Remove(GetParam(), tree, swap.Hook())), "");
  EXPECT_TRUE(moved);
  EXPECT_FALSE(Exists(tree));
  EXPECT_TRUE(Exists(root + "/r/r"));  // emptied, not removed: it is not in the tree
  EXPECT_TRUE(Exists(root + "/r/kept"));
}

// Immutable and append-only flags on files, directories and the top are
// cleared where they refuse the removal; a FIFO in an immutable directory is
// removed without being opened.
TEST_P(RemoveTreeTest, ImmutableAndAppendOnlyFlagsAreCleared) {
  Mkdir("idir");
  File("idir/f");
  ASSERT_EQ(mkfifo(In("idir/fifo").c_str(), 0600), 0);
  Mkdir("adir");
  File("adir/f");
  File("ifile");
  File("afile");
  Mkdir("iempty");
  SetModes();
  const std::vector<std::pair<std::string, int>> flags = {
      {In("idir/f"), FS_IMMUTABLE_FL}, {In("idir"), FS_IMMUTABLE_FL},
      {In("adir"), FS_APPEND_FL},      {In("ifile"), FS_IMMUTABLE_FL},
      {In("afile"), FS_APPEND_FL},     {In("iempty"), FS_IMMUTABLE_FL},
      {tree, FS_APPEND_FL}};
  for (const auto& [path, flag] : flags) {
    if (!SetFlags(path, flag)) {
      GTEST_SKIP() << "immutable and append-only flags cannot be set here: "
                   << std::strerror(errno);
    }
    flagged.push_back(path);
  }
  auto before = Snapshot(outside);
  EXPECT_EQ(Describe(Remove(GetParam(), tree)), "");
  EXPECT_FALSE(Exists(tree));
  EXPECT_EQ(Snapshot(outside), before);
}

// The directory that holds the top is not the tree's: its append-only flag
// stays, and the top is reported.
TEST_P(RemoveTreeTest, FlagsOfTheTopsDirectoryStay) {
  File("f");
  SetModes();
  if (!SetFlags(root, FS_APPEND_FL)) {
    GTEST_SKIP() << "append-only flags cannot be set here: " << std::strerror(errno);
  }
  flagged.push_back(root);
  Left left = Remove(GetParam(), tree);
  if (GetParam() == Form::Normal) {
    EXPECT_EQ(left, (Left{{tree, EPERM, true}}));
  }
  EXPECT_TRUE(Exists(tree));
  EXPECT_FALSE(Exists(In("f")));
  int fd = open(root.c_str(), O_RDONLY | O_DIRECTORY);
  int now = 0;
  ASSERT_EQ(ioctl(fd, FS_IOC_GETFLAGS, &now), 0);
  close(fd);
  EXPECT_NE(now & FS_APPEND_FL, 0);
}

// A file system mounted inside the tree is not entered; the mount point is
// reported and what is on it stays.
TEST_P(RemoveTreeTest, AnotherFileSystemIsNotEntered) {
  Mkdir("mnt");
  Mkdir("sub");
  File("sub/f");
  SetModes();
  const Form form = GetParam();
  const std::string mnt = In("mnt");
  ChildResult result = InChild([&]() -> std::string {
    if (unshare(CLONE_NEWNS) != 0) {
      uid_t uid = geteuid();
      gid_t gid = getegid();
      if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
        return std::string("skip: no mount namespace: ") + std::strerror(errno);
      }
      WriteWhole("/proc/self/setgroups", "deny");
      WriteWhole("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1");
      WriteWhole("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
    }
    if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("tmpfs", mnt.c_str(), "tmpfs", 0, "size=64k") != 0) {
      return std::string("skip: no tmpfs can be mounted: ") + std::strerror(errno);
    }
    WriteWhole(mnt + "/kept", "keep me");
    Left left = Remove(form, tree);
    Left expected;
    if (form == Form::Normal) expected = {{tree, ENOTEMPTY, true}, {mnt, EXDEV, true}};
    if (left != expected) return "left:\n" + Describe(left);
    if (!Exists(mnt + "/kept")) return "the other file system was emptied";
    if (Exists(tree + "/sub")) return "sub stayed";
    return "";
  });
  if (result.skipped) GTEST_SKIP() << result.failure;
  EXPECT_EQ(result.failure, "");
}

// From a real handler: a child catches a signal and removes the mixed tree
// from within the handler.
const char* handlerTree = nullptr;

void RemoveInHandler(int) {
  RemoveTreeFromSignal(handlerTree);
  _exit(0);
}

using RemoveTreeFromHandler = RemoveTreeTest;

TEST_F(RemoveTreeFromHandler, MixedTreeGoes) {
  BuildMixedTree();
  auto before = Snapshot(outside);
  handlerTree = tree.c_str();
  ChildResult result = InChild([]() -> std::string {
    struct sigaction action {};
    action.sa_handler = RemoveInHandler;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    raise(SIGTERM);
    return "the handler did not end the process";
  });
  EXPECT_EQ(result.failure, "");
  EXPECT_FALSE(Exists(tree));
  EXPECT_EQ(Snapshot(outside), before);
}

TEST_P(RemoveTreeTest, WhatIsNoDirectoryOrNothingAtAll) {
  const Form form = GetParam();
  EXPECT_EQ(Remove(form, root + "/nothing"), Left{});
  ASSERT_EQ(symlink(outside.c_str(), (root + "/link").c_str()), 0);
  Left left = Remove(form, root + "/link");
  if (form == Form::Normal) {
    EXPECT_EQ(left, (Left{{root + "/link", ENOTDIR, false}}));
  }
  EXPECT_TRUE(Exists(root + "/link"));
  File("f");
  SetModes();
  EXPECT_EQ(Remove(form, tree + "/"), Left{});  // a final "/" names the same
  EXPECT_FALSE(Exists(tree));
  EXPECT_TRUE(Exists(outside + "/precious"));
}

INSTANTIATE_TEST_SUITE_P(BothForms, RemoveTreeTest, ::testing::Values(Form::Normal, Form::Signal),
                         FormName);

}  // namespace
}  // namespace kavelin::platform
