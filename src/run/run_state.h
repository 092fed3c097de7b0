// The run-wide state of the program: the settings from the command line,
// the run counters and the abort poll. The program's entry sets the options
// and installs the poll; the walk adds each file's totals to the counters.
#pragma once

#include <cstdint>
#include <string_view>

#include "model/options.h"
#include "model/report.h"
#include "support/text.h"

namespace kavelin::run {

using support::Text;

// The settings of the run, as the command line gave them; the program
// hands them to each examination as a const reference.
using RunOptions = model::Options;
extern RunOptions runOptions;

using RunCounters = model::RunCounters;

extern RunCounters counters;

// Set when the run printed an error line (a file, directory or program that
// failed); the run then ends with exit code 2.
extern bool errorReported;

// Takes the walk's pending error; when there was one, writes the line
// "DOS-Fehler: " + message + " " + context. Returns the code (0: none).
// Like every error line of the run, it also tells standard error the Linux
// way ("kavelin: PATH: Permission denied") and makes the run end with
// exit code 2.
int ReportIoError(std::string_view context);

// Looks at the keyboard: the abort key ends the run, the blank holds it.
// Polled at every directory, every file and while an unpacker runs;
// does nothing until the program installs its keyboard handling.
void PollAbortKey();

using PollHook = void (*)();
void InstallPollHook(PollHook hook);

}  // namespace kavelin::run
