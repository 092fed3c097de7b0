// The settings of a run as the command line gives them. The program reads
// them once; everything below gets them as a const reference.
#pragma once

#include <cstdint>

#include "support/text.h"

namespace kavelin::model {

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

struct Options {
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

}  // namespace kavelin::model
