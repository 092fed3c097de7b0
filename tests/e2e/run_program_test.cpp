// The runner of the end-to-end tests itself: a program that does not end or
// writes without end is killed at the run's bounds, and the test fails.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "e2e/run_program.h"

namespace kavelin::e2e {
namespace {

RunResult RunBounded(const std::vector<std::string>& command, int seconds, std::size_t cap) {
  TempTree tree;
  Launch launch;
  launch.timeLimitSeconds = seconds;
  launch.outputCap = cap;
  return RunProgram(command.front(), {command.begin() + 1, command.end()}, tree.root, launch);
}

// Stand-ins for a reader that loops: one that never ends and prints
// nothing, one that prints without end on either stream.
TEST(RunnerBounds, AProgramThatDoesNotEndIsKilledAtTheTimeLimit) {
  RunResult silentRun;
  EXPECT_NONFATAL_FAILURE(silentRun = RunBounded({"/bin/sleep", "600"}, 1, kRunOutputCap),
                          "/bin/sleep ran longer than 1 seconds: killed");
  EXPECT_EQ(silentRun.exitCode, 128 + SIGKILL);
}

TEST(RunnerBounds, AProgramThatWritesWithoutEndIsKilledAtTheOutputCap) {
  constexpr std::size_t kCap = 1 << 20;
  RunResult loudRun;
  RunResult loudErrorRun;
  EXPECT_NONFATAL_FAILURE(loudRun = RunBounded({"/usr/bin/yes"}, kRunTimeLimitSeconds, kCap),
                          "/usr/bin/yes wrote more than 1048576 bytes: killed");
  EXPECT_EQ(loudRun.exitCode, 128 + SIGKILL);
  EXPECT_LT(loudRun.out.size(), 2 * kCap);
  EXPECT_NONFATAL_FAILURE(
      loudErrorRun = RunBounded({"/bin/sh", "-c", "yes >&2"}, kRunTimeLimitSeconds, kCap),
      "/bin/sh wrote more than 1048576 bytes: killed");
  EXPECT_LT(loudErrorRun.err.size(), 2 * kCap);
}

TEST(RunnerBounds, AHeldRunIsBoundedWhileTheTestReadsItToo) {
  TempTree tree;
  Launch launch;
  launch.outputCap = 1 << 20;
  HeldRun run = StartHeld("/usr/bin/yes", {}, tree.root, launch);
  // The text never comes: the reading stops at the cap.
  std::string read;
  EXPECT_NONFATAL_FAILURE(read = run.ReadUntil("never"), "wrote more than 1048576 bytes: killed");
  EXPECT_LE(read.size(), (std::size_t{1} << 20) + 256);
  const RunResult heldRun = run.Finish();
  EXPECT_EQ(heldRun.exitCode, 128 + SIGKILL);
}

TEST(RunnerBounds, AnOrdinaryRunIsUntouched) {
  TempTree tree;
  RunResult run = RunProgram("/bin/sh", {"-c", "echo out; echo err >&2; exit 3"}, tree.root);
  EXPECT_EQ(run.out, "out\n");
  EXPECT_EQ(run.err, "err\n");
  EXPECT_EQ(run.exitCode, 3);
}

}  // namespace
}  // namespace kavelin::e2e
