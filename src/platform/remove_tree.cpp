#include "platform/remove_tree.h"

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace kavelin::platform {

namespace {

// fchmodat2 (Linux 6.6) changes the mode of what an O_PATH descriptor holds;
// the number is the same on every architecture.
#ifdef SYS_fchmodat2
constexpr long kSysFchmodat2 = SYS_fchmodat2;
#else
constexpr long kSysFchmodat2 = 452;
#endif

constexpr int kListFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// A file's identity: what was listed must be what is opened.
struct Identity {
  dev_t device = 0;
  ino_t inode = 0;
};

Identity IdentityOf(const struct stat& info) { return {info.st_dev, info.st_ino}; }

bool Same(const struct stat& info, Identity id) {
  return info.st_dev == id.device && info.st_ino == id.inode;
}

bool IsDotName(const char* name) {
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// Everything below down to the normal form is async-signal-safe: system
// calls on descriptors, buffers of the caller, no allocation.

// The records of getdents64, read out of the caller's buffer:
//   0  d_ino     8 bytes
//   8  d_off     8 bytes
//  16  d_reclen  2 bytes, the record's whole length
//  18  d_type    1 byte
//  19  d_name    NUL-terminated
constexpr std::size_t kRecordLengthAt = 16;
constexpr std::size_t kTypeAt = 18;
constexpr std::size_t kNameAt = 19;

class EntryReader {
 public:
  EntryReader(int fd, unsigned char* buffer, std::size_t size)
      : fd_(fd), buffer_(buffer), size_(size) {}

  // The next entry other than "." and ".."; false at the end of the
  // directory or when reading fails (error() is then the errno).
  bool Next(const char*& name, unsigned char& type) {
    for (;;) {
      if (at_ >= filled_) {
        long got = syscall(SYS_getdents64, fd_, buffer_, size_);
        if (got <= 0) {
          error_ = got < 0 ? errno : 0;
          return false;
        }
        filled_ = static_cast<std::size_t>(got);
        at_ = 0;
      }
      std::uint16_t length = 0;
      if (filled_ - at_ <= kNameAt) return Fail();
      std::memcpy(&length, buffer_ + at_ + kRecordLengthAt, sizeof length);
      if (length <= kNameAt || length > filled_ - at_ ||
          std::memchr(buffer_ + at_ + kNameAt, '\0', length - kNameAt) == nullptr) {
        return Fail();
      }
      name = reinterpret_cast<const char*>(buffer_ + at_ + kNameAt);
      type = buffer_[at_ + kTypeAt];
      at_ += length;
      if (!IsDotName(name)) return true;
    }
  }

  int error() const { return error_; }

 private:
  bool Fail() {
    error_ = EIO;
    at_ = filled_ = 0;
    return false;
  }

  int fd_;
  unsigned char* buffer_;
  std::size_t size_;
  std::size_t filled_ = 0;
  std::size_t at_ = 0;
  int error_ = 0;
};

void CloseKeepingErrno(int fd) {
  int saved = errno;
  close(fd);
  errno = saved;
}

// Clears the immutable and append-only flags of the open file or directory;
// true when there were some and they are gone.
bool ClearRefusingFlags(int fd) {
  // The kernel reads and writes an int here, whatever the header says.
  int flags = 0;
  if (ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0) return false;
  constexpr int kRefusing = FS_IMMUTABLE_FL | FS_APPEND_FL;
  if ((flags & kRefusing) == 0) return false;
  flags &= ~kRefusing;
  return ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
}

// The same for an entry of the directory. Only a regular file or a
// directory is opened for it, never through a link and never waiting: a
// device, FIFO or socket is not opened at all.
bool ClearEntryFlags(int directory, const char* name) {
  struct stat listed;
  if (fstatat(directory, name, &listed, AT_SYMLINK_NOFOLLOW) != 0) return false;
  if (!S_ISREG(listed.st_mode) && !S_ISDIR(listed.st_mode)) return false;
  int fd = openat(directory, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat opened;
  bool cleared = fstat(fd, &opened) == 0 && Same(opened, IdentityOf(listed)) &&
                 ClearRefusingFlags(fd);
  CloseKeepingErrno(fd);
  return cleared;
}

// The same for the directory behind any descriptor of it (O_PATH included).
bool ClearDirectoryFlags(int directory) {
  int fd = openat(directory, ".", O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  bool cleared = ClearRefusingFlags(fd);
  CloseKeepingErrno(fd);
  return cleared;
}

// Removes a directory entry: anything but a directory (flags 0, a link
// itself) or an empty directory (AT_REMOVEDIR). When immutable or
// append-only flags refuse it, they are cleared on the entry and, when the
// directory belongs to the tree (ownDirectory), on the directory, and the
// removal is tried once more. Returns 0 when the entry is gone, or errno.
int RemoveEntry(int directory, const char* name, int flags, bool ownDirectory) {
  if (unlinkat(directory, name, flags) == 0 || errno == ENOENT) return 0;
  int error = errno;
  if (error != EPERM) return error;
  bool cleared = ClearEntryFlags(directory, name);
  if (ownDirectory && ClearDirectoryFlags(directory)) cleared = true;
  if (!cleared) return error;
  if (unlinkat(directory, name, flags) == 0 || errno == ENOENT) return 0;
  return errno;
}

// "/proc/self/fd/<fd>", written without stdio.
void FormatDescriptorPath(int fd, char (&path)[32]) {
  constexpr char kStem[] = "/proc/self/fd/";
  std::memcpy(path, kStem, sizeof kStem);
  char digits[12];
  int count = 0;
  unsigned value = static_cast<unsigned>(fd);
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0 && count < static_cast<int>(sizeof digits));
  std::size_t at = sizeof kStem - 1;
  while (count > 0) path[at++] = digits[--count];
  path[at] = '\0';
}

// Gives the owner read, write and search permission on the subdirectory,
// when it is still the directory that was listed; true when that was done.
// The mode is changed through a descriptor of the checked directory, so a
// link or another directory put in its place meanwhile is never changed.
bool MakeEnterable(int parent, const char* name, Identity listed) {
  int fd = openat(parent, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info;
  bool done = false;
  if (fstat(fd, &info) == 0 && Same(info, listed) && S_ISDIR(info.st_mode)) {
    mode_t mode = (info.st_mode & 07777) | S_IRWXU;
    done = syscall(kSysFchmodat2, fd, "", mode, AT_EMPTY_PATH) == 0;
    if (!done && (errno == ENOSYS || errno == EINVAL)) {
      // Before fchmodat2: the descriptor's own entry in /proc.
      char path[32];
      FormatDescriptorPath(fd, path);
      done = chmod(path, mode) == 0;
      if (!done && errno == ENOENT) {
        // No /proc either: by name, right after the check (what stands
        // there could still change between the two).
        struct stat again;
        done = fstatat(parent, name, &again, AT_SYMLINK_NOFOLLOW) == 0 && Same(again, listed) &&
               S_ISDIR(again.st_mode) && fchmodat(parent, name, mode, 0) == 0;
      }
    }
  }
  CloseKeepingErrno(fd);
  return done;
}

// Opens the subdirectory for listing when it is still the directory that
// was listed (a link in its place gives ELOOP, another directory ESTALE),
// made enterable first when its owner may not list it, and gives the owner
// every permission on it so that it can be emptied. Returns the descriptor
// or -errno.
int OpenListedDirectory(int parent, const char* name, Identity listed) {
  int fd = openat(parent, name, kListFlags);
  if (fd < 0 && errno == EACCES && MakeEnterable(parent, name, listed)) {
    fd = openat(parent, name, kListFlags);
  }
  if (fd < 0) return -errno;
  struct stat info;
  if (fstat(fd, &info) != 0) {
    int error = errno;
    close(fd);
    return -error;
  }
  if (!Same(info, listed)) {
    close(fd);
    return -ESTALE;
  }
  if ((info.st_mode & S_IRWXU) != S_IRWXU) fchmod(fd, (info.st_mode & 07777) | S_IRWXU);
  return fd;
}

// Opens ".." of the directory when it is the directory expected; -1 when
// not (the child was moved meanwhile).
int OpenParent(int directory, int flags, Identity expected) {
  int fd = openat(directory, "..", flags | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat info;
  if (fstat(fd, &info) != 0 || !Same(info, expected)) {
    close(fd);
    return -1;
  }
  return fd;
}

void CallHook(const RemoveHook& hook, RemoveStep step, int directory, const char* name) {
  if (hook.call != nullptr) hook.call(hook.context, step, directory, name);
}

// The normal form. It lists each directory once, removing what is no
// directory and noting the subdirectories, which it then enters one by one;
// so a wide directory is read once, and only the current directory and the
// top are held open.
class TreeRemover {
 public:
  explicit TreeRemover(const RemoveHook& hook) : hook_(hook), buffer_(kBufferSize) {}

  std::vector<RemoveFailure> Run(const std::string& path) {
    given_ = path;
    stem_ = path;
    while (stem_.size() > 1 && stem_.back() == '/') stem_.pop_back();
    std::size_t slash = stem_.rfind('/');
    std::string parentPath = slash == std::string::npos ? "."
                             : slash == 0              ? "/"
                                                       : stem_.substr(0, slash);
    std::string base = slash == std::string::npos ? stem_ : stem_.substr(slash + 1);
    if (base.empty() || IsDotName(base.c_str())) return {{given_, EINVAL}};

    parent_ = open(parentPath.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (parent_ < 0) {
      // Where there is not even the parent, there is nothing to remove.
      return errno == ENOENT ? std::vector<RemoveFailure>{} : Failed(errno);
    }
    RemoveTop(base);
    close(parent_);
    return std::move(failures_);
  }

 private:
  static constexpr std::size_t kBufferSize = 64 * 1024;

  struct Subdirectory {
    std::string name;
    Identity id;
  };
  struct Level {
    std::string name;
    Identity id;
    std::vector<Subdirectory> subdirectories;
    std::size_t next = 0;
  };

  std::vector<RemoveFailure> Failed(int error) {
    failures_.push_back({given_, error, true});
    return std::move(failures_);
  }

  void RemoveTop(const std::string& base) {
    struct stat info;
    if (fstatat(parent_, base.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno != ENOENT) Failed(errno);
      return;
    }
    // Only a directory is removed with its contents; anything else is left
    // as it is.
    if (!S_ISDIR(info.st_mode)) {
      failures_.push_back({given_, ENOTDIR, false});
      return;
    }
    rootDevice_ = info.st_dev;
    top_ = OpenListedDirectory(parent_, base.c_str(), IdentityOf(info));
    if (top_ < 0) {
      Failed(-top_);
      return;
    }
    levels_.push_back({base, IdentityOf(info), {}, 0});
    current_ = top_;
    List();
    for (;;) {
      Level& level = levels_.back();
      if (level.next < level.subdirectories.size()) {
        Subdirectory child = std::move(level.subdirectories[level.next++]);
        Enter(child);
      } else if (levels_.size() > 1) {
        Leave();
      } else {
        break;
      }
    }
    close(top_);
    // The top's own directory is not the tree's: its flags stay as they are.
    int error = RemoveEntry(parent_, base.c_str(), AT_REMOVEDIR, false);
    if (error != 0) failures_.push_back({given_, error, true});
  }

  // The path of an entry of the directory at depth, or of that directory.
  std::string PathOf(std::size_t depth, const std::string* name = nullptr) const {
    std::string path = depth == 0 && name == nullptr ? given_ : stem_;
    for (std::size_t i = 1; i <= depth; ++i) {
      path += '/';
      path += levels_[i].name;
    }
    if (name != nullptr) {
      path += '/';
      path += *name;
    }
    return path;
  }

  void Report(const std::string& name, int error, bool directory) {
    failures_.push_back({PathOf(levels_.size() - 1, &name), error, directory});
  }

  // Reads the current directory to its end: what is no directory is
  // removed, subdirectories on the tree's file system are noted.
  void List() {
    Level& level = levels_.back();
    EntryReader reader(current_, buffer_.data(), buffer_.size());
    const char* name = nullptr;
    unsigned char type = DT_UNKNOWN;
    while (reader.Next(name, type)) {
      std::string entry = name;
      if (type != DT_DIR && type != DT_UNKNOWN) {
        int error = RemoveEntry(current_, name, 0, true);
        if (error == 0) continue;
        // Replaced by a directory since it was listed: looked at anew.
        if (error != EISDIR) {
          Report(entry, error, false);
          continue;
        }
      }
      struct stat info;
      if (fstatat(current_, name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT) Report(entry, errno, false);
      } else if (!S_ISDIR(info.st_mode)) {
        int error = RemoveEntry(current_, name, 0, true);
        if (error != 0) Report(entry, error, false);
      } else if (info.st_dev != rootDevice_) {
        Report(entry, EXDEV, true);  // another file system is not entered
      } else {
        level.subdirectories.push_back({std::move(entry), IdentityOf(info)});
      }
    }
    // What could not be read stays, and so does the directory: its
    // removal will tell.
  }

  void Enter(const Subdirectory& child) {
    CallHook(hook_, RemoveStep::Entering, current_, child.name.c_str());
    int fd = OpenListedDirectory(current_, child.name.c_str(), child.id);
    if (fd < 0) {
      LeaveUnopened(child.name, -fd);
      return;
    }
    if (current_ != top_) close(current_);
    current_ = fd;
    levels_.push_back({child.name, child.id, {}, 0});
    List();
  }

  // A subdirectory that could not be opened as the directory listed: a link
  // or a file put in its place is removed as what it is, and anything else
  // is left.
  void LeaveUnopened(const std::string& name, int error) {
    struct stat now;
    if (fstatat(current_, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno != ENOENT) Report(name, error, true);
      return;
    }
    if (S_ISDIR(now.st_mode)) {
      Report(name, error, true);
      return;
    }
    int removal = RemoveEntry(current_, name.c_str(), 0, true);
    if (removal != 0) Report(name, removal, false);
  }

  // Back to the parent of an emptied directory, which is removed from it.
  void Leave() {
    Level done = std::move(levels_.back());
    levels_.pop_back();
    int up = top_;
    if (levels_.size() > 1) {
      CallHook(hook_, RemoveStep::Leaving, current_, "..");
      up = OpenParent(current_, O_PATH, levels_.back().id);
    }
    if (current_ != top_) close(current_);
    current_ = -1;
    if (up < 0) {
      levels_.push_back(std::move(done));
      if (!FindWayBack()) return;
      done = std::move(levels_.back());
      levels_.pop_back();
      up = current_;
    }
    current_ = up;
    int error = RemoveEntry(current_, done.name.c_str(), AT_REMOVEDIR, true);
    if (error != 0) Report(done.name, error, true);
  }

  // The directory just emptied is not where it was (it was moved away):
  // the way back leads down from the top, by the names on record, each
  // directory checked. The first that is not where it was ends the way;
  // it and what was still to do below it are reported, and the removal
  // goes on where the way ended. Returns true when the whole way was
  // found; current_ is then the parent of the last level.
  bool FindWayBack() {
    int fd = top_;
    std::size_t depth = 1;
    int error = 0;
    for (; depth + 1 < levels_.size(); ++depth) {
      const Level& level = levels_[depth];
      int next = openat(fd, level.name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      struct stat info;
      if (next >= 0 && (fstat(next, &info) != 0 || !Same(info, level.id))) {
        close(next);
        next = -1;
        errno = ESTALE;
      }
      if (next < 0) {
        error = errno;
        break;
      }
      if (fd != top_) close(fd);
      fd = next;
    }
    current_ = fd;
    if (depth + 1 >= levels_.size()) return true;
    for (std::size_t lost = levels_.size(); lost-- > depth;) {
      const Level& level = levels_[lost];
      for (std::size_t i = level.next; i < level.subdirectories.size(); ++i) {
        failures_.push_back({PathOf(lost, &level.subdirectories[i].name), error, true});
      }
      failures_.push_back({PathOf(lost), error, true});
    }
    levels_.resize(depth);
    return false;
  }

  RemoveHook hook_;
  std::vector<unsigned char> buffer_;
  std::string given_;
  std::string stem_;  // the given path without a final "/"
  int parent_ = -1;
  int top_ = -1;
  int current_ = -1;
  dev_t rootDevice_ = 0;
  std::vector<Level> levels_;
  std::vector<RemoveFailure> failures_;
};

// The signal form keeps no names: per level the directory's identity, the
// subdirectory entered from it (removed on the way back), and how many of
// its subdirectories could not be removed. After each subdirectory it reads
// its directory again from the start: what went before was removed, or is
// among those counted as left, which are passed over. Directories deeper
// than its levels, on another file system, or that cannot be opened as
// listed are left.
struct SignalLevel {
  Identity id;
  Identity entered;
  bool hasEntered = false;
  bool listed = false;  // what is no directory was removed
  unsigned left = 0;
};

SignalLevel signalLevels[kSignalRemoveDepth];
alignas(8) unsigned char signalBuffer[16 * 1024];
char signalPath[PATH_MAX];
char signalName[NAME_MAX + 1];
std::atomic_flag signalBusy = ATOMIC_FLAG_INIT;
// How often the way back may be lost (a directory moved away while it was
// emptied) before the removal gives up.
constexpr int kSignalRestarts = 64;

void RemoveFilesFromSignal(int directory) {
  EntryReader reader(directory, signalBuffer, sizeof signalBuffer);
  const char* name = nullptr;
  unsigned char type = DT_UNKNOWN;
  while (reader.Next(name, type)) {
    if (type == DT_DIR) continue;
    struct stat info;
    if (type == DT_UNKNOWN &&
        (fstatat(directory, name, &info, AT_SYMLINK_NOFOLLOW) != 0 || S_ISDIR(info.st_mode))) {
      continue;
    }
    RemoveEntry(directory, name, 0, true);
  }
}

// Reads the directory from its start for the next subdirectory to enter
// (into signalName, its identity into found), removing the one entered
// before on the way. False when none is left to enter.
bool FindSubdirectoryFromSignal(int directory, SignalLevel& level, dev_t rootDevice,
                                Identity& found) {
  if (lseek(directory, 0, SEEK_SET) != 0) return false;
  EntryReader reader(directory, signalBuffer, sizeof signalBuffer);
  const char* name = nullptr;
  unsigned char type = DT_UNKNOWN;
  unsigned index = 0;
  bool any = false;
  while (!any && reader.Next(name, type)) {
    if (type != DT_DIR && type != DT_UNKNOWN) continue;
    struct stat info;
    if (fstatat(directory, name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_dev != rootDevice) {
      continue;
    }
    if (level.hasEntered && Same(info, level.entered)) {
      level.hasEntered = false;
      if (RemoveEntry(directory, name, AT_REMOVEDIR, true) == 0) continue;
      ++level.left;
    }
    if (index++ < level.left) continue;
    std::size_t length = std::strlen(name);
    if (length >= sizeof signalName) continue;
    std::memcpy(signalName, name, length + 1);
    found = IdentityOf(info);
    any = true;
  }
  level.hasEntered = false;
  return any;
}

void EmptyFromSignal(int top, dev_t rootDevice, const RemoveHook& hook) {
  int depth = 0;
  int current = top;
  int restarts = 0;
  for (;;) {
    SignalLevel& level = signalLevels[depth];
    if (!level.listed) {
      RemoveFilesFromSignal(current);
      level.listed = true;
    }
    Identity child;
    if (FindSubdirectoryFromSignal(current, level, rootDevice, child)) {
      if (depth + 1 >= kSignalRemoveDepth) {
        ++level.left;
        continue;
      }
      CallHook(hook, RemoveStep::Entering, current, signalName);
      int fd = OpenListedDirectory(current, signalName, child);
      if (fd < 0) {
        // A link or file in its place is removed as what it is.
        struct stat now;
        if (fstatat(current, signalName, &now, AT_SYMLINK_NOFOLLOW) == 0) {
          if (S_ISDIR(now.st_mode)) {
            ++level.left;
          } else {
            RemoveEntry(current, signalName, 0, true);
          }
        }
        continue;
      }
      level.entered = child;
      level.hasEntered = true;
      if (current != top) close(current);
      current = fd;
      signalLevels[++depth] = SignalLevel{child, {}, false, false, 0};
      continue;
    }
    if (depth == 0) return;
    int up = top;
    if (depth > 1) {
      CallHook(hook, RemoveStep::Leaving, current, "..");
      up = OpenParent(current, O_RDONLY, signalLevels[depth - 1].id);
    }
    close(current);
    if (up < 0) {
      // Moved away while it was emptied: again from the top.
      if (++restarts > kSignalRestarts) return;
      depth = 0;
      current = top;
      signalLevels[0].hasEntered = false;
      continue;
    }
    current = up;
    --depth;
  }
}

void RemoveFromSignal(const char* path, const RemoveHook& hook) {
  std::size_t length = std::strlen(path);
  while (length > 1 && path[length - 1] == '/') --length;
  if (length == 0 || length >= sizeof signalPath) return;
  std::memcpy(signalPath, path, length);
  signalPath[length] = '\0';
  char* slash = std::strrchr(signalPath, '/');
  const char* base = signalPath;
  const char* parentPath = ".";
  if (slash != nullptr) {
    *slash = '\0';
    base = slash + 1;
    parentPath = slash == signalPath ? "/" : signalPath;
  }
  if (*base == '\0' || IsDotName(base)) return;
  int parent = open(parentPath, O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (parent < 0) return;
  struct stat info;
  if (fstatat(parent, base, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(info.st_mode)) {
    int top = OpenListedDirectory(parent, base, IdentityOf(info));
    if (top >= 0) {
      signalLevels[0] = SignalLevel{IdentityOf(info), {}, false, false, 0};
      EmptyFromSignal(top, info.st_dev, hook);
      close(top);
      RemoveEntry(parent, base, AT_REMOVEDIR, false);
    }
  }
  close(parent);
}

}  // namespace

std::vector<RemoveFailure> RemoveTree(const std::string& path, const RemoveHook& hook) {
  return TreeRemover(hook).Run(path);
}

void RemoveTreeFromSignal(const char* path, const RemoveHook& hook) noexcept {
  if (path == nullptr || signalBusy.test_and_set()) return;
  int saved = errno;
  RemoveFromSignal(path, hook);
  errno = saved;
  signalBusy.clear();
}

}  // namespace kavelin::platform
