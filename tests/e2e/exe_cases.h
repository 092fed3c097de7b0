// Helpers of the executable tests: one file run through both programs, and
// its whole output from behind the name column to the end of its last line.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "e2e/fuzz_seeds.h"
#include "e2e/run_program.h"

namespace kavelin::e2e {

struct ExeCase {
  ExeCase(std::string caseName, std::string fixture, std::string germanOutput,
          std::string englishOutput = {}, std::vector<std::string> runOptions = {},
          int exit = 0)
      : name(std::move(caseName)), bytes(std::move(fixture)), german(std::move(germanOutput)),
        english(std::move(englishOutput)), options(std::move(runOptions)), exitCode(exit) {
    // An error field on the line ends the run with exit code 2.
    if (german.find(" ---DOS-Fehler: ") != std::string::npos) exitCode = 2;
  }
  std::string name;
  std::string bytes;
  std::string german;   // UTF-8; lines after the first are joined by CR LF
  std::string english;  // empty: EnglishOfExe (german)
  std::vector<std::string> options;
  int exitCode;
};

inline std::ostream& operator<<(std::ostream& out, const ExeCase& c) { return out << c.name; }

// A file of tests/fixtures/exe.
inline std::string ExeFixture(const std::string& name) {
  return ReadFixture("exe/" + name);
}

inline const std::string kExeNameColumn = "a       .bin";

// Everything behind the name column of a.bin up to the rule of the totals,
// without the last line end; "<no line>" when a.bin has no line.
inline std::string FileOutput(const std::string& out) {
  const std::string start = "\r\n" + kExeNameColumn;
  std::size_t begin = out.find(start);
  if (begin == std::string::npos) return "<no line>";
  begin += start.size();
  std::size_t end = out.find("\r\n-----", begin);
  return out.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

// The English form of a German output whose texts the editions share but
// for the category words, the length label and the minimum load size.
inline std::string EnglishOfExe(std::string text) {
  static const std::pair<std::string, std::string> kWords[] = {
      {" Prog. -", " Exec. -"},     {" Prog. ELF", " Exec. ELF"},
      {" Progr. -", " Devel. -"},   {" Archiv -", " Archive -"},
      {" Binär -", " Binary -"},    {" Länge:", " Len:"},
      {"Min.LadeGröße:", "Min.Loadsize:"}, {"Unbek.Dateiart:", "Unknown filetype:"},
  };
  return ReplaceEach(std::move(text), kWords);
}

// Runs the case in both editions and compares the whole output of the file
// and the exit code.
inline void ExpectExeCase(const ExeCase& c) {
  if (FuzzSeedDirectory() != nullptr) {
    std::uint16_t options = 0;
    for (const std::string& option : c.options) {
      if (option == "-r") options |= kFuzzNotices;
      if (option == "-b") options |= kFuzzBrief;
      if (option == "-v") options |= kFuzzVerbose;
      if (option.starts_with("-a")) options |= kFuzzListMembers;
      if (option == "-m") options |= kFuzzModules;
    }
    WriteFuzzSeed("exe-" + c.name, options, c.bytes);
  }
  TempTree tree;
  tree.Write("a.bin", c.bytes);
  std::vector<std::string> args = c.options;
  args.push_back("a.bin");
  RunResult german = RunProgram(kGerman, args, tree.root);
  EXPECT_EQ(FileOutput(german.out), Cp850(c.german));
  EXPECT_EQ(german.exitCode, c.exitCode);
  RunResult english = RunProgram(kEnglish, args, tree.root);
  EXPECT_EQ(FileOutput(english.out), Cp850(c.english.empty() ? EnglishOfExe(c.german) : c.english));
  EXPECT_EQ(english.exitCode, c.exitCode);
}

}  // namespace kavelin::e2e
