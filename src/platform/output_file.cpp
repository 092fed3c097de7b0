#include "platform/output_file.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/errors.h"

namespace kavelin::platform {

namespace {

// Read and write for everybody, less the umask, as other tools create files.
constexpr mode_t kNewFileMode = 0666;

}  // namespace

std::string SafeFileName(std::string_view name) {
  if (name == "." || name == "..") return "_";
  std::string safe(name);
  for (char& c : safe) {
    if (c == '/') c = '_';
  }
  return safe;
}

int CreateOutputFile(const std::string& name, OutputFile& file) {
  file.fd = -1;
  // O_NOFOLLOW: a link planted at the name fails the open (ELOOP) instead of
  // sending the copy elsewhere. O_NONBLOCK: a FIFO without a reader fails
  // (ENXIO) instead of holding the run.
  int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                kNewFileMode);
  if (fd < 0) return MapErrno(errno, ErrorSite::File);
  struct stat info;
  if (fstat(fd, &info) != 0) {
    int code = MapErrno(errno, ErrorSite::File);
    close(fd);
    return code;
  }
  if (!S_ISREG(info.st_mode)) {
    close(fd);
    return MapErrno(EACCES, ErrorSite::File);
  }
  int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  file.fd = fd;
  return 0;
}

int WriteOutputFile(OutputFile& file, const void* buffer, std::size_t count, std::size_t& done) {
  done = 0;
  if (file.fd < 0) return MapErrno(EBADF, ErrorSite::File);
  const auto* bytes = static_cast<const unsigned char*>(buffer);
  while (done < count) {
    ssize_t put = write(file.fd, bytes + done, count - done);
    if (put < 0) {
      if (errno == EINTR) continue;
      return MapErrno(errno, ErrorSite::File);
    }
    if (put == 0) break;
    done += static_cast<std::size_t>(put);
  }
  return 0;
}

int CloseOutputFile(OutputFile& file) {
  if (file.fd < 0) return 0;
  int result = close(file.fd);
  int error = errno;
  file.fd = -1;
  if (result != 0 && error != EINTR) return MapErrno(error, ErrorSite::File);
  return 0;
}

}  // namespace kavelin::platform
