// The found totals of a run: each directory counted once, however often its
// names come back (shell globs in another order, a list made by find, the
// same directory named twice), and -p finding what the walk without it
// finds. Whole output and exit code of both editions.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "e2e/run_program.h"

namespace kavelin::e2e {
namespace {

const std::string kRule = "-------------------------------------------------------------------\r\n";
const std::string kGif("GIF89a\x02\x00\x02\x00\x80\x00\x00", 13);
const std::string kGifLine = " Grafik - Grafic Interchange Format 89a (GIF) 2*2, 1 bit/pix\r\n";

const char* const kEditions[] = {kGerman, kEnglish};

std::string Canonical(const fs::path& path) { return fs::canonical(path).string(); }

// A GIF file of the given size (its first 13 bytes say what it is).
std::string Gif(std::size_t size) { return kGif + std::string(size - kGif.size(), '\0'); }

std::string Header(const std::string& dir, const std::string& summary) {
  return "\r\n*** " + dir + " *** " + summary + "\r\n";
}

// The result line of a GIF file named name + ".gif".
std::string GifLine(const std::string& name) {
  return name + std::string(8 - name.size(), ' ') + ".gif" + kGifLine;
}

std::string Totals(const std::string& found, const std::string& examined) {
  return kRule + " " + found + Cp850(" in Erwägung gezogen\r\n") + " " + examined + " untersucht\r\n";
}

// The German lines of these tests in the words of the program's edition.
std::string InWords(const std::string& program, const std::string& german) {
  if (program == kGerman) return german;
  const std::vector<std::pair<std::string, std::string>> words = {
      {" Dateien - ", " Files - "},
      {" Datei - ", " File - "},
      {" Grafik - ", " Graphics - "},
      {" Dateien mit ", " files with "},
      {" Datei mit ", " file with "},
      {" Bytes in ", " bytes in "},
      {Cp850(" Verzeichnisse in Erwägung gezogen"), " directorys found"},
      {Cp850(" Verzeichnis in Erwägung gezogen"), " directory found"},
      {" Verzeichnissen untersucht", " directorys scanned"},
      {" Verzeichnis untersucht", " directory scanned"},
  };
  return ReplaceEach(german, words);
}

// The whole output: the opening, then those lines.
std::string InEdition(const std::string& program, const std::string& german) {
  return Opening(program) + InWords(program, german);
}

// Two directories: a with x.gif (13 bytes) and y.gif (20), b with z.gif (113).
struct TwoDirectories : TempTree {
  std::string a, b;
  TwoDirectories() {
    Write("a/x.gif", Gif(13));
    Write("a/y.gif", Gif(20));
    Write("b/z.gif", Gif(113));
    a = Canonical(root / "a");
    b = Canonical(root / "b");
  }
};

TEST(FoundTotals, InterleavedGlobsOfTwoDirectoriesCountEachOnce) {
  TwoDirectories tree;
  // As a shell passes "a/x* b/* a/y*": three groups, a twice.
  const std::string german = Header(tree.a, "2 Dateien - 33 Byte") + GifLine("x") +
                             Header(tree.b, "1 Datei - 113 Byte") + GifLine("z") +
                             Header(tree.a, "2 Dateien - 33 Byte") + GifLine("y") +
                             Totals("3 Dateien mit 146 Bytes in 2 Verzeichnisse",
                                    "3 Dateien mit 146 Bytes in 2 Verzeichnissen");
  for (const char* program : kEditions) {
    SCOPED_TRACE(program);
    RunResult result = RunProgram(program, {"a/x.gif", "b/z.gif", "a/y.gif"}, tree.root);
    EXPECT_EQ(result.out, InEdition(program, german));
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.exitCode, 0);
  }
}

TEST(FoundTotals, TheSameDirectoryNamedTwiceIsFoundOnce) {
  TwoDirectories tree;
  // Its files are examined each time it is named.
  const std::string listing = Header(tree.a, "2 Dateien - 33 Byte") + GifLine("x") + GifLine("y");
  const std::string german = listing + listing +
                             Totals("2 Dateien mit 33 Bytes in 1 Verzeichnis",
                                    "4 Dateien mit 66 Bytes in 1 Verzeichnis");
  for (const char* program : kEditions) {
    SCOPED_TRACE(program);
    RunResult result = RunProgram(program, {"a", "a/"}, tree.root);
    EXPECT_EQ(result.out, InEdition(program, german));
    EXPECT_EQ(result.exitCode, 0);
  }
}

// A tree whose directory top holds files before and after its
// subdirectory's in a list that find makes.
struct FindTree : TempTree {
  std::map<std::string, std::size_t> sizes;  // by name below the tree
  FindTree() {
    for (const auto& [name, size] : std::map<std::string, std::size_t>{
             {"top/p.gif", 13}, {"top/q.gif", 20}, {"top/t.gif", 13},
             {"top/sub/r.gif", 113}, {"top/sub/s.gif", 13}}) {
      Write(name, Gif(size));
      sizes[name] = size;
    }
  }

  // The German output for the names of the list in their order: each run
  // of names of one directory is one group with its header, its names
  // sorted.
  std::string Expected(const std::vector<std::string>& names) const {
    std::string out;
    for (std::size_t first = 0; first < names.size();) {
      const std::string dir = fs::path(names[first]).parent_path().string();
      std::vector<std::string> group;
      std::size_t next = first;
      for (; next < names.size() && fs::path(names[next]).parent_path().string() == dir; ++next) {
        group.push_back(fs::path(names[next]).stem().string());
      }
      std::sort(group.begin(), group.end());
      const bool sub = fs::path(dir).filename() == "sub";
      out += Header(Canonical(root / dir), sub ? "2 Dateien - 126 Byte" : "3 Dateien - 46 Byte - 1 Subdirs.");
      for (const std::string& name : group) out += GifLine(name);
      first = next;
    }
    return out + Totals("5 Dateien mit 172 Bytes in 2 Verzeichnisse",
                        "5 Dateien mit 172 Bytes in 2 Verzeichnissen");
  }
};

std::vector<std::string> Split(const std::string& text, char end) {
  std::vector<std::string> names;
  std::size_t from = 0;
  for (std::size_t at = text.find(end); at != std::string::npos; at = text.find(end, from)) {
    names.push_back(text.substr(from, at - from));
    from = at + 1;
  }
  return names;
}

TEST(FoundTotals, AListFromFindCountsEachDirectoryOnce) {
  FindTree tree;
  TempTree lists;  // outside the examined tree
  // A list in find's order with the directories interleaved for sure, and
  // the lists that find itself makes (in whatever order it reads).
  const std::string fixed = "./top/q.gif\n./top/sub/r.gif\n./top/p.gif\n./top/sub/s.gif\n./top/t.gif\n";
  RunResult lines = RunProgram("/usr/bin/find", {".", "-type", "f"}, tree.root);
  RunResult nuls = RunProgram("/usr/bin/find", {".", "-type", "f", "-print0"}, tree.root);
  ASSERT_EQ(lines.exitCode, 0) << lines.err;
  ASSERT_EQ(nuls.exitCode, 0) << nuls.err;
  ASSERT_EQ(Split(lines.out, '\n').size(), tree.sizes.size());
  struct ListCase {
    const char* name;
    std::string list;
    bool null;
  };
  const ListCase cases[] = {{"interleaved", fixed, false},
                            {"find", lines.out, false},
                            {"find -print0", nuls.out, true}};
  for (const ListCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = lists.Write("names", c.list).string();
    const std::string german = tree.Expected(Split(c.list, c.null ? '\0' : '\n'));
    for (const char* program : kEditions) {
      SCOPED_TRACE(program);
      Launch fromInput;
      fromInput.stdinPath = path;
      std::vector<std::string> args = {"--files-from", "-"};
      if (c.null) args.push_back("--null");
      RunResult result = RunProgram(program, args, tree.root, fromInput);
      EXPECT_EQ(result.out, InEdition(program, german));
      EXPECT_EQ(result.err, "");
      EXPECT_EQ(result.exitCode, 0);

      // The totals of --json count the same.
      args.push_back("--json");
      RunResult json = RunProgram(program, args, tree.root, fromInput);
      EXPECT_EQ(json.exitCode, 0);
      ASSERT_TRUE(json.out.ends_with("\n"));
      const std::size_t last = json.out.rfind('\n', json.out.size() - 2) + 1;
      EXPECT_EQ(json.out.substr(last),
                "{\"type\":\"totals\",\"files_found\":5,\"bytes_found\":172,\"directories_found\":2,"
                "\"files_examined\":5,\"bytes_examined\":172,\"directories_examined\":2,"
                "\"unknown_files\":0,\"play_time\":0.00,\"archives\":0,\"archive_members\":0,"
                "\"archive_packed_bytes\":0,\"archive_unpacked_bytes\":0,\"single_member_archives\":0,"
                "\"aborted\":false,\"exit_code\":0}\n");
    }
  }
}

// A list whose names come back to a directory after the files of a
// directory beside it (not below it), as find writes when it meets the
// directories in that order: each directory is found once, with -s too,
// where every group of names walks its directory's subtree again.
TEST(FoundTotals, AListThatComesBackToADirectoryCountsItOnce) {
  TempTree tree;
  tree.Write("top/p.gif", Gif(13));
  tree.Write("top/q.gif", Gif(20));
  tree.Write("top/sub/r.gif", Gif(113));
  tree.Write("top/sub/s.gif", Gif(13));
  tree.Write("other/o.gif", Gif(20));
  TempTree lists;
  const std::string names =
      lists.Write("names", "top/q.gif\ntop/sub/r.gif\nother/o.gif\ntop/p.gif\ntop/sub/s.gif\n").string();
  const std::string top = Header(Canonical(tree.root / "top"), "2 Dateien - 33 Byte - 1 Subdirs.");
  const std::string sub = Header(Canonical(tree.root / "top/sub"), "2 Dateien - 126 Byte");
  const std::string other = Header(Canonical(tree.root / "other"), "1 Datei - 20 Byte");
  // The names of each group are found in its own directory alone: the
  // walk of -s finds no other file of these names below it.
  const std::string german = top + GifLine("q") + sub + GifLine("r") + other + GifLine("o") + top +
                             GifLine("p") + sub + GifLine("s") +
                             Totals("5 Dateien mit 179 Bytes in 3 Verzeichnisse",
                                    "5 Dateien mit 179 Bytes in 3 Verzeichnissen");
  const std::vector<std::vector<std::string>> optionSets = {{}, {"-s"}};
  for (const std::vector<std::string>& options : optionSets) {
    SCOPED_TRACE(options.empty() ? "no options" : options.front());
    for (const char* program : kEditions) {
      SCOPED_TRACE(program);
      Launch fromInput;
      fromInput.stdinPath = names;
      std::vector<std::string> args = options;
      args.insert(args.end(), {"--files-from", "-"});
      RunResult result = RunProgram(program, args, tree.root, fromInput);
      EXPECT_EQ(result.out, InEdition(program, german));
      EXPECT_EQ(result.err, "");
      EXPECT_EQ(result.exitCode, 0);

      args.push_back("--json");
      RunResult json = RunProgram(program, args, tree.root, fromInput);
      EXPECT_EQ(json.exitCode, 0);
      ASSERT_TRUE(json.out.ends_with("\n"));
      const std::size_t last = json.out.rfind('\n', json.out.size() - 2) + 1;
      EXPECT_EQ(json.out.substr(last),
                "{\"type\":\"totals\",\"files_found\":5,\"bytes_found\":179,\"directories_found\":3,"
                "\"files_examined\":5,\"bytes_examined\":179,\"directories_examined\":3,"
                "\"unknown_files\":0,\"play_time\":0.00,\"archives\":0,\"archive_members\":0,"
                "\"archive_packed_bytes\":0,\"archive_unpacked_bytes\":0,\"single_member_archives\":0,"
                "\"aborted\":false,\"exit_code\":0}\n");
    }
  }
}

// The output of -s as -p shows it: no empty line and header in front of a
// directory's files, the directory right-aligned in 40 columns and "/" in
// front of each of their lines instead; the summary as it is.
std::string AsShowPath(const std::string& out, const std::string& opening) {
  std::string shown = opening;
  std::string dir;
  std::size_t at = opening.size();
  while (at < out.size()) {
    const std::size_t end = out.find("\r\n", at);
    if (end == std::string::npos) break;
    const std::string line = out.substr(at, end - at);
    at = end + 2;
    if (line + "\r\n" == kRule) {
      shown += kRule + out.substr(at);
      return shown;
    }
    if (line.empty() && out.compare(at, 4, "*** ") == 0) {
      const std::size_t headerEnd = out.find("\r\n", at);
      dir = out.substr(at + 4, out.find(" *** ", at) - at - 4);
      at = headerEnd + 2;
      continue;
    }
    if (dir.size() < 40) shown.append(40 - dir.size(), ' ');
    shown.append(dir).append("/").append(line).append("\r\n");
  }
  return shown + out.substr(at);
}

std::string Grouped(std::uintmax_t value) {
  const std::string digits = std::to_string(value);
  std::string grouped;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  return grouped;
}

TEST(FoundTotals, ShowPathFindsWhatTheWalkFindsOnTheSamples) {
  TempTree cwd;
  // What the samples hold, as the walk finds it: every file, in two
  // directories.
  std::uintmax_t files = 0, bytes = 0;
  for (const auto& entry : fs::recursive_directory_iterator(KAVELIN_SAMPLES)) {
    if (!entry.is_regular_file()) continue;
    ++files;
    bytes += entry.file_size();
  }
  for (const char* program : kEditions) {
    SCOPED_TRACE(program);
    RunResult walk = RunProgram(program, {"-s", KAVELIN_SAMPLES}, cwd.root);
    RunResult paths = RunProgram(program, {"-p", "-s", KAVELIN_SAMPLES}, cwd.root);
    std::string found = kRule;
    found.append(" ").append(std::to_string(files)).append(" Dateien mit ").append(Grouped(bytes));
    found.append(Cp850(" Bytes in 2 Verzeichnisse in Erwägung gezogen\r\n"));
    EXPECT_NE(walk.out.find(InWords(program, found)), std::string::npos) << walk.out;
    EXPECT_EQ(paths.out, AsShowPath(walk.out, Opening(program)));
    EXPECT_EQ(paths.err, walk.err);
    EXPECT_EQ(paths.exitCode, walk.exitCode);
  }
}

}  // namespace
}  // namespace kavelin::e2e
