// Installing into a prefix: the programs, Kavelin.cfg, the manual page and
// the bash completion land where they belong, and the installed programs run
// from their links, -x with the installed configuration included.
#include <gtest/gtest.h>
#include <unistd.h>

#include "e2e/run_program.h"

namespace kavelin::e2e {
namespace {

struct Installed {
  TempTree tree;
  fs::path prefix;
  RunResult install;

  Installed() {
    prefix = tree.root / "prefix";
    install = RunProgram(KAVELIN_CMAKE, {"--install", KAVELIN_BUILD_DIR, "--prefix", prefix.string()},
                         tree.root);
  }
};

TEST(Install, PutsEverythingWhereItBelongs) {
  Installed installed;
  ASSERT_EQ(installed.install.exitCode, 0) << installed.install.out << installed.install.err;
  const fs::path& p = installed.prefix;
  for (const char* file : {"lib/kavelin/kavelin", "lib/kavelin/kavelin-en", "lib/kavelin/Kavelin.cfg",
                           "share/man/man1/kavelin.1", "share/bash-completion/completions/kavelin"}) {
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(p / file))) << file;
  }
  // The commands are relative links to the programs beside Kavelin.cfg.
  EXPECT_EQ(fs::read_symlink(p / "bin/kavelin"), "../lib/kavelin/kavelin");
  EXPECT_EQ(fs::read_symlink(p / "bin/kavelin-en"), "../lib/kavelin/kavelin-en");
  EXPECT_EQ(fs::read_symlink(p / "share/man/man1/kavelin-en.1"), "kavelin.1");
  EXPECT_EQ(fs::read_symlink(p / "share/bash-completion/completions/kavelin-en"), "kavelin");
  EXPECT_EQ(access((p / "lib/kavelin/kavelin").c_str(), X_OK), 0);
}

TEST(Install, InstalledProgramsRunAndUnpackWithTheInstalledConfiguration) {
  Installed installed;
  ASSERT_EQ(installed.install.exitCode, 0) << installed.install.err;
  TempTree work;
  fs::copy_file(KAVELIN_FIXTURES "/extract/pack.zip", work.root / "pack.zip");
  fs::path tmp = work.MakeDir("tmp");
  Launch launch;
  launch.environment = {"TMP=" + tmp.string()};
  for (const char* edition : {"kavelin", "kavelin-en"}) {
    SCOPED_TRACE(edition);
    const std::string command = (installed.prefix / "bin" / edition).string();
    RunResult version = RunProgram(command, {"--version"}, work.root);
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_TRUE(version.out.starts_with("KAVELIN ")) << version.out;
    // The installed program reads the installed Kavelin.cfg: the same run
    // as the built program, which reads the one beside it in the build.
    const std::string built = std::string(edition) == "kavelin" ? kGerman : kEnglish;
    RunResult fromInstall = RunProgram(command, {"-x", "-a", "pack.zip"}, work.root, launch);
    RunResult fromBuild = RunProgram(built, {"-x", "-a", "pack.zip"}, work.root, launch);
    EXPECT_EQ(fromInstall.exitCode, 0) << fromInstall.err;
    EXPECT_EQ(fromInstall.out, fromBuild.out);
    EXPECT_NE(fromInstall.out.find("unzip"), std::string::npos);
    EXPECT_NE(fromInstall.out.find("settings.ini Text"), std::string::npos) << fromInstall.out;
  }
  // With a configuration that names no unpacker for ZIP the installed
  // program says so: it reads the file in lib/kavelin, not another one.
  fs::path config = installed.prefix / "lib/kavelin/Kavelin.cfg";
  fs::remove(config);
  installed.tree.Write("prefix/lib/kavelin/Kavelin.cfg", "; nothing\n");
  RunResult without = RunProgram((installed.prefix / "bin/kavelin").string(), {"-x", "pack.zip"}, work.root, launch);
  EXPECT_NE(without.out.find("Fehler in KAVELIN.CFG"), std::string::npos) << without.out;
}

TEST(Install, TheManualPageAndTheCompletionWork) {
  Installed installed;
  ASSERT_EQ(installed.install.exitCode, 0) << installed.install.err;
  const std::string page = (installed.prefix / "share/man/man1/kavelin.1").string();
  if (access("/usr/bin/groff", X_OK) == 0) {
    // groff reads the page without a warning; the text holds what it must.
    RunResult warnings = RunProgram("/usr/bin/groff", {"-ww", "-man", "-z", page}, installed.tree.root);
    EXPECT_EQ(warnings.err, "");
    Launch plain;
    plain.environment = {"GROFF_NO_SGR=1"};
    RunResult text = RunProgram("/usr/bin/groff", {"-man", "-Tutf8", "-P-cbou", page}, installed.tree.root, plain);
    for (const char* part : {"SYNOPSIS", "FILE ARGUMENTS", "OPTIONS", "JSON LINES", "EXIT STATUS",
                             "EXAMPLES", "Kavelin.cfg", "code page 850", "CR LF", "--files-from",
                             "--utf8", "--cp850", "--null", "kavelin-en", "*.*", "239", "recognised"}) {
      EXPECT_NE(text.out.find(part), std::string::npos) << part;
    }
  }
  // The completion offers the options, and files after "--" and
  // --files-from.
  const std::string completion = (installed.prefix / "share/bash-completion/completions/kavelin").string();
  const std::string script =
      "source '" + completion + "'\n"
      "complete -p kavelin-en\n"
      "ask() { COMP_WORDS=(\"$@\"); COMP_CWORD=$(($# - 1)); COMPREPLY=(); _kavelin; "
      "printf '%s|' \"${COMPREPLY[@]}\"; echo; }\n"
      "ask kavelin --js\n"
      "ask kavelin --o\n"
      "ask kavelin --c\n"
      "ask kavelin -x\n"
      "ask kavelin --files-from ma\n"
      "ask kavelin -- --js\n";
  TempTree work;
  work.Write("mark.txt", "");
  RunResult asked = RunProgram("/bin/bash", {"--norc", "-c", script}, work.root);
  EXPECT_EQ(asked.exitCode, 0) << asked.err;
  EXPECT_EQ(asked.out,
            "complete -o bashdefault -o default -F _kavelin kavelin-en\n"
            "--json|\n"
            "--one-file-system|\n"
            "--cp850|\n"
            "-x|-xb|-xd|-xf|\n"
            "mark.txt|\n"
            "|\n");
}

}  // namespace
}  // namespace kavelin::e2e
