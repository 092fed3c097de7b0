// File selection and the directory walk.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/directory.h"
#include "support/text.h"

namespace kavelin::app {

using support::Text;

// Handles one file argument (name, wildcard or directory) of the command line.
void ExamineSpec(Text spec);

// Examines the matching files of the current directory. The pattern may hold
// a directory part, which must be the current directory; the prefix is shown
// in the directory header (nested walks over unpacked archives).
void ScanDirectory(std::string_view pattern, std::string_view prefix);

// ScanDirectory here, then in every subdirectory, depth first.
void WalkTree(std::string_view pattern, std::string_view prefix);

// Counts the files, bytes and subdirectories of the directory, prints the
// end of its header line and adds to the considered counters.
std::int64_t DirectorySummary(std::string path);

bool HasWildcards(std::string_view text);
bool IsDirectory(std::string text);

// The matching files of one directory, delivered one by one, sorted by
// extension and name unless -b.
struct DirListEntry {
  Text name;
  Text ext;  // from the last "." of the name, dot included
  std::int64_t size = 0;
};

struct DirList {
  std::vector<DirListEntry> entries;
  std::vector<std::uint32_t> order;  // delivery order; sorting permutes this
  std::size_t next = 0;
  bool released = true;
  int status = platform::kNoMoreFiles;  // 0 while an entry was delivered
  DirListEntry current;
};

bool EntryAfter(const DirListEntry& a, const DirListEntry& b);
void DirListFirst(const std::string& pathPattern, DirList& list);
void DirListNext(DirList& list);

// Splits a path into directory (up to and with the last "/"), name and
// extension (from the last "." of the rest, dot included).
void SplitPath(std::string_view path, Text& dir, Text& name, Text& ext);

}  // namespace kavelin::app
