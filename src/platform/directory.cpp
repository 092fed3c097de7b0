#include "platform/directory.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/batch_io.h"
#include "platform/errors.h"
#include "platform/files.h"

namespace kavelin::platform {

namespace {

// Attributes an entry must be asked for by the search mask to be found.
constexpr std::uint8_t kAttrSelective = kAttrHidden | kAttrSystem | kAttrDirectory;

unsigned char LowerAscii(unsigned char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

// Length of the well-formed UTF-8 sequence at name[at], or 1 for a single
// byte, so that "?" stands for one character of a UTF-8 name.
std::size_t CharacterLength(const std::string& name, std::size_t at) {
  auto lead = static_cast<unsigned char>(name[at]);
  std::size_t length = lead >= 0xF0 && lead <= 0xF4   ? 4
                       : lead >= 0xE0 && lead <= 0xEF ? 3
                       : lead >= 0xC2 && lead <= 0xDF ? 2
                                                      : 1;
  if (length == 1 || name.size() - at < length) return 1;
  for (std::size_t k = 1; k < length; ++k) {
    if ((static_cast<unsigned char>(name[at + k]) & 0xC0) != 0x80) return 1;
  }
  return length;
}

// DOS packed date (high word) and time (low word) of a local time; times
// outside 1980..2107 are clamped to the range the format holds.
std::uint32_t PackedTime(time_t when) {
  struct tm local;
  if (localtime_r(&when, &local) == nullptr) return (1u << 5 | 1u) << 16;
  int year = local.tm_year + 1900;
  if (year < 1980) return (1u << 5 | 1u) << 16;  // 1 January 1980, 00:00:00
  if (year > 2107) {
    return ((127u << 9 | 12u << 5 | 31u) << 16) | (23u << 11 | 59u << 5 | 29u);
  }
  std::uint32_t date = static_cast<std::uint32_t>(year - 1980) << 9 |
                       static_cast<std::uint32_t>(local.tm_mon + 1) << 5 |
                       static_cast<std::uint32_t>(local.tm_mday);
  int seconds = local.tm_sec > 59 ? 59 : local.tm_sec;  // a leap second
  std::uint32_t time = static_cast<std::uint32_t>(local.tm_hour) << 11 |
                       static_cast<std::uint32_t>(local.tm_min) << 5 |
                       static_cast<std::uint32_t>(seconds / 2);
  return date << 16 | time;
}

bool IsDotName(const char* name) {
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// Fills the entry, whose name is set, from what the system says of the entry
// itself (own) and, for a link, of what it leads to (info).
void FillEntry(const struct stat& own, const struct stat& info, bool withTime, FoundEntry& entry) {
  entry.viaLink = S_ISLNK(own.st_mode);
  entry.attr = 0;
  if ((info.st_mode & S_IWUSR) == 0) entry.attr |= kAttrReadOnly;
  if (entry.name[0] == '.' && entry.name != "." && entry.name != "..") entry.attr |= kAttrHidden;
  if (S_ISDIR(info.st_mode)) entry.attr |= kAttrDirectory;
  // Directories, FIFOs, sockets and devices have no size of their own to read.
  entry.size = (S_ISREG(info.st_mode) || S_ISLNK(info.st_mode))
                   ? static_cast<std::int64_t>(info.st_size)
                   : 0;
  entry.time = withTime ? PackedTime(info.st_mtime) : 0;
  entry.device = static_cast<std::uint64_t>(own.st_dev);
  entry.described = true;
}

// Fills entry from the directory entry name of the open search; its time
// only when asked (that takes a conversion to local time). False when the
// entry vanished meanwhile.
bool DescribeEntry(int directory, const char* name, unsigned char type, FoundEntry& entry,
                   bool withTime = true, bool followLinks = true) {
  struct stat own;
  if (fstatat(directory, name, &own, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno != ENOENT || type != DT_DIR) return false;
    // A directory that vanished after it was listed is still delivered, so
    // that the walk, trying to enter it, can tell of it.
    entry = FoundEntry{};
    entry.name = name;
    entry.attr = kAttrDirectory;
    if (name[0] == '.' && entry.name != "." && entry.name != "..") entry.attr |= kAttrHidden;
    return true;
  }
  struct stat info = own;
  if (S_ISLNK(own.st_mode) && followLinks) {
    struct stat target;
    // A broken link stays a file with the size of the link itself.
    if (fstatat(directory, name, &target, 0) == 0) info = target;
  }
  const char* slash = std::strrchr(name, '/');
  entry.name = slash != nullptr && slash[1] != '\0' ? slash + 1 : name;
  FillEntry(own, info, withTime, entry);
  return true;
}

}  // namespace

bool MatchesPattern(const std::string& name, const std::string& pattern) {
  if (pattern == "*.*" || pattern == "*") return true;
  // Greedy match with one point of return: the last "*" seen takes one more
  // character whenever the rest fails. Linear in practice, never recursive.
  std::size_t n = 0;
  std::size_t p = 0;
  std::size_t starPattern = std::string::npos;
  std::size_t starName = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starPattern = p++;
      starName = n;
    } else if (p < pattern.size() && pattern[p] == '?') {
      ++p;
      n += CharacterLength(name, n);
    } else if (p < pattern.size() &&
               LowerAscii(static_cast<unsigned char>(pattern[p])) ==
                   LowerAscii(static_cast<unsigned char>(name[n]))) {
      ++p;
      ++n;
    } else if (starPattern != std::string::npos) {
      p = starPattern + 1;
      starName += CharacterLength(name, starName);
      n = starName;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

namespace {

// Describes a listed entry once its open is done: opened is the descriptor,
// or -errno (also when it was not to be opened).
bool DescribeOpened(int directory, FoundEntry& entry, int opened, int& fd) {
  fd = -1;
  if (opened >= 0) {
    struct stat info;
    if (fstat(opened, &info) == 0 && S_ISREG(info.st_mode)) {
      FillEntry(info, info, false, entry);
      if (info.st_size > 0) {
        fd = opened;
      } else {
        CloseListedFile(opened);
      }
      return true;
    }
    CloseListedFile(opened);
  }
  return DescribeEntry(directory, entry.name.c_str(), DT_REG, entry, false);
}

}  // namespace

void DescribeListedMany(std::vector<ListedRequest>& requests, const DirectoryMark& listed) {
  const int directory = listed.fd >= 0 ? listed.fd : AT_FDCWD;
  std::vector<const char*> names;
  std::vector<std::size_t> opening;
  for (std::size_t i = 0; i < requests.size(); ++i) {
    if (!requests[i].open) continue;
    names.push_back(requests[i].entry->name.c_str());
    opening.push_back(i);
  }
  std::vector<int> opened(names.size(), -1);
  OpenMany(directory, names.data(), names.size(), opened.data());
  std::size_t next = 0;
  for (std::size_t i = 0; i < requests.size(); ++i) {
    ListedRequest& request = requests[i];
    int descriptor = -1;
    if (next < opening.size() && opening[next] == i) descriptor = opened[next++];
    request.present = DescribeOpened(directory, *request.entry, descriptor, request.fd);
  }
}

void CloseListedFile(int fd) { CloseLater(fd); }

bool MaskFinds(std::uint8_t mask, std::uint8_t attr) {
  return (attr & kAttrSelective & ~mask) == 0;
}

namespace {

// Reads the directory open at fd from where it stands to its end.
int ReadOpenDirectory(int fd, const std::string& shown, std::vector<FoundEntry>& entries,
                      bool describeFiles, bool describeDirectories, bool followLinks) {
  // One reading at a time (each is read to its end before anything else
  // happens), so one buffer serves them all.
  alignas(8) static unsigned char buffer[32768];
  for (;;) {
    ssize_t got = getdents64(fd, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      return MapErrnoAt(errno, ErrorSite::Directory, shown);
    }
    if (got == 0) return kNoMoreFiles;
    for (ssize_t at = 0; at < got;) {
      const auto* found = reinterpret_cast<const struct dirent64*>(buffer + at);
      at += found->d_reclen;
      if (IsDotName(found->d_name)) continue;
      FoundEntry entry;
      if (!describeFiles && found->d_type == DT_REG) {
        entry.name = found->d_name;
        entry.described = false;
        entries.push_back(std::move(entry));
        continue;
      }
      if (!describeDirectories && found->d_type == DT_DIR) {
        entry.name = found->d_name;
        entry.attr = kAttrDirectory;
        if (entry.name[0] == '.') entry.attr |= kAttrHidden;
        entries.push_back(std::move(entry));
        continue;
      }
      if (DescribeEntry(fd, found->d_name, found->d_type, entry, false, followLinks)) {
        entries.push_back(std::move(entry));
      }
    }
  }
}

}  // namespace

int ReadDirectory(const std::string& directory, std::vector<FoundEntry>& entries,
                  bool describeFiles, bool describeDirectories, bool followLinks) {
  entries.clear();
  const std::string shown = directory.empty() ? std::string(".") : directory;
  int fd = open(shown.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return MapErrnoAt(errno, ErrorSite::Directory, shown);
  int status = ReadOpenDirectory(fd, shown, entries, describeFiles, describeDirectories, followLinks);
  close(fd);
  return status;
}

int ReadDirectory(const DirectoryMark& current, std::vector<FoundEntry>& entries,
                  bool describeFiles, bool describeDirectories, bool followLinks) {
  entries.clear();
  const std::string shown = current.path.empty() ? std::string(".") : current.path;
  if (current.fd < 0) {
    return ReadDirectory(shown, entries, describeFiles, describeDirectories, followLinks);
  }
  if (!current.readable) {
    // Held for search only (or read already): opened anew for reading.
    int fd = openat(current.fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return MapErrnoAt(errno, ErrorSite::Directory, shown);
    int status = ReadOpenDirectory(fd, shown, entries, describeFiles, describeDirectories, followLinks);
    close(fd);
    return status;
  }
  return ReadOpenDirectory(current.fd, shown, entries, describeFiles, describeDirectories, followLinks);
}

int FindFirst(const std::string& pathPattern, std::uint8_t mask, DirSearch& search,
              FoundEntry& entry) {
  FindClose(search);
  std::size_t slash = pathPattern.rfind('/');
  if (slash == std::string::npos) {
    search.directory.clear();
    search.pattern = pathPattern;
  } else {
    search.directory = slash == 0 ? std::string("/") : pathPattern.substr(0, slash);
    search.pattern = pathPattern.substr(slash + 1);
  }
  search.mask = mask;
  search.dir = opendir(search.directory.empty() ? "." : search.directory.c_str());
  if (search.dir == nullptr) {
    return MapErrnoAt(errno, ErrorSite::Directory,
                      search.directory.empty() ? std::string(".") : search.directory);
  }
  return FindNext(search, entry);
}

int FindNext(DirSearch& search, FoundEntry& entry) {
  if (search.dir == nullptr) return kNoMoreFiles;
  for (;;) {
    errno = 0;
    struct dirent* found = readdir(search.dir);
    if (found == nullptr) {
      int error = errno;
      FindClose(search);
      if (error == 0) return kNoMoreFiles;
      return MapErrnoAt(error, ErrorSite::Directory,
                        search.directory.empty() ? std::string(".") : search.directory);
    }
    if (!MatchesPattern(found->d_name, search.pattern)) continue;
    FoundEntry candidate;
    if (!DescribeEntry(dirfd(search.dir), found->d_name, found->d_type, candidate)) continue;
    if (!MaskFinds(search.mask, candidate.attr)) continue;
    entry = std::move(candidate);
    return kFound;
  }
}

void FindClose(DirSearch& search) {
  if (search.dir != nullptr) {
    closedir(search.dir);
    search.dir = nullptr;
  }
}

int LookUpEntry(const std::string& path, FoundEntry& entry) {
  if (path.empty()) return MapErrno(ENOENT, ErrorSite::File);
  if (!DescribeEntry(AT_FDCWD, path.c_str(), DT_UNKNOWN, entry)) return MapErrno(errno, ErrorSite::File);
  return kFound;
}

bool SameDirectory(const std::string& a, const std::string& b) {
  if (a == b) return true;
  struct stat first, second;
  if (stat(a.empty() ? "." : a.c_str(), &first) != 0) return false;
  if (stat(b.empty() ? "." : b.c_str(), &second) != 0) return false;
  return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

std::string CurrentDirectory(int& error) {
  std::vector<char> buffer(4096);
  for (;;) {
    if (getcwd(buffer.data(), buffer.size()) != nullptr) {
      error = 0;
      return std::string(buffer.data());
    }
    if (errno != ERANGE || buffer.size() > (1u << 20)) {
      error = MapErrnoAt(errno, ErrorSite::Directory, ".");
      return std::string();
    }
    buffer.resize(buffer.size() * 2);
  }
}

std::string PhysicalPath(const std::string& path, int& error) {
  char* resolved = realpath(path.empty() ? "." : path.c_str(), nullptr);
  if (resolved == nullptr) {
    error = MapErrnoAt(errno, ErrorSite::Directory, path.empty() ? std::string(".") : path);
    return std::string();
  }
  std::string physical(resolved);
  std::free(resolved);
  error = 0;
  return physical;
}

namespace {

// Opens the directory for reading, or for search alone when it may be
// entered but not read; flags add O_NOFOLLOW where wanted.
int OpenHeld(int parent, const std::string& name, const std::string& shown, int flags,
             DirectoryMark& mark) {
  ReleaseMark(mark);
  int fd = openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | flags);
  mark.readable = fd >= 0;
  if (fd < 0) fd = openat(parent, name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC | flags);
  if (fd < 0) return MapErrnoAt(errno, ErrorSite::Directory, shown);
  // Held, it must also be searchable, as a directory that a process could
  // make its own: "." is looked up in it.
  struct stat searched;
  if (fstatat(fd, ".", &searched, 0) != 0) {
    const int code = MapErrnoAt(errno, ErrorSite::Directory, shown);
    close(fd);
    mark.readable = false;
    return code;
  }
  mark.fd = fd;
  mark.path = shown;
  return 0;
}

}  // namespace

int OpenDirectory(const std::string& path, const std::string& shown, DirectoryMark& mark) {
  return OpenHeld(AT_FDCWD, path.empty() ? std::string(".") : path, shown, 0, mark);
}

int OpenSubdirectory(const DirectoryMark& parent, const std::string& name, DirectoryMark& entered) {
  // Never through a link: a subdirectory that was replaced by a link after
  // it was listed cannot lead the walk elsewhere.
  std::string shown = parent.path;
  if (shown.empty() || shown.back() != '/') shown += '/';
  shown += name;
  return OpenHeld(parent.fd >= 0 ? parent.fd : AT_FDCWD, name, shown, O_NOFOLLOW, entered);
}

int OpenOwnDirectory(const std::string& path, DirectoryMark& mark) {
  ReleaseMark(mark);
  constexpr int kFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
  int fd = open(path.c_str(), kFlags);
  if (fd < 0 && errno == EACCES) {
    // Not even readable for its owner: the mode is mended first. lstat
    // makes sure that the chmod, which would follow a link, meets none.
    struct stat own;
    if (lstat(path.c_str(), &own) == 0 && S_ISDIR(own.st_mode)) {
      chmod(path.c_str(), own.st_mode | S_IRWXU);
      fd = open(path.c_str(), kFlags);
    }
  }
  if (fd < 0) return MapErrnoAt(errno, ErrorSite::Directory, path);
  struct stat info;
  if (fstat(fd, &info) == 0 && (info.st_mode & S_IRWXU) != S_IRWXU) {
    fchmod(fd, info.st_mode | S_IRWXU);
  }
  mark.fd = fd;
  mark.readable = true;
  mark.path = path;
  return 0;
}

int DirectoryDevice(const DirectoryMark& mark, std::uint64_t& device) {
  struct stat info;
  if (mark.fd < 0 || fstat(mark.fd, &info) != 0) {
    return MapErrnoAt(mark.fd < 0 ? EBADF : errno, ErrorSite::Directory, mark.path);
  }
  device = static_cast<std::uint64_t>(info.st_dev);
  return 0;
}

bool IdentityOf(const DirectoryMark& mark, DirectoryIdentity& identity) {
  struct stat info;
  if (mark.fd < 0 || fstat(mark.fd, &info) != 0) return false;
  identity.device = static_cast<std::uint64_t>(info.st_dev);
  identity.inode = static_cast<std::uint64_t>(info.st_ino);
  return true;
}

void ReleaseMark(DirectoryMark& mark) {
  if (mark.fd >= 0) close(mark.fd);
  mark.fd = -1;
  mark.readable = false;
  mark.path.clear();
}

int MakePrivateDirectory(const std::string& path) {
  if (mkdir(path.c_str(), S_IRWXU) != 0) return MapErrnoAt(errno, ErrorSite::Directory, path);
  return 0;
}

int DeleteFile(const std::string& name) {
  if (unlink(name.c_str()) != 0) return MapErrnoAt(errno, ErrorSite::File, name);
  return 0;
}

std::string LinkTargetAt(int directory, const std::string& name) {
  std::vector<char> buffer(256);
  for (;;) {
    ssize_t length = readlinkat(directory, name.c_str(), buffer.data(), buffer.size());
    if (length < 0) return std::string();
    if (static_cast<std::size_t>(length) < buffer.size() || buffer.size() >= 65536) {
      return std::string(buffer.data(), static_cast<std::size_t>(length));
    }
    buffer.resize(buffer.size() * 4);
  }
}

}  // namespace kavelin::platform
