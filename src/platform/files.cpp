#include "platform/files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/errors.h"

namespace kavelin::platform {

namespace {

// Reads of at most this many bytes go through the read-ahead window; larger
// ones (block searches of 4096 bytes) go straight to the file.
constexpr std::size_t kWindowedReadLimit = 512;

// Reads up to count bytes at offset, retrying short reads until the end of
// the file. Returns the error code; done holds the bytes read before it.
int ReadFully(int fd, std::int64_t offset, unsigned char* buffer, std::size_t count,
              std::size_t& done) {
  done = 0;
  while (done < count) {
    ssize_t got = pread(fd, buffer + done, count - done, static_cast<off_t>(offset) +
                                                          static_cast<off_t>(done));
    if (got < 0) {
      if (errno == EINTR) continue;
      return MapErrno(errno, ErrorSite::File);
    }
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  return 0;
}

}  // namespace

int OpenReadOnly(const std::string& name, FileHandle& file) {
  file.position = 0;
  file.windowStart = 0;
  file.windowLength = 0;
  // O_NONBLOCK keeps the open of a FIFO from waiting for a writer.
  int fd = open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    file.fd = -1;
    return MapErrnoAt(errno, ErrorSite::File, name);
  }
  struct stat info;
  if (fstat(fd, &info) != 0) {
    int code = MapErrnoAt(errno, ErrorSite::File, name);
    close(fd);
    file.fd = -1;
    return code;
  }
  if (S_ISDIR(info.st_mode)) {
    // A directory is no file to read, as OS/2 answers too.
    close(fd);
    file.fd = -1;
    return MapErrnoAt(EISDIR, ErrorSite::File, name);
  }
  if (S_ISREG(info.st_mode)) {
    int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  }
  file.fd = fd;
  return 0;
}

int SeekFile(FileHandle& file, std::int64_t offset) {
  if (offset < 0) return kNegativeSeek;
  file.position = offset;
  return 0;
}

int ReadFile(FileHandle& file, void* buffer, std::size_t count, std::size_t& done) {
  done = 0;
  if (file.fd < 0) return MapErrno(EBADF, ErrorSite::File);
  // Keep position + count within the range of a file offset.
  std::int64_t room = std::numeric_limits<std::int64_t>::max() - file.position;
  if (static_cast<std::uint64_t>(count) > static_cast<std::uint64_t>(room)) {
    count = static_cast<std::size_t>(room);
  }
  if (count == 0) return 0;
  auto* out = static_cast<unsigned char*>(buffer);

  if (count > kWindowedReadLimit) {
    int code = ReadFully(file.fd, file.position, out, count, done);
    file.position += static_cast<std::int64_t>(done);
    return code;
  }

  bool inWindow = file.position >= file.windowStart &&
                  file.position - file.windowStart <=
                      static_cast<std::int64_t>(file.windowLength) &&
                  count <= file.windowLength -
                               static_cast<std::size_t>(file.position - file.windowStart);
  if (!inWindow) {
    std::size_t filled = 0;
    file.windowStart = file.position;
    int code = ReadFully(file.fd, file.position, file.window, sizeof file.window, filled);
    file.windowLength = filled;
    if (code != 0 && filled == 0) return code;
  }
  std::size_t skip = static_cast<std::size_t>(file.position - file.windowStart);
  done = std::min(count, file.windowLength - skip);
  std::memcpy(out, file.window + skip, done);
  file.position += static_cast<std::int64_t>(done);
  return 0;
}

int CloseFile(FileHandle& file) {
  if (file.fd < 0) return 0;
  int result = close(file.fd);
  int error = errno;
  file.fd = -1;
  file.position = 0;
  file.windowStart = 0;
  file.windowLength = 0;
  // After EINTR the descriptor is gone on Linux all the same.
  if (result != 0 && error != EINTR) return MapErrno(error, ErrorSite::File);
  return 0;
}

}  // namespace kavelin::platform
