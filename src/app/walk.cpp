// File arguments, directory lists and the walk over the tree.
#include "app/walk.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

#include "app/keyboard.h"
#include "app/options.h"
#include "app/statistics.h"
#include "ident/examine_file.h"
#include "platform/name_list.h"
#include "run/run_state.h"
#include "support/error_text.h"
#include "support/io_error.h"
#include "support/output.h"
#include "texts/texts.h"

namespace kavelin::app {

namespace {

using support::Write;

// Search masks: the files of a directory (hidden and system ones too, no
// directories); files and directories for the summary; plain directories
// for the descent and the directory test.
constexpr std::uint8_t kFileMask = 0x27;
constexpr std::uint8_t kSummaryMask = 0x37;
constexpr std::uint8_t kSubdirMask = 0x10;

// Under -p the directory stands in front of every result line.
constexpr int kPathWidth = 40;

bool IsDotEntry(const std::string& name) { return name == "." || name == ".."; }

bool Contains(std::string_view text, std::string_view part) {
  return !part.empty() && text.find(part) != std::string_view::npos;
}

// "dir/" + name, where "" stands for the current directory.
Text InDirectory(std::string_view dir, std::string_view name) {
  Text path(dir);
  path += name;
  return path;
}

Text CurrentPath() {
  int error = 0;
  Text path = platform::CurrentDirectory(error);
  support::SetIoError(error);
  return path;
}

// The path with its separator, as a directory part ("/" stays "/").
Text WithSeparator(std::string_view path) {
  Text dir(path);
  if (dir.empty() || dir.back() != '/') dir += '/';
  return dir;
}

// What the walk of one file argument met, so that an argument that names
// nothing can be told.
struct ArgumentTrace {
  bool listed = false;   // a directory of its walk was listed
  bool matched = false;  // a file matched it there, or may have (-xd)
};

ArgumentTrace trace;

// Where files unpacked from an archive lie, and the archive's own path,
// innermost last: the records of --json name an unpacked file under the
// archive it came from.
struct UnpackedTree {
  Text root;   // the temporary directory, with its separator
  Text shown;  // the archive's path as shown, with a separator
};

std::vector<UnpackedTree> unpackedTrees;

Text ShownPath(const Text& path) {
  for (auto tree = unpackedTrees.rbegin(); tree != unpackedTrees.rend(); ++tree) {
    if (path.starts_with(tree->root)) return tree->shown + path.substr(tree->root.size());
  }
  return path;
}

}  // namespace

void SplitPath(std::string_view path, Text& dir, Text& name, Text& ext) {
  std::size_t slash = path.rfind('/');
  std::size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
  dir = path.substr(0, nameStart);
  std::string_view rest = path.substr(nameStart);
  std::size_t dot = rest.rfind('.');
  if (dot == std::string_view::npos) {
    name = rest;
    ext.clear();
  } else {
    name = rest.substr(0, dot);
    ext = rest.substr(dot);
  }
}

bool HasWildcards(std::string_view text) {
  return text.find_first_of("*?") != std::string_view::npos;
}

bool EntryAfter(const DirListEntry& a, const DirListEntry& b) {
  int byExt = a.ext.compare(b.ext);  // byte values, unsigned
  return byExt > 0 || (byExt == 0 && a.name.compare(b.name) > 0);
}

namespace {

DirListEntry MakeEntry(const platform::FoundEntry& found) {
  DirListEntry entry;
  entry.name = found.name;
  std::size_t dot = found.name.rfind('.');
  if (dot != std::string::npos) entry.ext = found.name.substr(dot);
  entry.size = found.size;
  return entry;
}

void AddEntry(DirList& list, const platform::FoundEntry& found) {
  list.entries.push_back(MakeEntry(found));
  ++list.files;
  list.bytes += found.size;
}

// Sorts the gathered entries (unless -b) and delivers the first one; status
// is the search's last word, kept when nothing was found.
void FinishList(DirList& list, int status) {
  if (list.entries.empty()) {
    list.status = status;
    return;
  }
  list.order.resize(list.entries.size());
  for (std::uint32_t i = 0; i < list.order.size(); ++i) list.order[i] = i;
  if (runOptions.fullInfo) {
    // Ascending by extension, then name; names of one directory are unique,
    // so the order is total.
    std::sort(list.order.begin(), list.order.end(), [&](std::uint32_t a, std::uint32_t b) {
      return EntryAfter(list.entries[b], list.entries[a]);
    });
  }
  list.released = false;
  list.next = 0;
  DirListNext(list);
}

bool IsSearchError(int status) {
  return status != platform::kFound && status != platform::kNoMoreFiles;
}

// Names without wildcards compare in one lookup (ASCII letters in any case);
// the others go through the wildcard rules.
struct NameMatcher {
  std::unordered_set<std::string> plain;
  std::vector<std::string> patterns;
  bool everything = false;

  static std::string Folded(std::string_view name) {
    std::string folded(name);
    for (char& c : folded) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return folded;
  }

  explicit NameMatcher(const std::vector<Text>& names) {
    for (const Text& name : names) {
      if (name == "*" || name == "*.*") everything = true;
      if (HasWildcards(name)) {
        patterns.push_back(name);
      } else {
        plain.insert(Folded(name));
      }
    }
  }

  bool Matches(const std::string& name) const {
    if (everything || (!plain.empty() && plain.count(Folded(name)) != 0)) return true;
    for (const std::string& pattern : patterns) {
      if (platform::MatchesPattern(name, pattern)) return true;
    }
    return false;
  }
};

}  // namespace

void DirListFirst(const std::string& pathPattern, DirList& list) {
  list = DirList{};
  // One pass collects the entries; the list grows as needed.
  platform::DirSearch search;
  platform::FoundEntry found;
  int status = platform::FindFirst(pathPattern, kFileMask, search, found);
  while (status == platform::kFound) {
    AddEntry(list, found);
    status = platform::FindNext(search, found);
  }
  platform::FindClose(search);
  // A directory that cannot be read is no empty directory.
  if (IsSearchError(status)) support::SetIoError(status);
  FinishList(list, status);
}

void DirListFirst(const std::string& dir, const FileSelection& selection, DirList& list) {
  if (!selection.exact && selection.names.size() == 1) {
    DirListFirst(dir + selection.names.front(), list);
    return;
  }
  list = DirList{};
  std::unordered_set<std::string> wanted;
  if (selection.exact) wanted.insert(selection.names.begin(), selection.names.end());
  NameMatcher matcher(selection.exact ? std::vector<Text>{} : selection.names);

  platform::DirSearch search;
  platform::FoundEntry found;
  int status = platform::FindFirst(dir + "*.*", kFileMask, search, found);
  while (status == platform::kFound) {
    if (selection.exact) {
      // Each name once, in the order of the directory.
      if (wanted.erase(found.name) != 0) AddEntry(list, found);
    } else if (matcher.Matches(found.name)) {
      AddEntry(list, found);
    }
    status = platform::FindNext(search, found);
  }
  platform::FindClose(search);

  if (selection.exact) {
    // Names the listing did not show (a directory that may be entered but not
    // read) are looked up one by one.
    for (const Text& name : selection.names) {
      if (wanted.count(name) == 0) continue;
      wanted.erase(name);
      if (platform::LookUpEntry(dir + name, found) == platform::kFound &&
          (found.attr & platform::kAttrDirectory) == 0) {
        found.name = name;
        AddEntry(list, found);
      }
    }
    if (list.entries.empty() && IsSearchError(status)) support::SetIoError(status);
  } else if (IsSearchError(status)) {
    support::SetIoError(status);
  }
  FinishList(list, status);
}

void DirListNext(DirList& list) {
  list.status = platform::kNoMoreFiles;
  if (list.released) return;
  list.status = platform::kFound;
  if (list.next < list.order.size()) {
    list.current = list.entries[list.order[list.next]];
    ++list.next;
  }
  if (list.next >= list.order.size()) {
    // The entry just delivered stays valid in current.
    list.entries.clear();
    list.entries.shrink_to_fit();
    list.order.clear();
    list.order.shrink_to_fit();
    list.released = true;
  }
}

std::int64_t DirectorySummary(std::string path) {
  DirList nothingKnown;
  return DirectorySummary(std::move(path), nothingKnown);
}

std::int64_t DirectorySummary(std::string path, const DirList& known) {
  std::int64_t files = 0;
  std::int64_t bytes = 0;
  std::int64_t subdirs = 0;
  if (!path.empty() && path.back() == '/') path.pop_back();
  platform::DirSearch search;
  platform::FoundEntry entry;
  int status = platform::FindFirst(path + "/*.*", kSummaryMask, search, entry);
  if (support::ReportIoError("FiFi") != 0) {
    platform::FindClose(search);
    return 0;
  }
  if (IsSearchError(status) && known.files > 0) {
    // Not readable: the files found by their names are all that is known.
    files = known.files;
    bytes = known.bytes;
  }
  while (status == platform::kFound) {
    if (entry.attr & platform::kAttrDirectory) {
      if (!IsDotEntry(entry.name)) ++subdirs;
    } else if (!(entry.attr & platform::kAttrVolume)) {
      ++files;
      bytes += entry.size;
    }
    status = platform::FindNext(search, entry);
  }
  platform::FindClose(search);
  Write(" ");
  Write(support::IntText(files));
  Write(texts::HeaderFile);
  Write(support::TextIf(files != 1, texts::PluralEn));
  Write(" - ");
  Write(support::GroupedNumber(bytes));
  Write(" Byte");
  if (subdirs > 0) {
    Write(" - ");
    Write(support::GroupedNumber(subdirs));
    Write(" Subdirs.");
  }
  support::WriteLine();
  counters.filesConsidered += files;
  counters.bytesConsidered += bytes;
  return files;
}

void ScanDirectory(std::string_view pattern, std::string_view prefix) {
  Text dir, name, ext;
  SplitPath(pattern, dir, name, ext);
  ScanDirectory(FileSelection{{name + ext}, false}, prefix);
}

void ScanDirectory(const FileSelection& selection, std::string_view prefix) {
  Text path = CurrentPath();
  if (support::ReportIoError(path) != 0) return;
  PollAbortKey();
  if (Contains(support::UpperText(path), runOptions.excludeDirText)) {
    // What -xd leaves out is not looked for: it may hold what was named.
    trace.matched = true;
    return;
  }
  ++counters.dirsScanned;
  bool headerShown = false;

  Text dir = WithSeparator(path);
  DirList list;
  DirListFirst(dir, selection, list);
  if (support::ReportIoError(path) != 0) return;
  trace.listed = true;
  while (list.status == platform::kFound) {
    PollAbortKey();
    trace.matched = true;
    const DirListEntry& entry = list.current;
    Text fileDir, fileName, fileExt;
    SplitPath(InDirectory(dir, entry.name), fileDir, fileName, fileExt);
    if (!Contains(support::UpperText(entry.name), runOptions.excludeFileText)) {
      if (!headerShown) {
        if (!runOptions.showPath) {
          support::WriteLine();
          Write("*** ");
          if (!prefix.empty()) {
            Write(prefix);
            Write(" ");
          }
          Write(path);
          Write(" ***");
          DirectorySummary(path, list);
        }
        headerShown = true;
        ++counters.dirsExamined;
      }
      ++counters.filesExamined;
      counters.bytesExamined += entry.size;
      if (runOptions.showPath) {
        support::WriteWidth(path, kPathWidth);
        Write("/");
      }
      ident::DirEntry dirEntry;
      dirEntry.name = entry.name;
      dirEntry.size = entry.size;
      if (!unpackedTrees.empty()) dirEntry.shownPath = ShownPath(dir + entry.name);
      ident::ExamineFile(fileDir, fileName, fileExt, dirEntry);
    }
    DirListNext(list);
  }
}

namespace {

// WalkTree below the directory where it started; device is that
// directory's file system (kept to under --one-file-system).
void WalkFrom(const FileSelection& selection, std::string_view prefix, std::uint64_t device) {
  Text path = CurrentPath();
  if (support::ReportIoError("GetDir") != 0) return;
  // The exclusion text is upper-cased, the path here is not: a path that
  // holds it in other letters is still walked (but not examined).
  if (Contains(path, runOptions.excludeDirText)) {
    trace.matched = true;
    return;
  }
  const FileSelection below{selection.names, false};

  ScanDirectory(selection, prefix);

  // The walk comes back from a subdirectory through a hold on this one,
  // never through "..": a subdirectory moved away meanwhile cannot lead it
  // out of the tree.
  platform::DirectoryMark here;
  std::uint8_t mask = runOptions.walkHidden ? (kSubdirMask | platform::kAttrHidden) : kSubdirMask;
  platform::DirSearch search;
  platform::FoundEntry entry;
  int status = platform::FindFirst("*.*", mask, search, entry);
  while (status == platform::kFound) {
    // A directory reached through a symbolic link is never entered: that
    // keeps the walk out of loops.
    bool enter = (entry.attr & platform::kAttrDirectory) && !IsDotEntry(entry.name) &&
                 !entry.viaLink;
    // A vanished directory (device 0) is still tried, so that it is told of.
    if (enter && runOptions.oneFileSystem && entry.device != 0 && entry.device != device) {
      enter = false;
    }
    if (enter) {
      if (here.fd < 0) support::SetIoError(platform::MarkCurrentDirectory(here));
      if (here.fd >= 0) support::SetIoError(platform::EnterDirectory(entry.name));
      if (support::ReportIoError(entry.name) == 0) {
        WalkFrom(below, prefix, device);
        support::SetIoError(platform::ReturnToMark(here));
        if (support::ReportIoError(entry.name + "..") != 0) break;
      } else if (here.fd < 0) {
        break;  // without a way back no subdirectory can be entered
      }
    }
    status = platform::FindNext(search, entry);
  }
  platform::FindClose(search);
  platform::ReleaseMark(here);
}

}  // namespace

void WalkTree(std::string_view pattern, std::string_view prefix) {
  Text dir, name, ext;
  SplitPath(pattern, dir, name, ext);
  WalkTree(FileSelection{{name + ext}, false}, prefix);
}

void WalkTree(const FileSelection& selection, std::string_view prefix) {
  // A walk with a prefix goes over the files unpacked from that archive.
  bool unpacked = !prefix.empty() && !support::IoErrorPending();
  if (unpacked) {
    int error = 0;
    Text root = platform::CurrentDirectory(error);
    unpacked = error == 0;
    if (unpacked) unpackedTrees.push_back({WithSeparator(root), ShownPath(Text(prefix)) + "/"});
  }
  std::uint64_t device = 0;
  // A failure shows as the failure to take the current directory.
  if (runOptions.oneFileSystem && !support::IoErrorPending()) {
    support::SetIoError(platform::CurrentDirectoryDevice(device));
  }
  WalkFrom(selection, prefix, device);
  if (unpacked) unpackedTrees.pop_back();
}

namespace {

// Relative file arguments are taken from the directory where the run began.
void ReturnToStart() {
  if (!startDirectory.empty()) support::SetIoError(platform::ChangeDirectory(startDirectory));
}

// Makes dir current (a failure stays pending; the walk reports it) and
// examines the selection there.
void ExamineIn(Text dir, const FileSelection& selection) {
  LowerLineWidthForSize();
  if (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  if (!dir.empty() && !support::IoErrorPending()) {
    support::SetIoError(platform::ChangeDirectory(dir));
  }
  // Linux file systems have no volume label, so no volume header is shown.
  if (runOptions.recurse) {
    WalkTree(selection, "");
  } else {
    ScanDirectory(selection, "");
  }
}

}  // namespace

void ExamineArgument(ArgumentGroup& group, Text argument) {
  const Text typed = argument;
  // A final "/" goes, but "/" alone names the root.
  if (argument.size() > 1 && argument.back() == '/') argument.pop_back();
  platform::FoundEntry entry;
  ReturnToStart();
  if (!argument.empty() && !support::IoErrorPending() &&
      platform::LookUpEntry(argument, entry) == platform::kFound) {
    if (entry.attr & platform::kAttrDirectory) {
      // Named on the command line, also a hidden directory is examined.
      ExamineGroup(group);
      ReturnToStart();
      ExamineIn(argument, FileSelection{{"*"}, false});
      return;
    }
    Text dir, name, ext;
    SplitPath(argument, dir, name, ext);
    if (!group.names.empty() && !platform::SameDirectory(group.dir, dir)) ExamineGroup(group);
    if (group.names.empty()) group.dir = dir;
    group.names.push_back(name + ext);
    return;
  }
  ExamineGroup(group);
  trace = ArgumentTrace{};
  ExamineSpec(argument);
  // Where the walk listed its directories and found nothing, the argument
  // names nothing: said on standard error, as other tools say it.
  if (trace.listed && !trace.matched) {
    support::WriteErrorLine(typed + ": no such file or directory");
    run::errorReported = true;
  }
}

void ExamineNameList(ArgumentGroup& group, const std::string& listName, bool nullSeparated) {
  platform::NameList list;
  int error = platform::OpenNameList(listName, list);
  if (error == 0) {
    std::string name;
    while (platform::NextName(list, nullSeparated ? '\0' : '\n', name)) {
      // An empty line names nothing.
      if (!name.empty()) ExamineArgument(group, name);
    }
    error = list.error;
    platform::CloseNameList(list);
  }
  if (error != 0) {
    support::WriteErrorLine(listName + ": " + std::strerror(error));
    run::errorReported = true;
  }
}

void ExamineGroup(ArgumentGroup& group) {
  if (group.names.empty()) return;
  ReturnToStart();
  ExamineIn(group.dir, FileSelection{std::move(group.names), true});
  group = ArgumentGroup{};
}

void ExamineSpec(Text spec) {
  ReturnToStart();
  if (spec == ".") spec = "*";
  // A final "/" goes, but "/" alone names the root.
  if (spec.size() > 1 && spec.back() == '/') spec.pop_back();
  if (spec.empty()) {
    LowerLineWidthForSize();
    return;
  }
  Text dir, name, ext;
  SplitPath(spec, dir, name, ext);
  if (name.empty() && ext.empty()) name.assign(1, '*');
  ExamineIn(dir, FileSelection{{name + ext}, false});
}

}  // namespace kavelin::app
