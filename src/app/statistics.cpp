// Run counters, the closing summary and the one way the run ends.
#include "app/statistics.h"

#include <new>
#include <string>

#include "app/examiners.h"
#include "app/options.h"
#include "app/walk.h"
#include "unpack/extract.h"
#include "print/json_record.h"
#include "platform/directory.h"
#include "platform/process.h"
#include "platform/terminal.h"
#include "support/io_error.h"
#include "support/output.h"
#include "support/text.h"
#include "texts/texts.h"

namespace kavelin::app {

namespace {

using support::GroupedNumber;
using support::IntText;
using support::TextIf;
using support::Write;
using support::WriteLine;

constexpr std::string_view kRule =
    "-------------------------------------------------------------------";
// Exit code of the run when memory runs out (the heap overflow code).
constexpr int kExitOutOfMemory = 203;
// Exit code that, like the abort key, gets the abort lines.
constexpr int kExitFatal = 255;

bool summaryInstalled = false;

void WriteArchiveBlock() {
  Write(" ");
  Write(IntText(counters.archiveCount));
  Write(texts::SummaryArchives);
  if (counters.archiveUnpackedBytes > 0) {
    double ratio = static_cast<double>(counters.archivePackedBytes) /
                   static_cast<double>(counters.archiveUnpackedBytes) * 100.0;
    Write(support::RealText(ratio, 4, 1));
  } else {
    // No ratio exists without unpacked bytes.
    Write(support::PadLeft("?", 4));
  }
  Write("% ");
  Write(IntText(counters.archiveMembers));
  Write(texts::SummaryMembers);
  Write(texts::SummarySizes);
  Write(GroupedNumber(counters.archivePackedBytes));
  Write(" / ");
  WriteLine(GroupedNumber(counters.archiveUnpackedBytes));
  if (counters.singleFileArchives > 0) {
    Write(texts::SummaryOfWhich);
    Write(IntText(counters.singleFileArchives));
    WriteLine(texts::SummarySingle);
  }
  Write(texts::SummaryTotal);
  Write(GroupedNumber(counters.bytesConsidered - counters.archivePackedBytes +
                      counters.archiveUnpackedBytes));
  WriteLine(texts::SummaryExpanded);
  WriteLine();
}

// " 3 Dateien mit 1,234 Bytes in 2 Verzeichnisse" and what follows.
void WriteCountLine(std::int64_t files, std::int64_t bytes, std::int64_t dirs,
                    std::string_view dirsPlural, std::string_view tail) {
  Write(" ");
  Write(IntText(files));
  Write(texts::SummaryFile);
  Write(TextIf(files != 1, texts::PluralEn));
  Write(texts::SummaryWith);
  Write(GroupedNumber(bytes));
  Write(texts::SummaryBytesIn);
  Write(GroupedNumber(dirs));
  Write(texts::SummaryDirectory);
  Write(TextIf(dirs != 1, dirsPlural));
  WriteLine(tail);
}

void WriteSummary() {
  const RunCounters& c = counters;
  WriteLine(kRule);
  WriteCountLine(c.filesConsidered, c.bytesConsidered, c.dirsScanned, texts::PluralSe,
                 texts::SummaryConsidered);
  WriteCountLine(c.filesExamined, c.bytesExamined, c.dirsExamined, texts::PluralSen,
                 texts::SummaryExamined);

  if (c.playTime > 0) {
    Write(texts::SummaryPlayTime);
    Write(support::RealText(c.playTime, 1, 0));
    WriteLine(texts::SummarySeconds);
  }
  if (c.unknownFiles > 0) {
    Write(texts::SummaryThereof);
    Write(IntText(c.unknownFiles));
    WriteLine(texts::SummaryUnknown);
  }
  if (c.archivePackedBytes != 0) WriteArchiveBlock();
}

// Prints what the end of the run needs and returns the final exit code.
int RunSummary(int exitCode) {
  // Nothing of the summary may be swallowed by an error left pending.
  support::TakeIoError();
  const bool aborted = exitCode == kExitAborted || exitCode == kExitFatal;
  if (aborted) {
    WriteLine();
    WriteLine(kRule);
    WriteLine(texts::Cancelled);
  }
  const bool summary = exitCode != kExitWrongOption && !noSummary;
  if (summary) WriteSummary();
  // Nothing unpacked stays behind (but with -xb); what cannot be removed
  // is an error of the run.
  unpack::EndExtraction();
  if (exitCode == kExitNormal && run::errorReported) {
    exitCode = kExitError;
  } else if (exitCode == kExitNormal && counters.unknownFiles > 0) {
    exitCode = kExitUnknownFiles;
  }
  if (summary) print::JsonTotals(counters, exitCode, aborted);
  return exitCode;
}

void OutOfMemory() { EndRun(kExitOutOfMemory); }

}  // namespace

void ResetCounters() {
  counters = RunCounters{};
  ForgetCountedDirectories();
  run::errorReported = false;
}

void InstallRunSummary() {
  summaryInstalled = true;
  std::set_new_handler(OutOfMemory);
}

void EndRun(int exitCode) {
  // What the examiners took is done first; nothing of theirs is shown.
  StopExaminers();
  static bool ending = false;
  if (!ending) {
    ending = true;
    if (summaryInstalled) exitCode = RunSummary(exitCode);
  }
  support::FlushOutput();
  platform::KeyboardRestore();
  platform::ExitProcess(exitCode);
}

}  // namespace kavelin::app
