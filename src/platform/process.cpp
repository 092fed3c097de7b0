#include "platform/process.h"

#include <cerrno>
#include <algorithm>
#include <cstdlib>
#include <vector>

#include <fcntl.h>
#include <linux/capability.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <sys/auxv.h>
#include <sys/wait.h>
#include <time.h>
#include <sched.h>
#include <unistd.h>

#include "platform/errors.h"

extern char** environ;

namespace kavelin::platform {

void ExitProcess(int code) {
  // exit() rather than _exit(): the handlers that restore the terminal run.
  std::exit(code);
}

namespace {

std::string FindProgramDirectory() {
  std::string path;
  std::vector<char> buffer(4096);
  for (;;) {
    ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length < 0) break;
    if (static_cast<std::size_t>(length) < buffer.size()) {
      path.assign(buffer.data(), static_cast<std::size_t>(length));
      break;
    }
    if (buffer.size() >= (1u << 20)) break;
    buffer.resize(buffer.size() * 2);
  }
  if (path.empty()) {
    // Without /proc: the name the program was started by, when it is
    // absolute, with every link resolved. Never a relative name: that
    // would read as a place below the current directory.
    const auto* started = reinterpret_cast<const char*>(getauxval(AT_EXECFN));
    if (started != nullptr && started[0] == '/') {
      if (char* resolved = realpath(started, nullptr)) {
        path = resolved;
        std::free(resolved);
      }
    }
  }
  std::size_t slash = path.rfind('/');
  if (path.empty() || path[0] != '/' || slash == std::string::npos) return std::string();
  // The root keeps no "/" of its own: ProgramDirectory() + "/name".
  return path.substr(0, slash);
}

}  // namespace

std::string ProgramDirectory() {
  // The program file does not move while it runs: asked once, not for
  // every archive.
  static const std::string directory = FindProgramDirectory();
  return directory;
}

std::string EnvironmentText(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::string(value) : std::string();
}

namespace {

// The process group of the program that runs now (0: none).
volatile sig_atomic_t runningGroup = 0;

constexpr int kWaitStepMs = 50;
// Free space is asked for at most this often.
constexpr std::int64_t kSpaceCheckMs = 100;
// After the program ended, what is still in the pipe is read this long at
// most (a process that left the group may hold the pipe open).
constexpr int kDrainMs = 1000;

std::int64_t NowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// The program's file: as named when it holds a "/", else the first
// executable file of that name along the absolute directories of PATH.
// errno-style result.
int FindProgram(const std::string& program, std::string& path) {
  if (program.find('/') != std::string::npos) {
    path = program;
    return 0;
  }
  if (program.empty()) return ENOENT;
  const std::string fromEnvironment = EnvironmentText("PATH");
  const std::string searchPath =
      fromEnvironment.empty() ? std::string("/usr/local/bin:/usr/bin:/bin") : fromEnvironment;
  int found = ENOENT;
  std::size_t at = 0;
  while (at <= searchPath.size()) {
    std::size_t end = searchPath.find(':', at);
    if (end == std::string::npos) end = searchPath.size();
    // An empty or relative element would name a place below the directory
    // being walked, where anybody's files lie: only absolute ones count.
    const std::string_view dir = std::string_view(searchPath).substr(at, end - at);
    at = end + 1;
    if (dir.empty() || dir.front() != '/') continue;
    std::string candidate(dir);
    candidate += '/';
    candidate += program;
    struct stat info;
    if (stat(candidate.c_str(), &info) == 0 && !S_ISDIR(info.st_mode)) {
      if (access(candidate.c_str(), X_OK) == 0) {
        path = candidate;
        return 0;
      }
      found = EACCES;
    }
  }
  return found;
}

// The capabilities a program started as root keeps: reading and searching
// every file, so that it can read the archive it is handed.
bool KeptCapability(int capability) {
  return capability == CAP_DAC_OVERRIDE || capability == CAP_DAC_READ_SEARCH;
}

[[noreturn]] void FailInChild(int report, int error) {
  ssize_t ignored = write(report, &error, sizeof error);
  (void)ignored;
  _exit(127);
}

// In the child between fork and exec: only async-signal-safe calls.
[[noreturn]] void BecomeProgram(const char* path, char* const* argv, const char* directory,
                                int input, int output, int report, std::int64_t fileSizeLimit) {
  auto fail = [report](int error) { FailInChild(report, error); };
  if (setsid() < 0) fail(errno);
  if (chdir(directory) != 0) fail(errno);
  if (dup2(input, STDIN_FILENO) < 0 || dup2(output, STDOUT_FILENO) < 0 ||
      dup2(output, STDERR_FILENO) < 0) {
    fail(errno);
  }
  if (fileSizeLimit > 0) {
    rlimit limit{static_cast<rlim_t>(fileSizeLimit), static_cast<rlim_t>(fileSizeLimit)};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) fail(errno);
  }
  // Signals the run handles or ignores take their default course again.
  for (int number = 1; number < NSIG; ++number) {
    if (number == SIGKILL || number == SIGSTOP) continue;
    signal(number, SIG_DFL);
  }
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  if (geteuid() == 0) {
    for (int capability = 0; capability <= CAP_LAST_CAP; ++capability) {
      if (!KeptCapability(capability) && prctl(PR_CAPBSET_DROP, capability, 0, 0, 0) != 0 &&
          errno != EINVAL) {
        fail(errno);
      }
    }
  }
  if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) fail(errno);
  execve(path, argv, environ);
  FailInChild(report, errno);
}

void EndGroup(pid_t group) {
  if (group <= 0) return;
  kill(-group, SIGKILL);
  kill(group, SIGKILL);
}

std::int64_t DefaultReserve(std::int64_t total, std::int64_t ceiling) {
  return std::min(ceiling, total / 20);
}

// Below the reserve of free bytes or inodes on the file system of fd.
bool BelowReserve(int fd, const ProgramBounds& bounds) {
  if (bounds.freeSpaceReserve == 0 && bounds.freeInodeReserve == 0) return false;
  struct statvfs info;
  if (fstatvfs(fd, &info) != 0) return false;
  const auto size = static_cast<std::int64_t>(info.f_blocks * info.f_frsize);
  const auto freeBytes = static_cast<std::int64_t>(info.f_bavail * info.f_frsize);
  std::int64_t reserve = bounds.freeSpaceReserve;
  if (reserve < 0) reserve = DefaultReserve(size, std::int64_t{1} << 30);
  if (reserve > 0 && freeBytes < reserve) return true;
  // A file system without an inode count (f_files 0) has none to run out of.
  if (info.f_files == 0) return false;
  std::int64_t inodes = bounds.freeInodeReserve;
  if (inodes < 0) inodes = DefaultReserve(static_cast<std::int64_t>(info.f_files), 10'000);
  return inodes > 0 && static_cast<std::int64_t>(info.f_favail) < inodes;
}

int OpenPidFd(pid_t child) {
#ifdef SYS_pidfd_open
  long fd = syscall(SYS_pidfd_open, child, 0);
  if (fd >= 0) {
    fcntl(static_cast<int>(fd), F_SETFD, FD_CLOEXEC);
    return static_cast<int>(fd);
  }
#else
  (void)child;
#endif
  return -1;
}

// Reads what is in the pipe; false at its end (or on an error).
bool ReadOutput(int fd, ProgramOutput output, void* context) {
  char buffer[4096];
  for (;;) {
    ssize_t got = read(fd, buffer, sizeof buffer);
    if (got > 0) {
      if (output != nullptr) output(context, std::string_view(buffer, static_cast<std::size_t>(got)));
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    return got < 0 && errno == EAGAIN;
  }
}

}  // namespace

std::int64_t ReserveBytes(const std::string& directory, std::int64_t reserve) {
  if (reserve >= 0) return reserve;
  struct statvfs info;
  if (statvfs(directory.c_str(), &info) != 0) return 0;
  return DefaultReserve(static_cast<std::int64_t>(info.f_blocks * info.f_frsize), std::int64_t{1} << 30);
}

void EndRunningProgram() noexcept { EndGroup(static_cast<pid_t>(runningGroup)); }

void StopRunningProgram() {
  const auto child = static_cast<pid_t>(runningGroup);
  if (child <= 0) return;
  EndGroup(child);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  runningGroup = 0;
}

ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& directory, const ProgramBounds& bounds,
                      ProgramOutput output, void* context, ProgramWait wait) {
  ProgramRun run;
  auto notStarted = [&run](int error) {
    run.startError = error;
    run.startCode = MapErrno(error, ErrorSite::File);
    return run;
  };
  std::string path;
  if (int error = FindProgram(program, path); error != 0) return notStarted(error);

  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  const int input = open("/dev/null", O_RDONLY | O_CLOEXEC);
  const int place = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  int pipeFds[2] = {-1, -1};
  int reportFds[2] = {-1, -1};
  auto closeAll = [&] {
    for (int fd : {input, place, pipeFds[0], pipeFds[1], reportFds[0], reportFds[1]}) {
      if (fd >= 0) close(fd);
    }
  };
  if (input < 0 || place < 0 || pipe2(pipeFds, O_CLOEXEC) != 0 ||
      pipe2(reportFds, O_CLOEXEC) != 0) {
    int error = errno;
    closeAll();
    return notStarted(error);
  }

  if (BelowReserve(place, bounds)) {
    closeAll();
    run.end = ProgramEnd::SpaceReserve;
    return run;
  }
  const pid_t child = fork();
  if (child == 0) {
    BecomeProgram(path.c_str(), argv.data(), directory.c_str(), input, pipeFds[1], reportFds[1],
                  bounds.fileSizeLimit);
  }
  if (child < 0) {
    int error = errno;
    closeAll();
    return notStarted(error);
  }
  runningGroup = child;
  close(pipeFds[1]);
  pipeFds[1] = -1;
  close(reportFds[1]);
  reportFds[1] = -1;

  // The report pipe closes at the exec; before it, the child tells why not.
  int childError = 0;
  ssize_t got;
  do {
    got = read(reportFds[0], &childError, sizeof childError);
  } while (got < 0 && errno == EINTR);
  if (got == static_cast<ssize_t>(sizeof childError)) {
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    runningGroup = 0;
    closeAll();
    return notStarted(childError);
  }

  run.end = ProgramEnd::Ended;
  fcntl(pipeFds[0], F_SETFL, O_NONBLOCK);
  const int pidFd = OpenPidFd(child);
  const std::int64_t started = NowMs();
  std::int64_t lastSpaceCheck = started;
  bool pipeOpen = true;
  int status = 0;
  for (;;) {
    pollfd watched[2];
    nfds_t count = 0;
    if (pipeOpen) watched[count++] = pollfd{pipeFds[0], POLLIN, 0};
    if (pidFd >= 0) watched[count++] = pollfd{pidFd, POLLIN, 0};
    int step = kWaitStepMs;
    // Without a descriptor of the child its end is looked for often.
    if (pidFd < 0 && !pipeOpen) step = 5;
    poll(watched, count, step);
    if (pipeOpen) pipeOpen = ReadOutput(pipeFds[0], output, context);

    pid_t ended = waitpid(child, &status, WNOHANG);
    if (ended == child) break;
    const std::int64_t now = NowMs();
    if (bounds.timeLimitSeconds > 0 && now - started >= bounds.timeLimitSeconds * std::int64_t{1000}) {
      run.end = ProgramEnd::TimeLimit;
    } else if (now - lastSpaceCheck >= kSpaceCheckMs) {
      lastSpaceCheck = now;
      if (BelowReserve(place, bounds)) run.end = ProgramEnd::SpaceReserve;
    }
    if (run.end != ProgramEnd::Ended) {
      EndGroup(child);
      while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
      }
      break;
    }
    if (wait != nullptr) wait();
  }
  // Whatever it left running in its group goes with it.
  EndGroup(child);
  runningGroup = 0;
  if (run.end == ProgramEnd::Ended && WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) {
    run.end = ProgramEnd::FileSizeLimit;
  } else if (run.end == ProgramEnd::Ended) {
    if (WIFEXITED(status)) run.exitStatus = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
  }
  const std::int64_t drainEnd = NowMs() + kDrainMs;
  while (pipeOpen) {
    pollfd watched{pipeFds[0], POLLIN, 0};
    std::int64_t left = drainEnd - NowMs();
    if (left <= 0) break;
    poll(&watched, 1, static_cast<int>(left));
    pipeOpen = ReadOutput(pipeFds[0], output, context);
  }
  if (pidFd >= 0) close(pidFd);
  closeAll();
  return run;
}

int UsableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  const int cores = sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 1;
  return cores < 1 ? 1 : cores;
}

}  // namespace kavelin::platform
