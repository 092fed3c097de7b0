// The command line, the walk, the result line and the summary, run as a
// user runs them: whole output bytes and exit codes of both programs.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "e2e/run_program.h"

namespace kavelin::e2e {
namespace {

// The rule line that opens the totals in both editions; like every line the programs print, it
// ends in CRLF.
const std::string kRule = "-------------------------------------------------------------------\r\n";

// Bytes that no signature claims.
const std::string kUnknownBytes = "\x10\x20\x30\x11\x21\x31\x12\x22\x32\x13";

// fs::canonical resolves links and dot components, which is the directory form the programs print
// in headers, errors and paths.
std::string Canonical(const fs::path& path) { return fs::canonical(path).string(); }

// Header("/t", "1 Datei - 0 Byte") gives "\r\n*** /t *** 1 Datei - 0 Byte\r\n": a blank line, then
// the directory and its summary.
std::string Header(const std::string& dir, const std::string& summary) {
  return "\r\n*** " + dir + " *** " + summary + "\r\n";
}

// The line of a zero-length file after its 12-character name column; the German text goes through
// Cp850 because of the "ä" in "Dateilänge".
std::string EmptyLine(const std::string& column, bool english = false) {
  return column + " -- " +
         (english ? std::string("Filelen = 0,so no filetype exist")
                  : Cp850("Kein Typ feststellbar da Dateilänge = 0")) +
         "\r\n";
}

// The rule, then the found line ("in Erwägung gezogen") and the examined line ("untersucht"). The
// two counts differ when exclusions or empty arguments leave less to examine, as the walk tests
// below show.
std::string GermanTotals(const std::string& considered, const std::string& examined) {
  return kRule + " " + considered + Cp850(" in Erwägung gezogen\r\n") + " " + examined +
         " untersucht\r\n";
}

// The usage texts exactly as the two editions print them.
const std::string kGermanUsage = Cp850(
    "Zeigt Infos über alle Arten von Dateien (ohne Ansehen des Filenames!)\r\n"
    "\r\n"
    "Aufruf:  KAVELIN {-{optionen}} <wildcard> { {-{optionen}} <wildcard> }\r\n"
    " -s Bewirkt Suche auch in SubDirs der nachstehenden WildCards\r\n"
    " -b Kürzere Informationen zu Dateien (läuft schneller)\r\n"
    " -v Ausführlichere Information\r\n"
    " -xd<Str> Schliesst Verzeichn., deren Namen <str> enthält von der Untersuch.aus\r\n"
    " -xf<Str> Schliesst Dateien,    deren Namen <Str> enthält von der Untersuch.aus\r\n"
    " -a[<Str>] Gibt Dateinamen in Archiven [die <Str> enthalten] aus\r\n"
    " -r Suche Copyright Notiz (bei EXE und unbekannten)\r\n"
    " -l Bei Textdateien wird die Zeilenbreite auf 132 erhöht\r\n"
    " -x Packt Archive aus und untersucht sie;  -xb löscht ausgepacktes danach nicht\r\n"
    " -p Gibt den Namen komplett mit Pfad aus;  -g Gibt die Grösse aus\r\n"
    " -m zeigt Modulnamen und dafür benötigte DLLs\r\n"
    " -k PGP-Key und Copyright ausgeben;        -o DumpOnly(zum Debuggen)\r\n"
    "\r\n"
    "Beispiel: KAVELIN C:\\*.*  -s C:\\OS2\\*.DLL -aFILE_ID d:\\*.zip\r\n"
    "  sucht NUR im Hauptverzeichnis nach allen Dateien, ausserdem im Verzeichnis\r\n"
    "  OS2 und allen Unterverzeichnissen nach DLLs. Anschliessend wird auf Platte\r\n"
    "  D: in allen ZIP-Files nach Dateien gesucht die FILE_ID enthalten\r\n");

// The English usage is plain ASCII, so it needs no Cp850.
const std::string kEnglishUsage =
    "Shows info about files and their type (ignoring the filename!)\r\n"
    "\r\n"
    "Usage:  KAVELIN { {options} <filename or wildcard> }\r\n"
    " -s  Recurse down into all subdirectories (see -xd)\r\n"
    " -b  do not show info, which are too timeconsuming (e.g. contents of archives)\r\n"
    " -v  verbose output;         -r  searches a copyright note\r\n"
    " -xd<str> do not spy into subdirs containing <str> as substring of the dirname\r\n"
    " -xf<str> do not spy files        containing <Str> as Substring of the filename\r\n"
    " -p / -g  shows the complete path / the size of the file\r\n"
    " -m shows Modulename and required DLLs\r\n"
    " -a[<str>] show all files inside of archives (no archiver needed!) [shows\r\n"
    "    only file which contain the optional <str>]\r\n"
    " -x Extract archives (ZIP, ARJ etc.) and spy at the expanded files (File\r\n"
    "    Kavelin.cfg and the executable (unzip.exe, unarj.exe etc.) needed\r\n"
    "    This works with archives insides archives too!\r\n"
    " -xb same as x, but do not delete the extracted files after spieng them.\r\n"
    " -k Copyright and PGP-key;  -o DebugMode (Dumponly)\r\n"
    "\r\n"
    " Example: KAVELIN C:\\*.*  -s C:\\OS2\\*.DLL -aFILE_ID d:\\*.zip\r\n"
    "  looks for all files only into the rootdir. After this it tries to find files \r\n"
    "  with the extension \"DLL\" in the dir. OS2 and all his subdirs.\r\n";

TEST(StartUp, NoArgumentsShowsBannerAndUsageOnly) {
  TempTree tree;
  RunResult de = RunProgram(kGerman, {}, tree.root);
  EXPECT_EQ(de.exitCode, 0);
  // The banner is a blank line, the name, the version text and the edition tag ("dt." or "eng");
  // the version macro must expand to a string literal for this concatenation to compile.
  EXPECT_EQ(de.out, "\r\nKAVELIN " KAVELIN_VERSION_TEXT " (Linux) - dt.\r\n" + kGermanUsage);
  RunResult en = RunProgram(kEnglish, {}, tree.root);
  EXPECT_EQ(en.exitCode, 0);
  EXPECT_EQ(en.out, "\r\nKAVELIN " KAVELIN_VERSION_TEXT " (Linux) - eng\r\n" + kEnglishUsage);
  // -h and -? print the same text after the opening, and nothing else.
  for (const char* option : {"-h", "-?"}) {
    RunResult help = RunProgram(kEnglish, {option}, tree.root);
    // After -h or -? the usage follows the opening directly: no header, no totals.
    EXPECT_EQ(help.out, Opening(kEnglish) + kEnglishUsage) << option;
    EXPECT_EQ(help.exitCode, 0);
  }
}

// All four files are empty. In the expected order B, which has no extension, comes first, then
// C.EXE, then A.TXT and d.Txt together.
TEST(Walk, SortsByExtensionThenNameAndCountsEmptyFiles) {
  TempTree tree;
  for (const char* name : {"A.TXT", "B", "C.EXE", "d.Txt"}) tree.Write(name, "");
  std::string dir = Canonical(tree.root);
  RunResult de = RunProgram(kGerman, {"*"}, tree.root);
  EXPECT_EQ(de.exitCode, 0);
  // Each name column is 12 characters wide: the stem padded to 8, then the extension with its dot;
  // "B" fills the rest with spaces.
  EXPECT_EQ(de.out, Opening(kGerman) + Header(dir, "4 Dateien - 0 Byte") +
                        EmptyLine("B           ") + EmptyLine("C       .EXE") +
                        EmptyLine("A       .TXT") + EmptyLine("d       .Txt") +
                        GermanTotals("4 Dateien mit 0 Bytes in 1 Verzeichnis",
                                     "4 Dateien mit 0 Bytes in 1 Verzeichnis"));

  // The English run names the folder as "." instead of "*" and gets the same four lines.
  RunResult en = RunProgram(kEnglish, {"."}, tree.root);
  EXPECT_EQ(en.exitCode, 0);
  EXPECT_EQ(en.out, Opening(kEnglish) + Header(dir, "4 Files - 0 Byte") +
                        EmptyLine("B           ", true) + EmptyLine("C       .EXE", true) +
                        EmptyLine("A       .TXT", true) + EmptyLine("d       .Txt", true) + kRule +
                        " 4 files with 0 bytes in 1 directory found\r\n"
                        " 4 files with 0 bytes in 1 directory scanned\r\n");
}

TEST(Walk, BriefModeKeepsTheDirectoryOrder) {
  TempTree tree;
  for (const char* name : {"A.TXT", "B", "C.EXE", "d.Txt"}) tree.Write(name, "");
  RunResult result = RunProgram(kGerman, {"-b", "*"}, tree.root);
  // Only checks that each line is there, not the order of the lines.
  for (const char* column : {"B           ", "C       .EXE", "A       .TXT", "d       .Txt"}) {
    EXPECT_NE(result.out.find("\r\n" + std::string(column) + " --"), std::string::npos) << column;
  }
}

TEST(ResultLine, NameColumnSizeColumnAndUnknownFile) {
  TempTree tree;
  tree.Write("abcdef", kUnknownBytes);
  tree.Write("twelve_chars.hello", "");
  std::string dir = Canonical(tree.root);
  // -g adds a size column nine characters wide ("       10", "        0"); "twelve_chars.hello" is
  // wider than the name column and is printed whole, without padding.
  RunResult de = RunProgram(kGerman, {"-g", "*"}, tree.root);
  // Exit code 1 because one of the two files is unknown.
  EXPECT_EQ(de.exitCode, 1);
  // The hex shows nine of the ten bytes, then two spaces and the whole length.
  std::string unknown = Cp850(" -- Unbek.Dateiart: \"10 20 30 11 21 31 12 22 32  Länge:10\"");
  EXPECT_EQ(de.out, Opening(kGerman) + Header(dir, "2 Dateien - 10 Byte") + "abcdef      " +
                        "       10" + unknown + "\r\n" + "twelve_chars.hello" + "        0" +
                        Cp850(" -- Kein Typ feststellbar da Dateilänge = 0\r\n") +
                        GermanTotals("2 Dateien mit 10 Bytes in 1 Verzeichnis",
                                     "2 Dateien mit 10 Bytes in 1 Verzeichnis") +
                        " Davon 1 unbekannte Dateien\r\n");

  // Without -g there is no size column, so "abcdef" padded to 12 is followed directly by " -- ".
  RunResult en = RunProgram(kEnglish, {"abcdef"}, tree.root);
  EXPECT_EQ(en.exitCode, 1);
  EXPECT_NE(en.out.find("abcdef       -- Unknown filetype: \"10 20 30 11 21 31 12 22 32  Len:10\"\r\n"),
            std::string::npos);
  EXPECT_NE(en.out.find(" There are 1 unknown Files\r\n"), std::string::npos);
}

TEST(ResultLine, DumpOnlyShowsTheFirstSixteenBytes) {
  TempTree tree;
  tree.Write("x.bin", "MZ\x01\x02");
  tree.Write("y", "");
  RunResult result = RunProgram(kGerman, {"-o", "*"}, tree.root);
  EXPECT_EQ(result.exitCode, 0);
  // With -o, x.bin is only dumped: its four bytes in hex and its length, under "Binär".
  EXPECT_NE(result.out.find("\r\nx       .bin   " + Cp850(" Binär - \"4D 5A 01 02  Länge:4\"\r\n")),
            std::string::npos);
  // The empty file still gets the empty-file line, even under -o.
  EXPECT_NE(result.out.find(EmptyLine("y           ")), std::string::npos);
}

// Opening the link fails, so its line shows "---" and the error in place of a type; the text ends
// with " Reset:", the directory, "/ " and the name. The system's own message goes to standard
// error, and the run ends with 2.
TEST(ResultLine, UnopenableFileShowsOnlyTheError) {
  TempTree tree;
  fs::create_symlink("gone", tree.root / "dangling");
  std::string dir = Canonical(tree.root);
  RunResult de = RunProgram(kGerman, {"*"}, tree.root);
  EXPECT_NE(de.out.find("\r\ndangling     ---DOS-Fehler: Datei nicht gefunden Reset:" + dir +
                        "/ dangling\r\n"),
            std::string::npos);
  EXPECT_EQ(de.exitCode, 2);
  EXPECT_EQ(de.err, "kavelin: " + dir + "/dangling: No such file or directory\n");
  RunResult en = RunProgram(kEnglish, {"*"}, tree.root);
  EXPECT_NE(en.out.find("\r\ndangling     ---DOS-Error: File not found Reset:"), std::string::npos);
}

// Links that cannot be opened, one that leads nowhere and two that lead to
// each other: each line says why in the system's words, standard error
// names each link, the run ends with 2, and each record of --json is not
// recognised and carries the line's error.
TEST(ResultLine, LinksThatLoopOrLeadNowhereSayWhyInTextAndJson) {
  TempTree tree;
  fs::create_symlink("nowhere", tree.root / "dangling");
  fs::create_symlink("pong", tree.root / "ping");
  fs::create_symlink("ping", tree.root / "pong");
  const std::string dir = Canonical(tree.root);
  struct Edition {
    const char* program;
    std::string name;
    std::string error;    // the line's prefix of a system error
    std::string missing;  // the words for a missing target
    std::string loop;     // and for a link that loops
    std::string header;
    std::string totals;
  };
  // Each edition uses its own program name on standard error and its own words for the two system
  // errors.
  const Edition editions[] = {
      {kGerman, "kavelin", "DOS-Fehler: ", "Datei nicht gefunden", "Zu viele Ebenen aus symbolischen Links",
       "3 Dateien - 15 Byte",
       GermanTotals("3 Dateien mit 15 Bytes in 1 Verzeichnis", "3 Dateien mit 15 Bytes in 1 Verzeichnis")},
      {kEnglish, "kavelin-en", "DOS-Error: ", "File not found", "Too many levels of symbolic links",
       "3 Files - 15 Byte",
       kRule + " 3 files with 15 bytes in 1 directory found\r\n 3 files with 15 bytes in 1 directory scanned\r\n"},
  };
  // The missing target's message names the whole path, while the loop messages are built per link
  // below.
  const std::string err = ": " + dir + "/dangling: No such file or directory\n";
  const std::string loopErr = ": Too many levels of symbolic links\n";
  for (const Edition& e : editions) {
    SCOPED_TRACE(e.name);
    // The text after "---"; the same text goes into the JSON error field, so the two outputs can
    // be compared with one helper.
    auto error = [&](const std::string& words, const std::string& name) {
      return e.error + words + " Reset:" + dir + "/ " + name;
    };
    RunResult text = RunProgram(e.program, {"*"}, tree.root);
    // The 15 bytes are the sizes of the three links themselves, which match their target texts:
    // "nowhere" 7, "pong" 4, "ping" 4.
    EXPECT_EQ(text.out, Opening(e.program) + Header(dir, e.header) + "dangling     ---" +
                            error(e.missing, "dangling") + "\r\nping         ---" + error(e.loop, "ping") +
                            "\r\npong         ---" + error(e.loop, "pong") + "\r\n" + e.totals);
    // One message per link, in the same order as the result lines.
    EXPECT_EQ(text.err, e.name + err + e.name + ": " + dir + "/ping" + loopErr + e.name + ": " + dir +
                            "/pong" + loopErr);
    EXPECT_EQ(text.exitCode, 2);

    // The exact JSON line of a file that could not be opened: every detail field is null, error
    // holds the line's text and recognised is false.
    auto record = [&](const std::string& name, int size, const std::string& words) {
      return "{\"type\":\"file\",\"path\":\"" + dir + "/" + name + "\",\"size\":" + std::to_string(size) +
             ",\"category\":null,\"description\":null,\"text\":null,\"version\":null,"
             "\"extension\":null,\"detail\":null,\"note\":null,\"error\":\"" +
             error(words, name) + "\",\"recognised\":false}\n";
    };
    RunResult json = RunProgram(e.program, {"--json", "*"}, tree.root);
    // Files that failed to open are not counted as unknown, so unknown_files stays 0 while the
    // totals carry exit_code 2.
    EXPECT_EQ(json.out, record("dangling", 7, e.missing) + record("ping", 4, e.loop) +
                            record("pong", 4, e.loop) +
                            "{\"type\":\"totals\",\"files_found\":3,\"bytes_found\":15,"
                            "\"directories_found\":1,\"files_examined\":3,\"bytes_examined\":15,"
                            "\"directories_examined\":1,\"unknown_files\":0,\"play_time\":0.00,"
                            "\"archives\":0,\"archive_members\":0,\"archive_packed_bytes\":0,"
                            "\"archive_unpacked_bytes\":0,\"single_member_archives\":0,"
                            "\"aborted\":false,\"exit_code\":2}\n");
    // Standard error is the same under --json as in the text run.
    EXPECT_EQ(json.err, text.err);
    EXPECT_EQ(json.exitCode, 2);
  }
}

TEST(ResultLine, FifoIsAnEmptyFileAndNeverOpened) {
  TempTree tree;
  // A FIFO opened for reading waits for a writer, so if the program opened it, this test would
  // hang instead of failing.
  ASSERT_EQ(mkfifo((tree.root / "pipe").c_str(), 0644), 0);
  RunResult result = RunProgram(kGerman, {"*"}, tree.root);
  EXPECT_NE(result.out.find(EmptyLine("pipe        ")), std::string::npos);
  EXPECT_EQ(result.exitCode, 0);
}

TEST(Walk, RecursesDepthFirstAndSkipsHiddenAndLinkedDirectories) {
  TempTree tree;
  tree.Write("top", "");
  tree.Write("sub/one", "");
  tree.Write("sub/deeper/two", "");
  tree.Write(".hidden/secret", "");
  fs::create_directory_symlink("sub", tree.root / "link");
  std::string dir = Canonical(tree.root);
  RunResult result = RunProgram(kGerman, {"-s", "*"}, tree.root);
  EXPECT_EQ(result.exitCode, 0);
  // The root header counts three subdirectories (sub, .hidden and link), but only sub and the
  // deeper directory under it are entered. The found line says "Verzeichnisse" and the examined
  // line says "Verzeichnissen".
  EXPECT_EQ(result.out,
            Opening(kGerman) + Header(dir, "1 Datei - 0 Byte - 3 Subdirs.") + EmptyLine("top         ") +
                Header(dir + "/sub", "1 Datei - 0 Byte - 1 Subdirs.") + EmptyLine("one         ") +
                Header(dir + "/sub/deeper", "1 Datei - 0 Byte") + EmptyLine("two         ") +
                GermanTotals("3 Dateien mit 0 Bytes in 3 Verzeichnisse",
                             "3 Dateien mit 0 Bytes in 3 Verzeichnissen"));
}

TEST(Walk, LinksThatLoopEndTheWalk) {
  TempTree tree;
  tree.Write("a/one", "");
  // "up" leads back to the root, and "self" leads to itself, which the system reports as a link
  // loop.
  fs::create_directory_symlink("..", tree.root / "a" / "up");
  fs::create_symlink("self", tree.root / "a" / "self");  // resolves to nothing
  std::string dir = Canonical(tree.root);
  RunResult result = RunProgram(kGerman, {"-s", "*"}, tree.root);
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(result.err, "kavelin: " + dir + "/a/self: Too many levels of symbolic links\n");
  // The two files of a are "one" (0 bytes) and the link "self", whose 4 bytes match its target
  // "self"; "up" counts as the one subdirectory.
  EXPECT_NE(result.out.find(Header(dir + "/a", "2 Dateien - 4 Byte - 1 Subdirs.")), std::string::npos);
  EXPECT_NE(result.out.find("\r\nself         ---DOS-Fehler: Zu viele Ebenen aus symbolischen Links Reset:" + dir +
                            "/a/ self\r\n"),
            std::string::npos);
  // The output ends with the examined line, so the totals are still printed after the loop error.
  EXPECT_TRUE(result.out.ends_with("2 Dateien mit 4 Bytes in 1 Verzeichnis untersucht\r\n"));
}

TEST(Walk, SubdirectoriesUseTheWholeLongPattern) {
  TempTree tree;
  tree.Write("sub/abcdefghijklmnopqrst.x", "");
  tree.Write("sub/abcdefghijklmno", "");
  // Matching uses all twenty characters of the pattern: "abcdefghijklmno" shares only its first
  // fifteen and must not be listed.
  RunResult result = RunProgram(kGerman, {"-s", "abcdefghijklmnopqrst*"}, tree.root);
  EXPECT_NE(result.out.find("\r\nabcdefghijklmnopqrst.x --"), std::string::npos);
  EXPECT_EQ(result.out.find("\r\nabcdefghijklmno "), std::string::npos);
}

TEST(Walk, SizesBeyondFourGigabytesAreCountedWhole) {
  TempTree tree;
  fs::path big = tree.Write("big", "");
  // 5,000,000,000 is above 2^32 = 4,294,967,296, so a 32-bit count would show a wrapped value.
  fs::resize_file(big, 5000000000ULL);  // sparse: takes no room on the disk
  std::string dir = Canonical(tree.root);
  RunResult result = RunProgram(kGerman, {"-b", "-g", "big"}, tree.root);
  EXPECT_NE(result.out.find(Header(dir, "1 Datei - 5,000,000,000 Byte")), std::string::npos);
  // The -g column prints the size without grouping, while the header and the totals group it with
  // commas.
  EXPECT_NE(result.out.find("\r\nbig         5000000000 "), std::string::npos);
  EXPECT_NE(result.out.find(" 1 Datei mit 5,000,000,000 Bytes in 1 Verzeichnis untersucht\r\n"),
            std::string::npos);
}

TEST(Walk, ExcludesDirectoriesAndFilesByText) {
  TempTree tree;
  tree.Write("keep", "");
  tree.Write("drop_me", "");
  tree.Write("TEMPDIR/inside", "");
  tree.Write("TEMPDIR/below/deep", "");
  tree.Write("mytemp/other", "");
  std::string dir = Canonical(tree.root);
  // The expected output lists neither TEMPDIR nor mytemp, so -xdtemp matches regardless of case;
  // -xfDROP removes drop_me the same way. The header still counts both files and both
  // subdirectories, and only the examined line drops to one file.
  RunResult result = RunProgram(kGerman, {"-s", "-xdtemp", "-xfDROP", "*"}, tree.root);
  EXPECT_EQ(result.out, Opening(kGerman) + Header(dir, "2 Dateien - 0 Byte - 2 Subdirs.") +
                            EmptyLine("keep        ") +
                            GermanTotals("2 Dateien mit 0 Bytes in 1 Verzeichnis",
                                         "1 Datei mit 0 Bytes in 1 Verzeichnis"));
}

// Without the headers the directory's files are found all the same.
TEST(Walk, ShowPathPutsTheDirectoryInFrontAndDropsHeaders) {
  TempTree tree;
  tree.Write("one", "");
  std::string dir = Canonical(tree.root);
  RunResult result = RunProgram(kGerman, {"-p", "one"}, tree.root);
  // The directory is right-aligned in 40 columns and longer paths are printed as they are; for
  // example, a 30-character path gets 10 spaces in front.
  std::string padded = dir.size() < 40 ? std::string(40 - dir.size(), ' ') + dir : dir;
  EXPECT_EQ(result.out, Opening(kGerman) + padded + "/" + EmptyLine("one         ") +
                            GermanTotals("1 Datei mit 0 Bytes in 1 Verzeichnis",
                                         "1 Datei mit 0 Bytes in 1 Verzeichnis"));
}

TEST(Walk, DirectoryArgumentAndRelativeChanges) {
  TempTree tree;
  tree.Write("a/one", "");
  tree.Write("a/b/two", "");
  std::string dir = Canonical(tree.root);
  // "a" names a directory; every later relative argument is still taken
  // from the directory where the run began, so "b/" names nothing there.
  RunResult result = RunProgram(kGerman, {"a", "a/b/", "b/"}, tree.root);
  // Without -s, a/b is listed only because the second argument names it. Each of the three
  // arguments counts a directory as found, while only the two that match count as examined.
  EXPECT_EQ(result.out, Opening(kGerman) + Header(dir + "/a", "1 Datei - 0 Byte - 1 Subdirs.") +
                            EmptyLine("one         ") + Header(dir + "/a/b", "1 Datei - 0 Byte") +
                            EmptyLine("two         ") +
                            GermanTotals("2 Dateien mit 0 Bytes in 3 Verzeichnisse",
                                         "2 Dateien mit 0 Bytes in 2 Verzeichnissen"));
}

TEST(Walk, MissingDirectoryIsReportedAndTheRunGoesOn) {
  TempTree tree;
  tree.Write("one", "");
  std::string dir = Canonical(tree.root);
  // The missing directory does not stop the run: "one" is still examined, and the exit code
  // becomes 2.
  RunResult de = RunProgram(kGerman, {"nowhere/x*", "one"}, tree.root);
  // Both lines name the argument as typed, not the directory where the run
  // began (which the argument did not name).
  EXPECT_EQ(de.out, Opening(kGerman) + "DOS-Fehler: Pfad nicht gefunden nowhere/x*\r\n" +
                        Header(dir, "1 Datei - 0 Byte") + EmptyLine("one         ") +
                        GermanTotals("1 Datei mit 0 Bytes in 1 Verzeichnis",
                                     "1 Datei mit 0 Bytes in 1 Verzeichnis"));
  EXPECT_EQ(de.err, "kavelin: nowhere/x*: No such file or directory\n");
  EXPECT_EQ(de.exitCode, 2);
  RunResult recursive = RunProgram(kGerman, {"-s", "nowhere/x*"}, tree.root);
  // Under -s the line names GetDir instead of the argument.
  EXPECT_NE(recursive.out.find("DOS-Fehler: Pfad nicht gefunden GetDir\r\n"), std::string::npos);
  EXPECT_EQ(recursive.err, de.err);
  EXPECT_EQ(recursive.exitCode, 2);
  RunResult en = RunProgram(kEnglish, {"nowhere/x*"}, tree.root);
  // The English edition prints a number for the error instead of words.
  EXPECT_NE(en.out.find("DOS-Error: (Nr.3) nowhere/x*\r\n"), std::string::npos);
  EXPECT_EQ(en.err, "kavelin-en: nowhere/x*: No such file or directory\n");
}

// The argument names nothing: said on standard error, which makes the run
// fail; standard output stays as it was.
TEST(Walk, NoMatchStillCountsTheDirectory) {
  TempTree tree;
  RunResult result = RunProgram(kGerman, {"*.none"}, tree.root);
  EXPECT_EQ(result.exitCode, 2);
  // This message is the programs' own, in lower case, unlike the system's "No such file or
  // directory".
  EXPECT_EQ(result.err, "kavelin: *.none: no such file or directory\n");
  // The run's directory is counted as found, but nothing in it is examined.
  EXPECT_EQ(result.out, Opening(kGerman) + GermanTotals("0 Dateien mit 0 Bytes in 1 Verzeichnis",
                                                        "0 Dateien mit 0 Bytes in 0 Verzeichnissen"));
}

TEST(Options, WrongOptionStopsWithoutTotals) {
  TempTree tree;
  tree.Write("one", "");
  // Arguments are handled in order, so "one" is listed before "-sq" is read; s is accepted, only q
  // is named, and no totals follow.
  RunResult de = RunProgram(kGerman, {"one", "-sq"}, tree.root);
  EXPECT_EQ(de.exitCode, 239);
  EXPECT_TRUE(de.out.ends_with(EmptyLine("one         ") +
                               "Abgebrochen: Unbekannte(r) oder falsche(r) Parameter: q\r\n"));
  RunResult en = RunProgram(kEnglish, {"-Q"}, tree.root);
  EXPECT_EQ(en.exitCode, 239);
  // A wrong option as the first argument leaves only the opening and the message.
  EXPECT_EQ(en.out, Opening(kEnglish) + "Canceled: Unkonown or wrong parameter: Q\r\n");
}

TEST(Options, HelpAfterFileArgumentsEndsWithoutTotals) {
  TempTree tree;
  tree.Write("odd", kUnknownBytes);
  // "more" is never reached, because the usage after -h ends the run.
  RunResult result = RunProgram(kGerman, {"odd", "-h", "more"}, tree.root);
  EXPECT_EQ(result.exitCode, 1);  // the unrecognised file still counts
  EXPECT_NE(result.out.find("odd          -- Unbek.Dateiart:"), std::string::npos);
  EXPECT_TRUE(result.out.ends_with(kGermanUsage));
  EXPECT_EQ(result.out.find(kRule), std::string::npos);
}

TEST(Options, KeyListingSaysThereIsNoKey) {
  TempTree tree;
  RunResult de = RunProgram(kGerman, {"-k"}, tree.root);
  EXPECT_EQ(de.exitCode, 0);
  // The column heading is the same in both editions, German words included; only the sentence
  // below it is translated.
  EXPECT_EQ(de.out, Opening(kGerman) + "\r\nTyp  Bits/ID       Datum      Benutzer\r\n" +
                        Cp850("Diesem Programm liegt kein öffentlicher Schlüssel bei.\r\n\r\n"));
  RunResult en = RunProgram(kEnglish, {"-k"}, tree.root);
  EXPECT_EQ(en.out, Opening(kEnglish) + "\r\nTyp  Bits/ID       Datum      Benutzer\r\n"
                                        "No public key is included with this program.\r\n\r\n");
}

TEST(Options, XGroupsSetOnlyWhatTheyName) {
  TempTree tree;
  tree.Write("top", "");
  tree.Write("sub/below", "");
  // -xs sets nothing: no recursion.
  RunResult xs = RunProgram(kGerman, {"-xs", "*"}, tree.root);
  EXPECT_EQ(xs.out.find("below"), std::string::npos);
  // -sx recurses (and extracts).
  RunResult sx = RunProgram(kGerman, {"-sx", "*"}, tree.root);
  EXPECT_NE(sx.out.find("below"), std::string::npos);
  // -xbs extracts and keeps, but does not recurse.
  RunResult xbs = RunProgram(kGerman, {"-xbs", "*"}, tree.root);
  EXPECT_EQ(xbs.out.find("below"), std::string::npos);
  // A lone dash does nothing; -asv takes "SV" as the member filter.
  RunResult plain = RunProgram(kGerman, {"-", "-asv", "*"}, tree.root);
  EXPECT_EQ(plain.exitCode, 0);
  EXPECT_EQ(plain.out.find("below"), std::string::npos);
}

TEST(Summary, PluralsAndGroupingInBothEditions) {
  TempTree tree;
  tree.Write("only", std::string(1234567, 'x'));
  // Its "*.none" argument is a second directory that matches nothing.
  TempTree other;  // a second directory, without matches
  std::string dir = Canonical(tree.root);
  RunResult de = RunProgram(kGerman, {"-b", "only"}, tree.root);
  EXPECT_NE(de.out.find(Header(dir, "1 Datei - 1,234,567 Byte")), std::string::npos);
  EXPECT_NE(de.out.find(" 1 Datei mit 1,234,567 Bytes in 1 Verzeichnis" + Cp850(" in Erwägung gezogen\r\n") +
                        " 1 Datei mit 1,234,567 Bytes in 1 Verzeichnis untersucht\r\n"),
            std::string::npos);
  RunResult en = RunProgram(kEnglish, {"-b", "only", (other.root / "*.none").string()}, tree.root);
  // Two directories found ("directorys") against one examined; a single file takes the singular
  // "file".
  EXPECT_NE(en.out.find(" 1 file with 1,234,567 bytes in 2 directorys found\r\n"
                        " 1 file with 1,234,567 bytes in 1 directory scanned\r\n"),
            std::string::npos);
}

}  // namespace
}  // namespace kavelin::e2e
