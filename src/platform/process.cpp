#include "platform/process.h"

#include <cerrno>
#include <cstdlib>
#include <iterator>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/errors.h"

extern char** environ;

namespace kavelin::platform {

void ExitProcess(int code) {
  // exit() rather than _exit(): the handlers that restore the terminal run.
  std::exit(code);
}

std::string ProgramDirectory() {
  std::vector<char> buffer(4096);
  for (;;) {
    ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length < 0) return ".";  // no /proc: the current directory will do
    if (static_cast<std::size_t>(length) < buffer.size()) {
      std::string path(buffer.data(), static_cast<std::size_t>(length));
      std::size_t slash = path.rfind('/');
      // The root keeps no "/" of its own: ProgramDirectory() + "/name".
      return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
    }
    if (buffer.size() >= (1u << 20)) return ".";
    buffer.resize(buffer.size() * 2);
  }
}

std::string EnvironmentText(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::string(value) : std::string();
}

namespace {

// The keys that signal the whole foreground job: while the started program
// runs they are meant for it alone.
constexpr int kJobSignals[] = {SIGINT, SIGQUIT};

}  // namespace

int StartAndWait(const std::string& program, const std::vector<std::string>& arguments,
                 const std::string& directory, bool outputToErrors) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
  if (outputToErrors) posix_spawn_file_actions_adddup2(&actions, STDERR_FILENO, STDOUT_FILENO);

  // The program gets the signal dispositions the run had before it began
  // to ignore the job signals, and no blocked signals.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  struct sigaction saved[std::size(kJobSignals)];
  sigset_t toDefault;
  sigemptyset(&toDefault);
  for (std::size_t i = 0; i < std::size(kJobSignals); ++i) {
    sigaction(kJobSignals[i], &ignore, &saved[i]);
    if (saved[i].sa_handler != SIG_IGN) sigaddset(&toDefault, kJobSignals[i]);
  }
  sigset_t noneBlocked;
  sigemptyset(&noneBlocked);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setsigdefault(&attributes, &toDefault);
  posix_spawnattr_setsigmask(&attributes, &noneBlocked);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  pid_t child = 0;
  bool searchPath = program.find('/') == std::string::npos;
  int failure = searchPath
                    ? posix_spawnp(&child, program.c_str(), &actions, &attributes, argv.data(), environ)
                    : posix_spawn(&child, program.c_str(), &actions, &attributes, argv.data(), environ);
  if (failure == 0) {
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
  }
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  for (std::size_t i = 0; i < std::size(kJobSignals); ++i) {
    sigaction(kJobSignals[i], &saved[i], nullptr);
  }
  return MapErrno(failure, ErrorSite::File);
}

}  // namespace kavelin::platform
