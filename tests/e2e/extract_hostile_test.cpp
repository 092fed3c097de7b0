// -x against archives and unpackers made to hurt: set-uid files and device
// nodes unpacked as root, trees that cannot be entered or are deeper than a
// path may be long, links that lead outside, names taken in a shared $TMP,
// signals and keys while an unpacker runs, unpackers that hang, grow a
// file, fill the disk, fan out or ask for a password, print escape
// sequences, and archive names that read as patterns.
//
// The real unpackers of the shipped Kavelin.cfg run where the archive is a
// real one (made by the test, by hand or with tar and zip); shell scripts
// stand in where the unpacker itself is the attacker, through a copy of the
// program with a Kavelin.cfg of its own. $TMP points into the test's tree,
// and every test looks at what is left there afterwards.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/extract_tree.h"
#include "e2e/run_program.h"

namespace kavelin::e2e {
namespace {

std::string ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The private directory's name is unpredictable: "/kavelin-XXXXXX/" reads
// "/kavelin-*/" in what the tests compare.
std::string Masked(std::string text) {
  const std::string stem = "/kavelin-";
  for (std::size_t at = text.find(stem); at != std::string::npos; at = text.find(stem, at + 1)) {
    const std::size_t name = at + stem.size();
    if (name + 7 > text.size() || text[name + 6] != '/') continue;
    bool random = true;
    for (std::size_t i = name; i < name + 6; ++i) {
      random = random && std::isalnum(static_cast<unsigned char>(text[i])) != 0;
    }
    if (random) text.replace(name, 6, "*");
  }
  return text;
}

// A number as the program shows sizes: 125,640.
std::string Grouped(std::uintmax_t value) {
  const std::string digits = std::to_string(value);
  std::string grouped;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped.push_back(',');
    grouped.push_back(digits[i]);
  }
  return grouped;
}

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// Waits for a state that another process brings about; false when it has
// not come in 60 seconds (the test then fails instead of hanging).
template <typename Condition>
bool WaitFor(Condition condition) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// A process of the group that has not ended (zombies waiting for their
// parent count as ended).
bool GroupHasLiveProcess(pid_t group) {
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return false;
  bool live = false;
  while (struct dirent* entry = readdir(proc)) {
    if (!std::isdigit(static_cast<unsigned char>(entry->d_name[0]))) continue;
    std::string stat = ReadWhole(std::string("/proc/") + entry->d_name + "/stat");
    std::size_t close = stat.rfind(')');
    if (close == std::string::npos) continue;
    char state = 0;
    int parent = 0;
    int processGroup = 0;
    if (std::sscanf(stat.c_str() + close + 1, " %c %d %d", &state, &parent, &processGroup) != 3) continue;
    if (processGroup == group && state != 'Z' && state != 'X') live = true;
  }
  closedir(proc);
  return live;
}

bool ProcessLives(pid_t pid) {
  std::string stat = ReadWhole("/proc/" + std::to_string(pid) + "/stat");
  std::size_t close = stat.rfind(')');
  return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z' &&
         stat[close + 2] != 'X';
}

// An extraction tree with outside/, what no archive may reach.
struct HostileTree : ExtractTree {
  fs::path outside;

  HostileTree() {
    outside = MakeDir("outside");
    Write("outside/secret.txt", "TOPSECRET-7781 of the house next door\n");
  }
  // The tree readable for everybody and $TMP writable like /tmp, for runs
  // and looks of another user.
  void OpenToAll() const {
    const fs::perms readable = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec;
    for (const fs::path& path : {root, dl, outside}) fs::permissions(path, readable);
    if (fs::exists(root / "bin")) fs::permissions(root / "bin", readable);
    fs::permissions(tmp, fs::perms::all | fs::perms::sticky_bit);
  }
};

// A minimal ZIP archive of one stored member, for the stand-in unpackers.
std::string TinyZip(char member = 'a') {
  return Bytes()
      .Text("PK\x03\x04")
      .Le16(10).Le16(0).Le16(0).Le32(0).Le32(0)
      .Le32(2).Le32(2).Le16(1).Le16(0)
      .Byte(static_cast<unsigned char>(member)).Text("hi")
      .Text("PK\x01\x02")
      .data;
}

// An archive entry as tar and cpio hold it.
struct Entry {
  std::string name;
  unsigned mode;  // type and permission bits, as st_mode
  std::string body;
  unsigned deviceMajor = 0;
  unsigned deviceMinor = 0;
};

std::string Octal(unsigned long long value, int digits) {
  char text[24];
  std::snprintf(text, sizeof text, "%0*llo", digits, value);
  return text;
}

// A POSIX tar archive of the entries, owned by root.
std::string Tar(const std::vector<Entry>& entries) {
  std::string tar;
  for (const Entry& entry : entries) {
    Bytes header;
    header.At(0, entry.name)
        .At(100, Octal(entry.mode & 07777, 7))
        .At(108, Octal(0, 7))
        .At(116, Octal(0, 7))
        .At(124, Octal(entry.body.size(), 11))
        .At(136, Octal(1'700'000'000, 11))
        .At(148, "        ")
        .At(257, std::string_view("ustar\0" "00", 8))
        .At(265, "root")
        .At(297, "root")
        .At(329, Octal(entry.deviceMajor, 7))
        .At(337, Octal(entry.deviceMinor, 7))
        .PadTo(512);
    const char type = S_ISDIR(entry.mode) ? '5' : S_ISCHR(entry.mode) ? '3' : '0';
    header.At(156, std::string(1, type));
    unsigned sum = 0;
    for (char c : header.data) sum += static_cast<unsigned char>(c);
    header.At(148, Octal(sum, 6)).At(154, std::string_view("\0 ", 2));
    tar += header.data;
    tar += entry.body;
    tar.append((512 - entry.body.size() % 512) % 512, '\0');
  }
  tar.append(1024, '\0');
  return tar;
}

// A cpio archive of the entries in the newc form, owned by root.
std::string Newc(std::vector<Entry> entries) {
  entries.push_back({"TRAILER!!!", 0, ""});
  std::string cpio;
  unsigned inode = 1;
  for (const Entry& entry : entries) {
    char header[111];
    std::snprintf(header, sizeof header,
                  "070701%08X%08X%08X%08X%08X%08X%08zX%08X%08X%08X%08X%08zX%08X", inode++, entry.mode, 0u,
                  0u, 1u, 1'700'000'000u, entry.body.size(), 0u, 0u, entry.deviceMajor, entry.deviceMinor,
                  entry.name.size() + 1, 0u);
    cpio += header;
    cpio += entry.name;
    cpio += '\0';
    cpio.append((4 - cpio.size() % 4) % 4, '\0');
    cpio += entry.body;
    cpio.append((4 - cpio.size() % 4) % 4, '\0');
  }
  return cpio;
}

// Runs a command of the system for a fixture; its exit code.
int System(const std::vector<std::string>& command, const fs::path& cwd) {
  return RunProgram(command[0], {command.begin() + 1, command.end()}, cwd).exitCode;
}

// A stand-in unpacker that hangs: it starts a second process of its group,
// writes the pids of both to files beside the tree (the group's leader's
// is its group) and waits for it.
std::string HangingBody(const HostileTree& tree) {
  const std::string root = fs::canonical(tree.root).string();
  return "sleep 300 &\necho $! > '" + root + "/sleeper'\necho $$ > '" + root + "/leader.part'\nmv '" + root +
         "/leader.part' '" + root + "/leader'\nwait\n";
}

pid_t PidIn(const fs::path& file) { return static_cast<pid_t>(std::atoi(ReadWhole(file).c_str())); }

// ---------------------------------------------------------------------------
// Root unpacks a set-uid shell, a device node and a "./" of mode 0777.

TEST(ExtractHostile, AsRootNoSetUidNoDeviceAndNobodyElseSeesIn) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root: the unpacker's rights as root are the point";
  const std::vector<std::string> nobody = AsNobody();
  const std::string shell = ReadWhole("/bin/sh");
  const std::vector<Entry> entries = {
      {"./", S_IFDIR | 0777, ""},
      {"./sh", S_IFREG | 04755, shell},
      {"./null", S_IFCHR | 0666, "", 1, 3},
  };
  const std::string tarRefusal =
      "tar: ./null: Cannot mknod: Operation not permitted\r\n"
      "tar: Exiting with failure status due to previous errors\r\n";
  struct Case {
    const char* name;
    std::string archive;
    std::string unpacker;
    std::string refusal;  // what the unpacker says of the device node
    int status;           // the unpacker's exit status after the refusal
    std::string config;   // a Kavelin.cfg of a copy of the program, else the shipped one
  } cases[] = {
      {"evil.tar", Tar(entries), "tar", tarRefusal, 2, ""},
      {"evil.cpio", Newc(entries), "bsdtar",
       "./null: Can't create 'null': Operation not permitted\r\n"
       "bsdtar: Error exit delayed from previous errors.\r\n",
       1, ""},
      // A line of the user's own that keeps the permission bits of the
      // archive: the set-uid bit is taken off afterwards.
      {"evil.tar", Tar(entries), "tar", tarRefusal, 2, "tar#tar!-x -p --no-same-owner -f %a\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HostileTree tree;
    SCOPED_TRACE(c.config);
    tree.Write(std::string("dl/") + c.name, c.archive);
    const std::string program = c.config.empty() ? kGerman : tree.Program(kGerman, c.config);
    tree.OpenToAll();
    RunResult run = RunProgram(program, {"-xb", c.name}, tree.dl);
    // The refusal is the unpacker's error, and the run's.
    const std::string status = std::to_string(c.status);
    EXPECT_EQ(run.exitCode, 2) << run.err;
    EXPECT_EQ(run.err, "kavelin: " + tree.Dir() + "/" + c.name + ": " + c.unpacker +
                           " exited with status " + status + "\n");
    const std::string out = Masked(run.out);
    EXPECT_NE(out.find(Announcement(c.unpacker, tree.Temp(1)) + c.refusal +
                       " -- Auspacken fehlgeschlagen: " + c.unpacker + " endete mit Status " + status +
                       "\r\n" + kExtracted +
                       Header(tree.Dir() + "/" + c.name + " " + tree.Temp(1),
                              "1 Datei - " + Grouped(shell.size()) + " Byte") +
                       "sh           Prog. ELF"),
              std::string::npos)
        << out;

    const std::vector<fs::path> privateDirs = tree.RunDirectories();
    ASSERT_EQ(privateDirs.size(), 1u);
    const fs::path privateDir = privateDirs[0];
    struct stat info {};
    ASSERT_EQ(lstat(privateDir.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 07777, 0700u);
    EXPECT_EQ(info.st_uid, 0u);
    const fs::path unpacked = privateDir / "$KAVELIN.1";
    ASSERT_EQ(lstat((unpacked / "sh").c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(info.st_mode & (S_ISUID | S_ISGID), 0u) << std::oct << info.st_mode;
    EXPECT_EQ(info.st_uid, 0u);
    EXPECT_EQ(info.st_gid, 0u);
    EXPECT_FALSE(fs::exists(fs::symlink_status(unpacked / "null")));
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(unpacked)) left.push_back(entry.path().filename());
    EXPECT_EQ(left, std::vector<std::string>{"sh"});

    // Another user can neither list nor enter the private directory, nor
    // reach what lies in it by its full name.
    if (nobody.empty()) {
      std::printf("the look of another user left out: no unprivileged user here\n");
      continue;
    }
    Launch asNobody;
    asNobody.wrapper = nobody;
    EXPECT_NE(RunProgram("/bin/ls", {privateDir.string()}, tree.root, asNobody).exitCode, 0);
    EXPECT_NE(RunProgram("/bin/sh", {"-c", "cd \"$0\"", privateDir.string()}, tree.root, asNobody).exitCode, 0);
    EXPECT_NE(RunProgram("/bin/ls", {unpacked.string()}, tree.root, asNobody).exitCode, 0);
    // (setpriv itself starts its program with root's rights still on.)
    RunResult started = RunProgram("/bin/sh", {"-c", "\"$0\" -c 'id -u'", (unpacked / "sh").string()},
                                   tree.root, asNobody);
    EXPECT_NE(started.exitCode, 0) << started.out;
    // The way there is open: the test's own directory is no obstacle.
    EXPECT_EQ(RunProgram("/bin/ls", {tree.tmp.string()}, tree.root, asNobody).exitCode, 0);
  }
}

// ---------------------------------------------------------------------------
// A tree that cannot be entered, deeper than any path may be long, with a
// link to a directory outside: all of it goes, and nothing outside.

TEST(ExtractHostile, ClosedTreeDeeperThanAPathWithALinkOutGoesWhole) {
  Launch asNobody;
  asNobody.wrapper = AsNobody();
  if (asNobody.wrapper.empty()) std::printf("run as this user only: no unprivileged user to run as\n");
  for (const Launch& launch : {Launch{}, asNobody}) {
    if (&launch == &asNobody && asNobody.wrapper.empty()) continue;
    SCOPED_TRACE(launch.wrapper.empty() ? "as this user" : "as nobody");
    HostileTree tree;
    tree.Write("outside/keep/inside.txt", "keep me");
    const std::string outside = fs::canonical(tree.outside).string();
    // upper/ and 40 levels of 120 characters: 4,846 bytes below the
    // unpacker's directory, made as two halves of 20 levels.
    const std::string level(120, 'd');
    std::string half = level;
    for (int i = 1; i < 20; ++i) half += "/" + level;
    std::string unpacker = tree.Unpacker(
        "fake",
        "ln -s '" + outside + "' escape\n"
        "ln -s '" + outside + "/keep' escape2\n"
        "p=" + half + "\nmkdir -p \"$p\" \"upper/$p\" && echo deep > \"$p/bottom.txt\" || exit 1\n"
        "mv " + level + " \"upper/$p/\" && (cd \"upper/$p\" && chmod 000 \"$p\") && chmod 000 . || exit 1\n");
    std::string program = tree.Program(kGerman, "zip#" + unpacker + "!%a\n");
    tree.Write("dl/a.zip", TinyZip());
    tree.OpenToAll();
    RunResult run = RunProgram(program, {"-x", "a.zip"}, tree.dl, launch);
    const std::string out = Masked(run.out);
    EXPECT_NE(out.find(Announcement(unpacker, tree.Temp(1)) + kExtracted), std::string::npos) << out;
    EXPECT_NE(out.find("escape       -- Symbolischer Link (nicht verfolgt) \"" + outside + "\"\r\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find(Deleting(tree.Temp(1)) + BackIn(tree.Dir())), std::string::npos) << out;
    // The walk reaches the bottom; there a user other than root may not
    // enter, which is an error of the run as everywhere.
    const std::string errors = launch.wrapper.empty() ? ""
                                                      : "kavelin: " + tree.Temp(1) + "/upper/" + half + "/" +
                                                            half + ": Permission denied\n";
    EXPECT_EQ(Masked(run.err), errors);
    EXPECT_EQ(run.exitCode, errors.empty() ? 0 : 2);
    EXPECT_TRUE(fs::is_empty(tree.tmp));
    EXPECT_EQ(ReadWhole(tree.outside / "keep/inside.txt"), "keep me");
    EXPECT_EQ(ReadWhole(tree.outside / "secret.txt"), "TOPSECRET-7781 of the house next door\n");
  }
}

// ---------------------------------------------------------------------------
// Without /proc the program cannot tell where it lies: no Kavelin.cfg is
// read, neither the one in the current directory nor one beside the
// archive, and nothing is unpacked.

TEST(ExtractHostile, WithoutProcNoKavelinCfgIsReadAndNothingUnpacked) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root for a mount namespace of its own";
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizers' runtime reads /proc itself";
#endif
  const std::vector<std::string> noProc = {"/usr/bin/unshare", "-m", "--propagation", "private", "/bin/sh",
                                           "-c", "mount -t tmpfs none /proc && exec \"$@\"", "sh"};
  {
    TempTree probe;
    std::vector<std::string> test = noProc;
    test.insert(test.end(), {"/bin/sh", "-c", "[ ! -e /proc/self ]"});
    if (System(test, probe.root) != 0) GTEST_SKIP() << "no mount namespace with an empty /proc here";
  }
  HostileTree tree;
  const std::string root = fs::canonical(tree.root).string();
  std::string marker = tree.Unpacker("marker", "echo \"$0\" > '" + root + "/unpacked'\n");
  // A Kavelin.cfg beside the program, one in the current directory (which
  // also holds the archive); any of them read would start the marker.
  std::string program = tree.Program(kGerman, "zip#" + marker + "!%a\n");
  tree.Write("dl/Kavelin.cfg", "zip#" + marker + "!%a\nset time-limit nonsense\n");
  tree.Write("dl/a.zip", TinyZip('a'));
  tree.Write("dl/b.zip", TinyZip('b'));
  // Started by a relative name: nothing tells where that is once /proc is gone.
  std::vector<std::string> command = noProc;
  command.insert(command.end(), {"../bin/kavelin", "-x", "a.zip", "b.zip"});
  RunResult run = RunProgram(command[0], {command.begin() + 1, command.end()}, tree.dl);
  EXPECT_EQ(run.err,
            "kavelin: Kavelin.cfg: the program's own directory cannot be told (no /proc) and no installed "
            "Kavelin.cfg was found; -x unpacks nothing\n");
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_FALSE(fs::exists(tree.root / "unpacked"));
  EXPECT_TRUE(fs::is_empty(tree.tmp));
  // The output is that of a run without -x.
  RunResult plain = RunProgram(program, {"a.zip", "b.zip"}, tree.dl);
  EXPECT_EQ(run.out, plain.out);
  EXPECT_EQ(run.out.find("ausgepackt"), std::string::npos) << run.out;
}

// ---------------------------------------------------------------------------
// Links to a secret file and to an archive outside, in a ZIP and a tar
// archive, unpacked by unzip and tar: shown with their targets, never read.

TEST(ExtractHostile, LinksToOutsideFilesAreShownAndNeverRead) {
  HostileTree tree;
  const std::string outside = fs::canonical(tree.outside).string();
  tree.Write("stage/member-outside.txt", "unpacked from outside\n");
  ASSERT_EQ(System({"/usr/bin/zip", "-q", (tree.outside / "other.zip").string(), "member-outside.txt"},
                   tree.root / "stage"),
            0);
  fs::remove(tree.root / "stage/member-outside.txt");
  fs::create_symlink(outside + "/secret.txt", tree.root / "stage/secret-link");
  fs::create_symlink(outside + "/other.zip", tree.root / "stage/other-link.zip");
  ASSERT_EQ(System({"/usr/bin/zip", "-q", "-y", (tree.dl / "links.zip").string(), "secret-link",
                    "other-link.zip"},
                   tree.root / "stage"),
            0);
  ASSERT_EQ(System({"/bin/tar", "-cf", (tree.dl / "links.tar").string(), "secret-link", "other-link.zip"},
                   tree.root / "stage"),
            0);
  const std::string links =
      "secret-link  -- Symbolischer Link (nicht verfolgt) \"" + outside + "/secret.txt\"\r\n" +
      "other-link.zip -- Symbolischer Link (nicht verfolgt) \"" + outside + "/other.zip\"\r\n";
  const std::string dir = tree.Dir();
  // A link's size is that of its target's name.
  const std::size_t targets = outside.size() * 2 + std::strlen("/secret.txt/other.zip");
  struct Case {
    const char* name;
    std::string listed;
    std::string unpacker;
  } cases[] = {
      {"links.zip",
       "links   .zip Archiv - Zip -  2 Dateien 100.0%" + Cp850("  Größe: ") + Grouped(targets) + " / " +
           Grouped(targets),
       "unzip"},
      {"links.tar", "links   .tar Archiv - TAr -  2 Dateien ", "tar"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunResult run = RunProgram(kGerman, {"-x", c.name}, tree.dl);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
    const std::string out = Masked(run.out);
    const std::string expected =
        c.listed + Announcement(c.unpacker, tree.Temp(1)) + kExtracted +
        Header(dir + "/" + c.name + " " + tree.Temp(1), "2 Dateien - " + Grouped(targets) + " Byte") + links +
        Deleting(tree.Temp(1)) + BackIn(dir) + "\r\n" + kRule;
    EXPECT_NE(out.find(expected), std::string::npos) << out;
    EXPECT_EQ(Count(out, "Es wird ausgepackt"), 1u) << out;
    RunResult json = RunProgram(kGerman, {"--json", "-x", c.name}, tree.dl);
    EXPECT_EQ(json.exitCode, 0);
    EXPECT_NE(json.out.find("\"description\":\"Symbolischer Link (nicht verfolgt)\",\"text\":\"" + outside +
                            "/secret.txt\""),
              std::string::npos)
        << json.out;
    for (const RunResult* result : {&run, &json}) {
      for (const std::string* text : {&result->out, &result->err}) {
        EXPECT_EQ(text->find("TOPSECRET"), std::string::npos) << *text;
        EXPECT_EQ(text->find("member-outside"), std::string::npos) << *text;
      }
    }
    EXPECT_TRUE(fs::is_empty(tree.tmp));
  }
  EXPECT_EQ(ReadWhole(tree.outside / "secret.txt"), "TOPSECRET-7781 of the house next door\n");
}

// ---------------------------------------------------------------------------
// Another user has made every $KAVELIN.n name in the shared $TMP, the first
// one a link to a directory of theirs: the run unpacks all the same, into
// its private directory, and leaves their names alone.

TEST(ExtractHostile, NamesTakenInTheSharedTmpChangeNothing) {
  HostileTree tree;
  tree.OpenToAll();
  fs::path theirs = tree.MakeDir("theirs");
  fs::permissions(theirs, fs::perms::all);
  Launch asNobody;
  asNobody.wrapper = AsNobody();
  if (asNobody.wrapper.empty()) std::printf("the names made by this user: no unprivileged user here\n");
  const std::string tmp = fs::canonical(tree.tmp).string();
  ASSERT_EQ(RunProgram("/bin/sh",
                       {"-c",
                        "cd \"$0\" && ln -s \"$1\" '$KAVELIN.1' && i=2 && while [ $i -le 999 ]; do "
                        "mkdir \"\\$KAVELIN.$i\" || exit 1; i=$((i+1)); done",
                        tmp, fs::canonical(theirs).string()},
                       tree.root, asNobody)
                .exitCode,
            0);
  fs::copy_file(KAVELIN_FIXTURES "/extract/pack.zip", tree.dl / "pack.zip");
  RunResult run = RunProgram(kGerman, {"-x", "pack.zip"}, tree.dl);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.err, "");
  const std::string dir = tree.Dir();
  const std::string out = Masked(run.out);
  EXPECT_NE(out.find(Announcement("unzip", tree.Temp(1)) + kExtracted +
                     Header(dir + "/pack.zip " + tree.Temp(1), "2 Dateien - 86 Byte") +
                     "tiny    .gif Grafik - Grafic Interchange Format 89a (GIF) 2*2, 2 bit/pix\r\n"
                     "settings.ini Text - Init. \"[General] Name=Kavelin sample Colour=blue\"\r\n" +
                     Deleting(tree.Temp(1)) + BackIn(dir)),
            std::string::npos)
      << out;
  EXPECT_TRUE(tree.RunDirectories().empty());
  EXPECT_TRUE(fs::is_empty(theirs));
  EXPECT_TRUE(fs::is_symlink(tree.tmp / "$KAVELIN.1"));
  for (int n = 2; n <= 999; ++n) ASSERT_TRUE(fs::is_directory(tree.tmp / ("$KAVELIN." + std::to_string(n))));
}

// ---------------------------------------------------------------------------
// A signal that ends the run while an unpacker runs: the unpacker's group
// goes with it, and so does the private directory.

class ExtractEndSignal : public ::testing::TestWithParam<int> {};

TEST_P(ExtractEndSignal, EndsTheUnpackersGroupAndRemovesThePrivateDirectory) {
  const int number = GetParam();
  rlimit noCore{0, 0};
  setrlimit(RLIMIT_CORE, &noCore);
  HostileTree tree;
  std::string program = tree.Program(kGerman, "zip#" + tree.Unpacker("fake", HangingBody(tree)) + "!%a\n");
  tree.Write("dl/a.zip", TinyZip());
  HeldRun run = StartHeld(program, {"-x", "a.zip"}, tree.dl);
  ASSERT_TRUE(WaitFor([&] { return fs::exists(tree.root / "leader"); }));
  const pid_t group = PidIn(tree.root / "leader");
  const pid_t sleeper = PidIn(tree.root / "sleeper");
  ASSERT_EQ(tree.RunDirectories().size(), 1u);
  kill(run.pid, number);
  RunResult result = run.Finish();
  EXPECT_EQ(result.exitCode, 128 + number) << result.out << result.err;
  EXPECT_TRUE(WaitFor([&] { return !GroupHasLiveProcess(group) && !ProcessLives(sleeper); }));
  EXPECT_TRUE(fs::is_empty(tree.tmp));
}

INSTANTIATE_TEST_SUITE_P(Signals, ExtractEndSignal, ::testing::Values(SIGTERM, SIGHUP, SIGINT, SIGQUIT),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(sigabbrev_np(info.param));
                         });

// timeout(1) ends its command with SIGTERM (and its own group after it)
// while the unpacker of an archive inside an archive runs.
TEST(ExtractHostile, TimeoutEndsANestedExtractionWithEverythingInIt) {
  HostileTree tree;
  const std::string root = fs::canonical(tree.root).string();
  tree.Write("inner.zip", TinyZip('i'));
  std::string unpacker = tree.Unpacker(
      "fake", "case \"$(pwd)\" in *'$KAVELIN.1') cp '" + root + "/inner.zip' . ; exit 0;; esac\n" +
                  HangingBody(tree));
  std::string program = tree.Program(kGerman, "zip#" + unpacker + "!%a\n");
  tree.Write("dl/outer.zip", TinyZip('o'));
  HeldRun run = StartHeld("/usr/bin/timeout", {"300", program, "-x", "outer.zip"}, tree.dl);
  ASSERT_TRUE(WaitFor([&] { return fs::exists(tree.root / "leader"); }));
  const pid_t group = PidIn(tree.root / "leader");
  const pid_t sleeper = PidIn(tree.root / "sleeper");
  ASSERT_EQ(tree.RunDirectories().size(), 1u);
  EXPECT_TRUE(fs::is_directory(tree.RunDirectories()[0] / "$KAVELIN.2"));
  kill(run.pid, SIGTERM);
  RunResult result = run.Finish();
  EXPECT_EQ(result.exitCode, 128 + SIGTERM);
  EXPECT_NE(Masked(result.out).find(Announcement(unpacker, tree.Temp(2))), std::string::npos) << result.out;
  EXPECT_TRUE(WaitFor([&] { return !GroupHasLiveProcess(group) && !ProcessLives(sleeper); }));
  EXPECT_TRUE(fs::is_empty(tree.tmp));
}

// ---------------------------------------------------------------------------
// The bounds of extraction.

const std::string kStoppedError = ": extraction stopped at a bound\n";

// An unpacker that hangs on a.zip is stopped at the time limit, the run
// goes on to b.zip and ends with 2; the limit comes from the option, else
// from Kavelin.cfg.
TEST(ExtractBounds, TimeLimitStopsAHangingUnpackerAndTheRunGoesOn) {
  struct Case {
    const char* what;
    std::string settings;
    std::vector<std::string> options;
    int seconds;
  } cases[] = {
      {"the option", "", {"--time-limit=1"}, 1},
      {"Kavelin.cfg", "set time-limit 1\n", {}, 1},
      {"the option over Kavelin.cfg", "set time-limit 1\n", {"--time-limit=2"}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HostileTree tree;
    std::string unpacker = tree.Unpacker(
        "fake", "case \"$(readlink \"$1\")\" in *a.zip) ;; *) echo made > made.txt; exit 0;; esac\n" +
                    HangingBody(tree));
    std::string program = tree.Program(kGerman, c.settings + "zip#" + unpacker + "!%a\n");
    tree.Write("dl/a.zip", TinyZip('a'));
    tree.Write("dl/b.zip", TinyZip('b'));
    std::vector<std::string> args = c.options;
    args.insert(args.end(), {"-x", "a.zip", "b.zip"});
    RunResult run = RunProgram(program, args, tree.dl);
    const std::string out = Masked(run.out);
    const std::string dir = tree.Dir();
    EXPECT_NE(out.find(Announcement(unpacker, tree.Temp(1)) + " -- Auspacken abgebrochen: Zeitgrenze von " +
                       std::to_string(c.seconds) + " s erreicht\r\n" + kExtracted),
              std::string::npos)
        << out;
    EXPECT_NE(out.find(Header(dir + "/b.zip " + tree.Temp(1), "1 Datei - 5 Byte") + "made    .txt"),
              std::string::npos)
        << out;
    EXPECT_EQ(run.err, "kavelin: " + dir + "/a.zip" + kStoppedError);
    EXPECT_EQ(run.exitCode, 2);
    const pid_t group = PidIn(tree.root / "leader");
    const pid_t sleeper = PidIn(tree.root / "sleeper");
    EXPECT_TRUE(WaitFor([&] { return !GroupHasLiveProcess(group) && !ProcessLives(sleeper); }));
    EXPECT_TRUE(fs::is_empty(tree.tmp));
  }
}

// A file that grows past the limit is cut there by the system; a reserve
// larger than the file system starts nothing at all.
TEST(ExtractBounds, FileSizeLimitAndFreeSpaceReserve) {
  struct Case {
    const char* what;
    std::vector<std::string> options;
    std::string config;
    std::string line;
    bool started;
  } cases[] = {
      {"file size", {"--file-size-limit=1M"}, "",
       Cp850(" -- Auspacken abgebrochen: eine Datei größer als 1,048,576 Byte\r\n"), true},
      {"file size, the option over Kavelin.cfg", {"--file-size-limit=2M"}, "set file-size-limit 1M\n",
       Cp850(" -- Auspacken abgebrochen: eine Datei größer als 2,097,152 Byte\r\n"), true},
      {"free space", {"--free-space-reserve=1000T"}, "",
       " -- Auspacken abgebrochen: weniger freier Platz als 1,099,511,627,776,000 Byte Reserve\r\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HostileTree tree;
    const std::string root = fs::canonical(tree.root).string();
    std::string unpacker = tree.Unpacker(
        "fake", "exec 2>/dev/null\necho started > '" + root + "/started'\nhead -c 8388608 /dev/zero > big.bin\necho after\n");
    std::string program = tree.Program(kGerman, c.config + "zip#" + unpacker + "!%a\n");
    tree.Write("dl/a.zip", TinyZip());
    std::vector<std::string> args = c.options;
    args.insert(args.end(), {"-x", "a.zip"});
    RunResult run = RunProgram(program, args, tree.dl);
    const std::string out = Masked(run.out);
    EXPECT_NE(out.find(Announcement(unpacker, tree.Temp(1)) + (c.started ? "after\r\n" : "") + c.line +
                       kExtracted),
              std::string::npos)
        << out;
    EXPECT_EQ(run.err, "kavelin: " + tree.Dir() + "/a.zip" + kStoppedError);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(fs::exists(tree.root / "started"), c.started);
    EXPECT_TRUE(fs::is_empty(tree.tmp));
  }
}

// ZIP archives nested three deep, three in each: 13 unpacker runs if
// nothing stopped them. The run's bounds stop the fan-out early.
TEST(ExtractBounds, RunsAndFilesLimitsStopAFanOutOfNestedArchives) {
  HostileTree tree;
  fs::path stage = tree.MakeDir("stage");
  tree.Write("stage/leaf.txt", "leaf\n");
  const std::string zip = "/usr/bin/zip";
  ASSERT_EQ(System({zip, "-q", "leaf.zip", "leaf.txt"}, stage), 0);
  for (const char* copy : {"a.zip", "b.zip", "c.zip"}) fs::copy_file(stage / "leaf.zip", stage / copy);
  ASSERT_EQ(System({zip, "-q", "mid.zip", "a.zip", "b.zip", "c.zip"}, stage), 0);
  for (const char* copy : {"x.zip", "y.zip", "z.zip"}) fs::copy_file(stage / "mid.zip", stage / copy);
  ASSERT_EQ(System({zip, "-q", (tree.dl / "top.zip").string(), "x.zip", "y.zip", "z.zip"}, stage), 0);
  struct Case {
    std::string option;
    std::size_t runs;
    std::string note;
    std::string error;
  } cases[] = {
      {"--unpacker-runs-limit=4", 4, Cp850("nicht ausgepackt: Grenze des Laufs von 4 Auspackvorgängen erreicht"),
       ": not extracted, the run's limit of 4 unpacker runs is reached\n"},
      {"--extract-files-limit=3", 1, "nicht ausgepackt: Grenze des Laufs von 3 ausgepackten Dateien erreicht",
       ": not extracted, the run's limit of 3 extracted files is reached\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    RunResult run = RunProgram(kGerman, {c.option, "-x", "top.zip"}, tree.dl);
    const std::string out = Masked(run.out);
    EXPECT_EQ(Count(out, "Es wird ausgepackt mit unzip"), c.runs) << out;
    const std::size_t refused = Count(out, c.note);
    EXPECT_GE(refused, 1u) << out;
    EXPECT_EQ(Count(run.err, c.error), refused) << run.err;
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(out.ends_with(" (wenn Archive expandiert)\r\n\r\n")) << out;
    EXPECT_TRUE(fs::is_empty(tree.tmp));
  }
}

// ---------------------------------------------------------------------------
// An encrypted ZIP: unzip asks for the password on the terminal. The run
// has one (its controlling terminal); the unpacker gets none, says so, ends
// with an error that is told, and the run goes on.

TEST(ExtractHostile, EncryptedZipAsksNobodyAndTheRunGoesOn) {
  HostileTree tree;
  tree.Write("stage/s.txt", "TOPSECRET-7781\n");
  ASSERT_EQ(System({"/usr/bin/zip", "-q", "-P", "password", (tree.dl / "enc.zip").string(), "s.txt"},
                   tree.root / "stage"),
            0);
  tree.Write("dl/z.txt", "after the archive\n");
  int master = -1;
  int slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  Launch launch;
  launch.stdinPath = ttyname(slave);
  // A session of its own whose controlling terminal is standard input.
  launch.wrapper = {"/usr/bin/setsid", "-c"};
  // A bound in case the question waited after all: that line would show.
  RunResult run = RunProgram(kGerman, {"--time-limit=30", "-x", "*"}, tree.dl, launch);
  close(master);
  close(slave);
  const std::string out = Masked(run.out);
  const std::string dir = tree.Dir();
  EXPECT_NE(out.find(Announcement("unzip", tree.Temp(1)) +
                     "   skipping: s.txt                   unable to get password\r\n"
                     " -- Auspacken fehlgeschlagen: unzip endete mit Status 5\r\n" + kExtracted +
                     Deleting(tree.Temp(1)) + BackIn(dir) + "\r\n" + kRule),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("\r\nz       .txt Text"), std::string::npos) << out;
  EXPECT_EQ(out.find("Zeitgrenze"), std::string::npos) << out;
  EXPECT_EQ(run.err, "kavelin: " + dir + "/enc.zip: unzip exited with status 5\n");
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_TRUE(fs::is_empty(tree.tmp));
}

// ---------------------------------------------------------------------------
// What an unpacker prints reaches a terminal with its control bytes masked.

TEST(ExtractHostile, EscapeSequencesOfAnUnpackerNeverReachTheTerminal) {
  HostileTree tree;
  std::string unpacker =
      tree.Unpacker("fake", "printf '\\033[2J\\033]0;owned\\007wiped\\033[H\\n'\nprintf '\\033c'\n: > out\n");
  std::string program = tree.Program(kGerman, "zip#" + unpacker + "!%a\n");
  tree.Write("dl/a.zip", TinyZip());
  Launch launch;
  launch.stdoutTerminal = true;
  launch.locale = "C";
  RunResult run = RunProgram(program, {"-x", "a.zip"}, tree.dl, launch);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_NE(run.out.find("wiped"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find('\x1b'), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find('\x07'), std::string::npos) << run.out;
  EXPECT_TRUE(fs::is_empty(tree.tmp));
}

// ---------------------------------------------------------------------------
// "a*.zip" beside "ab.zip": the unpacker gets the archive under a name of
// its own and reads no pattern in it.

TEST(ExtractHostile, AWildcardInTheArchivesNameUnpacksThatArchiveOnly) {
  HostileTree tree;
  fs::path stage = tree.MakeDir("stage");
  tree.Write("stage/star.txt", "star\n");
  tree.Write("stage/ab.txt", "ab\n");
  ASSERT_EQ(System({"/usr/bin/zip", "-q", (tree.dl / "a*.zip").string(), "star.txt"}, stage), 0);
  ASSERT_EQ(System({"/usr/bin/zip", "-q", (tree.dl / "ab.zip").string(), "ab.txt"}, stage), 0);
  RunResult run = RunProgram(kGerman, {"-x", "--", "a*.zip"}, tree.dl);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.err, "");
  const std::string dir = tree.Dir();
  const std::string out = Masked(run.out);
  EXPECT_NE(out.find(Announcement("unzip", tree.Temp(1)) + kExtracted +
                     Header(dir + "/a*.zip " + tree.Temp(1), "1 Datei - 5 Byte") +
                     "star    .txt Text - 7bit Unix \"star\"\r\n" + Deleting(tree.Temp(1)) + BackIn(dir)),
            std::string::npos)
      << out;
  EXPECT_EQ(Count(out, "Es wird ausgepackt"), 1u) << out;
  EXPECT_EQ(out.find("ab.txt"), std::string::npos) << out;
  EXPECT_EQ(out.find("ab      .txt"), std::string::npos) << out;
  EXPECT_TRUE(fs::is_empty(tree.tmp));
}

// ---------------------------------------------------------------------------
// Escape or Ctrl+C typed while an unpacker runs ends the run: the keyboard
// is watched meanwhile.

TEST(ExtractHostile, EscapeOrCtrlCWhileAnUnpackerRunsEndsTheRun) {
  for (const char* key : {"\x1b", "\x03"}) {
    SCOPED_TRACE(key[0] == '\x1b' ? "Escape" : "Ctrl+C");
    HostileTree tree;
    std::string program = tree.Program(kGerman, "zip#" + tree.Unpacker("fake", HangingBody(tree)) + "!%a\n");
    tree.Write("dl/a.zip", TinyZip());
    int master = -1;
    int slave = -1;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    const fs::path output = tree.root / "output.txt";
    const int outFd = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(outFd, 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, slave, 0);
    posix_spawn_file_actions_adddup2(&actions, outFd, 1);
    posix_spawn_file_actions_addclose(&actions, master);
    std::vector<std::string> argvTexts = {program, "-x", "a.zip"};
    std::vector<char*> argv;
    for (std::string& text : argvTexts) argv.push_back(text.data());
    argv.push_back(nullptr);
    std::vector<std::string> envTexts = ProgramEnvironment({});
    std::vector<char*> env;
    for (std::string& text : envTexts) env.push_back(text.data());
    env.push_back(nullptr);
    const fs::path before = fs::current_path();
    fs::current_path(tree.dl);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), env.data());
    fs::current_path(before);
    posix_spawn_file_actions_destroy(&actions);
    close(outFd);
    ASSERT_EQ(spawned, 0);
    ASSERT_TRUE(WaitFor([&] { return fs::exists(tree.root / "leader"); }));
    const pid_t group = PidIn(tree.root / "leader");
    const pid_t sleeper = PidIn(tree.root / "sleeper");
    ASSERT_EQ(write(master, key, 1), 1);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 240);
    const std::string out = Masked(ReadWhole(output));
    EXPECT_NE(out.find(" Auf Benutzerwunsch hin abgebrochen\r\n"), std::string::npos) << out;
    EXPECT_TRUE(WaitFor([&] { return !GroupHasLiveProcess(group) && !ProcessLives(sleeper); }));
    EXPECT_TRUE(fs::is_empty(tree.tmp));
    close(master);
    close(slave);
  }
}

}  // namespace
}  // namespace kavelin::e2e
