// Names read from examined files become parts of the names of files that
// the program writes (-c with -d): they must not reach beyond the prefix.
#include <gtest/gtest.h>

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
      {"../../x", ".._.._x"},
      {"/", "_"},
      {".", "_"},
      {"..", "_"},
      {"...", "..."},
      {".hidden", ".hidden"},
      {"back\\slash", "back\\slash"},
  };
  for (const auto& c : kCases) EXPECT_EQ(SafeFileName(c.name), c.safe) << c.name;
}

}  // namespace
}  // namespace kavelin::platform
