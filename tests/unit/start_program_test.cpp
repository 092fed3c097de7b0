// Starting an unpacker and waiting for it: its directory, its input and
// output, its session without a terminal, its bounds, and what it keeps of
// root's powers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/process.h"

namespace kavelin::platform {
namespace {

namespace fs = std::filesystem;

void Collect(void* context, std::string_view bytes) { static_cast<std::string*>(context)->append(bytes); }

class StartProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/kavelin-start-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    dir = fs::canonical(name).string();
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(dir + "/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  ProgramRun Run(const std::string& script, const ProgramBounds& bounds = {}) {
    printed.clear();
    return RunProgram("/bin/sh", {"-c", script}, dir, bounds, Collect, &printed, nullptr);
  }
  std::string dir;
  std::string printed;
};

TEST_F(StartProgram, RunsInTheDirectoryWithEmptyInputAndReportsStartFailures) {
  ProgramRun run = Run("pwd > where; cat > input; exit 3");
  EXPECT_EQ(run.startCode, 0);
  EXPECT_EQ(run.end, ProgramEnd::Ended);
  EXPECT_EQ(Read("where"), dir + "\n");
  EXPECT_EQ(Read("input"), "");
  EXPECT_EQ(RunProgram("sh", {"-c", ": > found"}, dir, {}, nullptr, nullptr, nullptr).startCode, 0);
  EXPECT_TRUE(fs::exists(dir + "/found"));
  struct Case {
    std::string program;
    std::string directory;
    int code;
  };
  for (const Case& test : {Case{"/nowhere/unzip", dir, 2}, Case{dir, dir, 5},
                           Case{"/bin/true", dir + "/missing", 2}, Case{"no-such-unpacker", dir, 2}}) {
    ProgramRun failed = RunProgram(test.program, {}, test.directory, {}, nullptr, nullptr, nullptr);
    EXPECT_EQ(failed.startCode, test.code) << test.program;
    EXPECT_EQ(failed.end, ProgramEnd::NotStarted) << test.program;
  }
}

// How it ended by itself: its exit status, or the signal that ended it; a
// clean end has neither.
TEST_F(StartProgram, TellsItsExitStatusOrTheSignalThatEndedIt) {
  struct Case {
    const char* script;
    int status;
    int signal;
  };
  for (const Case& test : {Case{"exit 0", 0, 0}, Case{"exit 3", 3, 0}, Case{"exit 255", 255, 0},
                           Case{"kill -SEGV $$", 0, SIGSEGV}, Case{"kill -KILL $$", 0, SIGKILL},
                           Case{"kill -TERM $$; exit 4", 0, SIGTERM}}) {
    ProgramRun run = Run(test.script);
    EXPECT_EQ(run.end, ProgramEnd::Ended) << test.script;
    EXPECT_EQ(run.exitStatus, test.status) << test.script;
    EXPECT_EQ(run.signal, test.signal) << test.script;
  }
}

// A name without "/" is never looked for in the directory being walked,
// where anybody's files lie, whatever PATH says.
TEST_F(StartProgram, RelativeDirectoriesOfPathAreNotSearched) {
  fs::path fake = fs::path(dir) / "unzip-here";
  std::ofstream(fake) << "#!/bin/sh\n: > ran\n";
  fs::permissions(fake, fs::perms::owner_all);
  const char* before = getenv("PATH");
  std::string saved = before != nullptr ? before : "";
  std::string cwd = fs::current_path().string();
  fs::current_path(dir);
  setenv("PATH", (":.:" + saved).c_str(), 1);
  ProgramRun run = RunProgram("unzip-here", {}, dir, {}, nullptr, nullptr, nullptr);
  setenv("PATH", saved.c_str(), 1);
  fs::current_path(cwd);
  EXPECT_EQ(run.startCode, 2);
  EXPECT_FALSE(fs::exists(fs::path(dir) / "ran"));
}

// Everything it prints, standard error too, comes to the caller as it is;
// the caller masks it.
TEST_F(StartProgram, OutputComesThroughThePipe) {
  ProgramRun run = Run("printf 'a\\033[31mb\\n'; printf 'err\\n' >&2");
  EXPECT_EQ(run.end, ProgramEnd::Ended);
  EXPECT_EQ(printed, "a\x1b[31mb\nerr\n");
}

// It runs in a session of its own without a terminal: a question it asks
// on /dev/tty cannot hold the run. Checked under a pseudo terminal that is
// the caller's controlling terminal.
TEST_F(StartProgram, HasNoControllingTerminal) {
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  std::string slaveName = ptsname(master);
  pid_t child = fork();
  if (child == 0) {
    alarm(20);
    setsid();
    int slave = open(slaveName.c_str(), O_RDWR);  // becomes the controlling terminal
    bool ownTerminal = open("/dev/tty", O_RDWR) >= 0;
    (void)slave;
    std::string script = "if (exec 3< /dev/tty) 2> /dev/null; then echo tty; else echo none; fi > seen; "
                         "[ \"$(cut -d' ' -f6 /proc/$$/stat)\" = \"$$\" ] && echo leader >> seen";
    RunProgram("/bin/sh", {"-c", script}, dir, {}, nullptr, nullptr, nullptr);
    _exit(ownTerminal ? 0 : 3);
  }
  int status = 0;
  waitpid(child, &status, 0);
  close(master);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(Read("seen"), "none\nleader\n");
}

// Whatever of the program's process group still runs has been ended when
// it returns: the process is gone (or a zombie) as soon as the kill has
// been delivered, which is waited for.
bool Ended(const std::string& pid) {
  std::ifstream stat("/proc/" + pid + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return true;
  std::size_t close = line.rfind(')');
  return close != std::string::npos && line.size() > close + 2 && line[close + 2] == 'Z';
}
bool Gone(const std::string& pid) {
  for (int wait = 0; wait < 1000; ++wait) {
    if (Ended(pid)) return true;
    usleep(10000);
  }
  return false;
}

TEST_F(StartProgram, BoundsEndTheProgramAndItsGroup) {
  ProgramBounds time;
  time.timeLimitSeconds = 1;
  ProgramRun run = Run("sleep 300 & echo $! > pid; sleep 300", time);
  EXPECT_EQ(run.end, ProgramEnd::TimeLimit);
  EXPECT_TRUE(Gone(Read("pid").substr(0, Read("pid").find('\n'))));

  run = Run("sleep 300 & echo $! > pid; exit 0");
  EXPECT_EQ(run.end, ProgramEnd::Ended);
  EXPECT_TRUE(Gone(Read("pid").substr(0, Read("pid").find('\n'))));

  ProgramBounds size;
  size.fileSizeLimit = 1 << 20;
  run = Run("exec head -c 3000000 /dev/zero > big", size);
  EXPECT_EQ(run.end, ProgramEnd::FileSizeLimit);
  EXPECT_EQ(fs::file_size(fs::path(dir) / "big"), 1u << 20);

  // Below the reserve already: nothing is started.
  ProgramBounds space;
  space.freeSpaceReserve = std::int64_t{1} << 61;
  run = Run(": > started", space);
  EXPECT_EQ(run.end, ProgramEnd::SpaceReserve);
  EXPECT_FALSE(fs::exists(fs::path(dir) / "started"));
}

// Run as root it cannot give files away, make device nodes or gain from
// set-uid programs; reading every file stays (it must read the archive).
TEST_F(StartProgram, RootKeepsOnlyReading) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root";
  std::ofstream(dir + "/secret") << "x";
  chmod((dir + "/secret").c_str(), 0);
  ProgramRun run = Run(
      ": > mine; chown 1:1 mine 2> /dev/null && echo chown; mknod node c 1 3 2> /dev/null && "
      "echo mknod; cat secret > /dev/null && echo read; grep CapEff /proc/$$/status");
  EXPECT_EQ(run.end, ProgramEnd::Ended);
  EXPECT_EQ(printed.substr(0, printed.find("CapEff")), "read\n");
  EXPECT_EQ(fs::status(fs::path(dir) / "mine").permissions() & fs::perms::owner_read, fs::perms::owner_read);
  struct stat info {};
  ASSERT_EQ(stat((dir + "/mine").c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, 0u);
  EXPECT_FALSE(fs::exists(fs::path(dir) / "node"));
}

}  // namespace
}  // namespace kavelin::platform
