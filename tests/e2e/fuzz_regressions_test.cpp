// Every input the fuzzer found (tests/fixtures/fuzz-regressions/) run
// through both programs as a user would: the two option bytes of the
// harness (fuzz/examine_fuzz.cpp) become the options of the command line,
// the rest is the file. Each run must give the file its line, end with the
// summary, in a bounded time, and write nothing but the copies of -d.
// KAVELIN_FUZZ_INPUTS names another directory of inputs, timed against
// one second a run: scripts/fuzz runs the slow inputs of a fuzzing run so,
// alone on the machine, with the plain program.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "e2e/fuzz_seeds.h"
#include "e2e/run_program.h"

namespace kavelin::e2e {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr double kSecondsPerRun = 30.0;
#else
constexpr double kSecondsPerRun = 3.0;
#endif

const fs::path kRegressions = KAVELIN_FIXTURES "/fuzz-regressions";
constexpr double kSecondsPerTimedRun = 1.0;
constexpr std::uintmax_t kLargeSize = 3 * 1024 * 1024;

std::string ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The command line that the option bits stand for; the copies of -d go to
// dump/ in the tree.
std::vector<std::string> Arguments(std::uint16_t options, const fs::path& dump) {
  std::string group = "-";
  const std::pair<std::uint16_t, char> letters[] = {
      {kFuzzNotices, 'r'},     {kFuzzBrief, 'b'},    {kFuzzVerbose, 'v'}, {kFuzzListStructure, 'c'},
      {kFuzzWideLines, 'l'},   {kFuzzShowSize, 'g'}, {kFuzzModules, 'm'}, {kFuzzDumpOnly, 'o'},
  };
  for (const auto& [bit, letter] : letters) {
    if (options & bit) group += letter;
  }
  std::vector<std::string> args;
  if (group.size() > 1) args.push_back(group);
  // -a ends its group: the rest of the argument is the member filter.
  if (options & kFuzzMemberFilter) {
    args.push_back("-aA");
  } else if (options & kFuzzListMembers) {
    args.push_back("-a");
  }
  if (options & kFuzzHelpCopies) args.push_back("-d" + dump.string() + "/");
  args.push_back("input");
  return args;
}

const char* TimedInputs() { return std::getenv("KAVELIN_FUZZ_INPUTS"); }

std::vector<fs::path> Regressions() {
  std::vector<fs::path> inputs;
  const fs::path directory = TimedInputs() != nullptr ? fs::path(TimedInputs()) : kRegressions;
  for (const auto& entry : fs::directory_iterator(directory)) {
    if (entry.is_regular_file() && entry.path().extension() != ".md") inputs.push_back(entry.path());
  }
  std::sort(inputs.begin(), inputs.end());
  return inputs;
}

TEST(FuzzRegressions, EachInputGetsItsLineAndTheRunEndsWithItsSummary) {
  const std::vector<fs::path> inputs = Regressions();
  if (inputs.empty()) GTEST_SKIP() << "no regression inputs";
  for (const fs::path& input : inputs) {
    SCOPED_TRACE(input.filename().string());
    const std::string bytes = ReadWhole(input);
    ASSERT_GE(bytes.size(), 2u);
    const std::uint16_t options =
        static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[0]) | (static_cast<unsigned char>(bytes[1]) << 8));
    for (const char* program : {kGerman, kEnglish}) {
      SCOPED_TRACE(program);
      TempTree tree;
      fs::path file = tree.Write("input", std::string_view(bytes).substr(2));
      if ((options & kFuzzLargeFile) && fs::file_size(file) < kLargeSize) fs::resize_file(file, kLargeSize);
      fs::path dump = tree.MakeDir("dump");
      auto started = std::chrono::steady_clock::now();
      RunResult result = RunProgram(program, Arguments(options, dump), tree.root);
      auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
      EXPECT_LT(seconds, TimedInputs() != nullptr ? kSecondsPerTimedRun : kSecondsPerRun);
      EXPECT_LE(result.exitCode, 2) << result.err;
      EXPECT_TRUE(result.out.starts_with(Opening(program)));
      EXPECT_NE(result.out.find("\r\ninput       "), std::string::npos) << result.out;
      std::size_t rule = result.out.rfind("\r\n-------------------------------------------------------------------\r\n");
      ASSERT_NE(rule, std::string::npos) << result.out;
      EXPECT_NE(result.out.find(program == kGerman ? " untersucht\r\n" : " scanned\r\n", rule),
                std::string::npos)
          << result.out;
      std::istringstream errors(result.err);
      for (std::string line; std::getline(errors, line);) {
        EXPECT_TRUE(line.starts_with(fs::path(program).filename().string() + ": ")) << line;
      }
      // Nothing written beside the input; the copies of -d are plain files.
      for (const auto& entry : fs::directory_iterator(tree.root)) {
        EXPECT_TRUE(entry.path() == file || entry.path() == dump) << entry.path();
      }
      for (const auto& entry : fs::directory_iterator(dump)) {
        EXPECT_TRUE(entry.is_regular_file()) << entry.path();
      }
    }
  }
}

}  // namespace
}  // namespace kavelin::e2e
