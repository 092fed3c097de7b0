// The whole corpus of today's formats against file(1): for every fixture
// (the tool-made ones and those built here from their layout), the program's
// kind and file's must agree on the family, archive or program.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "e2e/run_program.h"
#include "e2e/today_fixtures.h"

namespace kavelin::e2e {
namespace {

// Both tools' descriptions are reduced to one of these families, and Other stands for anything
// neither word list recognises.
enum class Family { Archive, Program, Other };

const char* Name(Family family) {
  switch (family) {
    case Family::Archive: return "archive";
    case Family::Program: return "program";
    case Family::Other: return "other";
  }
  // Reached only for a value outside the three enumerators.
  return "?";
}

bool Holds(const std::string& text, std::initializer_list<const char*> words) {
  for (const char* word : words) {
    if (text.find(word) != std::string::npos) return true;
  }
  return false;
}

// Archive words are tried first, so a description that names both an archive and a program counts
// as an archive.
Family FileFamily(const std::string& description) {
  if (Holds(description, {"archive", "compressed data", "ISO 9660", "Squashfs", "RPM "})) {
    return Family::Archive;
  }
  if (Holds(description, {"Mach-O", "WebAssembly", "compiled Java class", "Dalvik dex", "ELF ",
                          "LLVM IR bitcode", "LLVM bitcode", "Byte-compiled Python", "Pascal unit"})) {
    return Family::Program;
  }
  return Family::Other;
}

// The family by the category word on the program's result line.
Family KavelinFamily(const std::string& line) {
  if (line.find(" Archive - ") != std::string::npos) return Family::Archive;
  if (line.find(" Exec. ") != std::string::npos || line.find(" Devel. ") != std::string::npos) {
    return Family::Program;
  }
  return Family::Other;
}

TEST(TodayFileCheck, FamiliesAgreeWithFile) {
  if (!fs::exists("/usr/bin/file")) GTEST_SKIP() << "file(1) is not installed";
  TempTree tree;
  std::vector<std::string> names;
  for (const char* dir : {"/today-archive", "/today-program"}) {
    for (const auto& entry : fs::directory_iterator(std::string(KAVELIN_FIXTURES) + dir)) {
      const std::string name = entry.path().filename().string();
      // The generator script and the readme sit beside the fixtures but are not fixtures
      // themselves.
      if (name == "make-fixtures.sh" || name == "README.md") continue;
      fs::copy_file(entry.path(), tree.root / name);
      names.push_back(name);
    }
  }
  // Four more fixtures are built in memory from these two members, so they need no files on disk;
  // the 1280-byte member needs a two-byte RAR 5 size, 80 0A.
  const std::vector<StoredMember> pair = {{"NOTES.TXT", std::string(1280, 'n')}, {"TINY.TXT", "hi\n"}};
  tree.Write("rar4.rar", Rar4Archive(pair));
  tree.Write("rar5.rar", Rar5Archive(pair));
  tree.Write("image.iso", IsoImage("KAVELIN_CD", pair));
  tree.Write("classes.dex", DexFile("035", 12));
  names.insert(names.end(), {"rar4.rar", "rar5.rar", "image.iso", "classes.dex"});

  for (const std::string& name : names) {
    // file runs with -b so its output is the description alone, and both programs run inside the
    // tree on the bare name.
    RunResult file = RunProgram("/usr/bin/file", {"-b", name}, tree.root);
    RunResult kavelin = RunProgram(kEnglish, {"-b", "-p", name}, tree.root);
    const Family expected = FileFamily(file.out);
    // Every fixture must be an archive or a program to file, so a case that both tools call Other
    // still fails.
    EXPECT_NE(expected, Family::Other) << name << ": " << file.out;
    // The families are compared as names so that a mismatch prints readable words, and the message
    // carries both tools' output.
    EXPECT_EQ(Name(KavelinFamily(kavelin.out)), std::string(Name(expected)))
        << name << ": file says " << file.out << kavelin.out;
  }
}

}  // namespace
}  // namespace kavelin::e2e
