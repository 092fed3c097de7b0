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

[[noreturn]] void WrongOption(char typed) {
  support::Write(texts::WrongOption);
  support::Write(std::string_view(&typed, 1));
  support::WriteLine();
  EndRun(kExitWrongOption);
}

}  // namespace

void ResetRunOptions() {
  runOptions = RunOptions{};
  lineWidthLowered = false;
  noSummary = false;
}

void WriteBanner() {
  support::WriteLine();
  support::Write("KAVELIN " KAVELIN_VERSION " (Linux)");
  support::WriteLine(texts::EditionTag);
}

void ShowHelp(int mode) {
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
        WrongOption(argument[i]);
    }
  }
}

bool ApplyLongOption(std::string_view argument) {
  if (argument == "--one-file-system") {
    runOptions.oneFileSystem = true;
    return true;
  }
  if (argument == "--hidden") {
    runOptions.walkHidden = true;
    return true;
  }
  return false;
}

void LowerLineWidthForSize() {
  if (runOptions.showSize && !lineWidthLowered) {
    runOptions.lineWidth -= 5;
    lineWidthLowered = true;
  }
}

}  // namespace kavelin::app
