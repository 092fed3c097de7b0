#include "platform/run_directory.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/end_signals.h"
#include "platform/errors.h"
#include "platform/process.h"

namespace kavelin::platform {

namespace {

constexpr std::size_t kPathRoom = 4096;

std::string runDirectory;
// The same path for the signal handler, which may not touch the string.
char signalPath[kPathRoom];
volatile sig_atomic_t directoryMade = 0;
volatile sig_atomic_t keepDirectory = 0;
struct sigaction previous[NSIG];

void OnEndSignal(int number, siginfo_t* info, void*) {
  int savedErrno = errno;
  EndRunningProgram();
  if (directoryMade != 0 && keepDirectory == 0) {
    directoryMade = 0;
    RemoveTreeFromSignal(signalPath);
  }
  PassSignalOn(number, info, previous[number]);
  errno = savedErrno;
}

void CatchEndSignals() {
  // Once per process: caught twice, the handler would find itself as the
  // one before it and raise the signal into itself without end.
  static bool caught = false;
  if (caught) return;
  caught = true;
  for (int number : kEndSignals) {
    struct sigaction before {};
    if (sigaction(number, nullptr, &before) != 0) continue;
    // A signal ignored when the program started stays ignored.
    if ((before.sa_flags & SA_SIGINFO) == 0 && before.sa_handler == SIG_IGN) continue;
    previous[number] = before;
    struct sigaction action {};
    action.sa_sigaction = OnEndSignal;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    for (int other : kEndSignals) sigaddset(&action.sa_mask, other);
    sigaction(number, &action, nullptr);
  }
}

void AtExit() {
  // A run that ends through exit() without its summary (a closed pipe).
  EndRunDirectory();
}

}  // namespace

int MakeRunDirectory(const std::string& base, std::string& path) {
  if (directoryMade != 0) {
    path = runDirectory;
    return 0;
  }
  std::string name = base;
  if (name.empty() || name.back() != '/') name += '/';
  name += "kavelin-XXXXXX";
  if (name.size() >= kPathRoom) return MapErrnoAt(ENAMETOOLONG, ErrorSite::Directory, name);
  std::vector<char> buffer(name.begin(), name.end());
  buffer.push_back('\0');
  if (mkdtemp(buffer.data()) == nullptr) return MapErrnoAt(errno, ErrorSite::Directory, name);
  runDirectory = buffer.data();
  std::memcpy(signalPath, runDirectory.c_str(), runDirectory.size() + 1);
  static const bool hooked = std::atexit(AtExit) == 0 && std::at_quick_exit(AtExit) == 0;
  (void)hooked;
  CatchEndSignals();
  directoryMade = 1;
  path = runDirectory;
  return 0;
}

namespace {

void SettleDirectory(int fd, dev_t device, int depth, TreeTally& tally) {
  DIR* dir = fdopendir(fd);
  if (dir == nullptr) {
    close(fd);
    return;
  }
  if (depth == 0) tally.listed = true;
  while (struct dirent* entry = readdir(dir)) {
    const char* name = entry->d_name;
    if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
    ++tally.entries;
    struct stat info;
    if (fstatat(fd, name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    constexpr mode_t kRaised = S_ISUID | S_ISGID;
    const bool settled = S_ISREG(info.st_mode) || S_ISDIR(info.st_mode);
    if (settled && (info.st_mode & kRaised) != 0) {
      // fchmodat follows a link, but the entry was just seen to be none,
      // and nobody else can reach the directory to swap it.
      fchmodat(fd, name, info.st_mode & ~kRaised & 07777, 0);
    }
    if (S_ISREG(info.st_mode)) {
      ++tally.files;
      tally.bytes += info.st_size;
      if (info.st_size > tally.largest) tally.largest = info.st_size;
    } else if (S_ISDIR(info.st_mode) && info.st_dev == device && depth < kSettleDepth) {
      int sub = openat(fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (sub >= 0) SettleDirectory(sub, device, depth + 1, tally);
    }
  }
  closedir(dir);
}

}  // namespace

TreeTally SettleUnpackedTree(const std::string& directory) {
  TreeTally tally;
  int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return tally;
  struct stat info;
  if (fstat(fd, &info) != 0) {
    close(fd);
    return tally;
  }
  SettleDirectory(fd, info.st_dev, 0, tally);
  return tally;
}

const std::string& RunDirectory() { return runDirectory; }

void KeepRunDirectory(bool keep) { keepDirectory = keep ? 1 : 0; }

std::vector<RemoveFailure> EndRunDirectory() {
  StopRunningProgram();
  if (directoryMade == 0) return {};
  directoryMade = 0;
  // Forgotten once it is ended: a later extraction makes a new one instead
  // of working in a directory that is gone.
  const std::string ended = std::move(runDirectory);
  runDirectory.clear();
  if (keepDirectory != 0) return {};
  return RemoveTree(ended);
}

}  // namespace kavelin::platform
