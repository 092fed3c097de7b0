#include "platform/files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <mutex>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/batch_io.h"
#include "platform/errors.h"

namespace kavelin::platform {

static_assert(kWorkingDirectory == AT_FDCWD);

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

// The heads read ahead and the closes that wait are the walk's, though
// files examined side by side take and close theirs: one lock guards both.
std::mutex heldLock;

// First bytes read ahead (ReadHeadsAhead), by descriptor; fd -1: free.
struct Head {
  int fd = -1;
  long result = 0;
  std::int64_t size = 0;
  unsigned char bytes[sizeof FileHandle::window];
};
Head heads[kHeadsAhead];
// How many slots hold a head: most of the time none, and nothing is looked
// up.
std::size_t headsHeld = 0;

// The slot of each descriptor below kIndexedFds that holds a head (+1; 0:
// none), so that the look-up before every file costs one load; higher
// descriptors are looked for among the slots.
constexpr int kIndexedFds = 4096;
std::uint8_t slotOfFd[kIndexedFds];

Head* FindHead(int fd) {
  if (fd < 0 || headsHeld == 0) return nullptr;
  if (fd < kIndexedFds) return slotOfFd[fd] == 0 ? nullptr : &heads[slotOfFd[fd] - 1];
  for (Head& head : heads) {
    if (head.fd == fd) return &head;
  }
  return nullptr;
}

void HoldHead(Head& head, int fd) {
  head.fd = fd;
  if (fd < kIndexedFds) slotOfFd[fd] = static_cast<std::uint8_t>(&head - heads + 1);
  ++headsHeld;
}

void DropHead(Head& head) {
  if (head.fd < kIndexedFds) slotOfFd[head.fd] = 0;
  head.fd = -1;
  --headsHeld;
}

constexpr std::size_t kClosesWaiting = 32;
int closesWaiting[kClosesWaiting];
std::size_t closesWaitingCount = 0;

void CloseWaitingHeld() {
  CloseMany(closesWaiting, closesWaitingCount);
  closesWaitingCount = 0;
}

void ForgetWindow(FileHandle& file) {
  file.windowStart = 0;
  file.windowLength = 0;
  file.windowAtEnd = false;
}

}  // namespace

void SetReadAhead(bool on) { readAheadOn = on; }

int OpenReadOnly(const std::string& name, FileHandle& file) {
  return OpenReadOnlyAt(AT_FDCWD, "", name, file);
}

int OpenReadOnlyAt(int directory, const std::string& shownDir, const std::string& name,
                   FileHandle& file) {
  const std::string shown = shownDir + name;
  file.position = 0;
  file.readAhead = readAheadOn;
  file.regular = false;
  file.openSize = 0;
  ForgetWindow(file);
  // O_NONBLOCK keeps the open of a FIFO from waiting for a writer.
  int fd = openat(directory, name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    file.fd = -1;
    return MapErrnoAt(errno, ErrorSite::File, shown);
  }
  struct stat info;
  if (fstat(fd, &info) != 0) {
    int code = MapErrnoAt(errno, ErrorSite::File, shown);
    close(fd);
    file.fd = -1;
    return code;
  }
  if (S_ISDIR(info.st_mode)) {
    // A directory is no file to read, as OS/2 answers too.
    close(fd);
    file.fd = -1;
    return MapErrnoAt(EISDIR, ErrorSite::File, shown);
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
  std::lock_guard<std::mutex> held(heldLock);
  Head* head = FindHead(fd);
  if (head == nullptr) return;
  DropHead(*head);
  // The window as the first read fills it: the whole window, or the whole
  // file when it ended where its size said. Anything else (a failure, a
  // file that changed) is left to that read.
  const auto whole = static_cast<long>(sizeof file.window);
  if (!file.readAhead || head->size != size ||
      !(head->result == whole || (head->result > 0 && head->result == size))) {
    return;
  }
  std::memcpy(file.window, head->bytes, static_cast<std::size_t>(head->result));
  file.windowStart = 0;
  file.windowLength = static_cast<std::size_t>(head->result);
  file.windowAtEnd = head->result < whole;
}

std::size_t ReadHeadsAhead(const int* fds, const std::int64_t* sizes, std::size_t count) {
  // One read each gains nothing: without batches the first read fills the
  // window, as it always did.
  if (!BatchingOn()) return 0;
  std::lock_guard<std::mutex> held(heldLock);
  int toRead[kHeadsAhead] = {};
  unsigned char* buffers[kHeadsAhead] = {};
  long results[kHeadsAhead] = {};
  Head* slots[kHeadsAhead] = {};
  std::size_t reading = 0;
  std::size_t covered = 0;
  std::size_t freeSlot = 0;  // the free slots are taken in order
  for (; covered < count; ++covered) {
    if (FindHead(fds[covered]) != nullptr) continue;
    while (freeSlot < kHeadsAhead && heads[freeSlot].fd >= 0) ++freeSlot;
    if (freeSlot == kHeadsAhead) break;
    Head& slot = heads[freeSlot++];
    slots[reading] = &slot;
    toRead[reading] = fds[covered];
    buffers[reading] = slot.bytes;
    slot.size = sizes[covered];
    ++reading;
  }
  ReadHeadsMany(toRead, reading, buffers, sizeof heads[0].bytes, results);
  for (std::size_t i = 0; i < reading; ++i) {
    HoldHead(*slots[i], toRead[i]);
    slots[i]->result = results[i];
  }
  return covered;
}

bool HeadReadAhead(int fd) {
  std::lock_guard<std::mutex> held(heldLock);
  return FindHead(fd) != nullptr;
}

void CloseLater(int fd) {
  if (fd < 0) return;
  std::lock_guard<std::mutex> held(heldLock);
  if (Head* head = FindHead(fd)) DropHead(*head);
  // Where few files may be open at all, none waits.
  static const bool fewFiles = OpenFilesToSpare() < static_cast<int>(4 * kClosesWaiting);
  if (fewFiles || !BatchingOn()) {
    close(fd);
    return;
  }
  closesWaiting[closesWaitingCount++] = fd;
  if (closesWaitingCount == kClosesWaiting) CloseWaitingHeld();
}

void CloseWaiting() {
  std::lock_guard<std::mutex> held(heldLock);
  CloseWaitingHeld();
}

int OpenRegularFile(const std::string& name, std::int64_t size, FileHandle& file) {
  return OpenRegularFileAt(AT_FDCWD, "", name, size, file);
}

int OpenRegularFileAt(int directory, const std::string& shownDir, const std::string& name,
                      std::int64_t size, FileHandle& file) {
  file.position = 0;
  file.readAhead = readAheadOn;
  ForgetWindow(file);
  int fd = openat(directory, name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    file.fd = -1;
    file.regular = false;
    file.openSize = 0;
    return MapErrnoAt(errno, ErrorSite::File, shownDir + name);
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
  // A read at or past the end the window saw gets nothing, at once, and the
  // window stays (readers look past the end of small files often).
  if (file.readAhead && file.windowAtEnd && file.position >= windowEnd) return 0;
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
  CloseLater(file.fd);
  file.fd = -1;
  file.position = 0;
  file.regular = false;
  file.openSize = 0;
  ForgetWindow(file);
  return 0;
}

bool SameFile(const FileHandle& file, const std::string& name) {
  struct stat open {};
  struct stat named {};
  return file.fd >= 0 && fstat(file.fd, &open) == 0 && stat(name.c_str(), &named) == 0 &&
         open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

bool FileIdentity(const FileHandle& file, std::uint64_t& device, std::uint64_t& inode) {
  struct stat open {};
  if (file.fd < 0 || fstat(file.fd, &open) != 0) return false;
  device = open.st_dev;
  inode = open.st_ino;
  return true;
}

bool SameFile(std::uint64_t device, std::uint64_t inode, const std::string& name) {
  struct stat named {};
  return stat(name.c_str(), &named) == 0 && named.st_dev == device && named.st_ino == inode;
}

bool FileExists(const std::string& name) {
  struct stat info {};
  return lstat(name.c_str(), &info) == 0;
}

int MakeLink(const std::string& target, const std::string& name) {
  if (symlink(target.c_str(), name.c_str()) != 0) return MapErrnoAt(errno, ErrorSite::File, name);
  return 0;
}

}  // namespace kavelin::platform
