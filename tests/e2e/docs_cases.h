// Shared by the end-to-end tests of documents and PGP files: a case is a
// file, the options of the run and the exact report that follows the name
// column in each edition, up to the rule line of the totals (so that -c
// listings, which end lines of their own, are compared whole).
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "e2e/run_program.h"

namespace kavelin::e2e {

inline const std::string kDocNameColumn = "a       .bin";

struct DocCase {
  DocCase(std::string caseName, std::string fixture, std::string germanReport,
          std::string englishReport = {}, std::vector<std::string> runOptions = {})
      : name(std::move(caseName)), bytes(std::move(fixture)), german(std::move(germanReport)),
        english(std::move(englishReport)), options(std::move(runOptions)) {}
  std::string name;
  std::string bytes;
  std::string german;   // in UTF-8
  std::string english;  // empty: the same as the German report
  std::vector<std::string> options;
};

inline std::ostream& operator<<(std::ostream& out, const DocCase& docCase) {
  return out << docCase.name;
}

// What follows the name column of a.bin, up to the line end before the rule
// line of the totals.
inline std::string ReportAfterName(const std::string& out) {
  const std::string start = "\r\n" + kDocNameColumn;
  std::size_t begin = out.find(start);
  if (begin == std::string::npos) return "<no line>";
  begin += start.size();
  std::size_t end = out.find("\r\n-----", begin);
  return out.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

// A file of tests/fixtures, whole.
inline std::string FixtureBytes(const std::string& relative) { return ReadFixture(relative); }

inline void ExpectReportInBothEditions(const DocCase& docCase) {
  TempTree tree;
  tree.Write("a.bin", docCase.bytes);
  std::vector<std::string> args = docCase.options;
  args.push_back("a.bin");
  // A read error on the line makes the exit code 2, an unknown file 1.
  const int exitCode = docCase.german.find("DOS-Fehler") != std::string::npos ? 2
                       : docCase.german.starts_with(" -- Unbek.Dateiart:")    ? 1
                                                                              : 0;
  RunResult german = RunProgram(kGerman, args, tree.root);
  EXPECT_EQ(ReportAfterName(german.out), Cp850(docCase.german));
  EXPECT_EQ(german.exitCode, exitCode);
  RunResult english = RunProgram(kEnglish, args, tree.root);
  EXPECT_EQ(ReportAfterName(english.out),
            Cp850(docCase.english.empty() ? docCase.german : docCase.english));
  EXPECT_EQ(english.exitCode, exitCode);
}

// Every case cut short at many lengths, in one tree, run with -c and -r:
// every file gets its line and the run ends normally.
inline void ExpectCutCasesEndCleanly(const std::vector<DocCase>& cases) {
  TempTree tree;
  int files = 0;
  for (const DocCase& docCase : cases) {
    for (std::size_t cut : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 16, 20, 21, 22, 24, 28, 30,
                            33, 40, 47, 48, 50, 60, 64, 80, 89, 100, 107, 108, 120, 128, 129, 178,
                            200, 256, 300, 512, 513, 600, 1024, 1100, 1200}) {
      if (cut >= docCase.bytes.size()) continue;
      ++files;
      std::string name = std::to_string(100000 + files);
      name.insert(0, 1, 't');
      name += ".cut";
      tree.Write(name, std::string_view(docCase.bytes).substr(0, cut));
    }
  }
  for (const std::vector<std::string>& options :
       {std::vector<std::string>{"-c", "-r", "*.cut"}, std::vector<std::string>{"*.cut"}}) {
    RunResult run = RunProgram(kGerman, options, tree.root);
    // Cut files may end in a read error (exit 2); the run never breaks.
    EXPECT_TRUE(run.exitCode >= 0 && run.exitCode <= 2) << run.exitCode;
    std::size_t lines = 0;
    for (std::size_t at = run.out.find("\r\nt1"); at != std::string::npos;
         at = run.out.find("\r\nt1", at + 1)) {
      ++lines;
    }
    EXPECT_EQ(lines, static_cast<std::size_t>(files));
    EXPECT_NE(run.out.find(" untersucht\r\n"), std::string::npos);
  }
}

}  // namespace kavelin::e2e
