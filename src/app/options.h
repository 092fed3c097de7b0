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

// Options that hold for the whole run wherever they stand before "--": they
// decide the form of standard output before anything is written.
struct RunForm {
  // The form of the text: what the locale asks for, unless --cp850 or
  // --utf8 (the last one given) says otherwise.
  enum class Encoding { kLocale, kCp850, kUtf8 };
  Encoding encoding = Encoding::kLocale;
  bool json = false;            // --json
  bool nullSeparated = false;   // --null: names in --files-from lists end with NUL
  bool help = false;            // --help
  bool version = false;         // --version
  bool namesFromInput = false;  // --files-from -: standard input holds names
  int jobs = 0;                 // -j N, --jobs N: threads that examine (0: the default)
  bool jobsWrong = false;       // a -j or --jobs without a count of 1 or more
};

RunForm ScanRunForm(int argc, const char* const* argv);

// "--files-from FILE" or "--files-from=FILE" at argv[i]: true, with the
// file's name, and i moved past the name. A missing name is a wrong option.
bool FilesFromOption(int argc, const char* const* argv, int& i, std::string& listName);

// "-j N", "-jN", "--jobs N" or "--jobs=N" at argv[i]: true, with the count
// (0 when it is no count of 1 or more), and i moved past a separate count.
bool JobsOption(int argc, const char* const* argv, int& i, int& jobs);

// Sets every option to its start value.
void ResetRunOptions();

// Applies one option group (the argument with its leading "-"). May end the
// run (help, key listing, wrong option).
void ApplyOptionGroup(std::string_view argument);

// Applies a long option ("--hidden", "--one-file-system"; those of the run's
// form were applied before); false when the argument is no long option the
// program knows.
bool ApplyLongOption(std::string_view argument);

// The wrong-option message with the option as typed (a letter, or a whole
// long option), and the end of the run. Standard error says why, by
// default "unknown option: " and the option.
[[noreturn]] void WrongOption(std::string_view typed);
[[noreturn]] void WrongOption(std::string_view typed, std::string_view why);

// Warns on standard error of every option that can have no effect: one
// after the last file argument, --null without --files-from, a lone "-",
// and an option that needs another one (--hidden and --one-file-system -s,
// the bounds of extraction -x, -d -c) never in force with it.
void WarnIneffectiveOptions(int argc, const char* const* argv);

// The size column of -g takes 5 characters of the text line, once while -g
// is in force and again after an -l.
void LowerLineWidthForSize();

// Mode 0 prints the usage text, mode 1 the key listing; both end the run.
[[noreturn]] void ShowHelp(int mode);

// Prints the start-up banner line.
void WriteBanner();

// --help: the help for Linux users; --version: the banner line. Both end the
// run with exit code 0.
[[noreturn]] void ShowLinuxHelp();
[[noreturn]] void ShowVersion();

}  // namespace kavelin::app
