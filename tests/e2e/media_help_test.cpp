// Windows help files end to end: the kinds named by the directory, the
// title, the entry limit, the -c listing and the -d copies.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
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

TEST(HelpCopies, LandOnlyWhereThePrefixPoints) {
  std::string file = HelpFile({{"|CONTEXT", "context-bytes"},
                               {"|../escape", "climbing"},
                               {"..", "dots"},
                               {"@LINK", "link"}});
  TempTree tree;
  tree.Write("a.bin", file);
  tree.MakeDir("out");
  RunResult run = RunProgram(kGerman, {"-c", "-dout/", "a.bin"}, tree.root);
  EXPECT_EQ(run.exitCode, 0);

  std::vector<std::string> made;
  for (const auto& entry : fs::directory_iterator(tree.root / "out")) {
    made.push_back(entry.path().filename().string());
  }
  std::sort(made.begin(), made.end());
  EXPECT_EQ(made, (std::vector<std::string>{".._escape", "@LINK", "CONTEXT", "_"}));
  EXPECT_FALSE(fs::exists(tree.root / "escape"));

  // Each copy holds the reserved space (data and 9 bytes more) from the
  // data on: the first is followed by the second file's header.
  const std::size_t contextData = 16 + 9;
  EXPECT_EQ(ReadAll(tree.root / "out" / "CONTEXT"), file.substr(contextData, 13 + 9));
  const std::size_t linkData = 16 + 22 + 17 + 13 + 9;
  EXPECT_EQ(ReadAll(tree.root / "out" / "@LINK"), file.substr(linkData, 4 + 9));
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

// A symbolic link planted where a copy goes is not followed: its target
// keeps its bytes, the link stays, and the failure ends the walk without a
// message (the entries after it are neither listed nor copied).
TEST(HelpCopies, NeverFollowASymbolicLink) {
  TempTree tree;
  tree.Write("a.bin", HelpFile({{"|CONTEXT", "context-bytes"}, {"|FONT", "font"}}));
  tree.Write("victim", "keep");
  tree.MakeDir("out");
  fs::create_symlink("../victim", tree.root / "out" / "CONTEXT");
  RunResult run = RunProgram(kGerman, {"-c", "-dout/", "a.bin"}, tree.root);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(ReadAll(tree.root / "victim"), "keep");
  EXPECT_TRUE(fs::is_symlink(tree.root / "out" / "CONTEXT"));
  EXPECT_FALSE(fs::exists(tree.root / "out" / "FONT"));
  EXPECT_EQ(FileResult(run.out),
            "\r\n  |CONTEXT             16@  22@  13@   04 63 6F 6E 74 65 78 74"
            "\r\n Hilfe - Windows");
}

// A FIFO where a copy goes fails at once instead of waiting for a reader;
// an existing regular file is overwritten.
TEST(HelpCopies, RefuseAFifoAndReplaceAFile) {
  TempTree tree;
  tree.Write("a.bin", HelpFile({{"|CONTEXT", "context-bytes"}, {"|FONT", "font"}}));
  tree.Write("out/FONT", "an older, longer copy");
  tree.MakeDir("out");
  ASSERT_EQ(mkfifo((tree.root / "out" / "CONTEXT").c_str(), 0600), 0);
  RunResult fifo = RunProgram(kGerman, {"-c", "-dout/", "a.bin"}, tree.root);
  EXPECT_EQ(fifo.exitCode, 0);
  EXPECT_EQ(ReadAll(tree.root / "out" / "FONT"), "an older, longer copy");

  fs::remove(tree.root / "out" / "CONTEXT");
  RunResult plain = RunProgram(kGerman, {"-c", "-dout/", "a.bin"}, tree.root);
  EXPECT_EQ(plain.exitCode, 0);
  const std::string file = ReadAll(tree.root / "a.bin");
  EXPECT_EQ(ReadAll(tree.root / "out" / "FONT"), file.substr(16 + 22 + 9, 4 + 9));
}

}  // namespace
}  // namespace kavelin::e2e::media
