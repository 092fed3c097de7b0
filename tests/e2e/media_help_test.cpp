// Windows help files end to end: the kinds named by the directory, the
// title, the entry limit, the -c listing and the -d copies.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "e2e/media_support.h"

namespace kavelin::e2e::media {
namespace {

using namespace std::string_view_literals;

std::vector<InternalFile> Ordinary(int count) {
  std::vector<InternalFile> files;
  for (int i = 0; i < count; ++i) files.push_back({"|F" + std::to_string(i), "data"});
  return files;
}

std::string WithSystem(std::vector<InternalFile> files, std::string_view title) {
  files.push_back({"|SYSTEM", SystemData(title)});
  return HelpFile(files);
}

std::vector<MediaCase> HelpCases() {
  const std::string digits =
      "0123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890";
  return {
      {"CompressedHelp",
       HelpFile({{"|CONTEXT", "ctx"}, {"|FONT", "font"}, {"|Phrases", "phr"},
                 {"|SYSTEM", SystemData("Kavelin Help")}}),
       " Hilfe - Windows \"Kavelin Help\" kompr."},
      {"HelpWithoutPhrases", HelpFile({{"|CONTEXT", "ctx"}, {"|SYSTEM", SystemData("Plain")}}),
       " Hilfe - Windows \"Plain\""},
      // The entries behind |SYSTEM are not read.
      {"PhrasesBehindSystem",
       HelpFile({{"|CONTEXT", "ctx"}, {"|SYSTEM", SystemData("Early")}, {"|Phrases", "phr"}}),
       " Hilfe - Windows \"Early\""},
      // @VERSION and the annotations are ordinary entries.
      {"Annotations",
       HelpFile({{"@LINK", "link"}, {"@VERSION", "ver"}, {"12345!0", "note"}, {"23456!0", "note"}}),
       " Hilfe - Windows (unbek.Variante mit3 Einträgen) Hilfe - Windows mit 2 Anmerkungen zu a.HLP"},
      {"MoreThan50Entries", WithSystem(Ordinary(60), "Big"),
       " Hilfe - Windows (unbek.Variante mit mehr als51 Einträgen)"},
      {"MoreThan50EntriesVerbose", WithSystem(Ordinary(60), "Big"),
       " Hilfe - Windows (unbek.Variante mit60 Einträgen) \"Big\"", {}, {"-v"}},
      {"Exactly50Entries", WithSystem(Ordinary(50), "Fifty"),
       " Hilfe - Windows (unbek.Variante mit50 Einträgen) \"Fifty\""},
      // The book's text is the same in both editions.
      {"ViewerBook", HelpFile({{"|CATALOG", "cat"}, {"|CONTEXT", "ctx"}, {"|SYSTEM", SystemData("Book")}}),
       " Daten - MM-Viewer Book (MVB) \"Book\"", " Daten - MM-Viewer Book (MVB) \"Book\""},
      {"SearchIndex", HelpFile({{"|CONTEXT", "ctx"}, {"|Pete", "idx"}}),
       " Hilfe - Windows 85 - Suchindex"},
      // The title is tidied and cut at 80 characters.
      {"LongTitle", HelpFile({{"|CONTEXT", "ctx"}, {"|SYSTEM", SystemData(digits)}}),
       " Hilfe - Windows \"" + digits.substr(0, 80) + "\""},
      {"TidiedTitle", HelpFile({{"|CONTEXT", "ctx"}, {"|SYSTEM", SystemData("  Kavelin  -  Guide  ")}}),
       " Hilfe - Windows \"Kavelin-Guide\""},
      // A directory that points past the end: nothing is found, and the
      // walk takes the read error.
      {"DirectoryPastTheEnd",
       Bytes().Raw({0x3F, 0x5F, 0x03, 0x00}).Le32(0x10000).Le32(0xFFFFFFFF).Le32(16).data,
       " Hilfe - Windows (unbek.Variante mit0 Einträgen)"},
  };
}

class HelpFiles : public ::testing::TestWithParam<MediaCase> {};
TEST_P(HelpFiles, ReportInBothEditions) { ExpectBothEditions(GetParam()); }
INSTANTIATE_TEST_SUITE_P(Media, HelpFiles, ::testing::ValuesIn(HelpCases()), CaseName);

// The -c listing: each entry on a line of its own (|SYSTEM is not listed),
// an embedded bitmap described by the bitmap analyser, and the kind and
// title on the line after the last entry.
TEST(HelpListing, EntriesStandOnLinesOfTheirOwn) {
  const std::string bitmap = Bmp(16, 8, 8, 0);
  const std::string file = HelpFile({{"|CONTEXT", "ctx-data"}, {"|bm0", bitmap},
                                     {"|SYSTEM", SystemData("Kavelin Help")}});
  // Internal files follow the 16-byte header: |CONTEXT at 16 (8 bytes of
  // data), the bitmap at 16 + 9 + 8 = 33.
  const std::string german =
      "\r\n  |CONTEXT             16@  17@  8@   04 63 74 78 2D 64 61 74"
      "\r\n  |bm0           Grafik - Bitmap (BMP/DIB), 8 Bit/pix,   16*8,  nicht kompr."
      "\r\n Hilfe - Windows \"Kavelin Help\"";
  ExpectBothEditions({"Listing", file, german, {}, {"-c"}});
}

// The 8 bytes at the offset, as the listing shows them.
std::string HexAt(const std::string& file, std::size_t offset) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (std::size_t i = offset; i < offset + 8; ++i) {
    const auto byte = static_cast<unsigned char>(file[i]);
    text += {' ', kDigits[byte >> 4], kDigits[byte & 0x0F]};
  }
  return text;
}

// The name field is 14 characters wide and never cuts a name.
TEST(HelpListing, NamesOf14CharactersAndMore) {
  const std::string file = HelpFile({{"|ABCDEFGHIJKLM", "c"}, {"|ABCDEFGHIJKLMN", "d"}});
  // Internal files at 16 and 26, each 9 + 1 bytes.
  const std::string german = "\r\n  |ABCDEFGHIJKLM       16@  10@  1@  " + HexAt(file, 24) +
                             "\r\n  |ABCDEFGHIJKLMN       26@  10@  1@  " + HexAt(file, 34) +
                             "\r\n Hilfe - Windows (unbek.Variante mit2 Einträgen)";
  ExpectBothEditions({"LongNames", file, german, {}, {"-c"}});
}

// ---------------------------------------------------------------------------
// -d with -c: every listed internal file is copied to the prefix followed by
// its name without "|", its reserved space from its data on, no further than
// the end of the file.

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Where each internal file of HelpFile (files) stands: one behind the
// other from offset 16 on, each behind its 9-byte header.
std::vector<std::size_t> Offsets(const std::vector<InternalFile>& files) {
  std::vector<std::size_t> offsets;
  std::size_t at = 16;
  for (const InternalFile& f : files) {
    offsets.push_back(at);
    at += 9 + f.data.size();
  }
  return offsets;
}

// The -c lines of the internal files, in the form the listing tests above
// show; after[i] follows the line of files[i] (the error line of its copy).
std::string Listing(const std::string& file, const std::vector<InternalFile>& files,
                    const std::vector<std::string>& after = {}) {
  const std::vector<std::size_t> offsets = Offsets(files);
  std::string text;
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::string offset = std::to_string(offsets[i]);
    const std::string& name = files[i].name;
    text += "\r\n  " + name + std::string(name.size() < 14 ? 14 - name.size() : 0, ' ') +
            std::string(9 - offset.size(), ' ') + offset + "@  " +
            std::to_string(files[i].data.size() + 9) + "@  " + std::to_string(files[i].data.size()) +
            "@  " + HexAt(file, offsets[i] + 8);
    if (i < after.size() && !after[i].empty()) text += "\r\n" + after[i];
  }
  return text;
}

// The reserved space of files[i] from its data on: its data and the 9 bytes
// behind them (the next file's header, or the directory's).
std::string CopyOf(const std::string& file, const std::vector<InternalFile>& files, std::size_t i) {
  return file.substr(Offsets(files)[i] + 9, files[i].data.size() + 9);
}

std::string Canonical(const fs::path& path) { return fs::canonical(path).string(); }

// The English edition's form of the copies' error lines: one error text of
// its own, numbers for the rest.
std::string EnglishCopyResult(std::string text) {
  static const std::pair<std::string, std::string> kTexts[] = {
      {"DOS-Fehler: (No.", "DOS-Error: (Nr."},
      {"DOS-Fehler: Pfad nicht gefunden", "DOS-Error: (Nr.3)"},
      {"DOS-Fehler: Zugriff verweigert", "DOS-Error: (Nr.5)"},
  };
  return EnglishOf(ReplaceEach(std::move(text), kTexts));
}

std::vector<std::string> Made(const fs::path& dir) {
  std::vector<std::string> made;
  for (const auto& entry : fs::directory_iterator(dir)) {
    made.push_back(entry.path().filename().string());
  }
  std::sort(made.begin(), made.end());
  return made;
}

const char* const kPrograms[] = {kGerman, kEnglish};

std::string ProgramName(const char* program) { return fs::path(program).filename().string(); }

// The names are a stranger's: no copy climbs out of the prefix, becomes a
// dot-file or carries a control byte; each is new and for its owner only.
TEST(HelpCopies, NamesFromTheFileLandOnlyWhereThePrefixPoints) {
  const std::vector<InternalFile> files = {
      {"|CONTEXT", "context-bytes"}, {"|../escape", "climbing"}, {"..", "dots"},
      {"|.bashrc", "rm -rf ~"},      {"a/b", "slash"},           {"c\x1B[2Jd", "escape"},
      {"e\x7F", "delete"},           {"@LINK", "link"}};
  const std::string file = HelpFile(files);
  // @LINK makes it an annotation file: its other entries count as notes.
  const std::string german =
      Listing(file, files) + "\r\n Hilfe - Windows Hilfe - Windows mit 5 Anmerkungen zu a.HLP";
  for (const char* program : kPrograms) {
    SCOPED_TRACE(program);
    TempTree tree;
    tree.Write("a.bin", file);
    tree.MakeDir("out");
    RunResult run = RunProgram(program, {"-c", "-dout/", "a.bin"}, tree.root);
    EXPECT_EQ(FileResult(run.out), Cp850(program == kGerman ? german : EnglishOf(german)));
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.exitCode, 0);

    EXPECT_EQ(Made(tree.root / "out"), (std::vector<std::string>{"@LINK", "CONTEXT", "_", "_._escape",
                                                                  "_bashrc", "a_b", "c_[2Jd", "e_"}));
    EXPECT_EQ(Made(tree.root), (std::vector<std::string>{"a.bin", "out"}));
    EXPECT_EQ(ReadAll(tree.root / "out" / "CONTEXT"), CopyOf(file, files, 0));
    EXPECT_EQ(ReadAll(tree.root / "out" / "_bashrc"), CopyOf(file, files, 3));
    EXPECT_EQ(ReadAll(tree.root / "out" / "@LINK"), CopyOf(file, files, 7));
    for (const auto& entry : fs::directory_iterator(tree.root / "out")) {
      EXPECT_EQ(entry.status().permissions() & fs::perms::all,
                fs::perms::owner_read | fs::perms::owner_write)
          << entry.path();
    }
  }
}

// Whatever stands at the name of a copy stays as it is: the copy is not
// made, its error line follows its entry, and the copies after it are made.
TEST(HelpCopies, NeverReplaceWhatIsThere) {
  const std::vector<InternalFile> files = {{"|CONTEXT", "context-bytes"}, {"|FONT", "font"}};
  const std::string file = HelpFile(files);
  const struct {
    const char* name;
    std::function<void(const TempTree&)> plant;  // something at out/CONTEXT
    std::function<void(const TempTree&)> check;  // it is still there, unchanged
  } kCases[] = {
      {"file", [](const TempTree& t) { t.Write("out/CONTEXT", "an older, longer copy"); },
       [](const TempTree& t) {
         EXPECT_EQ(ReadAll(t.root / "out" / "CONTEXT"), "an older, longer copy");
       }},
      {"directory", [](const TempTree& t) { t.Write("out/CONTEXT/inside", "in"); },
       [](const TempTree& t) { EXPECT_EQ(ReadAll(t.root / "out" / "CONTEXT" / "inside"), "in"); }},
      {"link to a file outside",
       [](const TempTree& t) {
         t.Write("victim", "keep");
         fs::create_symlink("../victim", t.root / "out" / "CONTEXT");
       },
       [](const TempTree& t) {
         EXPECT_EQ(ReadAll(t.root / "victim"), "keep");
         EXPECT_TRUE(fs::is_symlink(t.root / "out" / "CONTEXT"));
       }},
      {"dangling link",
       [](const TempTree& t) { fs::create_symlink("../planted", t.root / "out" / "CONTEXT"); },
       [](const TempTree& t) {
         EXPECT_FALSE(fs::exists(fs::symlink_status(t.root / "planted")));
         EXPECT_TRUE(fs::is_symlink(t.root / "out" / "CONTEXT"));
       }},
      // Opening a FIFO for writing would wait for a reader.
      {"FIFO",
       [](const TempTree& t) { ASSERT_EQ(mkfifo((t.root / "out" / "CONTEXT").c_str(), 0600), 0); },
       [](const TempTree& t) { EXPECT_TRUE(fs::is_fifo(t.root / "out" / "CONTEXT")); }},
  };
  for (const auto& c : kCases) {
    for (const char* program : kPrograms) {
      SCOPED_TRACE(std::string(c.name) + " " + program);
      TempTree tree;
      tree.Write("a.bin", file);
      tree.MakeDir("out");
      c.plant(tree);
      const std::string target = Canonical(tree.root) + "/out/CONTEXT";
      RunResult run = RunProgram(program, {"-c", "-dout/", "a.bin"}, tree.root);
      const std::string german =
          Listing(file, files, {"DOS-Fehler: (No.80) Rewrite:" + target}) + "\r\n Hilfe - Windows";
      EXPECT_EQ(FileResult(run.out),
                Cp850(program == kGerman ? german : EnglishCopyResult(german)));
      EXPECT_EQ(run.err, ProgramName(program) + ": " + target + ": File exists\n");
      EXPECT_EQ(run.exitCode, 2);
      c.check(tree);
      EXPECT_EQ(ReadAll(tree.root / "out" / "FONT"), CopyOf(file, files, 1));
    }
  }
}

// The walk makes each directory current in turn; a relative prefix still
// names a place under the directory where the run began, also when -d is
// read after a walk elsewhere.
TEST(HelpCopies, RelativePrefixIsTakenFromTheStartDirectory) {
  const std::vector<InternalFile> files = {{"|CONTEXT", "context-bytes"}, {"|FONT", "font"}};
  const std::string file = HelpFile(files);
  const std::string german = Listing(file, files) + "\r\n Hilfe - Windows";
  const std::vector<std::string> kArgs[] = {
      {"-c", "-dcopy-", "sub/deep/a.bin"},
      {"-c", "sub/other.txt", "-dcopy-", "sub/deep/a.bin"},
      {"-s", "-c", "-dcopy-", "sub"},
      {"-c", "-dout/copy-", "sub/deep/a.bin"},
  };
  for (const std::vector<std::string>& args : kArgs) {
    for (const char* program : kPrograms) {
      SCOPED_TRACE(args[args.size() - 2] + " " + args.back() + " " + program);
      TempTree tree;
      tree.Write("sub/deep/a.bin", file);
      tree.Write("sub/other.txt", "Some plain text to examine first.\r\n");
      tree.MakeDir("out");
      RunResult run = RunProgram(program, args, tree.root);
      EXPECT_EQ(FileResult(run.out), Cp850(program == kGerman ? german : EnglishOf(german)));
      EXPECT_EQ(run.err, "");
      EXPECT_EQ(run.exitCode, 0);
      const fs::path copies =
          args[args.size() - 2] == "-dout/copy-" ? tree.root / "out" : tree.root;
      EXPECT_EQ(ReadAll(copies / "copy-CONTEXT"), CopyOf(file, files, 0));
      EXPECT_EQ(ReadAll(copies / "copy-FONT"), CopyOf(file, files, 1));
      EXPECT_EQ(Made(tree.root / "sub" / "deep"), std::vector<std::string>{"a.bin"});
      EXPECT_EQ(Made(tree.root / "sub"), (std::vector<std::string>{"deep", "other.txt"}));
    }
  }
}

// Lets the unprivileged user reach the tree.
void OpenToAll(const fs::path& dir) {
  fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                           fs::perms::others_read | fs::perms::others_exec);
}

// Every copy that cannot be made or written gets its own error line and its
// line on standard error; the run ends with exit code 2.
TEST(HelpCopies, EveryFailedCopyIsReported) {
  // 8,000 bytes for |CONTEXT: more than the program may write under the
  // limit below.
  const std::vector<InternalFile> files = {{"|CONTEXT", std::string(8000, 'x')}, {"|FONT", "font"}};
  const std::string file = HelpFile(files);
  // Files of at most one block (512 bytes) for the program; past the limit
  // a write fails (EFBIG) instead of ending the run.
  const std::vector<std::string> smallFiles = {
      "/bin/sh", "-c", "ulimit -f 1 && trap '' XFSZ && exec \"$@\"", "sh"};
  const struct {
    const char* name;
    std::vector<std::string> wrapper;  // empty: as this user
    bool asNobody;
    const char* prefix;
    const char* germanError;  // stands in front of the context and the path
    const char* context;
    const char* systemText;
    bool fontFails;           // also the copy of the small |FONT fails
  } kCases[] = {
      {"missing directory", {}, false, "missing/", "DOS-Fehler: Pfad nicht gefunden ", "Rewrite:",
       "No such file or directory", true},
      {"directory not writable", AsNobody(), true, "locked/", "DOS-Fehler: Zugriff verweigert ",
       "Rewrite:", "Permission denied", true},
      {"no room for the copy", smallFiles, false, "out/", "DOS-Fehler: (No.31) ", "Write:",
       "File too large", false},
  };
  for (const auto& c : kCases) {
    if (c.asNobody && c.wrapper.empty()) {
      std::printf("skipped (%s): no unprivileged user to run as\n", c.name);
      continue;
    }
    for (const char* program : kPrograms) {
      SCOPED_TRACE(std::string(c.name) + " " + program);
      TempTree tree;
      OpenToAll(tree.root);
      tree.Write("a.bin", file);
      tree.MakeDir("out");
      // Open to all but writable by its owner only.
      OpenToAll(tree.MakeDir("locked"));
      const std::string dir = Canonical(tree.root) + "/" + c.prefix;
      Launch launch;
      launch.wrapper = c.wrapper;
      RunResult run =
          RunProgram(program, {"-c", std::string("-d") + c.prefix, "a.bin"}, tree.root, launch);

      std::vector<std::string> errorLines;
      std::string errors;
      for (const char* name : {"CONTEXT", "FONT"}) {
        if (name == std::string("FONT") && !c.fontFails) break;
        errorLines.push_back(c.germanError + std::string(c.context) + dir + name);
        errors += ProgramName(program) + ": " + dir + name + ": " + c.systemText + "\n";
      }
      const std::string german = Listing(file, files, errorLines) + "\r\n Hilfe - Windows";
      EXPECT_EQ(FileResult(run.out),
                Cp850(program == kGerman ? german : EnglishCopyResult(german)));
      EXPECT_EQ(run.err, errors);
      EXPECT_EQ(run.exitCode, 2);
      EXPECT_FALSE(fs::exists(tree.root / "missing"));
      EXPECT_TRUE(fs::is_empty(tree.root / "locked"));
      if (!c.fontFails) {
        // The copy stops where the limit stopped it; the next one is made.
        EXPECT_LT(fs::file_size(tree.root / "out" / "CONTEXT"), 8000u);
        EXPECT_EQ(ReadAll(tree.root / "out" / "FONT"), CopyOf(file, files, 1));
      }
    }
  }
}

// An entry whose internal file lies past the end of the file is listed by
// its name only; there is nothing sound to copy, and no copy is made.
TEST(HelpCopies, NotMadeForAnEntryPastTheEnd) {
  const std::vector<InternalFile> files = {{"|CONTEXT", "context-bytes", 0x100000}, {"|FONT", "font"}};
  for (const char* program : kPrograms) {
    SCOPED_TRACE(program);
    TempTree tree;
    tree.Write("a.bin", HelpFile(files));
    tree.MakeDir("out");
    RunResult run = RunProgram(program, {"-c", "-dout/", "a.bin"}, tree.root);
    EXPECT_EQ(FileResult(run.out),
              Cp850(program == kGerman ? "\r\n  |CONTEXT      \r\n Hilfe - Windows"
                                       : "\r\n  |CONTEXT      \r\n Help - Windows"));
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(fs::is_empty(tree.root / "out"));
  }
}

TEST(HelpCopies, StopAtTheEndOfTheFile) {
  std::string file = HelpFile({{"|CONTEXT", "context-bytes"}});
  // A reserved space of 4 GiB - 1: the copy ends with the file.
  file.replace(16, 4, Bytes().Le32(0xFFFFFFFF).data);
  TempTree tree;
  tree.Write("a.bin", file);
  RunResult run = RunProgram(kGerman, {"-c", "-dcopy-", "a.bin"}, tree.root);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(ReadAll(tree.root / "copy-CONTEXT"), file.substr(16 + 9));
}

TEST(HelpCopies, NeedTheListing) {
  TempTree tree;
  tree.Write("a.bin", HelpFile({{"|CONTEXT", "context-bytes"}}));
  RunProgram(kGerman, {"-dcopy-", "a.bin"}, tree.root);
  EXPECT_FALSE(fs::exists(tree.root / "copy-CONTEXT"));
}

}  // namespace
}  // namespace kavelin::e2e::media
