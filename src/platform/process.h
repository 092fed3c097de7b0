// Ending the process, the program's own location, the environment and the
// start of other programs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kavelin::platform {

// Ends the process with the exit code (after the caller flushed its output).
[[noreturn]] void ExitProcess(int code);

// The directory of the running program file, without a final "/", as the
// system tells it (absolute); empty when the system cannot tell.
std::string ProgramDirectory();

// The value of an environment variable; empty when it is not set.
std::string EnvironmentText(const char* name);

// How far a started program may go. A zero leaves that bound off.
struct ProgramBounds {
  int timeLimitSeconds = 0;         // wall time until its process group is ended
  std::int64_t fileSizeLimit = 0;   // bytes of any one file it writes (RLIMIT_FSIZE)
  // It is stopped when the free bytes or free inodes of the file system of
  // its directory fall below these (below 0: the defaults, see
  // ReserveBytes; for inodes 10,000 or 5 % of them, whichever is less).
  std::int64_t freeSpaceReserve = 0;
  std::int64_t freeInodeReserve = 0;
};

// The reserve of free bytes in force on the file system of the directory:
// the given one, or for a value below 0 the default, 1 GiB or 5 % of the
// file system's size, whichever is less.
std::int64_t ReserveBytes(const std::string& directory, std::int64_t reserve);

// How a started program ended.
enum class ProgramEnd {
  NotStarted,     // startCode tells why
  Ended,          // by itself, or by a signal not of Kavelin's (exitStatus, signal)
  TimeLimit,      // ended by Kavelin at the time limit
  FileSizeLimit,  // ended by the system when a file grew past the limit
  SpaceReserve,   // ended by Kavelin when free space fell below the reserve
};

struct ProgramRun {
  int startCode = 0;   // 0 when it was started, else the error code (2, 5, ...)
  int startError = 0;  // errno of a start that failed
  ProgramEnd end = ProgramEnd::NotStarted;
  // How it ended when it Ended: its exit status, or the signal that ended it
  // (0 when it exited).
  int exitStatus = 0;
  int signal = 0;
};

// Receives what the program prints, standard output and standard error
// together, in pieces as they come.
using ProgramOutput = void (*)(void* context, std::string_view bytes);
// Called at least every 50 ms while the program runs (the keyboard is
// looked at there; it may end the process, which ends the program first).
using ProgramWait = void (*)();

// Starts a program in the directory and waits for it to end, within the
// bounds. The program gets its name as argument 0, then the arguments,
// each exactly as given (no shell sees them); a name without "/" is looked
// for along PATH. It runs in a session and process group of its own without
// a controlling terminal, standard input from /dev/null, its output into a
// pipe that Kavelin reads (so no question can hold the run and nothing it
// prints reaches a terminal unmasked), and the environment of the run. Run
// as root it keeps no capability but reading and searching everywhere: it
// cannot give files away, make device nodes, set file flags, file
// capabilities or trusted attributes, and gains nothing from set-uid
// programs. When it ends, whatever it left running in its process group is
// ended too. While it runs, a fatal signal or the end of the process ends
// its process group first (EndRunningProgram).
ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& directory, const ProgramBounds& bounds,
                      ProgramOutput output, void* context, ProgramWait wait);

// Ends the process group of the program that runs now, if any, at once.
// Async-signal-safe.
void EndRunningProgram() noexcept;

// The same, waiting until it has ended: for the end of the run.
void StopRunningProgram();

// How many cores the process may run on (at least 1).
int UsableCores();

}  // namespace kavelin::platform
