// The read window knows where the file ended when it was filled: a read at
// or past that end gets nothing at once, without a read of the file, and
// the window stays for the reads inside it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "platform/files.h"

namespace kavelin::platform {
namespace {

TEST(ReadWindow, AReadPastTheEndItSawIsAnsweredByTheWindow) {
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("kavelin-window-" + std::to_string(getpid()));
  std::ofstream(path, std::ios::binary) << "0123456789";
  FileHandle file;
  ASSERT_EQ(OpenReadOnly(path.string(), file), 0);
  char bytes[16] = {};
  std::size_t done = 0;
  ASSERT_EQ(ReadFile(file, bytes, 4, done), 0);
  ASSERT_EQ(done, 4u);
  ASSERT_TRUE(file.windowAtEnd);
  // The file grows behind the window's back: the reads past the end it saw
  // do not go to the file, and the window is kept.
  std::ofstream(path, std::ios::binary | std::ios::app) << "abcdef";
  for (std::int64_t at : {10, 12, 100}) {
    ASSERT_EQ(SeekFile(file, at), 0);
    EXPECT_EQ(ReadFile(file, bytes, 4, done), 0);
    EXPECT_EQ(done, 0u) << at;
  }
  EXPECT_EQ(file.windowStart, 0);
  EXPECT_EQ(file.windowLength, 10u);
  ASSERT_EQ(SeekFile(file, 6), 0);
  ASSERT_EQ(ReadFile(file, bytes, 4, done), 0);
  EXPECT_EQ(std::string(bytes, done), "6789");
  CloseFile(file);
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace kavelin::platform
