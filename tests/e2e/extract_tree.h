// The tree of an extraction test and the German lines around an unpacker
// run, shared by the extraction tests.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "e2e/run_program.h"

namespace kavelin::e2e {

// dl/ holds the archives and is where the program runs, tmp/ is $TMP while
// it runs.
struct ExtractTree : TempTree {
  fs::path dl;
  fs::path tmp;
  std::string savedTmp;
  bool hadTmp = false;

  ExtractTree() {
    dl = MakeDir("dl");
    tmp = MakeDir("tmp");
    const char* value = std::getenv("TMP");
    hadTmp = value != nullptr;
    if (hadTmp) savedTmp = value;
    setenv("TMP", tmp.c_str(), 1);
  }
  ~ExtractTree() {
    if (hadTmp) {
      setenv("TMP", savedTmp.c_str(), 1);
    } else {
      unsetenv("TMP");
    }
  }

  // A fixture of tests/fixtures/extract, copied into dl/ under the name.
  void Fixture(const std::string& fixture, const std::string& name) const {
    fs::copy_file(std::string(KAVELIN_FIXTURES "/extract/") + fixture, dl / name);
  }
  std::string Dir() const { return fs::canonical(dl).string(); }
  // The n-th unpacker's directory as the captured output names it.
  std::string Temp(int n) const {
    return fs::canonical(tmp).string() + "/kavelin-*/$KAVELIN." + std::to_string(n);
  }
  // The private directories of the runs in $TMP (kept with -xb, or left).
  std::vector<fs::path> RunDirectories() const {
    std::vector<fs::path> dirs;
    for (const auto& entry : fs::directory_iterator(tmp)) {
      if (entry.path().filename().string().starts_with("kavelin-")) dirs.push_back(entry.path());
    }
    std::sort(dirs.begin(), dirs.end());
    return dirs;
  }
  // An unpacker's directory in the only private directory there is.
  fs::path KeptTemp(int n) const {
    std::vector<fs::path> dirs = RunDirectories();
    EXPECT_EQ(dirs.size(), 1u);
    return (dirs.empty() ? tmp : dirs.front()) / ("$KAVELIN." + std::to_string(n));
  }
  bool TmpIsEmpty() const { return fs::is_empty(tmp); }

  // A copy of the program with a Kavelin.cfg of its own beside it.
  std::string Program(const std::string& edition, const std::string& config) const {
    fs::path bin = MakeDir("bin");
    fs::path copy = bin / fs::path(edition).filename();
    fs::copy_file(edition, copy, fs::copy_options::overwrite_existing);
    Write("bin/Kavelin.cfg", config);
    return copy.string();
  }
  // A shell script as the unpacker, which any user may run.
  std::string Unpacker(const std::string& name, const std::string& body) const {
    fs::path path = Write(name, "#!/bin/sh\n" + body);
    fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    return path.string();
  }
};

// The lines of the German edition around an unpacker run.
inline std::string Header(const std::string& dir, const std::string& summary) {
  return "\r\n*** " + dir + " *** " + summary + "\r\n";
}
inline std::string Announcement(const std::string& program, const std::string& temp) {
  return "\r\n ----- Es wird ausgepackt mit " + program + " nach " + temp + " ... ----\r\n";
}
inline const std::string kExtracted = " ----------- Ausgepackt! -----------------\r\n";
inline std::string Deleting(const std::string& temp) {
  return Cp850(" ----------- Löschen temp.Dateien in ") + temp + "... ---------------\r\n";
}
inline std::string BackIn(const std::string& dir) {
  return Cp850(" ---------- Zurück in ") + dir + "-----";
}
inline const std::string kRule = "-------------------------------------------------------------------\r\n";

}  // namespace kavelin::e2e
