// Coverage-guided fuzzing of the per-file flow: every input is written to a
// real file and examined through the platform layer as a file of the walk
// would be. The first two bytes choose the options (fuzz/README.md has the
// table and how to build, run and keep a finding):
//
//   byte 0: bit 0 -r, 1 -b, 2 -v, 3 -a, 4 -c, 5 -l, 6 -g, 7 -m
//   byte 1: bit 0 -o, 1 -d to a temporary prefix, 2 -a with the filter "A",
//           3 the file grows by a hole to kLargeSize bytes
//
// The rest is the file. The harness checks what must hold for every input:
// the result line is ended, no file stays open, and nothing is written but
// the copies of -d, under the prefix (emptied after every input).
#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "option_bits.h"
#include "ident/examine_file.h"
#include "model/options.h"
#include "platform/files.h"
#include "print/json_record.h"
#include "print/text_line.h"
#include "support/io_error.h"
#include "support/output.h"

namespace {

// A file of a few megabytes: whatever an analyser does per byte shows.
constexpr off_t kLargeSize = 3 * 1024 * 1024;

constexpr const char* kInputName = "input";
constexpr const char* kDumpName = "dump";

void RemoveWorkDirectory();

// In memory where the system has a memory file system: writing every input
// to a disk would make the fuzzer wait instead of work. The path lives until
// the end of the process: the exit handler needs it after static objects
// are gone.
const std::string& WorkDirectory() {
  static const std::string* const dir = [] {
    std::string pattern = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    pattern += "/kavelin-fuzz-XXXXXX";
    const char* made = mkdtemp(pattern.data());
    if (made == nullptr) abort();
    auto* path = new std::string(made);
    if (mkdir((*path + "/" + kDumpName).c_str(), 0700) != 0) abort();
    std::atexit(RemoveWorkDirectory);
    return path;
  }();
  return *dir;
}

// The directory the fuzzer was started in: its corpus and artifact paths
// may be relative to it, so every input goes back there when it is done.
int StartDirectory() {
  static const int fd = open(".", O_RDONLY | O_DIRECTORY);
  if (fd < 0) abort();
  return fd;
}

// True when a descriptor of the process still refers to a file of the work
// directory (the input, a copy of -d): the flow left it open. The numbers
// of free descriptors say nothing: the fuzzer itself opens pipes to its
// symbolizer at any time.
bool WorkFileOpen() {
  DIR* fds = opendir("/proc/self/fd");
  if (fds == nullptr) return false;
  const std::string prefix = WorkDirectory() + "/";
  bool open = false;
  while (const dirent* entry = readdir(fds)) {
    std::string link = std::string("/proc/self/fd/") + entry->d_name;
    char target[4096];
    ssize_t length = readlink(link.c_str(), target, sizeof target - 1);
    if (length <= 0) continue;
    if (std::string(target, static_cast<std::size_t>(length)).rfind(prefix, 0) == 0) open = true;
  }
  closedir(fds);
  return open;
}

// Removes the copies of -d; anything but a plain file there is a finding.
void EmptyDumpDirectory() {
  DIR* dir = opendir(kDumpName);
  if (dir == nullptr) abort();
  int fd = dirfd(dir);
  while (const dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    if (unlinkat(fd, entry->d_name, 0) != 0) abort();
  }
  closedir(dir);
}

// The work directory holds the input and the dump directory, nothing else.
void CheckNothingElseWritten() {
  DIR* dir = opendir(".");
  if (dir == nullptr) abort();
  while (const dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name != "." && name != ".." && name != kInputName && name != kDumpName) abort();
  }
  closedir(dir);
}

void RemoveWorkDirectory() {
  const std::string& dir = WorkDirectory();
  if (chdir(dir.c_str()) == 0) EmptyDumpDirectory();
  rmdir((dir + "/" + kDumpName).c_str());
  unlink((dir + "/" + kInputName).c_str());
  rmdir(dir.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kavelin;
  if (size < 2) return 0;
  StartDirectory();
  if (chdir(WorkDirectory().c_str()) != 0) abort();
  const unsigned flags = data[0] | (data[1] << 8);
  data += 2;
  size -= 2;

  int fd = open(kInputName, O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) abort();
  if (size > 0 && write(fd, data, size) != static_cast<ssize_t>(size)) abort();
  off_t fileSize = static_cast<off_t>(size);
  if ((flags & fuzz::kFuzzLargeFile) != 0 && fileSize < kLargeSize) {
    if (ftruncate(fd, kLargeSize) != 0) abort();
    fileSize = kLargeSize;
  }
  close(fd);

  model::Options options;
  options.searchNotices = (flags & fuzz::kFuzzNotices) != 0;
  options.fullInfo = (flags & fuzz::kFuzzBrief) == 0;
  options.verbose = (flags & fuzz::kFuzzVerbose) != 0;
  options.listMembers = (flags & fuzz::kFuzzListMembers) != 0;
  options.listStructure = (flags & fuzz::kFuzzListStructure) != 0;
  if ((flags & fuzz::kFuzzWideLines) != 0) options.lineWidth = 132;
  if ((flags & fuzz::kFuzzShowSize) != 0) {
    // -g: the size column, and 5 columns less for texts.
    options.showSize = true;
    options.lineWidth -= 5;
  }
  options.showModules = (flags & fuzz::kFuzzModules) != 0;
  options.dumpOnly = (flags & fuzz::kFuzzDumpOnly) != 0;
  if ((flags & fuzz::kFuzzHelpCopies) != 0) options.helpDumpPrefix = WorkDirectory() + "/" + kDumpName + "/";
  if ((flags & fuzz::kFuzzMemberFilter) != 0) {
    options.listMembers = true;
    options.memberFilter = "A";
  }
  std::string out;
  std::string errors;
  support::CaptureOutput(&out);
  support::CaptureErrors(&errors);
  model::DirEntry entry;
  entry.name = kInputName;
  entry.size = static_cast<std::int64_t>(fileSize);
  model::Report report = ident::Examine(entry, "./", options);
  print::WriteNameColumn(kInputName, "", entry.size, options);
  print::WriteReport(report, options, {});
  support::CaptureOutput(nullptr);
  support::CaptureErrors(nullptr);
  support::TakeIoError();
  CheckNothingElseWritten();
  EmptyDumpDirectory();
  if (fchdir(StartDirectory()) != 0) abort();
  // Closes of files only read go in batches: those still waiting are done
  // before the look at what stays open.
  platform::CloseWaiting();
  if (WorkFileOpen()) abort();
  // The result line (after any member or structure lines), always ended.
  if (out.size() < 2 || out.compare(out.size() - 2, 2, "\r\n") != 0) abort();
  // Whatever the line holds, its form in a record of --json is one string
  // without a control byte.
  const std::string json = print::JsonString(out);
  for (char c : json) {
    if (static_cast<unsigned char>(c) < 0x20) abort();
  }
  return 0;
}
