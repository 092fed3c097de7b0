// File arguments, directory lists and the walk over the tree.
#include "app/walk.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <unordered_map>
#include <unordered_set>

#include "app/examiners.h"
#include "app/keyboard.h"
#include "app/options.h"
#include "app/statistics.h"
#include "unpack/extract.h"
#include "ident/examine_file.h"
#include "platform/name_list.h"
#include "print/json_record.h"
#include "print/text_line.h"
#include "run/run_state.h"
#include "support/error_text.h"
#include "support/io_error.h"
#include "support/output.h"
#include "support/text.h"
#include "texts/texts.h"

namespace kavelin::app {

namespace {

using support::Write;
using support::WithSeparator;

// Search masks: the files of a directory (hidden and system ones too, no
// directories); plain directories for the descent.
constexpr std::uint8_t kFileMask = platform::kSearchFiles;
constexpr std::uint8_t kSubdirMask = platform::kAttrDirectory;

// Under -p the directory stands in front of every result line.
constexpr int kPathWidth = 40;

bool Contains(std::string_view text, std::string_view part) {
  return !part.empty() && text.find(part) != std::string_view::npos;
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

// What the run has counted of each directory, by its identity: a directory
// whose names come back (in another group of file arguments, a list made by
// find, the same directory named twice) is counted once as scanned, once as
// found and once as examined, however often its files are examined.
enum CountedAs : std::uint8_t { kCountedScanned = 1, kCountedFound = 2, kCountedExamined = 4 };

struct IdentityHash {
  std::size_t operator()(const platform::DirectoryIdentity& id) const {
    return std::hash<std::uint64_t>()(id.inode * 0x9E3779B97F4A7C15ull ^ id.device);
  }
};

std::unordered_map<platform::DirectoryIdentity, std::uint8_t, IdentityHash> countedDirectories;

// The counting of the current directory.
struct DirectoryCounting {
  std::uint8_t* counted = nullptr;  // nullptr: counted each time

  // True when what is to be counted now, the first time in the run.
  bool First(CountedAs what) {
    if (counted == nullptr) return true;
    if ((*counted & what) != 0) return false;
    *counted |= what;
    return true;
  }
};

DirectoryCounting CountingOf(const platform::DirectoryMark& here) {
  // A directory unpacked from an archive is new each time; it is not kept,
  // as its inode may be that of one unpacked and removed before.
  platform::DirectoryIdentity id;
  if (!unpackedTrees.empty() || !platform::IdentityOf(here, id)) return {};
  return {&countedDirectories[id]};
}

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

void ForgetCountedDirectories() { countedDirectories.clear(); }

bool HasWildcards(std::string_view text) {
  return text.find_first_of("*?") != std::string_view::npos;
}

std::string_view ExtensionOf(const DirListEntry& entry) {
  return std::string_view(entry.name).substr(entry.name.size() - entry.extLength);
}

bool EntryAfter(const DirListEntry& a, const DirListEntry& b) {
  int byExt = ExtensionOf(a).compare(ExtensionOf(b));  // byte values, unsigned
  return byExt > 0 || (byExt == 0 && a.name.compare(b.name) > 0);
}

namespace {

// Files that the lists may hold open at once, all lists together (walks
// nest): well below the limit of open files.
int KeptFilesLimit() {
  static const int limit = platform::OpenFilesToSpare();
  return limit;
}
int keptFiles = 0;

// The entry of a file; its name moves out of found.
DirListEntry MakeEntry(platform::FoundEntry& found, int fd) {
  DirListEntry entry;
  std::size_t dot = found.name.rfind('.');
  if (dot != std::string::npos) entry.extLength = static_cast<std::uint16_t>(found.name.size() - dot);
  entry.name = std::move(found.name);
  entry.size = found.size;
  entry.fd = fd;
  entry.viaLink = found.viaLink;
  return entry;
}

void AddEntry(DirList& list, platform::FoundEntry& found, int fd = -1) {
  list.entries.push_back(MakeEntry(found, fd));
  ++list.files;
  list.bytes += found.size;
}

// Drops all but the subdirectories from the listing, and the room they took.
void KeepDirectories(DirectoryListing& listing) {
  std::erase_if(listing.entries, [](const platform::FoundEntry& entry) {
    return (entry.attr & platform::kAttrDirectory) == 0;
  });
  listing.entries.shrink_to_fit();
}

void CloseKept(int& fd) {
  if (fd < 0) return;
  platform::CloseListedFile(fd);
  --keptFiles;
  fd = -1;
}

// The first 8 bytes of a text as a number that orders as the texts do:
// byte values from the first on, missing bytes as 0 (no name holds a 0).
std::uint64_t SortPrefix(std::string_view text) {
  std::uint64_t prefix = 0;
  for (std::size_t i = 0; i < 8; ++i) {
    prefix = prefix << 8 | (i < text.size() ? static_cast<unsigned char>(text[i]) : 0u);
  }
  return prefix;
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
    // so the order is total. The first bytes of both, as numbers, decide
    // most comparisons at once.
    struct Key {
      std::uint64_t ext;
      std::uint64_t name;
    };
    std::vector<Key> keys(list.entries.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
      keys[i] = {SortPrefix(ExtensionOf(list.entries[i])), SortPrefix(list.entries[i].name)};
    }
    std::sort(list.order.begin(), list.order.end(), [&](std::uint32_t a, std::uint32_t b) {
      if (keys[a].ext != keys[b].ext) return keys[a].ext < keys[b].ext;
      if (keys[a].name != keys[b].name &&
          ExtensionOf(list.entries[a]) == ExtensionOf(list.entries[b])) {
        return keys[a].name < keys[b].name;
      }
      return EntryAfter(list.entries[b], list.entries[a]);
    });
  }
  list.released = false;
  list.next = 0;
  DirListNext(list);
}

// Before a file is examined: its first bytes and those of the next files
// that are open, read together unless they were already.
void ReadHeadsAhead(const DirList& list) {
  const DirListEntry& entry = list.current;
  if (entry.fd < 0 || platform::HeadReadAhead(entry.fd)) return;
  int fds[platform::kHeadsAhead];
  std::int64_t sizes[platform::kHeadsAhead];
  std::size_t count = 0;
  fds[count] = entry.fd;
  sizes[count++] = entry.size;
  for (std::size_t i = list.next; i < list.order.size() && count < platform::kHeadsAhead; ++i) {
    const DirListEntry& next = list.entries[list.order[i]];
    if (next.fd < 0) continue;
    fds[count] = next.fd;
    sizes[count++] = next.size;
  }
  platform::ReadHeadsAhead(fds, sizes, count);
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

// The directory a listing reads: the one the walk holds, else the
// process's own.
const platform::DirectoryMark& SourceOf(const DirectoryListing& listing) {
  static const platform::DirectoryMark kProcessDirectory;
  return listing.source != nullptr ? *listing.source : kProcessDirectory;
}

}  // namespace

void ReadListing(DirectoryListing& listing) {
  // The files are described when the file list is made: those that are
  // examined are opened then, and no file is looked up twice. Directories
  // are known by what the directory says of them, unless the walk must see
  // on which file system they lie.
  const bool describeDirectories = runOptions.oneFileSystem;
  // In a tree an archive left, a link is only a link: what it leads to may
  // be anybody's file and is not looked at.
  const bool followLinks = unpackedTrees.empty();
  listing.status = platform::ReadDirectory(SourceOf(listing), listing.entries, false,
                                           describeDirectories, followLinks);
  listing.read = true;
}

void DirListFirst(const std::string& pathPattern, DirList& list) {
  Text dir, name, ext;
  SplitPath(pathPattern, dir, name, ext);
  Text directory = dir;
  if (directory.size() > 1) directory.pop_back();  // "/" stays the root
  DirectoryListing listing;
  listing.status = platform::ReadDirectory(directory, listing.entries);
  listing.read = true;
  DirListFirst(listing, dir, FileSelection{{name + ext}, false}, list);
}

void DirListFirst(DirectoryListing& listing, const std::string& dir,
                  const FileSelection& selection, DirList& list) {
  list = DirList{};
  const int status = listing.status;
  std::unordered_set<std::string> wanted;
  if (selection.exact) wanted.insert(selection.names.begin(), selection.names.end());
  const bool onePattern = !selection.exact && selection.names.size() == 1;
  NameMatcher matcher(selection.exact || onePattern ? std::vector<Text>{} : selection.names);
  auto takes = [&](const std::string& name) {
    if (selection.exact) return wanted.count(name) != 0;
    if (onePattern) return platform::MatchesPattern(name, selection.names.front());
    return matcher.Matches(name);
  };

  // The files the listing left undescribed are described a batch at a time,
  // their opens handed to the system together; those to be examined are
  // opened while files may stay open.
  constexpr std::size_t kBatch = 256;
  std::vector<platform::ListedRequest> requests;
  requests.reserve(std::min(kBatch, listing.entries.size()));
  std::uint8_t taken[kBatch];  // 0: not a file to list, 1: examined, 2: not
  bool vanished = false;
  list.entries.reserve(listing.entries.size());
  for (std::size_t start = 0; start < listing.entries.size(); start += kBatch) {
    const std::size_t end = std::min(listing.entries.size(), start + kBatch);
    requests.clear();
    int opening = 0;
    for (std::size_t i = start; i < end; ++i) {
      platform::FoundEntry& found = listing.entries[i];
      taken[i - start] = 0;
      if (found.described && !platform::MaskFinds(kFileMask, found.attr)) continue;
      taken[i - start] = takes(found.name) ? 1 : 2;
      if (found.described) continue;
      platform::ListedRequest request;
      request.entry = &found;
      request.open = taken[i - start] == 1 && keptFiles + opening < KeptFilesLimit();
      opening += request.open;
      requests.push_back(request);
    }
    platform::DescribeListedMany(requests, SourceOf(listing));

    std::size_t described = 0;
    for (std::size_t i = start; i < end; ++i) {
      platform::FoundEntry& found = listing.entries[i];
      if (taken[i - start] == 0) continue;
      int fd = -1;
      if (described < requests.size() && requests[described].entry == &found) {
        const platform::ListedRequest& request = requests[described++];
        if (!request.present) {
          vanished = true;  // the summary must not count it either
          continue;
        }
        fd = request.fd;
        if (fd >= 0) ++keptFiles;
      }
      if (!platform::MaskFinds(kFileMask, found.attr)) continue;  // a directory after all
      if (taken[i - start] != 1) {
        CloseKept(fd);
        continue;
      }
      // Each name once, in the order of the directory.
      if (selection.exact) wanted.erase(found.name);
      AddEntry(list, found, fd);
    }
  }
  list.entries.shrink_to_fit();
  if (vanished) {
    std::erase_if(listing.entries, [](const platform::FoundEntry& entry) { return !entry.described; });
  }

  if (selection.exact) {
    // Names the listing did not show (a directory that may be entered but not
    // read) are looked up one by one.
    platform::FoundEntry found;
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
    // A directory that cannot be read is no empty directory.
    support::SetIoError(status);
  }
  list.counts = CountListing(listing, list);
  KeepDirectories(listing);
  FinishList(list, status);
}

void DirListNext(DirList& list) {
  list.status = platform::kNoMoreFiles;
  if (list.released) return;
  list.status = platform::kFound;
  if (list.next < list.order.size()) {
    // Each entry is delivered once: it moves into current, and its open
    // file goes to the caller.
    DirListEntry& entry = list.entries[list.order[list.next]];
    list.current = std::move(entry);
    if (entry.fd >= 0) --keptFiles;
    entry.fd = -1;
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

void DirListDrop(DirList& list) {
  for (std::size_t i = list.next; i < list.order.size(); ++i) {
    CloseKept(list.entries[list.order[i]].fd);
  }
  list.entries.clear();
  list.order.clear();
  list.released = true;
}

std::int64_t DirectorySummary(std::string path) {
  if (!path.empty() && path.back() == '/') path.pop_back();
  DirectoryListing listing;
  listing.status = platform::ReadDirectory(path.empty() ? std::string("/") : path, listing.entries);
  listing.read = true;
  DirList nothingKnown;
  return DirectorySummary(CountListing(listing, nothingKnown));
}

DirectoryCounts CountListing(const DirectoryListing& listing, const DirList& known) {
  DirectoryCounts counts;
  if (IsSearchError(listing.status) && listing.entries.empty() && known.files > 0) {
    // Not readable: the files found by their names are all that is known.
    counts.files = known.files;
    counts.bytes = known.bytes;
  }
  // Every entry is found with the summary's mask.
  for (const platform::FoundEntry& entry : listing.entries) {
    if (entry.attr & platform::kAttrDirectory) {
      ++counts.subdirs;
    } else if (!(entry.attr & platform::kAttrVolume)) {
      ++counts.files;
      counts.bytes += entry.size;
    }
  }
  return counts;
}

namespace {

// The end of a directory's header line; false when a pending error was
// reported instead.
bool WriteDirectorySummary(const DirectoryCounts& counts) {
  if (run::ReportIoError("FiFi") != 0) return false;
  Write(" ");
  Write(support::IntText(counts.files));
  Write(texts::HeaderFile);
  Write(support::TextIf(counts.files != 1, texts::PluralEn));
  Write(" - ");
  Write(support::GroupedNumber(counts.bytes));
  Write(" Byte");
  if (counts.subdirs > 0) {
    Write(" - ");
    Write(support::GroupedNumber(counts.subdirs));
    Write(" Subdirs.");
  }
  support::WriteLine();
  return true;
}

void CountFound(const DirectoryCounts& counts) {
  counters.filesConsidered += counts.files;
  counters.bytesConsidered += counts.bytes;
}

}  // namespace

std::int64_t DirectorySummary(const DirectoryCounts& counts) {
  if (!WriteDirectorySummary(counts)) return 0;
  CountFound(counts);
  return counts.files;
}



namespace {


// ScanDirectory for the current directory, whose path is known; the listing
// is read here unless the caller has read it.
// The byte and member counts stop at 2^61 either way: sizes stated by
// archives (up to 2^64 in ZIP64, xz, zstd) would otherwise overflow them,
// and the summary adds and subtracts them once more.
constexpr std::int64_t kCounterLimit = std::int64_t{1} << 61;

void AddBounded(std::int64_t& counter, std::int64_t value) {
  const std::int64_t bounded = std::clamp(value, -kCounterLimit, kCounterLimit);
  counter = std::clamp(counter + bounded, -kCounterLimit, kCounterLimit);
}

void AddTotals(const model::Report& report) {
  const model::Totals& totals = report.totals;
  if (totals.unknown) ++counters.unknownFiles;
  counters.playTime += totals.playTime;
  counters.archiveCount += totals.archives;
  counters.singleFileArchives += totals.singleMemberArchives;
  AddBounded(counters.archiveMembers, totals.archiveMembers);
  AddBounded(counters.archivePackedBytes, totals.archivePackedBytes);
  AddBounded(counters.archiveUnpackedBytes, totals.archiveUnpackedBytes);
  if (report.failed) run::errorReported = true;
}

// One file of the directory: its line shown, the unpacking its report
// asks for done where the line shows it, its record written, its totals
// added to the run's.
void ShowReport(const Text& dir, std::string_view name, std::string_view ext,
                PendingReport& pending) {
  const model::DirEntry& entry = pending.Entry();
  model::Report report = pending.Take();
  AddTotals(report);
  print::WriteNameColumn(name, ext, entry.size, runOptions);
  print::WriteReport(report, runOptions, [&](model::Report& unpacked) {
    unpack::UnpackArchive(unpacked, dir, entry.name, runOptions,
                          [](const platform::DirectoryMark& tree, std::string_view prefix) {
                            WalkTree(tree, FileSelection{{"*.*"}, false}, prefix);
                          });
  });
  if (print::JsonLinesOn()) {
    const Text walkPath = dir + entry.name;
    print::FileRecord record;
    record.path = entry.shownPath.empty() ? std::string_view(walkPath) : std::string_view(entry.shownPath);
    if (!entry.shownPath.empty()) record.unpackedPath = walkPath;
    record.size = entry.size;
    print::WriteFileRecord(record, report, runOptions);
  }
}

void ScanListed(const FileSelection& selection, std::string_view prefix,
                const platform::DirectoryMark& here, DirectoryListing& listing) {
  const Text& path = here.path;
  PollAbortKey();
  if (Contains(support::UpperText(path), runOptions.excludeDirText)) {
    // What -xd leaves out is not looked for: it may hold what was named.
    trace.matched = true;
    return;
  }
  DirectoryCounting counting = CountingOf(here);
  if (counting.First(kCountedScanned)) ++counters.dirsScanned;
  bool headerShown = false;

  const Text dir = WithSeparator(path);
  if (!listing.read) ReadListing(listing);
  DirList list;
  DirListFirst(listing, dir, selection, list);
  const DirectoryCounts counts = list.counts;
  if (run::ReportIoError(path) != 0) {
    DirListDrop(list);
    return;
  }
  trace.listed = true;
  const bool excludeFiles = !runOptions.excludeFileText.empty();
  // The files go to the examiners ahead of the line being shown, as many as
  // the window holds; their lines come in walk order.
  struct InFlight {
    PendingReport report;
    Text fileName;
    Text ext;
    std::int64_t size;
  };
  std::deque<InFlight> inFlight;
  const std::size_t window = static_cast<std::size_t>(ExaminationWindow());
  auto handOver = [&] {
    while (list.status == platform::kFound && inFlight.size() < window) {
      DirListEntry& entry = list.current;
      if (excludeFiles && Contains(support::UpperText(entry.name), runOptions.excludeFileText)) {
        platform::CloseListedFile(entry.fd);
        entry.fd = -1;
        trace.matched = true;
        DirListNext(list);
        continue;
      }
      ReadHeadsAhead(list);
      model::DirEntry dirEntry;
      dirEntry.name = entry.name;
      dirEntry.size = entry.size;
      if (!unpackedTrees.empty()) {
        dirEntry.shownPath = ShownPath(dir + entry.name);
        if (entry.viaLink) {
          dirEntry.symbolicLink = true;
          dirEntry.linkTarget = platform::LinkTargetAt(here.fd, entry.name);
        }
      }
      dirEntry.fd = entry.fd;  // the examination reads through it and closes it
      dirEntry.dirFd = here.fd;
      entry.fd = -1;
      // Not through a link, a file with a size is a regular file.
      dirEntry.regularFile = !entry.viaLink && entry.size > 0;
      // The name without its extension; the extension was split off when
      // the entry was listed.
      Text fileName = entry.name.substr(0, entry.name.size() - entry.extLength);
      Text ext(ExtensionOf(entry));
      const std::int64_t size = entry.size;
      inFlight.push_back(InFlight{PendingReport(std::move(dirEntry), dir, runOptions),
                                  std::move(fileName), std::move(ext), size});
      DirListNext(list);
    }
  };
  for (handOver(); !inFlight.empty(); handOver()) {
    PollAbortKey();
    trace.matched = true;
    InFlight file = std::move(inFlight.front());
    inFlight.pop_front();
    if (!headerShown) {
      bool summed = true;
      if (!runOptions.showPath) {
        support::WriteLine();
        Write("*** ");
        if (!prefix.empty()) {
          Write(prefix);
          Write(" ");
        }
        Write(path);
        Write(" ***");
        summed = WriteDirectorySummary(counts);
      }
      // Without the header (-p) the files are found all the same.
      if (summed && counting.First(kCountedFound)) CountFound(counts);
      headerShown = true;
      if (counting.First(kCountedExamined)) ++counters.dirsExamined;
    }
    ++counters.filesExamined;
    counters.bytesExamined += file.size;
    if (runOptions.showPath) {
      support::WriteWidth(path, kPathWidth);
      Write("/");
    }
    ShowReport(dir, file.fileName, file.ext, file.report);
  }
}

}  // namespace

void ScanDirectory(const platform::DirectoryMark& here, const FileSelection& selection,
                   std::string_view prefix) {
  DirectoryListing listing;
  listing.source = &here;
  ScanListed(selection, prefix, here, listing);
}

namespace {

// WalkTree below the held directory; device is the file system of the
// directory where it started (kept to under --one-file-system).
void WalkFrom(const FileSelection& selection, std::string_view prefix, std::uint64_t device,
              const platform::DirectoryMark& here) {
  const Text& path = here.path;
  // The exclusion text is upper-cased, the path here is not: a path that
  // holds it in other letters is still walked (but not examined).
  if (Contains(path, runOptions.excludeDirText)) {
    trace.matched = true;
    return;
  }
  const FileSelection below{selection.names, false};

  DirectoryListing listing;
  listing.source = &here;
  ScanListed(selection, prefix, here, listing);
  if (!listing.read) ReadListing(listing);
  KeepDirectories(listing);

  // Each subdirectory is held open from this one by its name, never by a
  // path and never through "..": a subdirectory moved away meanwhile cannot
  // lead the walk out of the tree, and no path grows too long for it.
  // An archive cannot hide a payload behind a dot: in a tree it left,
  // hidden directories are entered too.
  const bool hiddenToo = runOptions.walkHidden || !unpackedTrees.empty();
  std::uint8_t mask = hiddenToo ? (kSubdirMask | platform::kAttrHidden) : kSubdirMask;
  for (const platform::FoundEntry& entry : listing.entries) {
    // A directory reached through a symbolic link is never entered: that
    // keeps the walk out of loops.
    bool enter = platform::MaskFinds(mask, entry.attr) && !entry.viaLink;
    // A vanished directory (device 0) is still tried, so that it is told of.
    if (enter && runOptions.oneFileSystem && entry.device != 0 && entry.device != device) {
      enter = false;
    }
    if (enter) {
      platform::DirectoryMark entered;
      support::SetIoError(platform::OpenSubdirectory(here, entry.name, entered));
      if (run::ReportIoError(entry.name) == 0) WalkFrom(below, prefix, device, entered);
      platform::ReleaseMark(entered);
    }
  }
}

// Holds the directory of the path for the walk (relative to the starting
// directory, "" for it), named by its absolute path with every link
// resolved, as the system names the directory where a process stands.
// Returns the error code.
int HoldDirectory(Text dir, platform::DirectoryMark& here) {
  if (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  int error = 0;
  const Text physical = platform::PhysicalPath(dir, error);
  if (error != 0) return error;
  return platform::OpenDirectory(dir, physical, here);
}

}  // namespace

void WalkTree(std::string_view pattern, std::string_view prefix) {
  Text dir, name, ext;
  SplitPath(pattern, dir, name, ext);
  platform::DirectoryMark here;
  support::SetIoError(HoldDirectory(dir, here));
  // A failure shows as the failure to take the directory.
  if (run::ReportIoError("GetDir") == 0) WalkTree(here, FileSelection{{name + ext}, false}, prefix);
  platform::ReleaseMark(here);
}

void WalkTree(const platform::DirectoryMark& here, const FileSelection& selection,
              std::string_view prefix) {
  // A walk with a prefix goes over the files unpacked from that archive.
  const bool unpacked = !prefix.empty();
  if (unpacked) unpackedTrees.push_back({WithSeparator(here.path), ShownPath(Text(prefix)) + "/"});
  std::uint64_t device = 0;
  if (runOptions.oneFileSystem) support::SetIoError(platform::DirectoryDevice(here, device));
  if (run::ReportIoError("GetDir") == 0) WalkFrom(selection, prefix, device, here);
  if (unpacked) unpackedTrees.pop_back();
}

void ScanDirectory(std::string_view pattern, std::string_view prefix) {
  Text dir, name, ext;
  SplitPath(pattern, dir, name, ext);
  platform::DirectoryMark here;
  support::SetIoError(HoldDirectory(dir, here));
  if (run::ReportIoError(dir) == 0) ScanDirectory(here, FileSelection{{name + ext}, false}, prefix);
  platform::ReleaseMark(here);
}

namespace {

// Holds dir and examines the selection there. A directory of a file
// argument (typed, as the user typed it) that cannot be taken is told under
// the argument, with -s as "GetDir".
void ExamineIn(const Text& dir, const FileSelection& selection, std::string_view typed = {}) {
  LowerLineWidthForSize();
  platform::DirectoryMark here;
  support::SetIoError(HoldDirectory(dir, here));
  if (!typed.empty()) support::NameIoFailure(typed);
  Text context = runOptions.recurse ? Text("GetDir") : Text(typed);
  if (context.empty() && support::IoErrorPending()) {
    int error = 0;
    context = platform::PhysicalPath("", error);
  }
  // Linux file systems have no volume label, so no volume header is shown.
  if (run::ReportIoError(context) == 0) {
    if (runOptions.recurse) {
      WalkTree(here, selection, "");
    } else {
      ScanDirectory(here, selection, "");
    }
  }
  platform::ReleaseMark(here);
}

}  // namespace

void ExamineArgument(ArgumentGroup& group, Text argument) {
  const Text typed = argument;
  // A final "/" goes, but "/" alone names the root.
  if (argument.size() > 1 && argument.back() == '/') argument.pop_back();
  platform::FoundEntry entry;
  if (!argument.empty() && !support::IoErrorPending() &&
      platform::LookUpEntry(argument, entry) == platform::kFound) {
    if (entry.attr & platform::kAttrDirectory) {
      // Named on the command line, also a hidden directory is examined.
      ExamineGroup(group);
      ExamineIn(argument, FileSelection{{"*"}, false}, typed);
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
  ExamineSpec(argument, typed);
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
  ExamineIn(group.dir, FileSelection{std::move(group.names), true});
  group = ArgumentGroup{};
}

void ExamineSpec(Text spec, std::string_view typed) {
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
  ExamineIn(dir, FileSelection{{name + ext}, false}, typed);
}

}  // namespace kavelin::app
