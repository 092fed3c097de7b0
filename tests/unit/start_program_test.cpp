// Starting another program and waiting for it: its directory, its input, the
// terminal in its normal state while it runs, and the job signals.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "platform/process.h"
#include "platform/terminal.h"

namespace kavelin::platform {
namespace {

namespace fs = std::filesystem;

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
  std::string dir;
};

TEST_F(StartProgram, RunsInTheDirectoryWithEmptyInputAndReportsStartFailures) {
  EXPECT_EQ(StartAndWait("/bin/sh", {"-c", "pwd > where; cat > input; exit 3"}, dir), 0);
  EXPECT_EQ(Read("where"), dir + "\n");
  EXPECT_EQ(Read("input"), "");
  EXPECT_EQ(StartAndWait("sh", {"-c", ": > found"}, dir), 0);  // along PATH
  EXPECT_TRUE(fs::exists(dir + "/found"));
  EXPECT_EQ(StartAndWait("/nowhere/unzip", {}, dir), 2);
  EXPECT_EQ(StartAndWait(dir, {}, dir), 5);  // a directory cannot be run
  EXPECT_EQ(StartAndWait("/bin/true", {}, dir + "/missing"), 2);
}

void CountSignal(int) {}

// Ctrl+C while the program runs is meant for the program: the run itself
// goes on, and its own handling of the signal is back afterwards.
TEST_F(StartProgram, JobSignalsReachOnlyTheStartedProgram) {
  struct sigaction own {};
  own.sa_handler = CountSignal;
  sigemptyset(&own.sa_mask);
  struct sigaction previous {};
  sigaction(SIGINT, &own, &previous);
  EXPECT_EQ(StartAndWait("/bin/sh", {"-c", "kill -INT $PPID; trap - INT; kill -INT $$; : > alive"},
                         dir),
            0);
  // The program ended by the signal (default handling), the run did not.
  EXPECT_FALSE(fs::exists(dir + "/alive"));
  struct sigaction after {};
  sigaction(SIGINT, nullptr, &after);
  EXPECT_EQ(after.sa_handler, CountSignal);
  sigaction(SIGINT, &previous, nullptr);
}

// The keyboard switched for the run is given back while the program runs
// (line input and echo, so that its questions can be answered) and switched
// again afterwards. Runs in a child whose controlling terminal is a pseudo
// terminal.
TEST_F(StartProgram, TerminalIsNormalWhileTheProgramRuns) {
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  std::string slaveName = ptsname(master);
  pid_t child = fork();
  if (child == 0) {
    alarm(10);
    setsid();
    int slave = open(slaveName.c_str(), O_RDWR);  // becomes the controlling terminal
    dup2(slave, STDIN_FILENO);
    dup2(slave, STDOUT_FILENO);  // output to a pipe would leave the keyboard alone
    KeyboardStart();
    termios raw{};
    tcgetattr(STDIN_FILENO, &raw);
    KeyboardPause();
    StartAndWait("/bin/sh", {"-c", "stty -a < /dev/tty > during"}, dir);
    KeyboardResume();
    termios after{};
    tcgetattr(STDIN_FILENO, &after);
    KeyboardRestore();
    termios end{};
    tcgetattr(STDIN_FILENO, &end);
    bool rawBefore = (raw.c_lflag & (ICANON | ECHO)) == 0;
    bool rawAgain = (after.c_lflag & (ICANON | ECHO)) == 0;
    bool normalAtEnd = (end.c_lflag & (ICANON | ECHO)) == (ICANON | ECHO);
    _exit(rawBefore && rawAgain && normalAtEnd ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  close(master);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  std::string during(" ");
  during += Read("during");
  for (char& c : during) {
    if (c == '\n' || c == ';') c = ' ';
  }
  EXPECT_NE(during.find(" icanon "), std::string::npos) << during;
  EXPECT_NE(during.find(" echo "), std::string::npos) << during;
  EXPECT_NE(during.find(" isig "), std::string::npos) << during;
}

}  // namespace
}  // namespace kavelin::platform
