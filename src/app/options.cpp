// Option groups, help and the key listing.
#include "app/options.h"

#include "app/statistics.h"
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

void WrongOption(std::string_view typed) {
  if (support::TextSilent()) {
    // Under --json standard output carries records only.
    support::WriteErrorLine(support::JoinText(texts::WrongOption, typed));
  } else {
    support::Write(texts::WrongOption);
    support::Write(typed);
    support::WriteLine();
  }
  EndRun(kExitWrongOption);
}

RunForm ScanRunForm(int argc, const char* const* argv) {
  RunForm form;
  for (int i = 1; i < argc; ++i) {
    std::string_view argument = argv[i];
    if (argument == "--") break;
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
  WriteLines(texts::LinuxHelp);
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

void ApplyOptionGroup(std::string_view argument) {
  for (std::size_t i = 1; i < argument.size(); ++i) {
    std::string_view rest = argument.substr(i + 1);
    switch (UpperAscii(argument[i])) {
      case 'H':
      case '?': ShowHelp(0);
      case 'K': ShowHelp(1);
      case 'S': runOptions.recurse = true; break;
      case 'B': runOptions.fullInfo = false; break;
      case 'V': runOptions.verbose = true; break;
      case 'C': runOptions.listStructure = true; break;
      case 'R': runOptions.searchNotices = true; break;
      case 'L': runOptions.lineWidth = 132; lineWidthLowered = false; break;
      case 'M': runOptions.showModules = true; break;
      case 'G': runOptions.showSize = true; break;
      case 'P': runOptions.showPath = true; break;
      case 'O': runOptions.dumpOnly = true; break;
      case 'A':
        runOptions.listMembers = true;
        runOptions.memberFilter = support::UpperText(rest);
        support::CutText(runOptions.memberFilter);
        return;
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
        return;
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
        return;
      default:
        WrongOption(argument.substr(i, 1));
    }
  }
}

namespace {

// The bounds of extraction, each "--name=VALUE": a count, seconds, or bytes
// with an optional K, M, G or T (powers of 1024). 0 turns a bound off.
struct LimitOption {
  std::string_view name;
  std::int64_t run::ExtractLimits::*field;
};
constexpr LimitOption kLimitOptions[] = {
    {"--time-limit", &run::ExtractLimits::timeSeconds},
    {"--file-size-limit", &run::ExtractLimits::fileBytes},
    {"--extract-bytes-limit", &run::ExtractLimits::totalBytes},
    {"--extract-files-limit", &run::ExtractLimits::totalFiles},
    {"--unpacker-runs-limit", &run::ExtractLimits::runs},
    {"--free-space-reserve", &run::ExtractLimits::reserveBytes},
};

}  // namespace

bool ApplyLongOption(std::string_view argument) {
  for (const LimitOption& option : kLimitOptions) {
    if (!argument.starts_with(option.name) || argument.size() == option.name.size() ||
        argument[option.name.size()] != '=') {
      continue;
    }
    std::int64_t value = 0;
    if (!support::ParseAmount(argument.substr(option.name.size() + 1), value)) WrongOption(argument);
    runOptions.extractLimits.*option.field = value;
    return true;
  }
  if (argument == "--one-file-system") {
    runOptions.oneFileSystem = true;
    return true;
  }
  if (argument == "--hidden") {
    runOptions.walkHidden = true;
    return true;
  }
  // The form of the run was taken from every argument before the first.
  return argument == "--json" || argument == "--cp850" || argument == "--utf8" ||
         argument == "--null" || argument == "--help" || argument == "--version";
}

void LowerLineWidthForSize() {
  if (runOptions.showSize && !lineWidthLowered) {
    runOptions.lineWidth -= 5;
    lineWidthLowered = true;
  }
}

}  // namespace kavelin::app
