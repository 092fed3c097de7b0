// File arguments as a shell passes them: expanded lists, exact names, "--",
// groups of one directory, hidden directories and directories that may be
// entered but not read.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "e2e/run_program.h"

namespace kavelin::e2e {
namespace {

// Rule line that Totals puts before the two summary lines; every expected line ends in "\r\n", so
// the comparisons fail on bare "\n".
const std::string kRule = "-------------------------------------------------------------------\r\n";
// The explicit length of 13 is needed because the bytes hold zeros, which would end a plain
// C-string literal early; 13 is also the size every GIF adds to the byte counts below, e.g. two
// GIFs give 26.
const std::string kGif89("GIF89a\x02\x00\x02\x00\x80\x00\x00", 13);
const std::string kGif87("GIF87a\x02\x00\x02\x00\x80\x00\x00", 13);
const std::string kGif89Line = " Grafik - Grafic Interchange Format 89a (GIF) 2*2, 1 bit/pix\r\n";
const std::string kGif87Line = " Grafik - Grafic Interchange Format 87a (GIF) 2*2, 1 bit/pix\r\n";

// Expected headers use the resolved path, so a temporary root reached through a symlink still
// matches the program's output.
std::string Canonical(const fs::path& path) { return fs::canonical(path).string(); }

// Each directory group starts with a blank line and then "*** dir *** summary"; the summary counts
// the files of the whole directory, not only the named ones.
std::string Header(const std::string& dir, const std::string& summary) {
  return "\r\n*** " + dir + " *** " + summary + "\r\n";
}

// column is the fixed 12-character name field (name padded to 8, then the extension with its dot),
// hex is the first bytes as spaced hex pairs, and length is the file size.
std::string Unknown(const std::string& column, const std::string& hex, int length) {
  return column + Cp850(" -- Unbek.Dateiart: \"") + hex + Cp850("  Länge:") +
         std::to_string(length) + "\"\r\n";
}

// considered counts every file in the visited directories, examined only the matched ones. The
// first line ends in "Verzeichnisse" and the second in "Verzeichnissen", and both are compared
// exactly.
std::string Totals(const std::string& considered, const std::string& examined) {
  return kRule + " " + considered + Cp850(" in Erwägung gezogen\r\n") + " " + examined +
         " untersucht\r\n";
}

// The "*.gif *.jpg more/*" of a shell: three groups, each with one header.
TEST(Arguments, ShellExpandedListsAcrossDirectories) {
  // Expected order is by extension and then by name: b.gif and tiny.gif come before photo.jpg, and
  // y, which has no extension, comes before x.txt.
  TempTree tree;
  tree.Write("s/b.gif", kGif87);
  tree.Write("s/tiny.gif", kGif89);
  tree.Write("s/photo.jpg", std::string("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00", 11));
  tree.Write("s/more/y", "y\x01");
  tree.Write("s/more/x.txt", "x\x01");
  std::string s = Canonical(tree.root / "s");
  RunResult result = RunProgram(
      kGerman, {"s/b.gif", "s/tiny.gif", "s/photo.jpg", "s/more/x.txt", "s/more/y"}, tree.root);
  // This run has two unknown files and expects 1; the all-GIF run below expects 0.
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.out,
            Opening(kGerman) + Header(s, "3 Dateien - 37 Byte - 1 Subdirs.") + "b       .gif" +
                kGif87Line + "tiny    .gif" + kGif89Line + "photo   .jpg Grafik - JPEG (JPG)\r\n" +
                Header(s + "/more", "2 Dateien - 4 Byte") + Unknown("y           ", "79 01", 2) +
                Unknown("x       .txt", "78 01", 2) +
                Totals("5 Dateien mit 41 Bytes in 2 Verzeichnisse",
                       "5 Dateien mit 41 Bytes in 2 Verzeichnissen") +
                " Davon 2 unbekannte Dateien\r\n");
}

// Many names are given at once; all share one directory and must stay one group with one header.
TEST(Arguments, ThreeHundredNamesShareOneListing) {
  TempTree tree;
  std::vector<std::string> names;
  // Builds the names f0.gif through f299.gif, each holding the 13-byte GIF, so the total is 300 *
  // 13 = 3,900 bytes, written with a comma separator.
  for (int i = 0; i < 300; ++i) {
    std::string name = std::to_string(i);
    name.insert(0, 1, 'f');
    name.append(".gif");
    tree.Write(name, kGif89);
    names.push_back(name);
  }
  RunResult result = RunProgram(kGerman, names, tree.root);
  EXPECT_EQ(result.exitCode, 0);
  std::size_t lines = 0;
  // Moving at one past each match keeps the same hit from being counted twice.
  for (std::size_t at = 0; (at = result.out.find(".gif Grafik", at)) != std::string::npos; ++at) ++lines;
  EXPECT_EQ(lines, 300u);
  // One header for all of them.
  EXPECT_EQ(result.out.find("\r\n*** "), result.out.rfind("\r\n*** "));
  // There are no unknown files, so no "Davon" line follows and the totals end the output.
  EXPECT_TRUE(result.out.ends_with(Totals("300 Dateien mit 3,900 Bytes in 1 Verzeichnis",
                                          "300 Dateien mit 3,900 Bytes in 1 Verzeichnis")));
}

TEST(Arguments, RelativeNamesAfterAnAbsoluteOneAndAnOptionBetweenNames) {
  TempTree tree;
  tree.Write("a.gif", kGif89);
  tree.Write("b.gif", kGif87);
  tree.Write("sub/c", "c\x01");
  std::string dir = Canonical(tree.root);
  // The absolute name comes first, so its group (sub) is printed first. The -v between b.gif and
  // a.gif splits them into two groups of the same directory, each with its own header, kept in
  // argument order rather than sorted.
  RunResult result = RunProgram(kGerman, {dir + "/sub/c", "b.gif", "-v", "a.gif"}, tree.root);
  // The root's 2 files and 26 bytes are considered once despite the two headers: 26 + 2 from sub/c
  // gives 28.
  EXPECT_EQ(result.out,
            Opening(kGerman) + Header(dir + "/sub", "1 Datei - 2 Byte") +
                Unknown("c           ", "63 01", 2) +
                Header(dir, "2 Dateien - 26 Byte - 1 Subdirs.") + "b       .gif" + kGif87Line +
                Header(dir, "2 Dateien - 26 Byte - 1 Subdirs.") + "a       .gif" + kGif89Line +
                Totals("3 Dateien mit 28 Bytes in 2 Verzeichnisse",
                       "3 Dateien mit 28 Bytes in 2 Verzeichnissen") +
                " Davon 1 unbekannte Dateien\r\n");
}

TEST(Arguments, GroupOrderSortedOrInDirectoryOrderAndUnderRecursion) {
  TempTree tree;
  tree.Write("z.gif", kGif89);
  tree.Write("a.gif", kGif87);
  tree.Write("deep/z.gif", kGif87);
  tree.Write("deep/other.gif", kGif87);
  std::string dir = Canonical(tree.root);
  RunResult sorted = RunProgram(kGerman, {"z.gif", "a.gif"}, tree.root);
  // Without -b, one group's names come out sorted, so a.gif precedes z.gif even though z.gif was
  // named first.
  EXPECT_LT(sorted.out.find("a       .gif"), sorted.out.find("z       .gif"));

  // -b: the order of the directory, as readdir gives it.
  RunResult brief = RunProgram(kGerman, {"-b", "z.gif", "a.gif"}, tree.root);
  // The test reads which of the two names the directory yields first and expects -b to follow that
  // same order, whatever the file system chooses.
  bool zFirstOnDisk = false;
  for (const auto& entry : fs::directory_iterator(tree.root)) {
    std::string name = entry.path().filename().string();
    if (name == "z.gif" || name == "a.gif") {
      zFirstOnDisk = name == "z.gif";
      break;
    }
  }
  EXPECT_EQ(brief.out.find("z       .gif") < brief.out.find("a       .gif"), zFirstOnDisk);

  // -s: the group's names are looked for in every subdirectory.
  RunResult recursive = RunProgram(kGerman, {"-s", "z.gif", "a.gif"}, tree.root);
  // With -s, deep is searched only for the group's names, so deep/other.gif is considered but not
  // examined: 4 files and 52 bytes considered, 3 files and 39 bytes examined.
  EXPECT_EQ(recursive.out,
            Opening(kGerman) + Header(dir, "2 Dateien - 26 Byte - 1 Subdirs.") + "a       .gif" +
                kGif87Line + "z       .gif" + kGif89Line + Header(dir + "/deep", "2 Dateien - 26 Byte") +
                "z       .gif" + kGif87Line +
                Totals("4 Dateien mit 52 Bytes in 2 Verzeichnisse",
                       "3 Dateien mit 39 Bytes in 2 Verzeichnissen"));
}

// Exact names win over the wildcard and case rules; "--" ends the options.
TEST(Arguments, ExactNamesAndDoubleDash) {
  TempTree tree;
  tree.Write("README", "A\x01");
  tree.Write("readme", "B\x01");
  tree.Write("docs", "C\x01");
  tree.Write("Docs/inner", "D\x01");
  tree.Write("x*.gif", kGif89);
  tree.Write("xyz.gif", kGif87);
  tree.Write("-b", "E\x01");
  std::string dir = Canonical(tree.root);
  // Shared summary: README, readme, docs and -b at 2 bytes each, plus two 13-byte GIFs, make 6
  // files and 34 bytes, and Docs counts as the one subdirectory.
  std::string header = Header(dir, "6 Dateien - 34 Byte - 1 Subdirs.");

  // Two names differing only in case each match their own file once, rather than each matching
  // both.
  RunResult both = RunProgram(kGerman, {"README", "readme"}, tree.root);
  EXPECT_EQ(both.out, Opening(kGerman) + header + Unknown("README      ", "41 01", 2) +
                          Unknown("readme      ", "42 01", 2) +
                          Totals("6 Dateien mit 34 Bytes in 1 Verzeichnis",
                                 "2 Dateien mit 4 Bytes in 1 Verzeichnis") +
                          " Davon 2 unbekannte Dateien\r\n");

  // "--" turns "-b" into a file name. "docs" matches only the file, not the directory Docs.
  // "x*.gif" exists as a name and so matches only itself, not xyz.gif: 2 + 2 + 13 = 17 bytes.
  RunResult names = RunProgram(kGerman, {"--", "-b", "docs", "x*.gif"}, tree.root);
  EXPECT_EQ(names.out, Opening(kGerman) + header + Unknown("-b          ", "45 01", 2) +
                           Unknown("docs        ", "43 01", 2) + "x*      .gif" + kGif89Line +
                           Totals("6 Dateien mit 34 Bytes in 1 Verzeichnis",
                                  "3 Dateien mit 17 Bytes in 1 Verzeichnis") +
                           " Davon 2 unbekannte Dateien\r\n");

  // A quoted wildcard is still a wildcard.
  RunResult pattern = RunProgram(kGerman, {"x*.GIF"}, tree.root);
  // No file is named "x*.GIF", so it acts as a case-insensitive pattern and finds both GIFs, 26
  // bytes.
  EXPECT_EQ(pattern.out, Opening(kGerman) + header + "x*      .gif" + kGif89Line + "xyz     .gif" +
                             kGif87Line +
                             Totals("6 Dateien mit 34 Bytes in 1 Verzeichnis",
                                    "2 Dateien mit 26 Bytes in 1 Verzeichnis"));

  // After "--" even "--" is a name; here it names nothing.
  RunResult english = RunProgram(kEnglish, {"--", "--"}, tree.root);
  // A name that matches nothing gives exit code 2 and a message on stderr, yet the totals are
  // still printed with zero counts.
  EXPECT_EQ(english.exitCode, 2);
  EXPECT_EQ(english.err, "kavelin-en: --: no such file or directory\n");
  EXPECT_NE(english.out.find(" 0 files with 0 bytes in 1 directory found\r\n"), std::string::npos);
}

TEST(Arguments, HiddenDirectoryNamedOnTheCommandLine) {
  TempTree tree;
  tree.Write(".config/app.gif", kGif89);
  tree.Write(".config/.deeper/x", "x\x01");
  std::string dir = Canonical(tree.root / ".config");
  // With or without the trailing slash, the output must be the same; .deeper counts as a
  // subdirectory in the header but is not descended into.
  for (const char* form : {".config", ".config/"}) {
    RunResult result = RunProgram(kGerman, {"-s", form}, tree.root);
    // Named, it is examined; below it, hidden directories stay out of -s.
    EXPECT_EQ(result.out, Opening(kGerman) + Header(dir, "1 Datei - 13 Byte - 1 Subdirs.") +
                              "app     .gif" + kGif89Line +
                              Totals("1 Datei mit 13 Bytes in 1 Verzeichnis",
                                     "1 Datei mit 13 Bytes in 1 Verzeichnis"))
        << form;
  }
}

// A home directory of mode 711: its files can be read by name, not listed.
TEST(Arguments, FileInADirectoryThatCannotBeListed) {
  // Only root can drop to an unprivileged user through setpriv; as root the program would read the
  // directory anyway.
  if (access("/usr/bin/setpriv", X_OK) != 0 || geteuid() != 0) {
    GTEST_SKIP() << "needs root and setpriv to run the program as an unprivileged user";
  }
  TempTree tree;
  tree.Write("home/a.gif", kGif89);
  tree.Write("home/b.gif", kGif87);
  tree.Write("home/secret", "s\x01");
  // The root is made traversable so that the user nobody can reach home at all.
  chmod(tree.root.c_str(), 0755);
  // Mode 711 lets others enter home and open files by name, but not read its entries.
  chmod((tree.root / "home").c_str(), 0711);
  for (const char* name : {"a.gif", "b.gif", "secret"}) chmod((tree.root / "home" / name).c_str(), 0644);
  std::string dir = Canonical(tree.root / "home");
  // setpriv switches the user and group and drops supplementary groups before running the program,
  // so the 711 mode applies. The header shows only the two named files; secret cannot be listed
  // and so appears nowhere.
  RunResult result = RunProgram(
      "/usr/bin/setpriv",
      {"--reuid=nobody", "--regid=nogroup", "--clear-groups", kGerman, "home/b.gif", "home/a.gif", "home"},
      tree.root);
  // The header sums up what could be found; the directory itself, named as a
  // whole, cannot be read and says so.
  EXPECT_EQ(result.out, Opening(kGerman) + Header(dir, "2 Dateien - 26 Byte") + "a       .gif" +
                            kGif89Line + "b       .gif" + kGif87Line + "DOS-Fehler: Zugriff verweigert " +
                            dir + "\r\n" +
                            Totals("2 Dateien mit 26 Bytes in 1 Verzeichnis",
                                   "2 Dateien mit 26 Bytes in 1 Verzeichnis"));
}

}  // namespace
}  // namespace kavelin::e2e
