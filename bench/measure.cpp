// Runs one command and reports what it cost: wall-clock time, user and
// system time, and the peak resident memory of the largest process it
// started (for a pipeline run through sh: of the largest stage).
//
//   measure OUTPUT COMMAND [ARG...]
//
// The command's standard output goes to OUTPUT (/dev/null for timing runs),
// its standard error to /dev/null.
// Prints one line: wall, user and system seconds and the peak memory in
// KiB, separated by blanks. The exit code is the command's.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

double Seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; }

double Now() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: measure OUTPUT COMMAND [ARG...]\n");
    return 2;
  }
  int out = open(argv[1], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (out < 0) {
    std::fprintf(stderr, "measure: %s: %s\n", argv[1], std::strerror(errno));
    return 2;
  }
  const double start = Now();
  pid_t child = fork();
  if (child < 0) {
    std::perror("measure: fork");
    return 2;
  }
  if (child == 0) {
    dup2(out, STDOUT_FILENO);
    int quiet = open("/dev/null", O_RDWR);
    int errors = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    if (quiet >= 0) {
      dup2(quiet, STDIN_FILENO);
      dup2(quiet, STDERR_FILENO);
    }
    execvp(argv[2], argv + 2);
    dprintf(errors, "measure: %s: %s\n", argv[2], std::strerror(errno));
    _exit(127);
  }
  close(out);
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) {
      std::perror("measure: waitpid");
      return 2;
    }
  }
  const double wall = Now() - start;
  // The children's usage covers the command and everything it waited for.
  rusage usage;
  getrusage(RUSAGE_CHILDREN, &usage);
  std::printf("%.3f %.3f %.3f %ld\n", wall, Seconds(usage.ru_utime), Seconds(usage.ru_stime),
              usage.ru_maxrss);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
