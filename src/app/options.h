// The run-wide settings from the command line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "support/text.h"

namespace kavelin::app {

using support::Text;

struct RunOptions {
  bool recurse = false;        // -s
  bool fullInfo = true;        // -b turns it off
  bool verbose = false;        // -v
  bool listStructure = false;  // -c
  bool searchNotices = false;  // -r
  int lineWidth = 80;          // -l sets 132; lowered by 5 while -g is in force
  bool showModules = false;    // -m
  bool showSize = false;       // -g
  bool showPath = false;       // -p
  bool dumpOnly = false;       // -o
  bool extract = false;        // -x, -xb
  bool keepExtracted = false;  // -xb
  bool listMembers = false;    // -a
  Text memberFilter;           // -a<text>, upper-cased
  Text helpDumpPrefix;         // -d<text>, kept as typed (a path prefix)
  Text excludeDirText;         // -xd<text>, upper-cased
  Text excludeFileText;        // -xf<text>, upper-cased
};

extern RunOptions runOptions;

// The directory current when the run began.
extern Text startDirectory;
// Set when help ends the run, so that no totals are printed.
extern bool noSummary;

// Sets every option to its start value.
void ResetRunOptions();

// Applies one option group (the argument with its leading "-"). May end the
// run (help, key listing, wrong option).
void ApplyOptionGroup(std::string_view argument);

// The size column of -g takes 5 characters of the text line, once while -g
// is in force and again after an -l.
void LowerLineWidthForSize();

// Mode 0 prints the usage text, mode 1 the key listing; both end the run.
[[noreturn]] void ShowHelp(int mode);

// Prints the start-up banner line.
void WriteBanner();

}  // namespace kavelin::app
