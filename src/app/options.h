// The run-wide settings from the command line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "run/run_state.h"
#include "support/text.h"

namespace kavelin::app {

using support::Text;

using run::RunOptions;
using run::runOptions;

// The directory current when the run began.
extern Text startDirectory;
// Set when help ends the run, so that no totals are printed.
extern bool noSummary;

// Sets every option to its start value.
void ResetRunOptions();

// Applies one option group (the argument with its leading "-"). May end the
// run (help, key listing, wrong option).
void ApplyOptionGroup(std::string_view argument);

// Applies a long option ("--hidden", "--one-file-system"); false when the
// argument is no long option the program knows.
bool ApplyLongOption(std::string_view argument);

// The size column of -g takes 5 characters of the text line, once while -g
// is in force and again after an -l.
void LowerLineWidthForSize();

// Mode 0 prints the usage text, mode 1 the key listing; both end the run.
[[noreturn]] void ShowHelp(int mode);

// Prints the start-up banner line.
void WriteBanner();

}  // namespace kavelin::app
