// Cases of the archive listers: one archive written as a.bin, listed by
// both programs, and the pieces of the output they compare.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "e2e/run_program.h"

namespace kavelin::e2e {

inline const std::string kNameColumn = "a       .bin";
inline const std::string kSummaryRule =
    "\r\n-------------------------------------------------------------------\r\n";
inline const std::string kMemberRule = "\r\n    ---------------------------------------------------";

// A member line: sizes and ratio, then the name.
inline std::string Member(const std::string& sizes, const std::string& name) {
  return "\r\n" + sizes + "   " + name;
}

// What the run printed for a.bin: from behind its name column up to the
// summary rule (member lines included); "<no line>" without such a line.
inline std::string Listing(const std::string& out) {
  const std::string start = "\r\n" + kNameColumn;
  std::size_t begin = out.find(start);
  if (begin == std::string::npos) return "<no line>";
  begin += start.size();
  std::size_t end = out.find(kSummaryRule, begin);
  return out.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

// The summary of a run: what follows the rule.
inline std::string Summary(const std::string& out) {
  std::size_t at = out.find(kSummaryRule);
  return at == std::string::npos ? "<no summary>" : out.substr(at + kSummaryRule.size());
}

struct ListerCase {
  std::string name;
  std::string bytes;
  std::vector<std::string> options;
  std::string german;  // in UTF-8; the English listing is englishOf (german)
  int exitCode = 0;
};

inline std::ostream& operator<<(std::ostream& out, const ListerCase& c) { return out << c.name; }

// Lists the case's archive with its options in both programs: the German
// listing as the case says, the English one as englishOf makes it.
inline void ExpectListingInBothEditions(const ListerCase& c, std::string (*englishOf)(std::string)) {
  TempTree tree;
  tree.Write("a.bin", c.bytes);
  std::vector<std::string> args = c.options;
  args.push_back("a.bin");
  RunResult german = RunProgram(kGerman, args, tree.root);
  EXPECT_EQ(Listing(german.out), Cp850(c.german));
  EXPECT_EQ(german.exitCode, c.exitCode);
  RunResult english = RunProgram(kEnglish, args, tree.root);
  EXPECT_EQ(Listing(english.out), Cp850(englishOf(c.german)));
  EXPECT_EQ(english.exitCode, c.exitCode);
}

}  // namespace kavelin::e2e
