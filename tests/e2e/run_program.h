// Helpers of the end-to-end tests: fixture trees in temporary directories
// and runs of the built programs with their whole output captured.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kavelin::e2e {

namespace fs = std::filesystem;

// The two programs under test.
inline const char* const kGerman = KAVELIN_DE;
inline const char* const kEnglish = KAVELIN_EN;

// Captured output is byte for byte but for one place: the run's private
// directory has a name that nobody can tell before the run, so each
// "/kavelin-XXXXXX/$KAVELIN." in it (six letters or digits) reads
// "/kavelin-*/$KAVELIN.", the form that the tests expect.
struct RunResult {
  std::string out;  // standard output
  std::string err;  // standard error
  int exitCode = -1;
};

// The text with every private directory's name so replaced.
std::string MaskRunDirectory(std::string_view text);

// A run that takes longer than its time limit or writes more than its
// output cap (standard output and standard error together) is killed, and
// the test fails saying so: a reader that loops cannot hold the tests or
// grow them without end. Both are far beyond what any test needs.
constexpr int kRunTimeLimitSeconds = 300;
constexpr std::size_t kRunOutputCap = std::size_t{256} << 20;

// How a run is started, where it differs from the plain one.
struct Launch {
  std::string stdoutPath;            // standard output to this file instead of a pipe
  bool closeStdout = false;          // standard output closed
  bool stdoutTerminal = false;       // standard output to a terminal that passes bytes as they are
  std::string locale;                // LC_ALL for the program (C when empty)
  std::vector<std::string> wrapper;  // command in front of the program (setpriv ...)
  std::string stdinPath;             // standard input from this file instead of /dev/null
  std::vector<std::string> environment;  // NAME=value added to the program's environment
                                         // (after LC_ALL: "LC_ALL=" unsets it)
  int timeLimitSeconds = kRunTimeLimitSeconds;
  std::size_t outputCap = kRunOutputCap;
};

// The environment a run gets: the test's own, with LC_ALL set as the launch
// says, so that no run depends on the locale of whoever runs the tests.
std::vector<std::string> ProgramEnvironment(const Launch& launch);

// Runs program with args in directory cwd; standard input is /dev/null
// unless the launch names a file.
RunResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                     const fs::path& cwd, const Launch& launch = {});

// A run whose standard output the test reads only as far as it wants: the
// program blocks once the pipe and its own buffer are full, which holds it
// at a known place without any timing.
struct HeldRun {
  pid_t pid = -1;
  int out = -1;
  int err = -1;
  int timeLimitSeconds = kRunTimeLimitSeconds;  // counted from the start
  std::size_t outputCap = kRunOutputCap;
  std::string program;  // for the message of a run that is killed
  // Reads standard output until the text has come (and returns all read).
  // Both are in the masked form.
  std::string ReadUntil(std::string_view text);
  // Reads the rest of both outputs and waits for the end of the run.
  RunResult Finish();

  std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
  std::size_t bytesRead = 0;
  // Milliseconds left for a poll, 0 once the time is up.
  int MillisecondsLeft() const;
  // Kills the program once it has run too long or written too much, and
  // fails the test; true when it did.
  bool KilledForLimit();
  bool killed = false;
};

HeldRun StartHeld(const std::string& program, const std::vector<std::string>& args,
                  const fs::path& cwd, const Launch& launch = {});

// The wrapper that runs a program as the unprivileged user nobody, or an
// empty list when that is impossible here.
std::vector<std::string> AsNobody();

// A fresh temporary directory, removed with everything in it at the end.
struct TempTree {
  fs::path root;
  TempTree();
  explicit TempTree(const fs::path& base);  // in base instead of the temporary directory
  ~TempTree();
  TempTree(const TempTree&) = delete;
  TempTree& operator=(const TempTree&) = delete;
  // Writes a file (directories on the way are made) and returns its path.
  fs::path Write(const std::string& relative, std::string_view bytes) const;
  fs::path MakeDir(const std::string& relative) const;
};

// A run of the program with its peak resident memory in KiB and the
// processor time it took (user and system), -1 where they cannot be
// measured. The program is started from GNU time, a small process: a
// program started straight from the test would count the test's own memory,
// which the system keeps as the peak of the process across exec.
struct MeasuredRun {
  RunResult result;
  long peakKiB = -1;
  double cpuSeconds = -1;
};

MeasuredRun RunMeasured(const std::string& program, const std::vector<std::string>& args,
                        const TempTree& tree);

// Little byte builder for fixtures: Bytes().Text("MZ").Le16(3).Zeros(10).
struct Bytes {
  std::string data;
  Bytes& Text(std::string_view text);
  Bytes& Byte(unsigned value);
  Bytes& Raw(std::initializer_list<unsigned> values);
  Bytes& Le16(std::uint32_t value);
  Bytes& Le32(std::uint32_t value);
  Bytes& Be16(std::uint32_t value);
  Bytes& Be32(std::uint32_t value);
  Bytes& Fill(std::size_t count, unsigned value);
  Bytes& Zeros(std::size_t count) { return Fill(count, 0); }
  // Pads with zeros (or cuts) to exactly size bytes.
  Bytes& PadTo(std::size_t size);
  // Writes value at offset, growing with zeros when needed.
  Bytes& At(std::size_t offset, std::string_view bytes);
  operator std::string_view() const { return data; }
};

// Code page 850 form of a UTF-8 literal (for expected output).
std::string Cp850(std::string_view utf8);

// The bytes of tests/fixtures/<relative>; a missing file fails the test.
std::string ReadFixture(const std::string& relative);

// The text with every occurrence of each first text replaced by its second,
// pair by pair in the order given: the German lines of a test case turned
// into the English edition's.
std::string ReplaceEach(std::string text, std::span<const std::pair<std::string, std::string>> pairs);

// The lines of the opening: an empty line, the banner, an empty line.
std::string Opening(const std::string& program);

}  // namespace kavelin::e2e
