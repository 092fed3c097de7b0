// Names read from examined files become parts of the names of files that
// the program writes (-c with -d): they must not reach beyond the prefix.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/output_file.h"

namespace kavelin::platform {
namespace {

TEST(SafeFileName, KeepsTheNameInsideThePrefix) {
  const struct {
    std::string name;
    std::string safe;
  } kCases[] = {
      {"CONTEXT", "CONTEXT"},
      {"@LINK", "@LINK"},
      {"a/b", "a_b"},
      {"/etc/passwd", "_etc_passwd"},
      {"../../x", "_._.._x"},
      {"/", "_"},
      {".", "_"},
      {"..", "_"},
      {"", "_"},
      {"...", "_.."},
      {"a.b.", "a.b."},
      {"back\\slash", "back\\slash"},
  };
  for (const auto& c : kCases) EXPECT_EQ(SafeFileName(c.name), c.safe) << c.name;
}

// A copy is neither hidden nor a dot-file that a shell or a program reads,
// and no control byte of a name reaches a listing of the directory.
TEST(SafeFileName, NoDotFilesAndNoControlBytes) {
  using namespace std::string_literals;
  const struct {
    std::string name;
    std::string safe;
  } kCases[] = {
      {".bashrc", "_bashrc"},
      {".ssh/authorized_keys", "_ssh_authorized_keys"},
      {"a\x01" "b", "a_b"},
      {"tab\there", "tab_here"},
      {"line\r\nend", "line__end"},
      {"\x1b[31mred", "_[31mred"},
      {"del\x7f", "del_"},
      {"\x1f\x20", "_ "},
      {"nul\0byte"s, "nul_byte"},
      {"caf\x82", "caf\x82"},  // code page 850 letters stay
      {"\xff", "\xff"},
  };
  for (const auto& c : kCases) EXPECT_EQ(SafeFileName(c.name), c.safe) << c.name;
}

// A copy is made new, for its owner only, whatever the umask lets through;
// a relative name is refused, since the walk moves the current directory.
TEST(CreateOutputFile, MakesANewPrivateFileAtAnAbsoluteName) {
  char pattern[] = "/tmp/kavelin-output-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string name = std::string(pattern) + "/copy";
  const mode_t savedMask = umask(0);
  OutputFile file;
  const int created = CreateOutputFile(name, file);
  umask(savedMask);
  ASSERT_EQ(created, 0);
  std::size_t done = 0;
  EXPECT_EQ(WriteOutputFile(file, "bytes", 5, done), 0);
  EXPECT_EQ(done, 5u);
  EXPECT_EQ(CloseOutputFile(file), 0);
  struct stat info {};
  ASSERT_EQ(stat(name.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0600u);
  EXPECT_EQ(info.st_size, 5);

  // Made once only: the second create finds the first copy (80, file exists).
  OutputFile again;
  EXPECT_EQ(CreateOutputFile(name, again), 80);
  EXPECT_EQ(again.fd, -1);
  ASSERT_EQ(stat(name.c_str(), &info), 0);
  EXPECT_EQ(info.st_size, 5);

  OutputFile relative;
  EXPECT_EQ(CreateOutputFile("copy", relative), 3);
  EXPECT_EQ(relative.fd, -1);
  EXPECT_EQ(unlink(name.c_str()), 0);
  EXPECT_EQ(rmdir(pattern), 0);
}

}  // namespace
}  // namespace kavelin::platform
