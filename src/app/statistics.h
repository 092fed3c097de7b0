// Run counters and the closing summary.
#pragma once

#include <cstdint>

namespace kavelin::app {

struct RunCounters {
  std::int64_t dirsScanned = 0;
  std::int64_t filesConsidered = 0;
  std::int64_t bytesConsidered = 0;
  std::int64_t dirsExamined = 0;
  std::int64_t filesExamined = 0;
  std::int64_t bytesExamined = 0;
  std::int64_t unknownFiles = 0;
  double playTime = 0.0;  // seconds of sound and animation
  std::int64_t archiveCount = 0;
  std::int64_t singleFileArchives = 0;
  std::int64_t archiveMembers = 0;
  std::int64_t archivePackedBytes = 0;
  std::int64_t archiveUnpackedBytes = 0;
};

extern RunCounters counters;

// Exit codes of the run.
constexpr int kExitNormal = 0;
constexpr int kExitUnknownFiles = 1;
constexpr int kExitWrongOption = 239;
constexpr int kExitAborted = 240;

// Sets every counter to 0.
void ResetCounters();

// Arms the end of the run: from now on EndRun prints the summary.
void InstallRunSummary();

// Ends the run with the exit code: runs the summary exactly once (when it
// is installed), restores the terminal and the starting directory, flushes
// and exits.
[[noreturn]] void EndRun(int exitCode);

}  // namespace kavelin::app
