// Opens, first reads and closes handed to the kernel together give what one
// system call each gives: the same descriptors' files, the same errors, the
// same bytes; and a batch larger than the ring is done whole.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/batch_io.h"

namespace kavelin::platform {
namespace {

namespace fs = std::filesystem;

// Each test runs in its own directory, named after the process id and made the current one, so
// that relative names opened at AT_FDCWD land there.
class BatchIo : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("kavelin_batch_io_" + std::to_string(getpid()));
    fs::create_directories(dir);
    start = fs::current_path();
    fs::current_path(dir);
  }
  void TearDown() override {
    // Batching is switched back on, since run(false) leaves it off.
    SetBatching(true);
    fs::current_path(start);
    std::error_code ignored;
    // The error code keeps a failed removal from throwing out of TearDown.
    fs::remove_all(dir, ignored);
  }
  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir / name, std::ios::binary) << bytes;
  }
  fs::path dir;
  fs::path start;
};

// What a descriptor (or error) stands for: the file's inode, or the error.
std::string Identity(int result) {
  // Descriptors from two passes differ in number, so each is compared by what it opened: a
  // negative result is read as a negated errno, and an open descriptor as its inode and file-type
  // bits.
  std::ostringstream text;
  struct stat info;
  if (result < 0) {
    text << "error " << -result;
  } else if (fstat(result, &info) != 0) {
    text << "bad descriptor";
  } else {
    text << "inode " << info.st_ino << " mode " << (info.st_mode & S_IFMT);
  }
  return text.str();
}

TEST_F(BatchIo, OpensReadsAndClosesAsSingleCallsDo) {
  Write("short", "hello");
  Write("long", std::string(10000, 'x') + "end");
  Write("empty", "");
  // The names cover a missing file, one longer than the 4096-byte read, a fifo, a directory, two
  // links and an empty file, and "short" comes twice to give the same inode twice.
  ASSERT_EQ(mkfifo("fifo", 0600), 0);
  fs::create_directory(dir / "directory");
  fs::create_symlink("short", dir / "link");
  fs::create_symlink("nowhere", dir / "dangling");
  const std::vector<std::string> names = {"short", "missing", "long", "fifo", "directory",
                                          "link", "dangling", "empty", "short"};
  std::vector<const char*> pointers;
  for (const std::string& name : names) pointers.push_back(name.c_str());

  // One pass opens all names, reads their heads and closes them, and records everything as text so
  // that the batched and single passes can be compared as a whole.
  auto run = [&](bool batching) {
    SetBatching(batching);
    std::vector<int> fds(names.size());
    OpenMany(AT_FDCWD, pointers.data(), names.size(), fds.data());
    std::vector<std::string> seen;
    std::vector<int> open;
    for (int fd : fds) {
      seen.push_back(Identity(fd));
      // Only descriptors that opened are kept for closing.
      if (fd >= 0) open.push_back(fd);
    }
    // Reads of 4096 bytes at 0: whole, short, empty, a directory; and a
    // descriptor that is not open. (Heads are read of regular files only.)
    std::vector<int> reading;
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (fds[i] >= 0 && names[i] != "fifo") reading.push_back(fds[i]);
    }
    // -1 stands for a descriptor that is not open, and its result is recorded like the others.
    reading.push_back(-1);
    std::vector<std::vector<unsigned char>> buffers(reading.size(), std::vector<unsigned char>(4096, 0x55));
    std::vector<unsigned char*> pointers(reading.size());
    for (std::size_t i = 0; i < reading.size(); ++i) pointers[i] = buffers[i].data();
    std::vector<long> results(reading.size());
    ReadHeadsMany(reading.data(), reading.size(), pointers.data(), 4096, results.data());
    for (std::size_t i = 0; i < reading.size(); ++i) {
      std::ostringstream read;
      read << results[i] << ":";
      // A result of zero or below copies no bytes, so the record is just the number; "short" gives
      // "5:hello" and "long" gives 4096 and its first 4096 bytes.
      read.write(reinterpret_cast<const char*>(buffers[i].data()), results[i] > 0 ? results[i] : 0);
      seen.push_back(read.str());
    }
    CloseMany(open.data(), open.size());
    // A closed descriptor makes F_GETFD fail with EBADF.
    for (int fd : open) seen.push_back(fcntl(fd, F_GETFD) == -1 && errno == EBADF ? "closed" : "open");
    return seen;
  };
  // The batched pass closes all its descriptors before the single pass opens the same names again.
  const std::vector<std::string> batched = run(true);
  const std::vector<std::string> single = run(false);
  EXPECT_EQ(batched, single);
  // Index 1 is "missing"; index 5 is "link", which the open does not follow, so it fails with
  // ELOOP.
  EXPECT_EQ(batched[1], Identity(-ENOENT));
  EXPECT_EQ(batched[5], Identity(-ELOOP));  // never through a link
}

TEST_F(BatchIo, ABatchLargerThanTheRingIsDoneWhole) {
  // Each file holds its own name, from "0.f" with 3 bytes to "299.f" with 5, so each 64-byte read
  // returns the whole file.
  constexpr int kFiles = 300;
  std::vector<std::string> names;
  for (int i = 0; i < kFiles; ++i) {
    names.push_back(std::to_string(i) + ".f");
    Write(names.back(), names.back());
  }
  std::vector<const char*> pointers;
  for (const std::string& name : names) pointers.push_back(name.c_str());
  std::vector<int> fds(kFiles);
  OpenMany(AT_FDCWD, pointers.data(), kFiles, fds.data());
  std::vector<std::vector<unsigned char>> buffers(kFiles, std::vector<unsigned char>(64));
  std::vector<unsigned char*> targets(kFiles);
  for (int i = 0; i < kFiles; ++i) targets[i] = buffers[i].data();
  std::vector<long> results(kFiles);
  ReadHeadsMany(fds.data(), kFiles, targets.data(), 64, results.data());
  for (int i = 0; i < kFiles; ++i) {
    ASSERT_GE(fds[i], 0) << i;
    const std::string& expected = names[static_cast<std::size_t>(i)];
    ASSERT_EQ(results[i], static_cast<long>(expected.size())) << i;
    EXPECT_EQ(std::string(buffers[i].begin(), buffers[i].begin() + results[i]), expected);
  }
  CloseMany(fds.data(), kFiles);
  // Each of the 300 descriptors is closed by the one CloseMany call.
  for (int fd : fds) EXPECT_EQ(fcntl(fd, F_GETFD), -1);
}

}  // namespace
}  // namespace kavelin::platform
