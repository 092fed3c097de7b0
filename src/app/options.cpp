// Option groups, help and the key listing.
#include "app/options.h"

#include <string>
#include <vector>

#include "app/statistics.h"
#include "platform/console.h"
#include "support/output.h"
#include "texts/texts.h"

namespace kavelin::app {

Text startDirectory;
bool noSummary = false;

namespace {

// Whether the current line width already gave room to the size column.
bool lineWidthLowered = false;

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

void WriteLines(std::string_view lines) {
  while (!lines.empty()) {
    std::size_t end = lines.find('\n');
    support::WriteLine(lines.substr(0, end));
    if (end == std::string_view::npos) break;
    lines.remove_prefix(end + 1);
  }
}

constexpr std::string_view kFilesFrom = "--files-from";

}  // namespace

void WrongOption(std::string_view typed, std::string_view why) {
  if (support::TextSilent()) {
    // Under --json standard output carries records only.
    support::WriteErrorLine(support::JoinText(texts::WrongOption, typed));
  } else {
    support::Write(texts::WrongOption);
    support::Write(typed);
    support::WriteLine();
  }
  // Standard output may go to a file or a pager: standard error says it too.
  support::WriteErrorLine(why);
  EndRun(kExitWrongOption);
}

void WrongOption(std::string_view typed) {
  std::string why = "unknown option: ";
  if (!typed.starts_with('-')) why += '-';  // a letter of a group
  why += typed;
  WrongOption(typed, why);
}

bool JobsOption(int argc, const char* const* argv, int& i, int& jobs) {
  std::string_view argument = argv[i];
  std::string_view count;
  if (argument == "-j" || argument == "--jobs") {
    if (i + 1 < argc) count = argv[++i];
  } else if (argument.starts_with("--jobs=")) {
    count = argument.substr(7);
  } else if (argument.size() > 2 && argument.starts_with("-j") && argument[2] >= '0' &&
             argument[2] <= '9') {
    count = argument.substr(2);
  } else {
    return false;
  }
  std::int64_t value = 0;
  const bool digits = !count.empty() && count.size() <= 4 &&
                      count.find_first_not_of("0123456789") == std::string_view::npos;
  if (digits) support::ParseAmount(count, value);
  jobs = digits && value >= 1 ? static_cast<int>(value) : 0;
  return true;
}

RunForm ScanRunForm(int argc, const char* const* argv) {
  RunForm form;
  for (int i = 1; i < argc; ++i) {
    std::string_view argument = argv[i];
    if (argument == "--") break;
    int jobs = 0;
    if (JobsOption(argc, argv, i, jobs)) {
      form.jobs = jobs;
      form.jobsWrong = jobs == 0;
      continue;
    }
    if (argument == "--cp850") form.encoding = RunForm::Encoding::kCp850;
    if (argument == "--utf8") form.encoding = RunForm::Encoding::kUtf8;
    if (argument == "--json") form.json = true;
    if (argument == "--null") form.nullSeparated = true;
    if (argument == "--help") form.help = true;
    if (argument == "--version") form.version = true;
    std::string listName;
    if (argument.starts_with(kFilesFrom) && FilesFromOption(argc, argv, i, listName)) {
      if (listName == "-") form.namesFromInput = true;
    }
  }
  return form;
}

bool FilesFromOption(int argc, const char* const* argv, int& i, std::string& listName) {
  std::string_view argument = argv[i];
  if (argument == kFilesFrom) {
    if (i + 1 >= argc) return false;
    listName = argv[++i];
    return true;
  }
  if (argument.starts_with(kFilesFrom) && argument.size() > kFilesFrom.size() &&
      argument[kFilesFrom.size()] == '=') {
    listName = argument.substr(kFilesFrom.size() + 1);
    return true;
  }
  return false;
}

void ResetRunOptions() {
  runOptions = RunOptions{};
  lineWidthLowered = false;
  noSummary = false;
}

namespace {

void WriteBannerLine() {
  support::Write("KAVELIN " KAVELIN_VERSION " (Linux)");
  support::WriteLine(texts::EditionTag);
}

}  // namespace

void WriteBanner() {
  support::WriteLine();
  WriteBannerLine();
}

void ShowLinuxHelp() {
  // The usage line names the program as it was started.
  std::string_view help = texts::LinuxHelp;
  const std::size_t lineEnd = help.find('\n');
  const std::size_t name = help.substr(0, lineEnd).find("kavelin ");
  if (name != std::string_view::npos) {
    WriteLines(std::string(help.substr(0, name)) + std::string(platform::ProgramName()) +
               std::string(help.substr(name + 7)));
  } else {
    WriteLines(help);
  }
  noSummary = true;
  EndRun(kExitNormal);
}

void ShowVersion() {
  WriteBannerLine();
  noSummary = true;
  EndRun(kExitNormal);
}

void ShowHelp(int mode) {
  // Asked for by name, the text is shown also under --json.
  support::SetTextSilent(false);
  if (mode == 0) {
    WriteLines(texts::Usage);
  } else {
    // The key listing: there is no maker's key to list.
    support::WriteLine();
    support::WriteLine("Typ  Bits/ID       Datum      Benutzer");
    support::WriteLine(texts::NoPublicKey);
    support::WriteLine();
  }
  noSummary = true;
  EndRun(kExitNormal);
}

namespace {

// How an option group ended: every letter read, or at a letter (at) that
// ends the run.
struct GroupEnd {
  enum Kind { kRead, kHelp, kKeys, kWrong } kind = kRead;
  std::size_t at = 0;
  bool lineWidthSet = false;  // -l: the size column takes its room again
};

// Reads one option group into the options; the caller acts on its end.
GroupEnd ReadOptionGroup(std::string_view argument, RunOptions& runOptions) {
  GroupEnd end;
  for (std::size_t i = 1; i < argument.size(); ++i) {
    std::string_view rest = argument.substr(i + 1);
    end.at = i;
    switch (UpperAscii(argument[i])) {
      case 'H':
      case '?': end.kind = GroupEnd::kHelp; return end;
      case 'K': end.kind = GroupEnd::kKeys; return end;
      case 'S': runOptions.recurse = true; break;
      case 'B': runOptions.fullInfo = false; break;
      case 'V': runOptions.verbose = true; break;
      case 'C': runOptions.listStructure = true; break;
      case 'R': runOptions.searchNotices = true; break;
      case 'L': runOptions.lineWidth = 132; end.lineWidthSet = true; break;
      case 'M': runOptions.showModules = true; break;
      case 'G': runOptions.showSize = true; break;
      case 'P': runOptions.showPath = true; break;
      case 'O': runOptions.dumpOnly = true; break;
      case 'A':
        runOptions.listMembers = true;
        runOptions.memberFilter = support::UpperText(rest);
        support::CutText(runOptions.memberFilter);
        return end;
      case 'D':
        // A path prefix on a case-sensitive file system: kept as typed.
        runOptions.helpDumpPrefix = rest;
        support::CutText(runOptions.helpDumpPrefix);
        // A relative one is taken from where the run began, once, here:
        // the walk moves the current directory, and the copies must not
        // move with it. Without a start directory it stays relative, and
        // the copies are refused.
        if (!runOptions.helpDumpPrefix.empty() && runOptions.helpDumpPrefix.front() != '/' &&
            !startDirectory.empty()) {
          runOptions.helpDumpPrefix = support::InDirectory(startDirectory, runOptions.helpDumpPrefix);
        }
        return end;
      case 'X':
        if (rest.empty()) {
          runOptions.extract = true;
          break;
        }
        switch (UpperAscii(rest[0])) {
          case 'B':
            runOptions.extract = true;
            runOptions.keepExtracted = true;
            break;
          case 'D':
            runOptions.excludeDirText = support::UpperText(rest.substr(1));
            support::CutText(runOptions.excludeDirText);
            break;
          case 'F':
            runOptions.excludeFileText = support::UpperText(rest.substr(1));
            support::CutText(runOptions.excludeFileText);
            break;
          default:
            break;  // -x followed by anything else sets nothing
        }
        return end;
      default:
        end.kind = GroupEnd::kWrong;
        return end;
    }
  }
  return end;
}

}  // namespace

void ApplyOptionGroup(std::string_view argument) {
  const GroupEnd end = ReadOptionGroup(argument, runOptions);
  if (end.lineWidthSet) lineWidthLowered = false;
  switch (end.kind) {
    case GroupEnd::kHelp: ShowHelp(0);
    case GroupEnd::kKeys: ShowHelp(1);
    case GroupEnd::kWrong: WrongOption(argument.substr(end.at, 1));
    case GroupEnd::kRead: break;
  }
}

namespace {

// The bounds of extraction, each "--name=VALUE": a count, seconds, or bytes
// with an optional K, M, G or T (powers of 1024). 0 turns a bound off.
struct LimitOption {
  std::string_view name;
  std::int64_t model::ExtractLimits::*field;
};
constexpr LimitOption kLimitOptions[] = {
    {"--time-limit", &model::ExtractLimits::timeSeconds},
    {"--file-size-limit", &model::ExtractLimits::fileBytes},
    {"--extract-bytes-limit", &model::ExtractLimits::totalBytes},
    {"--extract-files-limit", &model::ExtractLimits::totalFiles},
    {"--unpacker-runs-limit", &model::ExtractLimits::runs},
    {"--free-space-reserve", &model::ExtractLimits::reserveBytes},
};

}  // namespace

namespace {

enum class LongOption {
  kUnknown,
  kRunForm,     // taken for the whole run before the first argument
  kWalk,        // --hidden, --one-file-system: with -s only
  kLimit,       // a bound of extraction: with -x only
  kWrongValue,  // a bound whose value cannot be read
};

// Reads one long option into the options.
LongOption ReadLongOption(std::string_view argument, RunOptions& runOptions) {
  for (const LimitOption& option : kLimitOptions) {
    if (!argument.starts_with(option.name) || argument.size() == option.name.size() ||
        argument[option.name.size()] != '=') {
      continue;
    }
    std::int64_t value = 0;
    if (!support::ParseAmount(argument.substr(option.name.size() + 1), value)) {
      return LongOption::kWrongValue;
    }
    runOptions.extractLimits.*option.field = value;
    return LongOption::kLimit;
  }
  if (argument == "--one-file-system") {
    runOptions.oneFileSystem = true;
    return LongOption::kWalk;
  }
  if (argument == "--hidden") {
    runOptions.walkHidden = true;
    return LongOption::kWalk;
  }
  // The form of the run was taken from every argument before the first.
  if (argument == "--json" || argument == "--cp850" || argument == "--utf8" ||
      argument == "--null" || argument == "--help" || argument == "--version") {
    return LongOption::kRunForm;
  }
  return LongOption::kUnknown;
}

}  // namespace

bool ApplyLongOption(std::string_view argument) {
  switch (ReadLongOption(argument, runOptions)) {
    case LongOption::kUnknown: return false;
    case LongOption::kWrongValue: WrongOption(argument, "wrong value: " + std::string(argument));
    default: return true;
  }
}

namespace {

// What an option may need in force when a file is examined: -s, -x, -c.
enum Need { kNeedRecurse, kNeedExtract, kNeedStructure, kNeeds };
constexpr std::string_view kNeedShown[kNeeds] = {"-s", "-x", "-c"};

bool InForce(Need need, const RunOptions& options) {
  switch (need) {
    case kNeedRecurse: return options.recurse;
    case kNeedExtract: return options.extract;
    default: return options.listStructure;
  }
}

struct NeedingOption {
  std::string typed;
  Need need;
  bool used = false;
};

// The options that wait for what they need. The flags they need stay on
// once set, so the first file examined with one settles every option
// waiting for it: a long command line costs one look per option and file.
struct WaitingOptions {
  std::vector<NeedingOption> all;
  std::vector<std::size_t> waiting[kNeeds];

  void Add(std::string typed, Need need) {
    waiting[need].push_back(all.size());
    all.push_back({std::move(typed), need});
  }
  void FileExamined(const RunOptions& options) {
    for (int need = 0; need < kNeeds; ++need) {
      if (waiting[need].empty() || !InForce(static_cast<Need>(need), options)) continue;
      for (std::size_t i : waiting[need]) all[i].used = true;
      waiting[need].clear();
    }
  }
  // Forgets those added since there were count (all still waiting).
  void DropFrom(std::size_t count) {
    for (std::vector<std::size_t>& list : waiting) {
      while (!list.empty() && list.back() >= count) list.pop_back();
    }
    all.resize(count);
  }
};

}  // namespace

void WarnIneffectiveOptions(int argc, const char* const* argv) {
  auto warn = [](const std::string& text) { support::WriteErrorLine("warning: " + text); };
  // Where the last file argument stands (a list of names counts as one).
  int lastFile = 0;
  bool filesFrom = false;
  bool optionsEnded = false;
  std::string listName;
  for (int i = 1; i < argc; ++i) {
    std::string_view argument = argv[i];
    if (!optionsEnded && argument == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && FilesFromOption(argc, argv, i, listName)) {
      filesFrom = true;
      lastFile = i;
    } else if (int jobs = 0; !optionsEnded && JobsOption(argc, argv, i, jobs)) {
      continue;
    } else if (optionsEnded || argument.empty() || argument[0] != '-') {
      lastFile = i;
    }
  }

  // The options are read as the run reads them. A run that ends at an
  // option (help, a wrong option) has nothing to warn of.
  RunOptions options;
  std::vector<std::string> warnings;
  WaitingOptions needing;
  bool nullSeparated = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view argument = argv[i];
    if (argument == "--") break;
    if (FilesFromOption(argc, argv, i, listName)) continue;
    if (int jobs = 0; JobsOption(argc, argv, i, jobs)) continue;
    if (argument.empty() || argument[0] != '-') {
      needing.FileExamined(options);
      continue;
    }
    if (argument == "-") {
      warnings.push_back("a lone - names no file and does nothing (--files-from - reads names "
                         "from standard input)");
      continue;
    }
    const std::string typed(argument);
    const std::size_t needingBefore = needing.all.size();
    bool positional = true;
    if (argument.starts_with("--")) {
      switch (ReadLongOption(argument, options)) {
        case LongOption::kUnknown:
        case LongOption::kWrongValue: return;
        case LongOption::kRunForm:
          positional = false;
          nullSeparated |= argument == "--null";
          break;
        case LongOption::kWalk:
          needing.Add(typed, kNeedRecurse);
          break;
        case LongOption::kLimit:
          needing.Add(typed, kNeedExtract);
          break;
      }
    } else {
      const std::string prefixBefore = options.helpDumpPrefix;
      if (ReadOptionGroup(argument, options).kind != GroupEnd::kRead) return;
      if (!options.helpDumpPrefix.empty() && options.helpDumpPrefix != prefixBefore) {
        needing.Add(typed, kNeedStructure);
      }
    }
    if (positional && i > lastFile) {
      warnings.push_back("no file argument follows " + typed + ", so it has no effect");
      needing.DropFrom(needingBefore);  // said once
    }
  }
  if (nullSeparated && !filesFrom) warnings.push_back("--null has no effect without --files-from");
  for (const NeedingOption& option : needing.all) {
    if (!option.used) {
      warnings.push_back(option.typed + " has no effect without " + std::string(kNeedShown[option.need]));
    }
  }
  for (const std::string& warning : warnings) warn(warning);
}

void LowerLineWidthForSize() {
  if (runOptions.showSize && !lineWidthLowered) {
    runOptions.lineWidth -= 5;
    lineWidthLowered = true;
  }
}

}  // namespace kavelin::app
