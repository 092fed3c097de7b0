// The run-wide state that the walk, the per-file flow and every analyser
// share: the settings from the command line, the run counters and the abort
// poll. The program's entry sets the options and installs the poll; the
// layers below only read the options, add to the counters and poll.
#pragma once

#include <cstdint>
#include <string_view>

#include "support/text.h"

namespace kavelin::run {

using support::Text;

// Bounds of extraction (-x): a value below 0 was not given on the command
// line (Kavelin.cfg or the default then holds), 0 turns the bound off.
struct ExtractLimits {
  std::int64_t timeSeconds = -1;     // --time-limit: one unpacker run
  std::int64_t fileBytes = -1;       // --file-size-limit: one unpacked file
  std::int64_t totalBytes = -1;      // --extract-bytes-limit: all unpacked files of the run
  std::int64_t totalFiles = -1;      // --extract-files-limit
  std::int64_t runs = -1;            // --unpacker-runs-limit
  std::int64_t reserveBytes = -1;    // --free-space-reserve of the file system unpacked to
};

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
  Text helpDumpPrefix;         // -d<text>, as typed; a relative prefix joined to the start directory
  Text excludeDirText;         // -xd<text>, upper-cased
  Text excludeFileText;        // -xf<text>, upper-cased
  bool oneFileSystem = false;  // --one-file-system: -s stays on each named directory's file system
  bool walkHidden = false;     // --hidden: -s enters hidden directories too
  ExtractLimits extractLimits;
};

extern RunOptions runOptions;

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

// Set when the run printed an error line (a file, directory or program that
// failed); the run then ends with exit code 2.
extern bool errorReported;

// Looks at the keyboard: the abort key ends the run, the blank holds it.
// Polled at every directory, every file and after every positioned read;
// does nothing until the program installs its keyboard handling.
void PollAbortKey();

using PollHook = void (*)();
void InstallPollHook(PollHook hook);

// The walk with subdirectories (as under -s) over the current directory, for
// the files an unpacker left there: pattern as "dir/*.*", the prefix shown
// in the directory headers. Does nothing until the program installs the walk.
void WalkUnpackedTree(std::string_view pattern, std::string_view prefix);

using WalkHook = void (*)(std::string_view pattern, std::string_view prefix);
void InstallWalkHook(WalkHook hook);

}  // namespace kavelin::run
