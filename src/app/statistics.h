// Run counters and the closing summary.
#pragma once

#include <cstdint>

#include "run/run_state.h"

namespace kavelin::app {

using run::RunCounters;
using run::counters;

// Exit codes of the run.
constexpr int kExitNormal = 0;
constexpr int kExitUnknownFiles = 1;
constexpr int kExitError = 2;  // an error line was printed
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
