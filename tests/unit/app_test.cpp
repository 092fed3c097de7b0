// Option groups, path splitting and directory lists.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/options.h"
#include "app/statistics.h"
#include "app/walk.h"
#include "support/output.h"

namespace kavelin::app {
namespace {

// One expected outcome of a single option group: the five flags and three texts are compared field
// by field with the same-named members of runOptions after the group alone is applied.
struct OptionCase {
  const char* group;
  bool recurse;
  bool extract;
  bool keep;
  bool listMembers;
  const char* memberFilter;
  const char* excludeDir;
  const char* excludeFile;
};

class OptionGroups : public ::testing::TestWithParam<OptionCase> {};

// ResetRunOptions first, so that no setting from an earlier case or test leaks into this one.
TEST_P(OptionGroups, SetExactlyWhatTheyName) {
  const OptionCase& c = GetParam();
  ResetRunOptions();
  ApplyOptionGroup(c.group);
  EXPECT_EQ(runOptions.recurse, c.recurse);
  EXPECT_EQ(runOptions.extract, c.extract);
  EXPECT_EQ(runOptions.keepExtracted, c.keep);
  EXPECT_EQ(runOptions.listMembers, c.listMembers);
  EXPECT_EQ(runOptions.memberFilter, c.memberFilter);
  EXPECT_EQ(runOptions.excludeDirText, c.excludeDir);
  EXPECT_EQ(runOptions.excludeFileText, c.excludeFile);
}

// The table shows that letter order matters: "-sx" sets recurse and extract while "-xs" sets
// neither, and "-xbs" sets extract and keep but not recurse. After -a or -xd the rest of the group
// is taken, upper-cased, as the member filter or the excluded directory ("-azip" gives "ZIP"). The
// -Xf case shows that a byte above 127 is upper-cased as well. A lone "-" changes nothing.
INSTANTIATE_TEST_SUITE_P(
    Groups, OptionGroups,
    ::testing::Values(OptionCase{"-s", true, false, false, false, "", "", ""},
                      OptionCase{"-xs", false, false, false, false, "", "", ""},
                      OptionCase{"-sx", true, true, false, false, "", "", ""},
                      OptionCase{"-xbs", false, true, true, false, "", "", ""},
                      OptionCase{"-sa", true, false, false, true, "", "", ""},
                      OptionCase{"-asv", false, false, false, true, "SV", "", ""},
                      OptionCase{"-azip", false, false, false, true, "ZIP", "", ""},
                      OptionCase{"-xdtemp", false, false, false, false, "", "TEMP", ""},
                      OptionCase{"-Xf\x84x", false, false, false, false, "", "", "\x8EX"},
                      OptionCase{"-", false, false, false, false, "", "", ""}));

// Only the exact, case-sensitive words are known: a capital letter, an "=value" tail, a bare "--"
// or a short option make ApplyLongOption return false and leave both flags unset. No case turns on
// recurse.
TEST(Options, LongOptionsAreWholeWords) {
  struct Case {
    const char* argument;
    bool known;
    bool oneFileSystem;
    bool walkHidden;
  };
  const Case cases[] = {
      {"--one-file-system", true, true, false}, {"--hidden", true, false, true},
      {"--Hidden", false, false, false},        {"--hidden=yes", false, false, false},
      {"--", false, false, false},              {"-s", false, false, false},
  };
  for (const Case& c : cases) {
    ResetRunOptions();
    EXPECT_EQ(ApplyLongOption(c.argument), c.known) << c.argument;
    EXPECT_EQ(runOptions.oneFileSystem, c.oneFileSystem) << c.argument;
    EXPECT_EQ(runOptions.walkHidden, c.walkHidden) << c.argument;
    EXPECT_FALSE(runOptions.recurse) << c.argument;
  }
}

// A single group carries all its letters: -b clears fullInfo, and each of the other letters sets
// its flag. The -d text keeps its case, unlike the -a filter or the -xd directory, which are
// upper-cased.
TEST(Options, FlagsCombineAndHelpPrefixKeepsItsCase) {
  ResetRunOptions();
  ApplyOptionGroup("-bVcRmGpO");
  EXPECT_FALSE(runOptions.fullInfo);
  EXPECT_TRUE(runOptions.verbose && runOptions.listStructure && runOptions.searchNotices);
  EXPECT_TRUE(runOptions.showModules && runOptions.showSize && runOptions.showPath &&
              runOptions.dumpOnly);
  ApplyOptionGroup("-dHelp/Out_");
  EXPECT_EQ(runOptions.helpDumpPrefix, "Help/Out_");
}

// The walk moves the current directory; a relative -d prefix is joined to
// the directory where the run began when it is read, and stays so.
TEST(Options, HelpPrefixIsTakenFromTheStartDirectory) {
  // startDirectory is global state that other tests read, so it is saved here and restored at the
  // end.
  const Text saved = startDirectory;
  const struct {
    const char* start;
    const char* group;
    const char* prefix;
  } cases[] = {
      {"/home/user", "-dHelp/Out_", "/home/user/Help/Out_"},
      {"/home/user", "-dcopy-", "/home/user/copy-"},
      {"/home/user", "-d../up/", "/home/user/../up/"},
      {"/", "-dout/", "/out/"},
      {"/home/user", "-d/srv/Dump/", "/srv/Dump/"},
      {"/home/user", "-d", ""},  // no copies
      {"", "-dout/", "out/"},    // no start directory: the copies are refused
  };
  // Traced: "/home/user" and "-dcopy-" give "/home/user/copy-". A start of "/" gives "/out/" with
  // no doubled slash. ".." is kept unresolved. An absolute prefix ignores the start, and an empty
  // -d stays empty.
  for (const auto& c : cases) {
    ResetRunOptions();
    startDirectory = c.start;
    ApplyOptionGroup(c.group);
    EXPECT_EQ(runOptions.helpDumpPrefix, c.prefix) << c.start << " " << c.group;
  }
  startDirectory = saved;
}

// The 300 calls check that the narrowing is not repeated for each spec, so the width stays 75.
// With -g in force, a later -l comes out as 127 rather than the 132 of a fresh -l, and two further
// specs do not lower it to 122.
TEST(Options, SizeColumnLowersTheLineWidthOnceUntilTheNextL) {
  ResetRunOptions();
  ApplyOptionGroup("-g");
  for (int i = 0; i < 300; ++i) ExamineSpec("");  // a long, shell-expanded list
  EXPECT_EQ(runOptions.lineWidth, 75);
  ApplyOptionGroup("-l");
  ExamineSpec("");
  ExamineSpec("");
  EXPECT_EQ(runOptions.lineWidth, 127);
  ResetRunOptions();
  ApplyOptionGroup("-l");
  ExamineSpec("");
  EXPECT_EQ(runOptions.lineWidth, 132);
}

// The directory part keeps its trailing slash. The extension runs from the last dot after the last
// slash, so "dir.d/file" has none and ".profile" is all extension. A backslash is not a separator.
TEST(Walk, SplitPathTakesTheLastSlashAndTheLastDot) {
  struct Case {
    const char* path;
    const char* dir;
    const char* name;
    const char* ext;
  } cases[] = {
      {"/usr/src/a.tar.gz", "/usr/src/", "a.tar", ".gz"},
      {"README", "", "README", ""},
      {"dir.d/file", "dir.d/", "file", ""},
      {".profile", "", "", ".profile"},
      {"/", "/", "", ""},
      {"back\\slash.x", "", "back\\slash", ".x"},
  };
  for (const Case& c : cases) {
    Text dir, name, ext;
    SplitPath(c.path, dir, name, ext);
    EXPECT_EQ(dir, c.dir) << c.path;
    EXPECT_EQ(name, c.name) << c.path;
    EXPECT_EQ(ext, c.ext) << c.path;
  }
}

// EntryAfter(a, b) is true when a sorts after b. The extension, read as the last extLength bytes
// of the name, is compared first, and an empty one sorts first. Bytes compare case-sensitively and
// unsigned: 'x' (0x78) is above 'X' (0x58), and 0x81 is above 'z' (0x7A). For a strict order,
// equal entries are not "after".
TEST(Walk, EntriesSortByExtensionThenNameAsBytes) {
  auto entry = [](const char* name, const char* ext) {
    DirListEntry listed;
    listed.name = name;
    listed.extLength = static_cast<std::uint16_t>(std::string_view(ext).size());
    return listed;
  };
  EXPECT_TRUE(EntryAfter(entry("A.TXT", ".TXT"), entry("C.EXE", ".EXE")));
  EXPECT_TRUE(EntryAfter(entry("C.EXE", ".EXE"), entry("B", "")));
  EXPECT_TRUE(EntryAfter(entry("d.Txt", ".Txt"), entry("A.TXT", ".TXT")));
  EXPECT_TRUE(EntryAfter(entry("\x81.x", ".x"), entry("z.x", ".x")));  // unsigned bytes
  EXPECT_FALSE(EntryAfter(entry("a.x", ".x"), entry("ab.x", ".x")));   // shorter first
  EXPECT_FALSE(EntryAfter(entry("a.x", ".x"), entry("a.x", ".x")));
}

// released is cleared first, so the test can see that DirListNext releases the list itself once
// the last entry has been delivered. The status then stops being kFound.
TEST(Walk, DirListDeliversEveryEntryOfAHugeDirectory) {
  constexpr std::uint32_t kCount = 70000;  // more than a 16-bit index could count
  DirList list;
  list.entries.resize(kCount);
  for (std::uint32_t i = 0; i < kCount; ++i) {
    list.entries[i].name = std::to_string(i);
    list.order.push_back(i);
  }
  list.released = false;
  std::uint32_t delivered = 0;
  for (DirListNext(list); list.status == platform::kFound; DirListNext(list)) {
    ASSERT_EQ(list.current.name, std::to_string(delivered));
    ++delivered;
  }
  EXPECT_EQ(delivered, kCount);
  EXPECT_TRUE(list.released);
}

}  // namespace
}  // namespace kavelin::app

namespace kavelin::app {
namespace {

// The walk over unpacked archives: an absolute pattern and a header prefix.
TEST(Walk, NestedWalkShowsThePrefixInEveryHeader) {
  namespace fs = std::filesystem;
  // The process id in the name keeps parallel test runs apart. canonical is taken after creation,
  // so the path matches the one printed in the headers even when the temp directory is a link.
  fs::path root = fs::temp_directory_path() / ("kavelin-nested-" + std::to_string(getpid()));
  fs::create_directories(root / "sub");
  std::ofstream(root / "one").close();
  std::ofstream(root / "sub" / "two").close();
  root = fs::canonical(root);
  fs::path before = fs::current_path();
  fs::current_path(root);

  ResetRunOptions();
  ResetCounters();
  std::string out;
  // Output goes to the string until CaptureOutput(nullptr). The working directory is restored
  // before the tree is removed.
  support::CaptureOutput(&out);
  WalkTree(root.string() + "/*.*", "/archives/pack.zip");
  support::CaptureOutput(nullptr);
  fs::current_path(before);
  fs::remove_all(root);

  const std::string dir = root.string();
  // The root holds one file and one subdirectory, so its header counts "1 Subdirs". Both headers
  // begin with the prefix given to WalkTree.
  EXPECT_NE(out.find("\r\n*** /archives/pack.zip " + dir + " *** 1 Datei - 0 Byte - 1 Subdirs.\r\n"),
            std::string::npos);
  EXPECT_NE(out.find("\r\n*** /archives/pack.zip " + dir + "/sub *** 1 Datei - 0 Byte\r\n"),
            std::string::npos);
  EXPECT_EQ(counters.filesExamined, 2);
  EXPECT_EQ(counters.dirsScanned, 2);
}

// A directory of the run's own tree is counted once, however often it is
// walked; one unpacked from an archive each time, for its inode may be that
// of one unpacked and removed before. The two walks with a prefix stand for
// two archives unpacked into directories with the same inodes.
TEST(Walk, OwnDirectoriesCountOnceUnpackedOnesEachTime) {
  namespace fs = std::filesystem;
  // The files hold 1 and 2 bytes, so one walk considers 3 bytes.
  fs::path root = fs::temp_directory_path() / ("kavelin-counted-" + std::to_string(getpid()));
  fs::create_directories(root / "sub");
  std::ofstream(root / "one") << "1";
  std::ofstream(root / "sub" / "two") << "22";
  root = fs::canonical(root);
  fs::path before = fs::current_path();
  fs::current_path(root);

  ResetRunOptions();
  ResetCounters();
  std::string out;
  support::CaptureOutput(&out);
  const std::string pattern = root.string() + "/*.*";
  WalkTree(pattern, "");
  WalkTree(pattern, "");
  // The two unprefixed walks count the tree once for scanned directories, considered files and
  // bytes (2, 2, 3) and for examined directories (2), but examine the two files twice (4). Each
  // prefixed walk then adds everything again: 2+2+2 = 6 directories, 3+3+3 = 9 bytes, and 4+2+2 =
  // 8 files examined.
  const RunCounters own = counters;
  WalkTree(pattern, "/archives/a.zip");
  WalkTree(pattern, "/archives/b.zip");
  support::CaptureOutput(nullptr);
  fs::current_path(before);
  fs::remove_all(root);

  EXPECT_EQ(own.dirsScanned, 2);
  EXPECT_EQ(own.filesConsidered, 2);
  EXPECT_EQ(own.bytesConsidered, 3);
  EXPECT_EQ(own.dirsExamined, 2);
  EXPECT_EQ(own.filesExamined, 4);
  EXPECT_EQ(counters.dirsScanned, 6);
  EXPECT_EQ(counters.filesConsidered, 6);
  EXPECT_EQ(counters.bytesConsidered, 9);
  EXPECT_EQ(counters.dirsExamined, 6);
  EXPECT_EQ(counters.filesExamined, 8);
}

}  // namespace
}  // namespace kavelin::app
