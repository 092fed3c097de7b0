// Kavelin: tells what kind of file each file is, by its contents alone.
#include <string>

#include "app/keyboard.h"
#include "app/options.h"
#include "app/statistics.h"
#include "app/walk.h"
#include "platform/console.h"
#include "platform/directory.h"
#include "platform/terminal.h"
#include "support/io_error.h"
#include "support/output.h"

namespace {

// Arguments beyond this many are not read.
constexpr int kMaxArguments = 255;

}  // namespace

int main(int argc, char** argv) {
  using namespace kavelin;
  platform::ConsoleStart();
  app::WriteBanner();
  if (argc < 2) app::ShowHelp(0);

  int error = 0;
  app::startDirectory = platform::CurrentDirectory(error);
  app::InstallRunSummary();
  app::ResetCounters();
  app::ResetRunOptions();
  platform::KeyboardStart();
  run::InstallPollHook(app::PollAbortKey);
  support::WriteLine();

  for (int i = 1; i < argc && i <= kMaxArguments; ++i) {
    std::string argument = argv[i];
    if (!argument.empty() && argument[0] == '-') {
      if (app::ApplyLongOption(argument)) continue;
      app::ApplyOptionGroup(argument);
    } else {
      app::ExamineSpec(argument);
    }
  }
  app::EndRun(app::kExitNormal);
}
