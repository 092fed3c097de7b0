#include "platform/output_file.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/errors.h"

namespace kavelin::platform {

namespace {

// The copies hold bytes of files that others may not read (the program is
// run as root over other people's files): for the owner only, never
// executable.
constexpr mode_t kNewFileMode = 0600;

bool ControlByte(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7F;
}

}  // namespace

std::string SafeFileName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return "_";
  std::string safe(name);
  for (char& c : safe) {
    if (c == '/' || ControlByte(c)) c = '_';
  }
  if (safe.front() == '.') safe.front() = '_';
  return safe;
}

int CreateOutputFile(const std::string& name, OutputFile& file) {
  file.fd = -1;
  file.name = name;
  if (name.empty() || name.front() != '/') return MapErrno(ENOENT, ErrorSite::Directory);
  // O_EXCL: an existing name fails (EEXIST) instead of being emptied. With
  // it, a symbolic link at the name fails too, also a broken one, whose
  // target would otherwise be created; O_NOFOLLOW says so once more.
  int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kNewFileMode);
  if (fd < 0) {
    // A create that finds no file was stopped by a missing directory.
    return MapErrnoAt(errno, ErrorSite::Directory, name);
  }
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
      return MapErrnoAt(errno, ErrorSite::File, file.name);
    }
    // A regular file that takes nothing has no room left.
    if (put == 0) return MapErrnoAt(ENOSPC, ErrorSite::File, file.name);
    done += static_cast<std::size_t>(put);
  }
  return 0;
}

int CloseOutputFile(OutputFile& file) {
  if (file.fd < 0) return 0;
  int result = close(file.fd);
  int error = errno;
  file.fd = -1;
  // After EINTR the descriptor is gone all the same on Linux.
  if (result != 0 && error != EINTR) return MapErrnoAt(error, ErrorSite::File, file.name);
  return 0;
}

}  // namespace kavelin::platform
