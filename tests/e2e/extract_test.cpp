// -x and -xb end to end: archives made by the real archivers, unpacked by the
// real unpackers that the shipped Kavelin.cfg names (scripts/install-deps
// installs them), whole output bytes of both programs compared. $TMP points
// into the test's own tree, so the temporary directories have known names
// but for the run's private directory, which the captured output shows as
// "kavelin-*".
// Stand-in unpackers (shell scripts, with a copy of the program and a
// Kavelin.cfg of their own) cover the argument passing and the error paths.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/extract_tree.h"
#include "e2e/run_program.h"

namespace kavelin::e2e {
namespace {

const std::string kGif = "tiny    .gif Grafik - Grafic Interchange Format 89a (GIF) 2*2, 2 bit/pix\r\n";
const std::string kIni = "settings.ini Text - Init. \"[General] Name=Kavelin sample Colour=blue\"\r\n";

std::string ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The unpacked pair of every fixture, under its directory header.
std::string UnpackedPair(const std::string& archive, const std::string& temp) {
  return Header(archive + " " + temp, "2 Dateien - 86 Byte") + kGif + kIni;
}

std::string Totals(const std::string& considered, const std::string& examined) {
  return kRule + " " + considered + Cp850(" in Erwägung gezogen\r\n") + " " + examined +
         " untersucht\r\n";
}

// The closing line of every run.
const std::string kEnd = "\r\n";

std::string ArchiveTotals(const std::string& counts, const std::string& sizes,
                          const std::string& whole) {
  return " " + counts + Cp850(" Größe: ") + sizes + "\r\n Insgesamt also " + whole +
         " Byte (wenn Archive expandiert)\r\n" + kEnd;
}

TEST(Extract, ZipWithATextAndAPictureInBothEditions) {
  ExtractTree tree;
  tree.Fixture("pack.zip", "My Download (1).zip");
  const std::string dir = tree.Dir();
  const std::string archive = dir + "/My Download (1).zip";
  RunResult de = RunProgram(kGerman, {"-x", "My Download (1).zip"}, tree.dl);
  EXPECT_EQ(de.exitCode, 0);
  EXPECT_EQ(de.out,
            Opening(kGerman) + Header(dir, "1 Datei - 290 Byte") +
                "My Download (1).zip Archiv - Zip -  2 Dateien  88.4%" + Cp850("  Größe: 76 / 86") +
                Announcement("unzip", tree.Temp(1)) + kExtracted +
                UnpackedPair(archive, tree.Temp(1)) + Deleting(tree.Temp(1)) + BackIn(dir) +
                "\r\n" +
                Totals("3 Dateien mit 376 Bytes in 2 Verzeichnisse",
                       "3 Dateien mit 376 Bytes in 2 Verzeichnissen") +
                ArchiveTotals("1 Archiv(e) - 88.4% 2 Dateien,", "76 / 86", "386"));
  EXPECT_TRUE(tree.TmpIsEmpty());

  RunResult en = RunProgram(kEnglish, {"-x", "My Download (1).zip"}, tree.dl);
  EXPECT_EQ(en.exitCode, 0);
  EXPECT_EQ(en.out,
            Opening(kEnglish) + Header(dir, "1 File - 290 Byte") +
                "My Download (1).zip Archive - Zip -  2 Files    88.4%  Sizes: 76 / 86"
                "\r\n ------- Extracting with unzip into " + tree.Temp(1) + " ... ----\r\n"
                " ----------- Extracted -------------------\r\n" +
                Header(archive + " " + tree.Temp(1), "2 Files - 86 Byte") +
                "tiny    .gif Graphics - Grafic Interchange Format 89a (GIF) 2*2, 2 bit/pix\r\n" +
                kIni + " ----------- Deleting temp. files in " + tree.Temp(1) +
                " -----------------\r\n ----------- Back in " + dir + "-----\r\n" + kRule +
                " 3 files with 376 bytes in 2 directorys found\r\n"
                " 3 files with 376 bytes in 2 directorys scanned\r\n"
                " 1 Archive(s) - 88.4% 2 Files, Sizes: 76 / 86\r\n"
                " Total size: 386 Bytes (with expanded archives)\r\n" + kEnd);
  EXPECT_TRUE(tree.TmpIsEmpty());
}

TEST(Extract, ZipInsideAZipTakesTheNextNumberAndBothAreRemoved) {
  ExtractTree tree;
  tree.Fixture("nested.zip", "nested.zip");
  const std::string dir = tree.Dir();
  RunResult de = RunProgram(kGerman, {"-x", "nested.zip"}, tree.dl);
  EXPECT_EQ(de.exitCode, 0);
  EXPECT_EQ(de.out,
            Opening(kGerman) + Header(dir, "1 Datei - 529 Byte") +
                "nested  .zip Archiv - Zip -  2 Dateien  97.0%" + Cp850("  Größe: 321 / 331") +
                Announcement("unzip", tree.Temp(1)) + kExtracted +
                Header(dir + "/nested.zip " + tree.Temp(1), "2 Dateien - 331 Byte") + kGif +
                "inner   .zip Archiv - Zip -  2 Dateien  88.4%" + Cp850("  Größe: 76 / 86") +
                Announcement("unzip", tree.Temp(2)) + kExtracted +
                UnpackedPair(tree.Temp(1) + "/inner.zip", tree.Temp(2)) + Deleting(tree.Temp(2)) +
                BackIn(tree.Temp(1)) + "\r\n" + Deleting(tree.Temp(1)) + BackIn(dir) + "\r\n" +
                Totals("5 Dateien mit 946 Bytes in 3 Verzeichnisse",
                       "5 Dateien mit 946 Bytes in 3 Verzeichnissen") +
                ArchiveTotals("2 Archiv(e) - 95.2% 4 Dateien,", "397 / 417", "966"));
  EXPECT_TRUE(tree.TmpIsEmpty());
}

TEST(Extract, KeepingTheFilesLeavesThemInTheTemporaryDirectory) {
  ExtractTree tree;
  tree.Fixture("pack.zip", "pack.zip");
  const std::string dir = tree.Dir();
  RunResult de = RunProgram(kGerman, {"-xb", "pack.zip"}, tree.dl);
  EXPECT_EQ(de.exitCode, 0);
  std::string expectedStart =
      Opening(kGerman) + Header(dir, "1 Datei - 290 Byte") +
      "pack    .zip Archiv - Zip -  2 Dateien  88.4%" + Cp850("  Größe: 76 / 86") +
      Announcement("unzip", tree.Temp(1)) + kExtracted + UnpackedPair(dir + "/pack.zip", tree.Temp(1)) +
      BackIn(dir) + "\r\n" + kRule;
  EXPECT_EQ(de.out.substr(0, expectedStart.size()), expectedStart);
  const fs::path kept = tree.KeptTemp(1);
  EXPECT_EQ(ReadWhole(kept / "settings.ini"), ReadWhole(KAVELIN_FIXTURES "/../../samples/settings.ini"));
  EXPECT_TRUE(fs::exists(kept / "tiny.gif"));
  // A second run no longer meets the first one's names: it makes a private
  // directory of its own, unpacks into its "$KAVELIN.1" and leaves the kept
  // files alone.
  fs::remove(kept / "settings.ini");
  RunResult again = RunProgram(kGerman, {"-xb", "pack.zip"}, tree.dl);
  EXPECT_NE(again.out.find(Announcement("unzip", tree.Temp(1))), std::string::npos) << again.out;
  const std::vector<fs::path> dirs = tree.RunDirectories();
  ASSERT_EQ(dirs.size(), 2u);
  const fs::path second = (dirs[0] == kept.parent_path() ? dirs[1] : dirs[0]) / "$KAVELIN.1";
  EXPECT_TRUE(fs::exists(second / "tiny.gif"));
  EXPECT_TRUE(fs::exists(second / "settings.ini"));
  EXPECT_FALSE(fs::exists(kept / "settings.ini"));
  EXPECT_FALSE(fs::exists(kept.parent_path() / "$KAVELIN.2"));
}

// A GZip stream around a TAR archive: 7zz writes the TAR archive it holds,
// which is listed and unpacked in its turn by tar, one level deeper; both
// directories go, the inner one first.
TEST(Extract, TarInsideGzipIsUnpackedInTwoSteps) {
  ExtractTree tree;
  const std::string dir = tree.Dir();
  tree.Fixture("pack.tar.gz", "pack.tar.gz");
  RunResult de = RunProgram(kGerman, {"-x", "pack.tar.gz"}, tree.dl);
  EXPECT_EQ(de.err, "");
  EXPECT_EQ(de.exitCode, 0);
  EXPECT_EQ(de.out,
            Opening(kGerman) + Header(dir, "1 Datei - 220 Byte") +
                "pack.tar.gz  Archiv - GZip -   1 Datei     2.1%" + Cp850("  Größe: 220 / 10,240") +
                Announcement("7zz", tree.Temp(1)) + kExtracted +
                Header(dir + "/pack.tar.gz " + tree.Temp(1), "1 Datei - 10,240 Byte") +
                "pack    .tar Archiv - TAr -  2 Dateien 2381.4%" + Cp850("  Größe: 2,048 / 86") +
                Announcement("tar", tree.Temp(2)) + kExtracted +
                UnpackedPair(tree.Temp(1) + "/pack.tar", tree.Temp(2)) + Deleting(tree.Temp(2)) +
                BackIn(tree.Temp(1)) + "\r\n" + Deleting(tree.Temp(1)) + BackIn(dir) + "\r\n" +
                Totals("4 Dateien mit 10,546 Bytes in 3 Verzeichnisse",
                       "4 Dateien mit 10,546 Bytes in 3 Verzeichnissen") +
                " 2 Archiv(e) - 22.0% 3 Dateien," + Cp850(" Größe: 2,268 / 10,326\r\n") +
                "    davon 1 Archiv(e) mit nur einer Datei.\r\n"
                " Insgesamt also 18,604 Byte (wenn Archive expandiert)\r\n" + kEnd);
  EXPECT_TRUE(tree.TmpIsEmpty());
}

// Each kind through its own unpacker. ARJ speaks for itself on the way.
TEST(Extract, ArjAndLhaThroughTheirUnpackers) {
  ExtractTree tree;
  const std::string dir = tree.Dir();
  struct Case {
    const char* fixture;
    std::string resultLine;
    std::string unpacker;
    std::string unpackerSays;
    std::string considered;
    std::string archives;
  } cases[] = {
      {"pack.arj", "pack    .arj Archiv - ARJ -  2 Dateien  95.3%" + Cp850("  Größe: 82 / 86") + "UNIX",
       "arj",
       // Line by line, each ended as every line of the program; the
       // archive is the link it was handed.
       "ARJ32 v 3.10, Copyright (c) 1998-2004, ARJ Software Russia.\r\n\r\nProcessing archive: " +
           tree.Temp(1) + ".in/pack.arj\r\nArchive created: 2026-12-17 00:35:31, modified: 2026-12-17 00:35:31\r\n"
           "Extracting settings.ini                OK        \r\n"
           "Extracting tiny.gif                    OK        \r\n     2 file(s)\r\n",
       "3 Dateien mit 362 Bytes",
       ArchiveTotals("1 Archiv(e) - 95.3% 2 Dateien,", "82 / 86", "366")},
      {"pack.lzh", "pack    .lzh Archiv - LHA(0) -   2 Dateien 107.0%" + Cp850("  Größe: 92 / 86"),
       "lhasa", "", "3 Dateien mit 253 Bytes",
       ArchiveTotals("1 Archiv(e) - 107.0% 2 Dateien,", "92 / 86", "247")},
  };
  for (const Case& c : cases) {
    fs::remove_all(tree.dl);
    fs::create_directory(tree.dl);
    tree.Fixture(c.fixture, c.fixture);
    std::uintmax_t size = fs::file_size(tree.dl / c.fixture);
    RunResult de = RunProgram(kGerman, {"-x", c.fixture}, tree.dl);
    EXPECT_EQ(de.exitCode, 0) << c.fixture;
    EXPECT_EQ(de.out,
              Opening(kGerman) + Header(dir, "1 Datei - " + std::to_string(size) + " Byte") +
                  c.resultLine + Announcement(c.unpacker, tree.Temp(1)) + c.unpackerSays +
                  kExtracted + UnpackedPair(dir + "/" + c.fixture, tree.Temp(1)) +
                  Deleting(tree.Temp(1)) + BackIn(dir) + "\r\n" +
                  Totals(c.considered + " in 2 Verzeichnisse", c.considered + " in 2 Verzeichnissen") +
                  c.archives)
        << c.fixture;
    EXPECT_TRUE(tree.TmpIsEmpty()) << c.fixture;
  }
}

// A hostile archive, unpacked by the real tar: a link to a directory outside
// the temporary directory and one that climbs out of it. In an unpacked tree
// a link is never followed, not even for its kind: each is a line of its own
// with its target as text, counted with the size of the link. The walk does
// not enter them and the deletion removes only the links.
TEST(Extract, LinksInAnArchiveLeadNowhereOutside) {
  ExtractTree tree;
  fs::path outside = tree.MakeDir("outside/deeper");
  tree.Write("outside/precious.txt", "keep me");
  tree.Write("outside/deeper/also.txt", "keep me too");
  fs::path stage = tree.MakeDir("stage/sub");
  fs::create_directory_symlink(fs::canonical(tree.root / "outside"), stage.parent_path() / "escape");
  fs::create_directory_symlink("../../..", stage / "up");
  tree.Write("stage/sub/note.gif", ReadWhole(KAVELIN_FIXTURES "/../../samples/tiny.gif"));
  RunResult packed = RunProgram("/bin/tar", {"-cf", (tree.dl / "evil.tar").string(), "-C",
                                             (tree.root / "stage").string(), "escape", "sub"},
                                tree.root);
  ASSERT_EQ(packed.exitCode, 0);

  RunResult de = RunProgram(kGerman, {"-x", "evil.tar"}, tree.dl);
  EXPECT_EQ(de.exitCode, 0) << de.out;
  EXPECT_NE(de.out.find(Announcement("tar", tree.Temp(1))), std::string::npos) << de.out;
  const std::string outsideTarget = fs::canonical(tree.root / "outside").string();
  const std::string link = " -- Symbolischer Link (nicht verfolgt) \"";
  EXPECT_NE(de.out.find(Header(tree.Dir() + "/evil.tar " + tree.Temp(1),
                               "1 Datei - " + std::to_string(outsideTarget.size()) + " Byte - 1 Subdirs.") +
                        "escape      " + link + outsideTarget + "\"\r\n" +
                        Header(tree.Dir() + "/evil.tar " + tree.Temp(1) + "/sub", "2 Dateien - 49 Byte") +
                        "up          " + link + "../../..\"\r\n" +
                        "note    .gif Grafik - Grafic Interchange Format 89a (GIF) 2*2, 2 bit/pix\r\n"),
            std::string::npos)
      << de.out;
  EXPECT_EQ(de.out.find("precious"), std::string::npos) << de.out;
  EXPECT_EQ(de.out.find("deeper"), std::string::npos) << de.out;
  EXPECT_EQ(de.out.find("DOS-Fehler"), std::string::npos) << de.out;
  EXPECT_TRUE(tree.TmpIsEmpty());
  EXPECT_EQ(ReadWhole(tree.root / "outside/precious.txt"), "keep me");
  EXPECT_EQ(ReadWhole(tree.root / "outside/deeper/also.txt"), "keep me too");
}

// A minimal ZIP archive of one stored member, for the stand-in unpackers.
std::string TinyZip() {
  return Bytes()
      .Text("PK\x03\x04")
      .Le16(10).Le16(0).Le16(0).Le32(0).Le32(0)
      .Le32(2).Le32(2).Le16(1).Le16(0)
      .Text("a").Text("hi")
      .Text("PK\x01\x02")
      .data;
}

// Every character a download may carry in its name stays away from the
// unpacker: it gets the archive as a link beside its directory, named as
// the archive with every character that could read as a pattern or an
// option made "_", and reads the archive through it. Each argument arrives
// as one, unchanged; no shell sees the line.
TEST(Extract, ArchiveNamesArriveAsOneArgumentUnchanged) {
  ExtractTree tree;
  std::string unpacker = tree.Unpacker(
      "fake", "n=0\nfor a in \"$@\"; do n=$((n+1)); printf '%s' \"$a\" > arg$n; done\n"
              "cat \"$2\" > archive\n");
  std::string program = tree.Program(kGerman, "zip#" + unpacker + "!-o %a ;echo $HOME >x\n");
  const std::string name = "it's \"my\" $HOME; rm -rf ~ & `id` (2).zip";
  tree.Write("dl/" + name, TinyZip());
  RunResult de = RunProgram(program, {"-xb", name}, tree.dl);
  const fs::path kept = tree.KeptTemp(1);
  const std::vector<std::string> expected = {
      "-o", kept.string() + ".in/it_s__my___HOME__rm_-rf______id___2_.zip", ";echo", "$HOME", ">x"};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(ReadWhole(kept / ("arg" + std::to_string(i + 1))), expected[i]) << i << de.out;
  }
  EXPECT_FALSE(fs::exists(kept / "arg6"));
  EXPECT_EQ(ReadWhole(kept / "archive"), TinyZip());
  EXPECT_FALSE(fs::exists(fs::symlink_status(kept.string() + ".zip")));
  EXPECT_FALSE(fs::exists(tree.dl / "x"));
}

TEST(Extract, ConfigurationAndStartErrorsInBothEditions) {
  ExtractTree tree;
  tree.Write("dl/a.zip", TinyZip());
  const std::string dir = tree.Dir();
  const std::string resultLine = "a       .zip Archiv - Zip -  1 Datei   100.0%" + Cp850("  Größe: 2 / 2");
  const std::string resultLineEn = "a       .zip Archive - Zip -  1 File    100.0%  Sizes: 2 / 2";
  const std::string crash = tree.Unpacker("crash", "kill -KILL $$\n");
  const std::string archive = dir + "/a.zip: ";
  struct Case {
    const char* what;
    std::string config;
    std::string german;
    std::string english;
    std::string errors;  // standard error; an error there ends the run with 2
  } cases[] = {
      {"no line for the key", "; zip#unzip!%a\narc#nomarch!%a\n",
       Cp850(" -- Fehler in KAVELIN.CFG - Zeile für zip#! fehlt \r\n"),
       " -- Error in KAVELIN.CFG - Line for zip#! is missing \r\n", ""},
      {"no \"!\" in the line", "zip#unzip %a\n",
       Cp850(" -- Fehler in KAVELIN.CFG - Zeile für zip#! fehlt zip#unzip ") + dir + "/a.zip\r\n",
       " -- Error in KAVELIN.CFG - Line for zip#! is missing zip#unzip " + dir + "/a.zip\r\n", ""},
      {"an unpacker that does not exist", "zip#/no/such/unzip!-q %a\n",
       Announcement("/no/such/unzip", tree.Temp(1)) + kExtracted + " -- Exec.-Error:2 /no/such/unzip-q " +
           tree.Temp(1) + ".in/a.zip\r\n",
       "\r\n ------- Extracting with /no/such/unzip into " + tree.Temp(1) +
           " ... ----\r\n ----------- Extracted -------------------\r\n"
           " -- Exec.-Error:2 /no/such/unzip-q " + tree.Temp(1) + ".in/a.zip\r\n",
       "kavelin: /no/such/unzip: No such file or directory\n"},
      // Started, but it fails: told before the closing line of the unpacker.
      {"an unpacker that ends with an error", "zip#/bin/false!%a\n",
       Announcement("/bin/false", tree.Temp(1)) +
           " -- Auspacken fehlgeschlagen: /bin/false endete mit Status 1\r\n" + kExtracted,
       "\r\n ------- Extracting with /bin/false into " + tree.Temp(1) +
           " ... ----\r\n -- Extraction failed: /bin/false exited with status 1\r\n"
           " ----------- Extracted -------------------\r\n",
       "kavelin: " + archive + "/bin/false exited with status 1\n"},
      {"an unpacker that is killed", "zip#" + crash + "!%a\n",
       Announcement(crash, tree.Temp(1)) + " -- Auspacken fehlgeschlagen: " + crash +
           " endete durch Signal 9\r\n" + kExtracted,
       "\r\n ------- Extracting with " + crash + " into " + tree.Temp(1) +
           " ... ----\r\n -- Extraction failed: " + crash +
           " was ended by signal 9\r\n ----------- Extracted -------------------\r\n",
       "kavelin: " + archive + crash + " was ended by signal 9\n"},
      {"an unpacker that leaves nothing", "zip#/bin/true!%a\n",
       Announcement("/bin/true", tree.Temp(1)) +
           Cp850(" -- Auspacken fehlgeschlagen: /bin/true hinterließ nichts\r\n") + kExtracted,
       "\r\n ------- Extracting with /bin/true into " + tree.Temp(1) +
           " ... ----\r\n -- Extraction failed: /bin/true left nothing\r\n"
           " ----------- Extracted -------------------\r\n",
       "kavelin: " + archive + "/bin/true left nothing\n"},
  };
  for (const Case& c : cases) {
    std::string de = tree.Program(kGerman, c.config);
    RunResult german = RunProgram(de, {"-x", "a.zip"}, tree.dl);
    EXPECT_EQ(german.out, Opening(kGerman) + Header(dir, "1 Datei - 37 Byte") + resultLine + c.german +
                              Deleting(tree.Temp(1)) + BackIn(dir) + "\r\n" +
                              german.out.substr(german.out.find(kRule)))
        << c.what;
    EXPECT_EQ(german.err, c.errors) << c.what;
    EXPECT_EQ(german.exitCode, c.errors.empty() ? 0 : 2) << c.what;
    std::string en = tree.Program(kEnglish, c.config);
    RunResult english = RunProgram(en, {"-x", "a.zip"}, tree.dl);
    EXPECT_EQ(english.out, Opening(kEnglish) + Header(dir, "1 File - 37 Byte") + resultLineEn +
                               c.english + " ----------- Deleting temp. files in " + tree.Temp(1) +
                               " -----------------\r\n ----------- Back in " + dir + "-----\r\n" +
                               english.out.substr(english.out.find(kRule)))
        << c.what;
    const std::pair<std::string, std::string> named[] = {{"kavelin: ", "kavelin-en: "}};
    EXPECT_EQ(english.err, ReplaceEach(c.errors, named)) << c.what;
    EXPECT_EQ(english.exitCode, c.errors.empty() ? 0 : 2) << c.what;
    EXPECT_TRUE(tree.TmpIsEmpty()) << c.what;
  }

  // No Kavelin.cfg beside the program at all. The one in the current
  // directory is not read in its place: the configuration comes only from
  // the program's own directory.
  std::string bare = tree.Program(kGerman, "");
  fs::remove(fs::path(bare).parent_path() / "Kavelin.cfg");
  tree.Write("dl/Kavelin.cfg", "zip#unzip!%a\n");
  RunResult missing = RunProgram(bare, {"-x", "a.zip"}, tree.dl);
  EXPECT_NE(missing.out.find(resultLine + "DOS-Fehler: Datei nicht gefunden Configuration:" +
                             fs::canonical(fs::path(bare).parent_path()).string() + "/Kavelin.cfg\r\n" +
                             Cp850(" -- Fehler in KAVELIN.CFG - Zeile für zip#! fehlt \r\n") +
                             Deleting(tree.Temp(1))),
            std::string::npos)
      << missing.out;
  EXPECT_EQ(missing.exitCode, 2);
  EXPECT_TRUE(tree.TmpIsEmpty());
}

// An archive that holds itself: the stand-in unpacker copies the archive
// into its directory. Eight levels are unpacked, the ninth only noted, and
// every temporary directory is gone at the end.
TEST(Extract, AnArchiveThatHoldsItselfStopsAfterEightLevels) {
  ExtractTree tree;
  tree.Write("dl/quine.zip", TinyZip());
  std::string program = tree.Program(kGerman, "zip#cp!%a .\n");
  RunResult de = RunProgram(program, {"-x", "quine.zip"}, tree.dl);
  EXPECT_EQ(de.exitCode, 0);
  for (int n = 1; n <= 8; ++n) {
    EXPECT_NE(de.out.find(Announcement("cp", tree.Temp(n))), std::string::npos) << n;
  }
  EXPECT_EQ(de.out.find(tree.Temp(9) + " "), std::string::npos);
  const std::string note = " / nicht ausgepackt: mehr als 8 Archive tief\r\n";
  std::size_t at = de.out.find(note);
  ASSERT_NE(at, std::string::npos) << de.out;
  EXPECT_EQ(de.out.find(note, at + 1), std::string::npos);
  EXPECT_TRUE(tree.TmpIsEmpty());
}

// Unpackers that fail: one that crashes half-way, one that ends with an
// error, one that writes nothing at all, and one that leaves read-only
// directories behind (the temporary directory itself included). A crash,
// an error status and an empty directory are each told on a line of their
// own before the closing line of the unpacker and on standard error, and
// end the run with 2; what was left is examined all the same. The run goes
// on to the next archive and to its summary, every temporary directory is
// removed (under -xb kept), and nothing outside it is touched. The run is an unprivileged user's where
// there is one, for whom read-only means read-only.
TEST(Extract, FaultyUnpackersLeaveNothingBehindAndTheRunGoesOn) {
  Launch launch;
  launch.wrapper = AsNobody();
  if (launch.wrapper.empty()) std::printf("run as this user: no unprivileged user to run as\n");
  struct Case {
    const char* what;
    std::string script;
    std::string unpacked;  // what the walk over the temporary directory shows
    bool closedDirectory;  // leaves a directory that its user cannot enter
    std::string failed;    // how its line tells the failure, after its name
    std::string error;     // the same on standard error
  } cases[] = {
      {"crashes", "printf 'GIF89a' > part.gif\nkill -SEGV $$\n", "part    .gif", false,
       " endete durch Signal 11", " was ended by signal 11"},
      {"ends with an error", "printf 'GIF89a' > part.gif\nexit 3\n", "part    .gif", false,
       " endete mit Status 3", " exited with status 3"},
      {"writes nothing", "exit 0\n", "", false, Cp850(" hinterließ nichts"), " left nothing"},
      {"leaves read-only directories",
       "mkdir -p ro/sub\nprintf 'GIF89a' > ro/sub/deep.gif\n: > ro/flat\nchmod 500 ro/sub\n"
       "chmod 000 ro\nchmod 500 .\n",
       "", true, "", ""},
  };
  for (const Case& c : cases) {
    for (const char* option : {"-x", "-xb"}) {
      SCOPED_TRACE(std::string(c.what) + " " + option);
      ExtractTree tree;
      tree.Write("outside/keep.txt", "keep me");
      tree.Write("dl/a.zip", TinyZip());
      tree.Write("dl/b.zip", TinyZip());
      tree.Write("dl/z.gif", ReadWhole(KAVELIN_FIXTURES "/../../samples/tiny.gif"));
      std::string unpacker = tree.Unpacker("fake", c.script);
      std::string program = tree.Program(kGerman, "zip#" + unpacker + "!%a\n");
      // Readable for everybody; $TMP writable like /tmp.
      for (const fs::path& path : {tree.root, tree.dl, tree.root / "bin", tree.root / "outside"}) {
        fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
      }
      fs::permissions(unpacker, fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
      fs::permissions(tree.tmp, fs::perms::all | fs::perms::sticky_bit);
      RunResult de = RunProgram(program, {option, "*"}, tree.dl, launch);
      const std::string dir = tree.Dir();
      // Both archives were unpacked: with -x the second into the name the
      // first one's directory gave back.
      const bool keep = std::string(option) == "-xb";
      std::size_t first = de.out.find(Announcement(unpacker, tree.Temp(1)));
      EXPECT_NE(first, std::string::npos) << de.out;
      EXPECT_NE(de.out.find(Announcement(unpacker, tree.Temp(keep ? 2 : 1)), first + 1), std::string::npos)
          << de.out;
      if (!c.unpacked.empty()) {
        EXPECT_NE(de.out.find("\r\n" + c.unpacked), std::string::npos) << de.out;
      }
      if (!c.failed.empty()) {
        const std::string told = Announcement(unpacker, tree.Temp(keep ? 2 : 1)) +
                                 " -- Auspacken fehlgeschlagen: " + unpacker + c.failed + "\r\n" +
                                 kExtracted;
        EXPECT_NE(de.out.find(told), std::string::npos) << de.out;
      } else {
        EXPECT_EQ(de.out.find("fehlgeschlagen"), std::string::npos) << de.out;
      }
      EXPECT_NE(de.out.find("\r\nz       .gif Grafik"), std::string::npos) << de.out;
      EXPECT_NE(de.out.find(kRule), std::string::npos) << de.out;
      EXPECT_TRUE(de.out.ends_with(kEnd)) << de.out;
      // A directory that may not be entered is an error of the run, told as
      // every other; root enters it all the same.
      std::string errors;
      if (c.closedDirectory && !launch.wrapper.empty()) {
        for (int n : {1, keep ? 2 : 1}) errors += "kavelin: " + tree.Temp(n) + "/ro: Permission denied\n";
      }
      if (!c.error.empty()) {
        for (const char* archive : {"/a.zip: ", "/b.zip: "}) {
          errors += "kavelin: " + dir + archive + unpacker + c.error + "\n";
        }
      }
      EXPECT_EQ(de.err, errors);
      EXPECT_EQ(de.exitCode, errors.empty() ? 0 : 2);
      if (!keep) {
        EXPECT_NE(de.out.find(Deleting(tree.Temp(1))), std::string::npos) << de.out;
        EXPECT_TRUE(tree.TmpIsEmpty());
      } else {
        EXPECT_EQ(de.out.find(Cp850(" ----------- Löschen")), std::string::npos) << de.out;
        EXPECT_TRUE(fs::is_directory(tree.KeptTemp(1)));
        EXPECT_TRUE(fs::is_directory(tree.KeptTemp(2)));
      }
      // Nothing outside the temporary directories changed.
      EXPECT_EQ(ReadWhole(tree.root / "outside/keep.txt"), "keep me");
      std::vector<std::string> left;
      for (const auto& entry : fs::directory_iterator(tree.dl)) left.push_back(entry.path().filename());
      std::sort(left.begin(), left.end());
      EXPECT_EQ(left, (std::vector<std::string>{"a.zip", "b.zip", "z.gif"}));
      EXPECT_EQ(ReadWhole(tree.dl / "a.zip"), TinyZip());
    }
  }
}

// "kavelin -x * | head": the reader goes away while the files of an archive
// are examined. The run ends quietly and takes its temporary directory along.
TEST(Extract, AClosedPipeInTheMiddleLeavesNoTemporaryDirectory) {
  ExtractTree tree;
  tree.Write("dl/a.zip", TinyZip());
  // Far more result lines than a pipe holds, so the run is held inside the
  // walk over the unpacked files.
  std::string unpacker = tree.Unpacker(
      "fake", "i=0\nwhile [ $i -lt 6000 ]; do : > f$i; i=$((i+1)); done\n");
  std::string program = tree.Program(kGerman, "zip#" + unpacker + "!\n");
  HeldRun run = StartHeld(program, {"-x", "a.zip"}, tree.dl);
  std::string shown = run.ReadUntil(tree.Temp(1) + " *** 6000 Dateien");
  ASSERT_NE(shown.find(tree.Temp(1) + " *** 6000 Dateien"), std::string::npos) << shown;
  EXPECT_TRUE(fs::exists(tree.KeptTemp(1) / "f0"));
  close(run.out);
  std::string errors;
  char buffer[4096];
  for (ssize_t n; (n = read(run.err, buffer, sizeof buffer)) > 0;) {
    errors.append(buffer, static_cast<std::size_t>(n));
  }
  close(run.err);
  int status = 0;
  waitpid(run.pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(errors, "");
  EXPECT_TRUE(tree.TmpIsEmpty());
}

}  // namespace
}  // namespace kavelin::e2e
