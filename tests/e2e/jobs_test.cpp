// -j: files examined side by side give the run of one thread, byte for
// byte: lines, standard error, records, totals and exit code, the
// unpacking included, and a wrong count is a wrong option.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/run_program.h"

namespace kavelin::e2e {
namespace {

TEST(Jobs, EightThreadsGiveTheRunOfOne) {
  const std::vector<std::vector<std::string>> optionSets = {
      {"-s"},
      {"-s", "-r", "-v"},
      {"-s", "-b", "-a", "-c", "-m", "-g", "-l"},
      {"-s", "-p", "-r", "-g"},
      {"-s", "--json", "-a", "-v"},
      {"-s", "-x", "-a"},
      {"-s", "-x", "--json"},
      {"-s", "-o"},
  };
  for (const char* program : {kGerman, kEnglish}) {
    for (const std::vector<std::string>& options : optionSets) {
      std::vector<std::string> one = options;
      one.insert(one.begin(), {"-j", "1"});
      one.push_back(".");
      std::vector<std::string> eight = options;
      eight.insert(eight.begin(), "--jobs=8");
      eight.push_back(".");
      const RunResult alone = RunProgram(program, one, KAVELIN_FIXTURES);
      const RunResult together = RunProgram(program, eight, KAVELIN_FIXTURES);
      std::string shown;
      for (const std::string& option : options) shown += option + " ";
      SCOPED_TRACE(std::string(program) + " " + shown);
      EXPECT_GT(alone.out.size(), 10000u);
      EXPECT_EQ(MaskRunDirectory(together.out), MaskRunDirectory(alone.out));
      EXPECT_EQ(MaskRunDirectory(together.err), MaskRunDirectory(alone.err));
      EXPECT_EQ(together.exitCode, alone.exitCode);
    }
  }
}

TEST(Jobs, ACountOfThreadsIsNeeded) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"-j", "0", "."}, {"--jobs=x", "."}, {"-j"}, {"--jobs", "-s"}}) {
    const RunResult result = RunProgram(kEnglish, args, KAVELIN_FIXTURES);
    SCOPED_TRACE(args.front() + " " + (args.size() > 1 ? args[1] : ""));
    EXPECT_EQ(result.exitCode, 239);
    EXPECT_NE(result.err.find("-j and --jobs need a count of threads, 1 or more"), std::string::npos)
        << result.err;
  }
  // "-j 4" takes its count, which is no file to examine.
  const RunResult counted = RunProgram(kEnglish, {"-j", "4", "archive"}, KAVELIN_FIXTURES);
  EXPECT_EQ(counted.err.find("4: no such file"), std::string::npos) << counted.err;
}

}  // namespace
}  // namespace kavelin::e2e
