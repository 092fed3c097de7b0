// Extraction: temporary directories, Kavelin.cfg, the start of the unpacker
// with its arguments, the nested walk, the clean-up and every error path.
// The unpackers here are small shell scripts that leave known files behind.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/walk.h"
#include "unpack/extract.h"
#include "platform/files.h"
#include "platform/run_directory.h"
#include "run/run_state.h"
#include "unit/captured_output.h"

namespace kavelin::unpack {
namespace {

namespace fs = std::filesystem;

const std::string kEmptyResult = " -- Kein Typ feststellbar da Dateil\x84nge = 0\r\n";

std::string ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteWhole(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// An archive as the examination leaves it: open, its report asking for
// the unpacking.
struct Examined {
  support::File file;
  model::DirEntry entry;
  support::Text dir;
  model::Report report;
};

void WalkUnpacked(const platform::DirectoryMark& tree, std::string_view prefix) {
  app::WalkTree(tree, app::FileSelection{{"*.*"}, false}, prefix);
}

// As the walk goes on with the file: the examination asked for the
// unpacking of the open file (under -x), the file is closed, the walk
// unpacks it where the file's line shows it.
void Extract(Examined& info, std::string_view key, const TreeWalk& walk = WalkUnpacked) {
  if (run::runOptions.extract) {
    model::UnpackRequest request;
    request.configKey = key;
    platform::FileIdentity(info.file, request.device, request.inode);
    info.report.unpack = request;
  }
  platform::CloseFile(info.file);
  UnpackArchive(info.report, info.dir, info.entry.name, run::runOptions, walk);
}

// A tree of its own for each test: tmp/ is $TMP, work/ holds the archive and
// is the current directory, Kavelin.cfg lies beside them. Each test is a run
// of its own: its private directory is made in tmp/ at the first archive and
// ended with the test.
class Extraction : public support::CapturedOutput {
 protected:
  void SetUp() override {
    CapturedOutput::SetUp();
    char name[] = "/tmp/kavelin-extract-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    root = fs::canonical(name);
    fs::create_directories(root / "tmp");
    fs::create_directories(root / "work");
    tmp = (root / "tmp").string();
    work = (root / "work").string();
    config = root / "Kavelin.cfg";
    before = fs::current_path();
    fs::current_path(work);
    // $TMP and $TEMP as they were come back at the end: the tests after
    // this one make their files there.
    for (const char* name : {"TMP", "TEMP"}) {
      const char* value = std::getenv(name);
      savedEnvironment.emplace_back(name, value != nullptr ? std::optional<std::string>(value) : std::nullopt);
    }
    setenv("TMP", tmp.c_str(), 1);
    unsetenv("TEMP");
    // Only directories everybody may search: a PATH entry that may not be
    // searched would turn "not found" into "access denied".
    const char* path = std::getenv("PATH");
    savedPath = path != nullptr ? path : "";
    setenv("PATH", "/usr/bin:/bin", 1);
    SetConfigFileName(config.string());
    run::runOptions = run::RunOptions{};
    run::runOptions.extract = true;
    run::counters = run::RunCounters{};
  }

  void TearDown() override {
    support::TakeIoError();
    platform::CloseFile(info.file);
    platform::KeepRunDirectory(false);
    EndExtraction();
    fs::current_path(before);
    setenv("PATH", savedPath.c_str(), 1);
    for (const auto& [name, value] : savedEnvironment) {
      if (value) {
        setenv(name, value->c_str(), 1);
      } else {
        unsetenv(name);
      }
    }
    run::runOptions = run::RunOptions{};
    SetConfigFileName("");
    std::error_code ignored;
    for (auto it = fs::recursive_directory_iterator(root, ignored);
         it != fs::recursive_directory_iterator(); it.increment(ignored)) {
      if (!it->is_symlink()) {
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
      }
    }
    fs::remove_all(root, ignored);
    CapturedOutput::TearDown();
  }

  // A shell script as the unpacker; it runs in the temporary directory.
  std::string Unpacker(const std::string& name, const std::string& body) {
    fs::path path = root / name;
    WriteWhole(path, "#!/bin/sh\n" + body);
    fs::permissions(path, fs::perms::owner_all);
    return path.string();
  }

  // The archive in work/, open as the per-file flow leaves it.
  void Archive(const std::string& name) {
    WriteWhole(fs::path(work) / name, "PK\x03\x04 not really");
    info = Examined{};
    info.entry.name = name;
    info.entry.size = 16;
    info.dir = work + "/";
    ASSERT_EQ(platform::OpenReadOnly(name, info.file), 0);
  }

  // The names inside the run's private directory, once it is made.
  std::string Temp(int n) const {
    return platform::RunDirectory() + "/$KAVELIN." + std::to_string(n);
  }

  std::string Announcement(const std::string& program, int n) const {
    return "\r\n ----- Es wird ausgepackt mit " + program + " nach " + Temp(n) +
           " ... ----\r\n ----------- Ausgepackt! -----------------\r\n";
  }
  std::string Deleting(int n) const {
    return " ----------- L\x94schen temp.Dateien in " + Temp(n) + "... ---------------\r\n";
  }
  std::string BackIn() const { return " ---------- Zur\x81" "ck in " + work + "-----"; }

  // Nothing is left in $TMP but the run's private directory, and that is
  // empty (it goes itself at the end of the run).
  bool TmpIsEmpty() const {
    for (const auto& entry : fs::directory_iterator(tmp)) {
      if (entry.path() != platform::RunDirectory() || !fs::is_empty(entry.path())) return false;
    }
    return true;
  }

  bool NoDeletionErrors() const {
    for (const char* context : {" Rm:", " RmDir:", " ChDir:", " cd..:"}) {
      if (captured.find(context) != std::string::npos) return false;
    }
    return true;
  }

  fs::path root;
  std::string tmp;
  std::string work;
  fs::path config;
  fs::path before;
  std::string savedPath;
  std::vector<std::pair<const char*, std::optional<std::string>>> savedEnvironment;
  Examined info;
};

TEST_F(Extraction, NothingHappensWithoutTheSwitch) {
  run::runOptions.extract = false;
  Archive("pack.zip");  // and no Kavelin.cfg at all: it is never read
  Extract(info, "zip");
  EXPECT_EQ(captured, "");
  EXPECT_TRUE(TmpIsEmpty());
}

TEST_F(Extraction, UnpacksExaminesTheFilesAndDeletesThemAgain) {
  std::string unpacker = Unpacker("fake", ": > one\nmkdir sub\n: > sub/two\n");
  WriteWhole(config, "; Kavelin.cfg of the test\nzip#" + unpacker + "!%a\n");
  Archive("pack.zip");
  Extract(info, "zip");
  const std::string prefix = work + "/pack.zip ";
  EXPECT_EQ(captured, Announcement(unpacker, 1) +
                          "\r\n*** " + prefix + Temp(1) + " *** 1 Datei - 0 Byte - 1 Subdirs.\r\n"
                          "one         " + kEmptyResult +
                          "\r\n*** " + prefix + Temp(1) + "/sub *** 1 Datei - 0 Byte\r\n"
                          "two         " + kEmptyResult + Deleting(1) + BackIn());
  EXPECT_TRUE(TmpIsEmpty());
  EXPECT_EQ(fs::current_path().string(), work);
  EXPECT_EQ(run::counters.filesExamined, 2);
  EXPECT_EQ(info.report.errorText, "");
  // The end of the run takes the private directory along.
  EndExtraction();
  EXPECT_TRUE(fs::is_empty(tmp));
}

// Nobody else can make a name in the run's private directory: the names in
// use are those that the run kept itself. Should one be taken in any other
// form, also as a link that leads nowhere, it is skipped all the same.
TEST_F(Extraction, KeptFilesStayAndTheNextArchiveTakesTheNextFreeName) {
  run::runOptions.keepExtracted = true;
  std::string unpacker = Unpacker("fake", ": > one\n");
  WriteWhole(config, "zip#" + unpacker + "!\n");
  Archive("pack.zip");
  Extract(info, "zip");
  EXPECT_EQ(captured, Announcement(unpacker, 1) + "\r\n*** " + work + "/pack.zip " + Temp(1) +
                          " *** 1 Datei - 0 Byte\r\none         " + kEmptyResult + BackIn());
  EXPECT_TRUE(fs::exists(Temp(1) + "/one"));
  EXPECT_EQ(fs::status(Temp(1)).permissions(), fs::perms::owner_all);

  fs::create_directory_symlink(root / "nowhere", Temp(2));
  captured.clear();
  Archive("pack.zip");
  Extract(info, "zip");
  EXPECT_NE(captured.find(" nach " + Temp(3) + " ... ----"), std::string::npos) << captured;
  EXPECT_TRUE(fs::exists(Temp(1) + "/one"));
  EXPECT_TRUE(fs::exists(Temp(3) + "/one"));
  EXPECT_FALSE(fs::exists(root / "nowhere"));

  // Kept also at the end of the run.
  const std::string kept = Temp(1);
  EndExtraction();
  EXPECT_TRUE(fs::exists(kept + "/one"));
}

// The archive itself arrives as a link of a fixed name beside the unpacker's
// directory, with the archive's extension: its own name, whatever it holds,
// reaches no unpacker as %a. %t still carries it, as one argument.
TEST_F(Extraction, EachArgumentArrivesUnchangedAndNoShellSeesIt) {
  run::runOptions.keepExtracted = true;
  // Each argument into a file of its own, byte for byte; the archive read
  // through the name it was given as %a.
  std::string unpacker = Unpacker(
      "fake", "n=0\nfor a in \"$@\"; do n=$((n+1)); printf '%s' \"$a\" > arg$n; done\n"
              "cat \"$2\" > archive\n");
  WriteWhole(config, "zip#" + unpacker + "!  -o   %a x%ty 100% $HOME;`id` \"q q\"\n");
  const std::string name = "it's \"my\" $HOME; `id` & 100%tested (1).zip";
  Archive(name);
  Extract(info, "zip");
  const std::string handed = Temp(1) + ".in/it_s__my___HOME___id____100_tested__1_.zip";
  const std::vector<std::string> expected = {
      "-o", handed, "x" + Temp(1) + "/" + name + "y", "100%", "$HOME;`id`", "\"q", "q\""};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(ReadWhole(Temp(1) + "/arg" + std::to_string(i + 1)), expected[i]) << i;
  }
  EXPECT_FALSE(fs::exists(Temp(1) + "/arg" + std::to_string(expected.size() + 1)));
  EXPECT_EQ(ReadWhole(Temp(1) + "/archive"), ReadWhole(fs::path(work) / name));
  // The link goes once the unpacker has ended, also when the files stay.
  EXPECT_FALSE(fs::exists(fs::symlink_status(handed)));
  EXPECT_FALSE(fs::exists(fs::symlink_status(Temp(1) + ".in")));
}

// The link bears the archive's own name with every byte that an unpacker
// could read as a pattern or an option made "_", and a plain extension
// (letters and digits, up to 8): the archive's own, else the kind's key. It
// lies in a directory of its own beside the unpacker's.
TEST_F(Extraction, TheArchiveArrivesUnderALinkOfItsOwnNameMadeSafe) {
  run::runOptions.keepExtracted = true;
  std::string unpacker = Unpacker("fake", "printf '%s' \"$1\" > handed\ncat \"$1\" > archive\n");
  WriteWhole(config, "zip#" + unpacker + "!%a\n");
  const struct {
    const char* name;
    const char* handed;
  } cases[] = {
      {"pack.zip", "pack.zip"},          {"PACK.Zip2", "PACK.Zip2"},
      {"a.abcdefgh", "a.abcdefgh"},      {"download", "download.zip"},
      {"pack.z-p", "pack.z-p.zip"},      {"pack.", "pack..zip"},
      {".zip", "_zip.zip"},              {"a.abcdefghi", "a.abcdefghi.zip"},
      {"x.tar.gz?dl=1", "x.tar.gz_dl_1.zip"}, {"-rf *.zip", "_rf__.zip"},
      {"[ab].zip", "_ab_.zip"},          {"s\xC3\xBC\xC3\x9F.zip", "s\xC3\xBC\xC3\x9F.zip"},
  };
  int n = 0;
  for (const auto& c : cases) {
    ++n;
    platform::CloseFile(info.file);
    Archive(c.name);
    Extract(info, "zip");
    EXPECT_EQ(ReadWhole(Temp(n) + "/handed"), Temp(n) + ".in/" + c.handed) << c.name;
    EXPECT_EQ(ReadWhole(Temp(n) + "/archive"), ReadWhole(fs::path(work) / c.name)) << c.name;
    EXPECT_EQ(info.report.errorText, "") << c.name;
  }
  EXPECT_EQ(capturedErrors, "");
}

TEST_F(Extraction, AQuestionOfTheUnpackerGetsAnEmptyAnswer) {
  run::runOptions.keepExtracted = true;
  std::string unpacker = Unpacker("fake", "read answer; printf '%s' \"$answer\" > answer\n");
  WriteWhole(config, "zip#" + unpacker + "!\n");
  Archive("pack.zip");
  // Our own standard input holds an answer; the unpacker must not see it.
  int typed[2];
  ASSERT_EQ(pipe(typed), 0);
  ASSERT_EQ(write(typed[1], "yes\n", 4), 4);
  close(typed[1]);
  int ownInput = dup(STDIN_FILENO);
  dup2(typed[0], STDIN_FILENO);
  close(typed[0]);
  Extract(info, "zip");
  dup2(ownInput, STDIN_FILENO);
  close(ownInput);
  EXPECT_TRUE(fs::exists(Temp(1) + "/answer"));
  EXPECT_EQ(ReadWhole(Temp(1) + "/answer"), "");
}

// A hostile archive: links to a directory and a file outside, at the top and
// deeper down. The walk neither enters nor opens them: each is listed as a
// link with its target as text. The deletion removes the links and leaves
// what they point to alone.
TEST_F(Extraction, LinksOutOfTheTemporaryDirectoryAreNeverFollowed) {
  fs::create_directories(root / "outside" / "deeper");
  WriteWhole(root / "outside" / "precious", "keep me");
  WriteWhole(root / "outside" / "deeper" / "also", "keep me too");
  const std::string outside = (root / "outside").string();
  std::string unpacker = Unpacker(
      "fake", "ln -s " + outside + " dirlink\nmkdir -p in/side\nln -s " + outside +
                  " in/side/dirlink\nln -s " + outside + "/precious filelink\n"
                  "ln -s ../../.. in/side/up\nln -s " + outside + "/gone dangling\n");
  WriteWhole(config, "zip#" + unpacker + "!\n");
  Archive("pack.zip");
  Extract(info, "zip");
  EXPECT_TRUE(TmpIsEmpty());
  EXPECT_EQ(ReadWhole(root / "outside" / "precious"), "keep me");
  EXPECT_EQ(ReadWhole(root / "outside" / "deeper" / "also"), "keep me too");
  EXPECT_TRUE(fs::exists(root / "work" / "pack.zip"));
  const std::string kLink = " -- Symbolischer Link (nicht verfolgt) \"";
  for (const std::string& line :
       {"dangling    " + kLink + outside + "/gone\"\r\n", "dirlink     " + kLink + outside + "\"\r\n",
        "filelink    " + kLink + outside + "/precious\"\r\n", "up          " + kLink + "../../..\"\r\n"}) {
    EXPECT_NE(captured.find(line), std::string::npos) << line << captured;
  }
  EXPECT_EQ(captured.find("keep me"), std::string::npos) << captured;
  EXPECT_EQ(captured.find("deeper"), std::string::npos) << captured;
  EXPECT_TRUE(NoDeletionErrors()) << captured;
}

// What an unpacker leaves read-only (tar keeps the modes of directories, also
// that of "./") is deleted all the same.
TEST_F(Extraction, ReadOnlyDirectoriesAreDeletedToo) {
  std::string unpacker = Unpacker(
      "fake", "mkdir -p a/b\n: > a/b/f\n: > a/g\nchmod 500 a/b\nchmod 000 a\nchmod 500 .\n");
  WriteWhole(config, "zip#" + unpacker + "!\n");
  Archive("pack.zip");
  Extract(info, "zip");
  EXPECT_TRUE(TmpIsEmpty()) << captured;
  EXPECT_TRUE(NoDeletionErrors()) << captured;
}

TEST_F(Extraction, ErrorPaths) {
  std::string notExecutable = (root / "plain").string();
  WriteWhole(notExecutable, "#!/bin/sh\n");
  const std::string name = "pack.zip";
  const std::string full = work + "/" + name;
  // The run's private directory first, so that the lines below can name it;
  // the unpacker gets the archive as the link beside its directory.
  std::string privateDir;
  ASSERT_EQ(platform::MakeRunDirectory(tmp, privateDir), 0);
  const std::string handed = Temp(1) + ".in/pack.zip";
  struct Case {
    const char* what;
    std::string config;  // "" for no Kavelin.cfg at all
    std::string expected;
    std::string errors;  // on standard error; any of them makes the run end with 2
  } cases[] = {
      {"missing file", "",
       "DOS-Fehler: Datei nicht gefunden Configuration:" + config.string() +
           "\r\n -- Fehler in KAVELIN.CFG - Zeile f\x81r zip#! fehlt \r\n",
       config.string() + ": No such file or directory\n"},
      {"no line for the key (comments and other keys only)",
       ";zip#unzip!%a\narc#nomarch!%a\nZIP without a hash!\n",
       " -- Fehler in KAVELIN.CFG - Zeile f\x81r zip#! fehlt \r\n", ""},
      {"a line without \"!\"", "zip#unzip -q %a\n",
       " -- Fehler in KAVELIN.CFG - Zeile f\x81r zip#! fehlt zip#unzip -q " + full + "\r\n", ""},
      {"no such program", "zip#/nowhere/unzip!-q %a\n",
       Announcement("/nowhere/unzip", 1) + " -- Exec.-Error:2 /nowhere/unzip-q " + handed + "\r\n",
       "/nowhere/unzip: No such file or directory\n"},
      {"no program along PATH", "zip#kavelin-no-such-unpacker!%a\n",
       Announcement("kavelin-no-such-unpacker", 1) +
           " -- Exec.-Error:2 kavelin-no-such-unpacker" + handed + "\r\n",
       "kavelin-no-such-unpacker: No such file or directory\n"},
      {"a program that may not be run", "zip#" + notExecutable + "!%a\n",
       Announcement(notExecutable, 1) + " -- Exec.-Error:5 " + notExecutable + handed + "\r\n",
       notExecutable + ": Permission denied\n"},
  };
  for (const Case& c : cases) {
    fs::remove(config);
    if (!c.config.empty()) WriteWhole(config, c.config);
    captured.clear();
    capturedErrors.clear();
    run::errorReported = false;
    Archive(name);
    Extract(info, "zip");
    EXPECT_EQ(captured, c.expected + Deleting(1) + BackIn()) << c.what;
    EXPECT_EQ(capturedErrors, c.errors) << c.what;
    EXPECT_EQ(run::errorReported, !c.errors.empty()) << c.what;
    EXPECT_TRUE(TmpIsEmpty()) << c.what;
    EXPECT_EQ(fs::current_path().string(), work) << c.what;
    platform::CloseFile(info.file);
  }
}

TEST_F(Extraction, UnreadableConfigurationIsReported) {
  fs::create_directory(config);  // opening it for reading fails
  Archive("pack.zip");
  Extract(info, "zip");
  EXPECT_EQ(captured, "DOS-Fehler: Zugriff verweigert Configuration:" + config.string() +
                          "\r\n -- Fehler in KAVELIN.CFG - Zeile f\x81r zip#! fehlt \r\n" +
                          Deleting(1) + BackIn());
  EXPECT_TRUE(TmpIsEmpty());
}

// A shared /tmp can no longer hold the names: they are made in the run's
// private directory. Only the run itself can use all 999 of them, by
// keeping what it unpacked (-xb); the archive after that is left alone.
TEST_F(Extraction, WithoutAFreeNameNothingHappens) {
  run::runOptions.keepExtracted = true;
  const std::string made = MakeTempDir();
  ASSERT_EQ(made, Temp(1));
  for (int n = 2; n <= 999; ++n) fs::create_directory(Temp(n));
  WriteWhole(config, "zip#/bin/true!\n");
  Archive("pack.zip");
  Extract(info, "zip");
  EXPECT_EQ(captured, "");
  EXPECT_EQ(fs::current_path().string(), work);
}

TEST_F(Extraction, TemporaryDirectoryThatCannotBeMadeIsReported) {
  setenv("TMP", (root / "missing").c_str(), 1);
  Archive("pack.zip");
  Extract(info, "zip");
  // The private directory is what cannot be made; its name would be
  // different every time, so the base is told.
  EXPECT_EQ(captured, "DOS-Fehler: Pfad nicht gefunden md" + (root / "missing").string() + "\r\n");
  EXPECT_FALSE(fs::exists(root / "missing"));
}

// The private directory's name: the base, "/kavelin-" and six characters
// that nobody can tell before, owned by the run alone.
void ExpectPrivateDirectoryIn(const std::string& base, const std::string& made) {
  const std::string dir = platform::RunDirectory();
  ASSERT_TRUE(dir.starts_with(base + "/kavelin-")) << dir;
  ASSERT_EQ(dir.size(), base.size() + 15) << dir;
  for (char c : dir.substr(base.size() + 9)) {
    EXPECT_TRUE((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) << dir;
  }
  struct stat info;
  ASSERT_EQ(lstat(dir.c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  EXPECT_EQ(info.st_mode & 07777, 0700u);
  EXPECT_EQ(info.st_uid, geteuid());
  EXPECT_EQ(made, dir + "/$KAVELIN.1");
  ASSERT_EQ(lstat(made.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0700u);
}

// Each base is that of a run of its own: the private directory is made at
// the first name and stays for the run, the end takes it away.
TEST_F(Extraction, TemporaryBaseFromTmpThenTempThenSlashTmp) {
  unsetenv("TMP");
  setenv("TEMP", tmp.c_str(), 1);
  ExpectPrivateDirectoryIn(tmp, MakeTempDir());
  // Further names of the run come from the same directory.
  EXPECT_EQ(MakeTempDir(), Temp(2));
  const std::string first = platform::RunDirectory();
  EndExtraction();
  EXPECT_TRUE(fs::is_empty(tmp));

  setenv("TMP", "", 1);  // empty counts as missing
  ExpectPrivateDirectoryIn(tmp, MakeTempDir());
  EXPECT_NE(platform::RunDirectory(), first);
  EndExtraction();

  // A relative base is taken from the current directory of the moment, and
  // the name is absolute, so it still holds once the walk moved elsewhere.
  setenv("TMP", "../tmp", 1);
  ExpectPrivateDirectoryIn(work + "/../tmp", MakeTempDir());
  EndExtraction();
  EXPECT_TRUE(fs::is_empty(tmp));

  unsetenv("TMP");
  unsetenv("TEMP");
  ExpectPrivateDirectoryIn("/tmp", MakeTempDir());
  const std::string shared = platform::RunDirectory();
  EndExtraction();
  EXPECT_FALSE(fs::exists(shared));
}

TEST_F(Extraction, FindConfigLineRules) {
  struct Case {
    const char* file;
    const char* key;
    const char* expected;
  } cases[] = {
      // Any case, anywhere in the line; the first candidate wins.
      {"ZIP#unzip!%a\nzip#second!%a\n", "zip#", "ZIP#unzip!%a"},
      {"  tools: Zip#unzip!%a\n", "zip#", "  tools: Zip#unzip!%a"},
      // "zip#" is part of "gzip#": the zip line belongs above the gzip line.
      {"gzip#tar!-xzf %a\nzip#unzip!%a\n", "zip#", "gzip#tar!-xzf %a"},
      {"zip#unzip!%a\ngzip#tar!-xzf %a\n", "gzip#", "gzip#tar!-xzf %a"},
      // Comments begin with ";" in the first column only.
      {";zip#old!%a\nzip#new!%a\n", "zip#", "zip#new!%a"},
      // The last line counts with and without its line end; CR LF ends too.
      {"arc#x!y\nzip#last!%a", "zip#", "zip#last!%a"},
      {"arc#x!y\r\nzip#dos!%a\r\n", "zip#", "zip#dos!%a"},
      {"arc#x!y\n", "zip#", ""},
      {"", "zip#", ""},
      // Umlauts are upper-cased as well (code page 850).
      {"\x84rj#x!y\n", "\x8Erj#", "\x84rj#x!y"},
  };
  for (const Case& c : cases) {
    WriteWhole(config, c.file);
    EXPECT_EQ(FindConfigLine(c.key), c.expected) << c.file;
  }
  // A long file: the line is found past the first read block.
  std::string longFile(20000, ';');
  longFile += "\nzip#far!%a\n";
  WriteWhole(config, longFile);
  EXPECT_EQ(FindConfigLine("zip#"), "zip#far!%a");
  EXPECT_EQ(captured, "");
}

TEST(ExtractionSplit, ProgramArgumentsAndNames) {
  struct Case {
    const char* line;
    const char* program;
    std::vector<Text> arguments;
    const char* argumentText;
  } cases[] = {
      {"zip#unzip!-q %a", "unzip", {"-q", "/w/a b.zip"}, "-q /w/a b.zip"},
      // Blanks around the program go; runs of blanks separate once.
      {"zip# /usr/bin/unzip \t!  -q   %a  ", "/usr/bin/unzip", {"-q", "/w/a b.zip"},
       "  -q   /w/a b.zip  "},
      // Without "#" the program is all before the "!"; the key is up to the
      // first "#" only.
      {"unzip!%a", "unzip", {"/w/a b.zip"}, "/w/a b.zip"},
      {"zip#my#tool!x", "my#tool", {"x"}, "x"},
      // %t is the temporary directory and the name; both are filled in the
      // program as well; other "%" stay.
      {"zip#%t.sh!%%a 50% %x %", "/t/a b.zip.sh", {"%/w/a b.zip", "50%", "%x", "%"},
       "%/w/a b.zip 50% %x %"},
      {"zip#x!", "x", {}, ""},
  };
  for (const Case& c : cases) {
    UnpackerCommand command = SplitConfigLine(c.line, "/w/a b.zip", "/t/a b.zip");
    EXPECT_EQ(command.program, c.program) << c.line;
    EXPECT_EQ(command.arguments, c.arguments) << c.line;
    EXPECT_EQ(command.argumentText, c.argumentText) << c.line;
  }
  // A name that holds "%t" or "%a" is not read again.
  EXPECT_EQ(FillInNames("%a|%t", "/w/100%t.zip", "/t/%a"), "/w/100%t.zip|/t/%a");
}

// Archives inside archives: each level takes the next free name while the
// outer ones still exist, and the ninth level is not unpacked but noted.
// The walk here stands in for a lister that finds an archive at every level.
int nestedCalls = 0;
std::vector<std::string> nestedNotes;

void NestedWalk(const platform::DirectoryMark& tree, std::string_view) {
  ++nestedCalls;
  Examined inner;
  inner.entry.name = "inner.zip";
  inner.dir = tree.path + "/";
  WriteWhole(inner.dir + "inner.zip", "PK");
  // Open, as the examination leaves it: only the file that was examined is
  // handed to the unpacker.
  ASSERT_EQ(platform::OpenReadOnly(inner.dir + "inner.zip", inner.file), 0);
  Extract(inner, "zip", NestedWalk);
  nestedNotes.push_back(inner.report.note);
}

TEST_F(Extraction, NestingTakesTheNextNumbersAndStopsAtEightLevels) {
  std::string unpacker = Unpacker("fake", ": > unpacked\n");
  WriteWhole(config, "zip#" + unpacker + "!\n");
  nestedCalls = 0;
  nestedNotes.clear();
  Archive("pack.zip");
  Extract(info, "zip", NestedWalk);
  EXPECT_EQ(nestedCalls, 8);
  ASSERT_EQ(nestedNotes.size(), 8u);
  EXPECT_EQ(nestedNotes.front(), "nicht ausgepackt: mehr als 8 Archive tief");
  for (std::size_t i = 1; i < nestedNotes.size(); ++i) EXPECT_EQ(nestedNotes[i], "");
  for (int n = 1; n <= 8; ++n) {
    EXPECT_NE(captured.find(" nach " + Temp(n) + " ... ----"), std::string::npos) << n;
    EXPECT_NE(captured.find(" ---------- Zur\x81" "ck in " + (n == 1 ? work : Temp(n - 1)) + "-----"),
              std::string::npos)
        << n;
  }
  EXPECT_EQ(captured.find(Temp(9)), std::string::npos);
  EXPECT_TRUE(TmpIsEmpty());
  EXPECT_EQ(fs::current_path().string(), work);
}

}  // namespace
}  // namespace kavelin::unpack
