// Coverage-guided fuzzing of the per-file flow: every input is written to a
// file and examined as a file of the walk would be, with the first byte
// choosing options (bit 0 -r, 1 -b, 2 -v, 3 -a, 4 -c, 5 -l, 6 -g). Build
// with clang:
//   CXX=clang++ cmake -S . -B build-fuzz -DKAVELIN_FUZZ=ON -DKAVELIN_SANITIZE=ON
//   cmake --build build-fuzz --target kavelin_fuzz
//   build-fuzz/kavelin_fuzz -max_total_time=300 fuzz/corpus
// Whatever it finds goes into the tests as a regression case.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "ident/examine_file.h"
#include "run/run_state.h"
#include "support/io_error.h"
#include "support/output.h"

namespace {

const std::string& WorkDirectory() {
  static const std::string dir = [] {
    char pattern[] = "/tmp/kavelin-fuzz-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (made == nullptr) abort();
    return std::string(made);
  }();
  return dir;
}

// The directory the fuzzer was started in: its corpus and artifact paths
// may be relative to it, so every input goes back there when it is done.
int StartDirectory() {
  static const int fd = open(".", O_RDONLY | O_DIRECTORY);
  if (fd < 0) abort();
  return fd;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kavelin;
  if (size == 0) return 0;
  StartDirectory();
  if (chdir(WorkDirectory().c_str()) != 0) abort();
  const std::uint8_t flags = data[0];
  ++data;
  --size;

  int fd = open("input", O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) abort();
  if (size > 0 && write(fd, data, size) != static_cast<ssize_t>(size)) abort();
  close(fd);

  run::runOptions = run::RunOptions{};
  run::runOptions.searchNotices = (flags & 1) != 0;
  run::runOptions.fullInfo = (flags & 2) == 0;
  run::runOptions.verbose = (flags & 4) != 0;
  run::runOptions.listMembers = (flags & 8) != 0;
  run::runOptions.listStructure = (flags & 16) != 0;
  if ((flags & 32) != 0) run::runOptions.lineWidth = 132;
  if ((flags & 64) != 0) {
    // -g: the size column, and 5 columns less for texts.
    run::runOptions.showSize = true;
    run::runOptions.lineWidth -= 5;
  }

  std::string out;
  support::CaptureOutput(&out);
  ident::DirEntry entry;
  entry.name = "input";
  entry.size = static_cast<std::int64_t>(size);
  ident::ExamineFile("./", "input", "", entry);
  support::CaptureOutput(nullptr);
  support::TakeIoError();
  if (fchdir(StartDirectory()) != 0) abort();
  // The result line (after any -c listing lines), always ended.
  if (out.size() < 2 || out.compare(out.size() - 2, 2, "\r\n") != 0) abort();
  return 0;
}
