// The opens, first reads and closes that go to the kernel in batches, and
// the first bytes read ahead, change no byte of a run: the whole fixture
// tree, with several sets of options, gives the same output, errors and
// exit code as with one system call each and every file read when it is
// examined (KAVELIN_NO_URING). A directory of many files makes batches larger than
// the kernel's queue and the reads ahead, and an unreadable file sits among
// them.
#include <gtest/gtest.h>

#include <unistd.h>

#include "e2e/run_program.h"

namespace kavelin::e2e {
namespace {

TEST(BatchedIo, ChangesNoByteOfARun) {
  TempTree tree;
  fs::copy(KAVELIN_FIXTURES, tree.root / "fixtures", fs::copy_options::recursive);
  for (int i = 0; i < 300; ++i) {
    const std::string name = "many/" + std::to_string(i) + (i % 3 == 0 ? ".txt" : ".bin");
    std::string bytes = i % 3 == 0 ? "Some text of the " + std::to_string(i) + "th file.\n"
                                   : std::string(static_cast<std::size_t>(i * 37 % 9000), 'Z');
    if (i % 7 == 0) bytes.insert(0, "GIF89a\x10\x00\x10\x00");
    tree.Write(name, bytes);
  }
  fs::permissions(tree.Write("many/locked.txt", "secret"), fs::perms::none);

  const std::vector<std::vector<std::string>> optionSets = {
      {"-s", "*"}, {"-s", "-v", "-r", "-a", "*"}, {"-s", "-b", "-c", "-m", "-g", "*"}};
  for (const auto& args : optionSets) {
    SCOPED_TRACE(args[1]);
    Launch single;
    single.environment = {"KAVELIN_NO_URING=1"};
    const RunResult batched = RunProgram(kEnglish, args, tree.root);
    const RunResult plain = RunProgram(kEnglish, args, tree.root, single);
    EXPECT_EQ(batched.out, plain.out);
    EXPECT_EQ(batched.err, plain.err);
    EXPECT_EQ(batched.exitCode, plain.exitCode);
    EXPECT_NE(batched.out.find("many ***"), std::string::npos);
    if (geteuid() != 0) {
      EXPECT_NE(batched.err.find("locked.txt"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace kavelin::e2e
