// The abort and pause keys on a real (pseudo-)terminal, and what the run
// leaves of the terminal's modes.
//
// Standard output goes to a second pseudo-terminal that the test reads only
// when it wants: the program blocks on writing until the test reads, and
// keys written meanwhile are waiting for the next poll. That makes the runs
// deterministic without timing guesses.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

#include "e2e/run_program.h"

extern char** environ;

namespace kavelin::e2e {
namespace {

constexpr int kFiles = 4000;

// Where standard output of a run on the terminal goes.
enum class Output { Terminal, Pipe, File };

struct TerminalRun {
  pid_t pid = -1;
  int master = -1;      // the keyboard side of the terminal on standard input
  int slave = -1;
  int outRead = -1;     // what the program writes (terminal or pipe)
  fs::path outFile;     // ... or the file it writes
  termios before{};     // the terminal's modes before the run
};

// The environment of the program: a plain locale, so that a terminal on
// standard output gets the program's bytes with control bytes masked.
std::vector<std::string> PlainLocale() {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    if (std::strncmp(*e, "LC_", 3) != 0 && std::strncmp(*e, "LANG", 4) != 0) env.push_back(*e);
  }
  env.push_back("LC_ALL=C");
  return env;
}

std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// A terminal for the program's output that passes its bytes unchanged.
void OpenOutputTerminal(int& master, int& slave) {
  if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) throw std::runtime_error("openpty");
  termios raw{};
  tcgetattr(slave, &raw);
  cfmakeraw(&raw);
  tcsetattr(slave, TCSANOW, &raw);
}

// Starts the run; typedAhead is typed before the program starts.
TerminalRun StartOnTerminal(const std::string& program, const std::vector<std::string>& args,
                            const fs::path& cwd, Output output, std::string_view typedAhead = {}) {
  TerminalRun run;
  if (openpty(&run.master, &run.slave, nullptr, nullptr, nullptr) != 0) throw std::runtime_error("openpty");
  if (write(run.master, typedAhead.data(), typedAhead.size()) != static_cast<ssize_t>(typedAhead.size())) {
    throw std::runtime_error("type ahead");
  }
  tcgetattr(run.slave, &run.before);
  int outWrite = -1;
  if (output == Output::Terminal) {
    OpenOutputTerminal(run.outRead, outWrite);
  } else if (output == Output::Pipe) {
    int outPipe[2];
    if (pipe(outPipe) != 0) throw std::runtime_error("pipe");
    run.outRead = outPipe[0];
    outWrite = outPipe[1];
  } else {
    run.outFile = cwd / "output.txt";
    outWrite = open(run.outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, run.slave, 0);
  posix_spawn_file_actions_adddup2(&actions, outWrite, 1);
  if (run.outRead >= 0) posix_spawn_file_actions_addclose(&actions, run.outRead);
  posix_spawn_file_actions_addclose(&actions, run.master);
  std::vector<std::string> argvTexts{program};
  argvTexts.insert(argvTexts.end(), args.begin(), args.end());
  std::vector<char*> argv = Pointers(argvTexts);
  std::vector<std::string> envTexts = PlainLocale();
  std::vector<char*> env = Pointers(envTexts);
  fs::path before = fs::current_path();
  fs::current_path(cwd);
  int spawned = posix_spawn(&run.pid, program.c_str(), &actions, nullptr, argv.data(), env.data());
  fs::current_path(before);
  posix_spawn_file_actions_destroy(&actions);
  close(outWrite);
  if (spawned != 0) throw std::runtime_error("spawn");
  return run;
}

std::string ReadAll(int fd) {
  std::string out;
  char buffer[65536];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // a terminal whose other side is gone reads as EIO
    out.append(buffer, static_cast<std::size_t>(n));
  }
  return out;
}

int ExitCodeOf(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status); }

RunResult Finish(TerminalRun& run) {
  RunResult result;
  if (run.outRead >= 0) {
    result.out = ReadAll(run.outRead);
    close(run.outRead);
  }
  int status = 0;
  waitpid(run.pid, &status, 0);
  result.exitCode = ExitCodeOf(status);
  if (!run.outFile.empty()) {
    std::ifstream in(run.outFile, std::ios::binary);
    result.out.assign(std::istreambuf_iterator<char>(in), {});
  }
  return result;
}

void Press(int master, std::string_view keys) {
  ASSERT_EQ(write(master, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
}

termios Modes(int fd) {
  termios modes{};
  tcgetattr(fd, &modes);
  return modes;
}

bool SameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::equal(std::begin(a.c_cc), std::end(a.c_cc), std::begin(b.c_cc));
}

// Waits until the terminal is (or is no longer) in the run's mode; false
// when it has not come in a minute (the test then fails instead of hanging).
// Keys are pressed only once the mode is on: before it, the terminal would
// take Ctrl+C as its signal key, and the program would never see it.
bool WaitForRunMode(int fd, bool on) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (((Modes(fd).c_lflag & ICANON) == 0) != on) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// Reads from fd until text has come (and returns all read); what was read
// ends with less when fd ends first or nothing comes for a minute.
std::string ReadUntil(int fd, std::string_view text) {
  std::string read;
  char buffer[4096];
  while (read.find(text) == std::string::npos) {
    pollfd ready{fd, POLLIN, 0};
    if (poll(&ready, 1, 60000) != 1) break;
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    read.append(buffer, static_cast<std::size_t>(n));
  }
  return read;
}

struct ManyFiles : ::testing::Test {
  TempTree tree;
  void SetUp() override {
    for (int i = 0; i < kFiles; ++i) {
      std::string name(1, 'f');
      name += std::to_string(i);
      tree.Write(name, "");
    }
  }
  static long ResultLines(const std::string& out) {
    long count = 0;
    for (std::size_t at = out.find(" -- "); at != std::string::npos; at = out.find(" -- ", at + 1)) ++count;
    return count;
  }
};

const std::string kAbortLines =
    "\r\n-------------------------------------------------------------------\r\n"
    " Auf Benutzerwunsch hin abgebrochen\r\n"
    "-------------------------------------------------------------------\r\n";

TEST_F(ManyFiles, EscapeAbortsWithTotalsAndRestoresTheTerminal) {
  TerminalRun run = StartOnTerminal(kGerman, {"*"}, tree.root, Output::Terminal);
  const termios& before = run.before;
  ASSERT_TRUE(WaitForRunMode(run.slave, true));
  Press(run.master, "\x1b");
  RunResult result = Finish(run);
  EXPECT_EQ(result.exitCode, 240);
  EXPECT_LT(ResultLines(result.out), kFiles);
  EXPECT_NE(result.out.find(kAbortLines), std::string::npos);
  EXPECT_TRUE(result.out.ends_with(" untersucht\r\n"));
  EXPECT_TRUE(SameModes(Modes(run.slave), before));
  close(run.master);
  close(run.slave);
}

TEST_F(ManyFiles, CtrlCAbortsLikeEscapeInEnglish) {
  TerminalRun run = StartOnTerminal(kEnglish, {"*"}, tree.root, Output::Terminal);
  ASSERT_TRUE(WaitForRunMode(run.slave, true));
  Press(run.master, "\x03");
  RunResult result = Finish(run);
  EXPECT_EQ(result.exitCode, 240);
  EXPECT_NE(result.out.find(" Cancled on user request\r\n"), std::string::npos);
  close(run.master);
  close(run.slave);
}

TEST_F(ManyFiles, BlankHoldsTheRunAndAnyKeyEvenEscapeGoesOn) {
  TerminalRun run = StartOnTerminal(kGerman, {"*"}, tree.root, Output::Terminal);
  ASSERT_TRUE(WaitForRunMode(run.slave, true));
  Press(run.master, "q ");  // a letter is swallowed, the blank holds the run
  std::string out;
  std::thread reader([&] { out = ReadAll(run.outRead); });
  // Held, the run shows its marker on the terminal of the keys.
  EXPECT_NE(ReadUntil(run.master, "PAUSE").find("PAUSE"), std::string::npos);
  Press(run.master, "\x1b");  // ends the pause, does not abort
  reader.join();
  int status = 0;
  waitpid(run.pid, &status, 0);
  close(run.outRead);
  EXPECT_EQ(ExitCodeOf(status), 0);
  EXPECT_EQ(ResultLines(out), kFiles);
  EXPECT_EQ(out.find("abgebrochen"), std::string::npos);
  close(run.master);
  close(run.slave);
}

// Output into a pipe may feed a pager (kavelin -s / | less) that owns the
// terminal: the run must neither switch the terminal nor take its keys.
TEST_F(ManyFiles, OutputToAPipeLeavesTheTerminalAndItsKeysAlone) {
  // What the pager's user types.
  TerminalRun run = StartOnTerminal(kGerman, {"*"}, tree.root, Output::Pipe, "q \x1b");
  // The first result lines show that the run goes on.
  const std::string first = ReadUntil(run.outRead, " -- ");
  ASSERT_NE(first.find(" -- "), std::string::npos);
  EXPECT_TRUE(SameModes(Modes(run.slave), run.before)) << "switched while the run goes on";
  RunResult result = Finish(run);
  result.out.insert(0, first);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(ResultLines(result.out), kFiles);
  EXPECT_TRUE(SameModes(Modes(run.slave), run.before));
  // The keys are still there for the pager.
  Press(run.master, "\n");
  char typed[16] = {};
  EXPECT_EQ(read(run.slave, typed, sizeof typed), 4);
  EXPECT_EQ(std::string(typed), "q \x1b\n");
  close(run.master);
  close(run.slave);
}

// A file takes no keys: kavelin -s / > list.txt can still be stopped.
TEST_F(ManyFiles, OutputToAFileStillStopsOnEscape) {
  TerminalRun run = StartOnTerminal(kEnglish, {"*"}, tree.root, Output::File, "\x1b");
  const termios& before = run.before;
  RunResult result = Finish(run);
  EXPECT_EQ(result.exitCode, 240);
  EXPECT_LT(ResultLines(result.out), kFiles);
  EXPECT_NE(result.out.find(" Cancled on user request\r\n"), std::string::npos);
  EXPECT_TRUE(SameModes(Modes(run.slave), before));
  close(run.master);
  close(run.slave);
}

// A signal that ends the run gets the terminal restored first, and still
// ends the run as it would have.
class EndSignal : public ManyFiles, public ::testing::WithParamInterface<int> {};

TEST_P(EndSignal, RestoresTheTerminalThenTakesItsCourse) {
  const int number = GetParam();
  rlimit noCore{0, 0};
  setrlimit(RLIMIT_CORE, &noCore);
  TerminalRun run = StartOnTerminal(kGerman, {"*"}, tree.root, Output::Terminal);
  const termios& before = run.before;
  ASSERT_TRUE(WaitForRunMode(run.slave, true));
  kill(run.pid, number);
  RunResult result = Finish(run);
  EXPECT_TRUE(SameModes(Modes(run.slave), before)) << strsignal(number);
#if defined(__SANITIZE_ADDRESS__)
  // The sanitizer's own handler takes SIGSEGV over and exits.
  if (number == SIGSEGV) {
    EXPECT_NE(result.exitCode, 0);
  } else
#endif
  {
    EXPECT_EQ(result.exitCode, 128 + number) << strsignal(number);
  }
  close(run.master);
  close(run.slave);
}

INSTANTIATE_TEST_SUITE_P(Signals, EndSignal,
                         ::testing::Values(SIGQUIT, SIGABRT, SIGSEGV, SIGUSR1, SIGALRM, SIGTERM,
                                           SIGHUP, SIGINT),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(sigabbrev_np(info.param));
                         });

// Ctrl+Z under job control: a little shell in its own session makes the run
// the foreground job of the terminal, reports when it stops and ends, and
// continues it ("fg") when the test says so.
TEST_F(ManyFiles, CtrlZSuspendsWithTheTerminalRestoredAndFgResumes) {
  int master = -1;
  int slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  int outMaster = -1;
  int outSlave = -1;
  OpenOutputTerminal(outMaster, outSlave);
  int reports[2];
  int commands[2];
  ASSERT_EQ(pipe(reports), 0);
  ASSERT_EQ(pipe(commands), 0);
  termios before = Modes(slave);

  std::string program = kGerman;
  std::vector<std::string> argvTexts{program, "*"};
  std::vector<char*> argv = Pointers(argvTexts);
  std::vector<std::string> envTexts = PlainLocale();
  std::vector<char*> env = Pointers(envTexts);
  std::string cwd = tree.root.string();

  pid_t shell = fork();
  ASSERT_GE(shell, 0);
  if (shell == 0) {
    alarm(120);  // a hang guard only
    setsid();
    ioctl(slave, TIOCSCTTY, 0);
    sigset_t ttou;
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU);
    sigprocmask(SIG_BLOCK, &ttou, nullptr);  // the shell takes the terminal back
    pid_t job = fork();
    if (job == 0) {
      setpgid(0, 0);
      tcsetpgrp(slave, getpid());
      sigprocmask(SIG_UNBLOCK, &ttou, nullptr);
      dup2(slave, STDIN_FILENO);
      dup2(outSlave, STDOUT_FILENO);
      if (chdir(cwd.c_str()) == 0) execve(program.c_str(), argv.data(), env.data());
      _exit(127);
    }
    setpgid(job, job);
    tcsetpgrp(slave, job);
    for (;;) {
      int status = 0;
      if (waitpid(job, &status, WUNTRACED) != job) _exit(1);
      char report[2] = {WIFSTOPPED(status) ? 'S' : 'E', static_cast<char>(ExitCodeOf(status))};
      if (WIFSTOPPED(status)) tcsetpgrp(slave, getpgrp());
      (void)!write(reports[1], report, 2);
      if (!WIFSTOPPED(status)) _exit(0);
      char command = 0;
      if (read(commands[0], &command, 1) != 1) _exit(1);
      tcsetpgrp(slave, job);  // fg
      kill(-job, SIGCONT);
    }
  }
  close(reports[1]);
  close(commands[0]);
  close(outSlave);
  std::string out;
  std::thread reader([&] { out = ReadAll(outMaster); });

  ASSERT_TRUE(WaitForRunMode(master, true));
  Press(master, " ");  // holds the run
  Press(master, "\x1a");
  char report[2] = {};
  ASSERT_EQ(read(reports[0], report, 2), 2);
  EXPECT_EQ(report[0], 'S');
  EXPECT_TRUE(SameModes(Modes(master), before)) << "stopped with the terminal switched";

  Press(master, " ");  // typed while stopped: holds the run again once it goes on
  ASSERT_EQ(write(commands[1], "f", 1), 1);
  EXPECT_TRUE(WaitForRunMode(master, true)) << "resumed without the run's mode";

  Press(master, "\x1b\x1b");  // the first ends the pause, the second the run
  ASSERT_EQ(read(reports[0], report, 2), 2);
  EXPECT_EQ(report[0], 'E');
  EXPECT_EQ(static_cast<unsigned char>(report[1]), 240);
  EXPECT_TRUE(SameModes(Modes(master), before));
  int status = 0;
  waitpid(shell, &status, 0);
  close(slave);
  reader.join();
  EXPECT_NE(out.find(kAbortLines), std::string::npos);
  close(outMaster);
  close(master);
  close(reports[0]);
  close(commands[1]);
}

}  // namespace
}  // namespace kavelin::e2e
