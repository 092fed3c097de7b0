// Coverage-guided fuzzing of the per-file flow: every input is written to a
// file and examined as a file of the walk would be, with the first byte
// choosing options: 1 -r, 2 -b, 4 -v, 8 -a, 16 -c, 32 -l and -m, 64 -g, 128 -d
// into a directory of the harness (copies of help files' internal files,
// removed after each input).
// Build with clang:
//   CXX=clang++ cmake -S . -B build-fuzz -DKAVELIN_FUZZ=ON -DKAVELIN_SANITIZE=ON
//   cmake --build build-fuzz --target kavelin_fuzz
//   build-fuzz/kavelin_fuzz -max_total_time=300 fuzz/corpus
// The harness keeps its files in a directory of its own and never changes
// the current directory, so corpus paths may be relative.
// Whatever it finds goes into the tests as a regression case.
#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ident/examine_file.h"
#include "ident/json_record.h"
#include "run/run_state.h"
#include "support/io_error.h"
#include "support/output.h"

namespace {

void RemoveWorkDirectory();

// Both paths live until the end of the process: the exit handler needs them
// after static objects are gone.
const std::string& WorkDirectory() {
  static const std::string* const dir = [] {
    char pattern[] = "/tmp/kavelin-fuzz-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (made == nullptr) abort();
    std::atexit(RemoveWorkDirectory);
    return new std::string(made);
  }();
  return *dir;
}

// Where -d puts its copies.
const std::string& DumpDirectory() {
  static const std::string* const dir = [] {
    auto* made = new std::string(WorkDirectory() + "/dump");
    if (mkdir(made->c_str(), 0700) != 0) abort();
    return made;
  }();
  return *dir;
}

void EmptyDumpDirectory() {
  DIR* dir = opendir(DumpDirectory().c_str());
  if (dir == nullptr) return;
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    unlink((DumpDirectory() + "/" + name).c_str());
  }
  closedir(dir);
}

void RemoveWorkDirectory() {
  EmptyDumpDirectory();
  rmdir(DumpDirectory().c_str());
  unlink((WorkDirectory() + "/input").c_str());
  rmdir(WorkDirectory().c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kavelin;
  if (size == 0) return 0;
  const std::uint8_t flags = data[0];
  ++data;
  --size;

  const std::string input = WorkDirectory() + "/input";
  int fd = open(input.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) abort();
  if (size > 0 && write(fd, data, size) != static_cast<ssize_t>(size)) abort();
  close(fd);

  run::runOptions = run::RunOptions{};
  run::runOptions.searchNotices = (flags & 1) != 0;
  run::runOptions.fullInfo = (flags & 2) == 0;
  run::runOptions.verbose = (flags & 4) != 0;
  run::runOptions.listMembers = (flags & 8) != 0;
  run::runOptions.listStructure = (flags & 16) != 0;
  if ((flags & 32) != 0) {
    // -l and -m: the text line width and the module names of NE programs.
    run::runOptions.lineWidth = 132;
    run::runOptions.showModules = true;
  }
  if ((flags & 64) != 0) {
    // -g: the size column, and 5 columns less for texts.
    run::runOptions.showSize = true;
    run::runOptions.lineWidth -= 5;
  }
  if ((flags & 128) != 0) run::runOptions.helpDumpPrefix = DumpDirectory() + "/";

  std::string out;
  support::CaptureOutput(&out);
  ident::DirEntry entry;
  entry.name = input;
  entry.size = static_cast<std::int64_t>(size);
  ident::ExamineFile(WorkDirectory() + "/", "input", "", entry);
  support::CaptureOutput(nullptr);
  support::TakeIoError();
  if ((flags & 128) != 0) EmptyDumpDirectory();
  // The result, always ended.
  if (out.size() < 2 || out.compare(out.size() - 2, 2, "\r\n") != 0) abort();
  // Whatever the line holds, its form in a record of --json is one string
  // without a control byte.
  const std::string json = ident::JsonString(out);
  for (char c : json) {
    if (static_cast<unsigned char>(c) < 0x20) abort();
  }
  return 0;
}
