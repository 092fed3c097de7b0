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

// Which files of a directory are examined: those whose names match one of
// the patterns (wildcard rules, any case), or, for the names of one
// directory that the shell expanded, exactly those names, byte for byte.
struct FileSelection {
  std::vector<Text> names;
  bool exact = false;
};

// File arguments that name existing files of one directory, gathered until
// an argument of another kind arrives: they share one listing and header.
struct ArgumentGroup {
  Text dir;  // as typed, "" for the starting directory
  std::vector<Text> names;
};

// Handles one file argument of the command line. Relative arguments are
// taken from the starting directory. An argument that names an existing
// file joins the group (which is examined first when the file lies in
// another directory); a directory stands for all files in it; anything else
// is a pattern.
void ExamineArgument(ArgumentGroup& group, Text argument);

// Handles every name of the list (a file, "-" for standard input) as a file
// argument of the command line: one name a line, or each ended by NUL. A
// list that cannot be read is an error of the run.
void ExamineNameList(ArgumentGroup& group, const std::string& listName, bool nullSeparated);

// Examines the gathered group and empties it (nothing when it is empty).
void ExamineGroup(ArgumentGroup& group);

// Handles one pattern argument (wildcard or name) of the command line;
// typed is the argument as typed, which names a directory that cannot be
// entered.
void ExamineSpec(Text spec, std::string_view typed = {});

// Examines the matching files of the directory of the pattern ("" or no
// directory part: the starting directory), or of a held directory; the
// prefix is shown in the directory header (walks over unpacked archives).
void ScanDirectory(std::string_view pattern, std::string_view prefix);
void ScanDirectory(const platform::DirectoryMark& here, const FileSelection& selection,
                   std::string_view prefix);

// ScanDirectory there, then in every subdirectory, depth first. Exact names
// are looked for in the subdirectories under the wildcard rules.
void WalkTree(std::string_view pattern, std::string_view prefix);
void WalkTree(const platform::DirectoryMark& here, const FileSelection& selection,
              std::string_view prefix);

// Counts the files, bytes and subdirectories of the directory, prints the
// end of its header line and adds to the considered counters.
std::int64_t DirectorySummary(std::string path);

bool HasWildcards(std::string_view text);

// Forgets which directories the run has counted (with the run counters).
void ForgetCountedDirectories();

// The matching files of one directory, delivered one by one, sorted by
// extension and name unless -b.
struct DirListEntry {
  Text name;
  std::int64_t size = 0;
  // The file, opened when it was listed to learn its size (-1: not open);
  // the list owns it until it delivers the entry.
  int fd = -1;
  // The extension: the end of the name from its last "." on, dot included
  // (0 bytes when the name has no dot).
  std::uint16_t extLength = 0;
  bool viaLink = false;  // reached through a symbolic link
};

// What the header of a directory sums up.
struct DirectoryCounts {
  std::int64_t files = 0;
  std::int64_t bytes = 0;
  std::int64_t subdirs = 0;
};

struct DirList {
  std::vector<DirListEntry> entries;
  std::vector<std::uint32_t> order;  // delivery order; sorting permutes this
  std::size_t next = 0;
  bool released = true;
  std::int64_t files = 0;  // what was found, for a directory that cannot be listed
  std::int64_t bytes = 0;
  int status = platform::kNoMoreFiles;  // 0 while an entry was delivered
  DirListEntry current;
  // The counts of the listed directory, for its header (see DirListFirst).
  DirectoryCounts counts;
};

// One reading of a directory, "." and ".." left out. The file list, the
// summary of the directory's header and the descent into its
// subdirectories all take from it, so that each directory is read once.
struct DirectoryListing {
  std::vector<platform::FoundEntry> entries;
  int status = platform::kNoMoreFiles;  // or the error that ended the reading
  bool read = false;
  // The held directory to read it through (nullptr: the process's own).
  const platform::DirectoryMark* source = nullptr;
};

// Reads the listing's directory into it.
void ReadListing(DirectoryListing& listing);

// The extension of the entry's name, dot included.
std::string_view ExtensionOf(const DirListEntry& entry);
bool EntryAfter(const DirListEntry& a, const DirListEntry& b);
void DirListFirst(const std::string& pathPattern, DirList& list);
// The files of the listed directory (dir ending in "/", or "") that the
// selection takes. Exact names are looked up one by one where the directory
// cannot be listed; a listing that failed otherwise leaves its error pending.
// Entries the listing left undescribed are described here; those of the
// files taken are opened on the way, as many as may stay open. The list
// takes the counts of the directory for its header, and the listing keeps
// only its subdirectories afterwards (a directory of many files is not
// held twice).
void DirListFirst(DirectoryListing& listing, const std::string& dir,
                  const FileSelection& selection, DirList& list);
// Delivers the next entry into current, with its open file (which the
// caller now owns).
void DirListNext(DirList& list);
// Closes the files of the entries not delivered yet and releases the list.
void DirListDrop(DirList& list);

// The counts of the listed directory, where a directory that cannot be
// listed is summed up from the files that were found in it by their names.
DirectoryCounts CountListing(const DirectoryListing& listing, const DirList& known);

// Prints the end of a directory's header line from its counts and adds to
// the considered counters.
std::int64_t DirectorySummary(const DirectoryCounts& counts);

// Splits a path into directory (up to and with the last "/"), name and
// extension (from the last "." of the rest, dot included).
void SplitPath(std::string_view path, Text& dir, Text& name, Text& ext);

}  // namespace kavelin::app
