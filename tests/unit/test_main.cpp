// The entry of the unit tests: every test starts from the state a run
// starts in and leaves it so, whatever the tests before it did and in
// whatever order they run. The program keeps its run in process-wide state
// (options, counters, the pending error, the output sinks, extraction's
// bounds and private directory), and some tests change the current
// directory and the environment; all of that is put back here, around each
// test, so that the whole binary passes as one process and shuffled.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <stdexcept>
#include <string>

#include "app/options.h"
#include "app/statistics.h"
#include "unpack/extract.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/run_directory.h"
#include "run/run_state.h"
#include "support/io_error.h"
#include "support/output.h"

extern char** environ;

namespace kavelin {
namespace {

std::map<std::string, std::string> EnvironmentNow() {
  std::map<std::string, std::string> variables;
  for (char** e = environ; *e != nullptr; ++e) {
    const char* equals = std::strchr(*e, '=');
    if (equals == nullptr) continue;
    variables.emplace(std::string(*e, static_cast<std::size_t>(equals - *e)), std::string(equals + 1));
  }
  return variables;
}

std::string CurrentDirectory() {
  char buffer[4096];
  if (getcwd(buffer, sizeof buffer) == nullptr) throw std::runtime_error("getcwd");
  return buffer;
}

class CleanState : public ::testing::EmptyTestEventListener {
 public:
  CleanState() : directory_(CurrentDirectory()), environment_(EnvironmentNow()) {}

  void OnTestStart(const ::testing::TestInfo&) override { Reset(); }
  void OnTestEnd(const ::testing::TestInfo&) override { Reset(); }

 private:
  void Reset() {
    // A private directory that a test left behind goes with its run.
    if (!platform::RunDirectory().empty()) {
      platform::KeepRunDirectory(false);
      platform::EndRunDirectory();
    }
    unpack::ResetExtraction();
    platform::CloseWaiting();
    platform::SetReadAhead(true);
    app::ResetRunOptions();
    app::ResetCounters();
    app::startDirectory.clear();
    run::InstallPollHook(nullptr);
    support::ResetOutput();
    support::TakeIoFailure();
    platform::TakeLastFailure();
    if (chdir(directory_.c_str()) != 0) throw std::runtime_error("cannot go back to " + directory_);
    RestoreEnvironment();
  }

  void RestoreEnvironment() const {
    for (const auto& [name, value] : EnvironmentNow()) {
      if (!environment_.contains(name)) unsetenv(name.c_str());
    }
    for (const auto& [name, value] : environment_) {
      const char* now = std::getenv(name.c_str());
      if (now == nullptr || value != now) setenv(name.c_str(), value.c_str(), 1);
    }
  }

  std::string directory_;
  std::map<std::string, std::string> environment_;
};

}  // namespace
}  // namespace kavelin

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new kavelin::CleanState);
  return RUN_ALL_TESTS();
}
