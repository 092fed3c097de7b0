// The abort and pause keys on a real (pseudo-)terminal.
//
// The program writes more than the output pipe holds, so it blocks on
// writing until the test reads; keys written meanwhile are waiting for the
// next poll. That makes the runs deterministic without timing guesses.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "e2e/run_program.h"

extern char** environ;

namespace kavelin::e2e {
namespace {

constexpr int kFiles = 4000;

struct TerminalRun {
  pid_t pid = -1;
  int master = -1;
  int slave = -1;
  int outRead = -1;
  termios initial{};  // the terminal's settings before the program started
};

TerminalRun StartOnTerminal(const std::string& program, const std::vector<std::string>& args,
                            const fs::path& cwd) {
  TerminalRun run;
  if (openpty(&run.master, &run.slave, nullptr, nullptr, nullptr) != 0) throw std::runtime_error("openpty");
  tcgetattr(run.slave, &run.initial);
  int outPipe[2];
  if (pipe(outPipe) != 0) throw std::runtime_error("pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, run.slave, 0);
  posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
  posix_spawn_file_actions_addclose(&actions, outPipe[0]);
  posix_spawn_file_actions_addclose(&actions, run.master);
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  fs::path before = fs::current_path();
  fs::current_path(cwd);
  int spawned = posix_spawn(&run.pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  fs::current_path(before);
  posix_spawn_file_actions_destroy(&actions);
  close(outPipe[1]);
  if (spawned != 0) throw std::runtime_error("spawn");
  run.outRead = outPipe[0];
  return run;
}

// Waits until the program blocks on its full output pipe.
void WaitUntilBlocked() { std::this_thread::sleep_for(std::chrono::milliseconds(400)); }

RunResult Finish(TerminalRun& run) {
  RunResult result;
  char buffer[65536];
  for (;;) {
    ssize_t n = read(run.outRead, buffer, sizeof buffer);
    if (n <= 0) break;
    result.out.append(buffer, static_cast<std::size_t>(n));
  }
  int status = 0;
  waitpid(run.pid, &status, 0);
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  close(run.outRead);
  return result;
}

void Press(const TerminalRun& run, std::string_view keys) {
  ASSERT_EQ(write(run.master, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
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

TEST_F(ManyFiles, EscapeAbortsWithTotalsAndRestoresTheTerminal) {
  TerminalRun run = StartOnTerminal(kGerman, {"*"}, tree.root);
  // Taken before the start: once running, the program may have switched
  // the terminal already.
  const termios before = run.initial;
  WaitUntilBlocked();
  Press(run, "\x1b");
  RunResult result = Finish(run);
  EXPECT_EQ(result.exitCode, 240);
  EXPECT_LT(ResultLines(result.out), kFiles);
  std::string abortLines =
      "\r\n-------------------------------------------------------------------\r\n"
      " Auf Benutzerwunsch hin abgebrochen\r\n"
      "-------------------------------------------------------------------\r\n";
  EXPECT_NE(result.out.find(abortLines), std::string::npos);
  EXPECT_TRUE(result.out.ends_with(" untersucht\r\n"));

  termios after{};
  tcgetattr(run.slave, &after);
  EXPECT_EQ(after.c_lflag & (ICANON | ECHO | ISIG), before.c_lflag & (ICANON | ECHO | ISIG));
  close(run.master);
  close(run.slave);
}

TEST_F(ManyFiles, CtrlCAbortsLikeEscapeInEnglish) {
  TerminalRun run = StartOnTerminal(kEnglish, {"*"}, tree.root);
  WaitUntilBlocked();
  Press(run, "\x03");
  RunResult result = Finish(run);
  EXPECT_EQ(result.exitCode, 240);
  EXPECT_NE(result.out.find(" Cancled on user request\r\n"), std::string::npos);
  close(run.master);
  close(run.slave);
}

TEST_F(ManyFiles, BlankHoldsTheRunAndAnyKeyEvenEscapeGoesOn) {
  TerminalRun run = StartOnTerminal(kGerman, {"*"}, tree.root);
  WaitUntilBlocked();
  Press(run, "q ");  // a letter is swallowed, the blank holds the run
  std::string out;
  std::thread reader([&] {
    char buffer[65536];
    for (;;) {
      ssize_t n = read(run.outRead, buffer, sizeof buffer);
      if (n <= 0) break;
      out.append(buffer, static_cast<std::size_t>(n));
    }
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  Press(run, "\x1b");  // ends the pause, does not abort
  reader.join();
  int status = 0;
  waitpid(run.pid, &status, 0);
  close(run.outRead);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ResultLines(out), kFiles);
  EXPECT_EQ(out.find("abgebrochen"), std::string::npos);
  close(run.master);
  close(run.slave);
}

}  // namespace
}  // namespace kavelin::e2e
