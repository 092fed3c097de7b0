// Kavelin: tells what kind of file each file is, by its contents alone.
#include <string>
#include <string_view>

#include "app/keyboard.h"
#include "app/examiners.h"
#include "app/options.h"
#include "app/statistics.h"
#include "app/walk.h"
#include "print/json_record.h"
#include "platform/console.h"
#include "platform/directory.h"
#include "platform/terminal.h"
#include "run/run_state.h"
#include "support/io_error.h"
#include "support/output.h"

int main(int argc, char** argv) {
  using namespace kavelin;
  // The form of the output is settled before anything is written: it follows
  // the locale unless --cp850 or --utf8 says otherwise. JSON Lines are UTF-8
  // in any locale; so are the help and the version line, texts for people
  // and scripts alike, unless the described bytes are asked for.
  const app::RunForm form = app::ScanRunForm(argc, argv);
  using Encoding = app::RunForm::Encoding;
  using platform::OutputForm;
  const OutputForm textForm = form.encoding == Encoding::kCp850  ? OutputForm::kDescribed
                              : form.encoding == Encoding::kUtf8 ? OutputForm::kUtf8
                                                                 : OutputForm::kLocale;
  OutputForm outputForm = textForm;
  if (form.json || ((form.help || form.version) && textForm == OutputForm::kLocale)) {
    outputForm = OutputForm::kUtf8;
  }
  platform::ConsoleStart(outputForm, textForm);
  if (form.help) app::ShowLinuxHelp();
  if (form.version) app::ShowVersion();
  app::WarnIneffectiveOptions(argc, argv);
  if (form.json) print::StartJsonLines();
  app::WriteBanner();
  if (argc < 2) app::ShowHelp(0);

  int error = 0;
  app::startDirectory = platform::CurrentDirectory(error);
  app::InstallRunSummary();
  app::ResetCounters();
  app::ResetRunOptions();
  // Standard input that holds names is no keyboard.
  if (!form.namesFromInput) platform::KeyboardStart();
  run::InstallPollHook(app::PollAbortKey);
  if (form.jobsWrong) app::WrongOption("-j", "-j and --jobs need a count of threads, 1 or more");
  // One thread unless -j asks for more, until the gain is measured on a
  // quiet machine (DefaultJobs tells the cores).
  app::StartExaminers(form.jobs > 0 ? form.jobs : 1);
  support::WriteLine();

  // Every argument is read; "--" ends the options, so that a file named
  // "-b" can be named. File arguments in a row that name files of one
  // directory are examined together, as one listing.
  app::ArgumentGroup group;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    std::string argument = argv[i];
    std::string listName;
    if (!optionsEnded && argument == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && app::FilesFromOption(argc, argv, i, listName)) {
      app::ExamineNameList(group, listName, form.nullSeparated);
    } else if (int jobs = 0; !optionsEnded && app::JobsOption(argc, argv, i, jobs)) {
      continue;  // taken for the whole run
    } else if (!optionsEnded && !argument.empty() && argument[0] == '-') {
      app::ExamineGroup(group);
      if (app::ApplyLongOption(argument)) continue;
      if (argument == "--files-from") app::WrongOption(argument, "--files-from needs the name of a list");
      if (argument.starts_with("--")) app::WrongOption(argument);
      app::ApplyOptionGroup(argument);
    } else {
      app::ExamineArgument(group, argument);
    }
  }
  app::ExamineGroup(group);
  app::EndRun(app::kExitNormal);
}
