#include "platform/files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/errors.h"

namespace kavelin::platform {

namespace {

// Reads of at most this many bytes that the window does not cover fill the
// window first; larger ones (block searches of 4096 and 5000 bytes) go
// straight to the file, and the window stays as it is.
constexpr std::size_t kWindowedReadLimit = 512;

// Reads up to count bytes at offset, retrying short reads until the end of
// the file. A short read of a regular file that ends exactly where the file
// ended when it was opened needs no second read to tell the end. Returns the
// error code; done holds the bytes read before it.
int ReadFully(FileHandle& file, std::int64_t offset, unsigned char* buffer, std::size_t count,
              std::size_t& done) {
  done = 0;
  while (done < count) {
    if (done > 0 && file.regular &&
        offset + static_cast<std::int64_t>(done) == file.openSize) {
      break;
    }
    ssize_t got = pread(file.fd, buffer + done, count - done,
                        static_cast<off_t>(offset) + static_cast<off_t>(done));
    if (got < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN && file.regular) {
        int flags = fcntl(file.fd, F_GETFL);
        if (flags >= 0 && (flags & O_NONBLOCK) != 0 &&
            fcntl(file.fd, F_SETFL, flags & ~O_NONBLOCK) == 0) {
          continue;
        }
      }
      return MapErrno(errno, ErrorSite::File);
    }
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  return 0;
}

bool readAheadOn = true;

void ForgetWindow(FileHandle& file) {
  file.windowStart = 0;
  file.windowLength = 0;
  file.windowAtEnd = false;
}

}  // namespace

void SetReadAhead(bool on) { readAheadOn = on; }

int OpenReadOnly(const std::string& name, FileHandle& file) {
  file.position = 0;
  file.readAhead = readAheadOn;
  file.regular = false;
  file.openSize = 0;
  ForgetWindow(file);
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
  // A regular file keeps O_NONBLOCK: its reads do not heed it (see above),
  // and two system calls per file are saved.
  file.regular = S_ISREG(info.st_mode);
  file.openSize = static_cast<std::int64_t>(info.st_size);
  file.fd = fd;
  return 0;
}

void AdoptFile(FileHandle& file, int fd, std::int64_t size) {
  file.position = 0;
  file.readAhead = readAheadOn;
  file.regular = true;
  file.openSize = size;
  ForgetWindow(file);
  file.fd = fd;
}

int OpenRegularFile(const std::string& name, std::int64_t size, FileHandle& file) {
  file.position = 0;
  file.readAhead = readAheadOn;
  ForgetWindow(file);
  int fd = open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    file.fd = -1;
    file.regular = false;
    file.openSize = 0;
    return MapErrnoAt(errno, ErrorSite::File, name);
  }
  file.fd = fd;
  file.regular = true;
  file.openSize = size;
  return 0;
}

int OpenFilesToSpare() {
  struct rlimit limit;
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 256;
  // Half of the limit, but no more than 8192, and nothing of a tiny one.
  const rlim_t half = limit.rlim_cur / 2;
  return static_cast<int>(half > 8192 ? 8192 : half > 64 ? half - 64 : 0);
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

  // The window serves a read that lies wholly inside it, or one that starts
  // inside it (or just behind it) when the file ended at its end.
  const std::int64_t windowEnd = file.windowStart + static_cast<std::int64_t>(file.windowLength);
  const bool covered =
      file.readAhead && file.position >= file.windowStart && file.position <= windowEnd &&
      (file.windowAtEnd ||
       static_cast<std::uint64_t>(count) <= static_cast<std::uint64_t>(windowEnd - file.position));
  if (!covered) {
    if (count > kWindowedReadLimit || !file.readAhead) {
      int code = ReadFully(file, file.position, out, count, done);
      file.position += static_cast<std::int64_t>(done);
      return code;
    }
    std::size_t filled = 0;
    int code = ReadFully(file, file.position, file.window, sizeof file.window, filled);
    if (code != 0) {
      // What came before the failure is given as a read of count bytes from
      // the file would give it, and the window holds nothing.
      ForgetWindow(file);
      done = std::min(count, filled);
      std::memcpy(out, file.window, done);
      file.position += static_cast<std::int64_t>(done);
      return filled >= count ? 0 : code;
    }
    file.windowStart = file.position;
    file.windowLength = filled;
    file.windowAtEnd = filled < sizeof file.window;
  }
  const std::size_t skip = static_cast<std::size_t>(file.position - file.windowStart);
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
  file.regular = false;
  file.openSize = 0;
  ForgetWindow(file);
  // After EINTR the descriptor is gone on Linux all the same.
  if (result != 0 && error != EINTR) return MapErrno(error, ErrorSite::File);
  return 0;
}

}  // namespace kavelin::platform
