// The floor of any content-based identifier: walk the tree as find does and
// read the first 120 bytes of every regular file, nothing more. Directories
// are read once each (the types come with the entries, so no file is
// stat'ed); symbolic links are not followed.
//
//   floor DIR...
//
// Prints the number of files and directories, and a checksum of the bytes
// read so that no read can be left out.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t kHeaderSize = 120;

struct Totals {
  std::uint64_t files = 0;
  std::uint64_t directories = 0;
  std::uint64_t checksum = 0;
};

void ReadHeader(int directory, const char* name, Totals& totals) {
  int fd = openat(directory, name, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return;
  unsigned char header[kHeaderSize];
  ssize_t got = read(fd, header, sizeof header);
  for (ssize_t i = 0; i < got; ++i) totals.checksum = totals.checksum * 31 + header[i];
  close(fd);
  ++totals.files;
}

void Walk(int fd, Totals& totals) {
  DIR* dir = fdopendir(fd);
  if (dir == nullptr) {
    close(fd);
    return;
  }
  ++totals.directories;
  while (struct dirent* entry = readdir(dir)) {
    const char* name = entry->d_name;
    if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
    unsigned char type = entry->d_type;
    if (type == DT_UNKNOWN) {
      struct stat info;
      if (fstatat(dirfd(dir), name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
      type = S_ISDIR(info.st_mode) ? DT_DIR : S_ISREG(info.st_mode) ? DT_REG : DT_UNKNOWN;
    }
    if (type == DT_REG) {
      ReadHeader(dirfd(dir), name, totals);
    } else if (type == DT_DIR) {
      int sub = openat(dirfd(dir), name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (sub >= 0) Walk(sub, totals);
    }
  }
  closedir(dir);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: floor DIR...\n");
    return 2;
  }
  Totals totals;
  for (int i = 1; i < argc; ++i) {
    int fd = open(argv[i], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
      std::fprintf(stderr, "floor: %s: %s\n", argv[i], std::strerror(errno));
      return 2;
    }
    Walk(fd, totals);
  }
  std::printf("%llu files, %llu directories, checksum %016llx\n",
              static_cast<unsigned long long>(totals.files),
              static_cast<unsigned long long>(totals.directories),
              static_cast<unsigned long long>(totals.checksum));
  return 0;
}
