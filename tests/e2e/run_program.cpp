/*
 * Starts the programs under test with posix_spawn and collects their standard output and standard
 * error through pipes, a raw terminal or a file, with the locale fixed through the environment.
 * RunProgram starts a run and hands its read ends to a HeldRun whose Finish drains both and waits.
 * StartHeld returns the HeldRun instead, so a test can call ReadUntil first and Finish afterwards.
 * Both readers share bytesRead, started and killed through KilledForLimit, which kills the run
 * once its time limit or output cap is passed. The rest builds fixtures: temporary trees, byte
 * strings, code page 850 texts and runs measured by GNU time.
 */
#include "e2e/run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <pty.h>
#include <termios.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>

#include <gtest/gtest.h>

#include "e2e/fuzz_seeds.h"

extern char** environ;

namespace kavelin::e2e {

// Example: the launch environment {"LC_ALL=", "LANG=C"} first removes the added "LC_ALL=C" and
// then any inherited LANG, leaving "LC_ALL=" and "LANG=C" at the end.
std::vector<std::string> ProgramEnvironment(const Launch& launch) {
  std::vector<std::string> envTexts;
  for (char** e = environ; *e != nullptr; ++e) {
    // Seven bytes including the '=' are compared, so only LC_ALL itself is dropped, never a longer
    // name that begins with LC_ALL.
    if (std::strncmp(*e, "LC_ALL=", 7) != 0) envTexts.push_back(*e);
  }
  envTexts.push_back("LC_ALL=" + (launch.locale.empty() ? std::string("C") : launch.locale));
  for (const std::string& setting : launch.environment) {
    // The name keeps its '=', so "LC_CTYPE=" removes LC_CTYPE entries but not other names that
    // merely begin with LC_CTYPE.
    const std::string name = setting.substr(0, setting.find('=') + 1);
    std::erase_if(envTexts, [&](const std::string& text) { return text.starts_with(name); });
    envTexts.push_back(setting);
  }
  return envTexts;
}

RunResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                     const fs::path& cwd, const Launch& launch) {
  int outFds[2];
  int errFds[2];
  // Raw mode clears output processing, so the terminal passes "\n" through unchanged instead of
  // turning it into "\r\n".
  if (launch.stdoutTerminal) {
    if (openpty(&outFds[0], &outFds[1], nullptr, nullptr, nullptr) != 0) throw std::runtime_error("openpty");
    termios raw{};
    tcgetattr(outFds[1], &raw);
    cfmakeraw(&raw);
    tcsetattr(outFds[1], TCSANOW, &raw);
  } else if (pipe(outFds) != 0) {
    throw std::runtime_error("pipe");
  }
  if (pipe(errFds) != 0) throw std::runtime_error("pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const std::string input = launch.stdinPath.empty() ? "/dev/null" : launch.stdinPath;
  posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
  if (launch.closeStdout) {
    posix_spawn_file_actions_addclose(&actions, 1);
  } else if (!launch.stdoutPath.empty()) {
    posix_spawn_file_actions_addopen(&actions, 1, launch.stdoutPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
  } else {
    posix_spawn_file_actions_adddup2(&actions, outFds[1], 1);
  }
  posix_spawn_file_actions_adddup2(&actions, errFds[1], 2);
  // The child then reaches the pipes only through descriptors 1 and 2.
  for (int fd : {outFds[0], outFds[1], errFds[0], errFds[1]}) {
    posix_spawn_file_actions_addclose(&actions, fd);
  }
  // posix_spawn has no portable chdir action; change around the spawn.
  fs::path before = fs::current_path();
  fs::current_path(cwd);
  std::vector<std::string> command = launch.wrapper;
  command.push_back(program);
  command.insert(command.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& arg : command) argv.push_back(arg.data());
  argv.push_back(nullptr);
  std::vector<std::string> envTexts = ProgramEnvironment(launch);
  std::vector<char*> env;
  for (std::string& text : envTexts) env.push_back(text.data());
  env.push_back(nullptr);
  pid_t pid = 0;
  // posix_spawn does no PATH search, so the program or the wrapper's first word must be a path.
  int spawned = posix_spawn(&pid, command[0].c_str(), &actions, nullptr, argv.data(), env.data());
  fs::current_path(before);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's write ends must be closed, or reading would never see end of file after the child
  // exits.
  close(outFds[1]);
  close(errFds[1]);
  if (spawned != 0) {
    close(outFds[0]);
    close(errFds[0]);
    throw std::runtime_error("cannot start " + command[0]);
  }
  // The time limit counts from here, because started takes its value when the HeldRun is built.
  HeldRun held{pid, outFds[0], errFds[0], launch.timeLimitSeconds, launch.outputCap, program};
  return held.Finish();
}

// Of the launch, only the time limit and the output cap are used: standard input is always
// /dev/null, and the environment is the default one with LC_ALL=C.
HeldRun StartHeld(const std::string& program, const std::vector<std::string>& args,
                  const fs::path& cwd, const Launch& launch) {
  int outFds[2];
  int errFds[2];
  if (pipe(outFds) != 0 || pipe(errFds) != 0) throw std::runtime_error("pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, outFds[1], 1);
  posix_spawn_file_actions_adddup2(&actions, errFds[1], 2);
  for (int fd : {outFds[0], outFds[1], errFds[0], errFds[1]}) {
    posix_spawn_file_actions_addclose(&actions, fd);
  }
  std::vector<std::string> command{program};
  command.insert(command.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& arg : command) argv.push_back(arg.data());
  argv.push_back(nullptr);
  std::vector<std::string> envTexts = ProgramEnvironment({});
  std::vector<char*> env;
  for (std::string& text : envTexts) env.push_back(text.data());
  env.push_back(nullptr);
  fs::path before = fs::current_path();
  fs::current_path(cwd);
  HeldRun run;
  run.timeLimitSeconds = launch.timeLimitSeconds;
  run.outputCap = launch.outputCap;
  run.program = program;
  int spawned = posix_spawn(&run.pid, program.c_str(), &actions, nullptr, argv.data(), env.data());
  fs::current_path(before);
  posix_spawn_file_actions_destroy(&actions);
  close(outFds[1]);
  close(errFds[1]);
  if (spawned != 0) throw std::runtime_error("cannot start " + program);
  run.out = outFds[0];
  run.err = errFds[0];
  return run;
}

std::string MaskRunDirectory(std::string_view text) {
  static constexpr std::string_view kHead = "/kavelin-";
  static constexpr std::string_view kTail = "/$KAVELIN.";
  constexpr std::size_t kUnique = 6;
  auto plain = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  };
  std::string masked;
  masked.reserve(text.size());
  std::size_t from = 0;
  for (std::size_t at = text.find(kHead); at != std::string_view::npos; at = text.find(kHead, at + 1)) {
    const std::size_t unique = at + kHead.size();
    // Once fewer than 16 bytes follow the head, neither this place nor any later one can hold a
    // full name.
    if (text.size() - unique < kUnique + kTail.size()) break;
    // A place that does not match leaves from unchanged, so its text is copied later as it is.
    if (!std::all_of(text.begin() + unique, text.begin() + unique + kUnique, plain)) continue;
    if (text.substr(unique + kUnique, kTail.size()) != kTail) continue;
    masked.append(text.substr(from, unique - from));
    masked.push_back('*');
    from = unique + kUnique;
  }
  masked.append(text.substr(from));
  return masked;
}

std::string HeldRun::ReadUntil(std::string_view text) {
  // Lines masked as they are complete: no private directory's name spans a
  // line end.
  std::string shown;
  std::string pending;
  // Small reads keep the run from overshooting much: at the cap, at most 256 bytes beyond it have
  // been read.
  char buffer[256];  // little at a time: the program may write only as much more
  for (;;) {
    const std::size_t lineEnd = pending.rfind('\n');
    if (lineEnd != std::string::npos) {
      const std::size_t before = shown.size();
      shown += MaskRunDirectory(std::string_view(pending).substr(0, lineEnd + 1));
      pending.erase(0, lineEnd + 1);
      // The search starts text.size() bytes before the new lines, so a match that spans the old
      // and new text is still found.
      if (shown.find(text, before >= text.size() ? before - text.size() : 0) != std::string::npos) break;
    }
    const std::size_t kept = std::min(shown.size(), text.size());
    // The unfinished line is masked only for this check and stays pending, so a name split between
    // two reads is masked once it is whole.
    if ((shown.substr(shown.size() - kept) + MaskRunDirectory(pending)).find(text) != std::string::npos) {
      break;
    }
    pollfd readable{out, POLLIN, 0};
    const int ready = poll(&readable, 1, MillisecondsLeft());
    if (ready <= 0) {
      // A timeout means the time is up, so KilledForLimit ends the run; a failed poll, such as one
      // broken by a signal, is retried.
      if (ready == 0 && KilledForLimit()) break;
      continue;
    }
    ssize_t n = ::read(out, buffer, sizeof buffer);
    if (n <= 0) break;
    pending.append(buffer, static_cast<std::size_t>(n));
    bytesRead += static_cast<std::size_t>(n);
    if (KilledForLimit()) break;
  }
  // The result also contains whatever was read after the text.
  return shown + MaskRunDirectory(pending);
}

RunResult HeldRun::Finish() {
  RunResult result;
  // Both pipes at once, so that neither can fill up and hold the program.
  pollfd open[2] = {{out, POLLIN, 0}, {err, POLLIN, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  int openCount = 2;
  char buffer[65536];
  while (openCount > 0 && !KilledForLimit()) {
    // On a timeout or a failed poll, the loop condition calls KilledForLimit, which stops the loop
    // once the time is up.
    if (poll(open, 2, MillisecondsLeft()) <= 0) continue;
    for (int k = 0; k < 2; ++k) {
      if (open[k].fd < 0 || open[k].revents == 0) continue;
      // A hang-up also sets revents; read then returns 0, and the stream is closed.
      ssize_t n = read(open[k].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[k]->append(buffer, static_cast<std::size_t>(n));
        bytesRead += static_cast<std::size_t>(n);
      } else {
        close(open[k].fd);
        // poll ignores a negative descriptor, so a finished stream is no longer watched.
        open[k].fd = -1;
        --openCount;
      }
    }
  }
  // A killed program's own children may still hold the pipes: not waited for.
  for (pollfd& stream : open) {
    if (stream.fd >= 0) close(stream.fd);
  }
  // Masking after all the reading means a name split between two reads is still masked.
  result.out = MaskRunDirectory(result.out);
  result.err = MaskRunDirectory(result.err);
  int status = 0;
  waitpid(pid, &status, 0);
  // A run killed by a signal gives 128 plus the signal number, so SIGKILL gives 137.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

int HeldRun::MillisecondsLeft() const {
  const auto used = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - started);
  const auto left = std::chrono::seconds(timeLimitSeconds) - used;
  // Example: with 300 seconds and 1500 ms used, this gives 298500. The clamp keeps the value
  // within int and never passes poll a negative value, which would wait without end.
  return static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(left.count(), 0, 1 << 30));
}

bool HeldRun::KilledForLimit() {
  // Because killed is kept, the kill and the test failure happen once per run.
  if (killed) return true;
  // Only bytes beyond the cap count as too much; exactly outputCap bytes are still allowed.
  const bool tooMuch = bytesRead > outputCap;
  if (!tooMuch && MillisecondsLeft() > 0) return false;
  killed = true;
  kill(pid, SIGKILL);
  if (tooMuch) {
    ADD_FAILURE() << program << " wrote more than " << outputCap << " bytes: killed";
  } else {
    ADD_FAILURE() << program << " ran longer than " << timeLimitSeconds << " seconds: killed";
  }
  return true;
}

std::vector<std::string> AsNobody() {
  std::vector<std::string> wrapper = {"/usr/bin/setpriv", "--reuid=nobody", "--regid=nogroup",
                                      "--clear-groups"};
  // Switching to nobody needs root and an executable setpriv; otherwise the empty list runs the
  // program as the test's own user.
  if (geteuid() != 0 || access(wrapper[0].c_str(), X_OK) != 0) return {};
  return wrapper;
}

TempTree::TempTree() : TempTree(fs::temp_directory_path()) {}

TempTree::TempTree(const fs::path& base) {
  std::string pattern = (base / "kavelin-e2e-XXXXXX").string();
  // mkdtemp fills in the XXXXXX inside the pattern, which then names the new directory.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
  root = pattern;
}

TempTree::~TempTree() {
  std::error_code ignored;
  // Read-only directories made by a test would stop the removal.
  for (auto it = fs::recursive_directory_iterator(root, ignored);
       it != fs::recursive_directory_iterator(); it.increment(ignored)) {
    // Symlinks are skipped because fs::permissions would follow them and change their targets;
    // errors are ignored so the destructor never throws.
    if (!it->is_symlink()) fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  }
  fs::remove_all(root, ignored);
}

fs::path TempTree::Write(const std::string& relative, std::string_view bytes) const {
  fs::path path = root / relative;
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (FuzzSeedDirectory() != nullptr && !bytes.empty()) {
    char name[32];
    // The seed's name comes from a hash of the content, so equal contents get the same name; empty
    // files are not seeded.
    std::snprintf(name, sizeof name, "tree-%016zx", std::hash<std::string_view>{}(bytes));
    WriteFuzzSeed(name, 0, bytes);
  }
  return path;
}

fs::path TempTree::MakeDir(const std::string& relative) const {
  fs::path path = root / relative;
  fs::create_directories(path);
  return path;
}

Bytes& Bytes::Text(std::string_view text) {
  data.append(text);
  return *this;
}

Bytes& Bytes::Byte(unsigned value) {
  data.push_back(static_cast<char>(value & 0xFF));
  return *this;
}

Bytes& Bytes::Raw(std::initializer_list<unsigned> values) {
  for (unsigned value : values) Byte(value);
  return *this;
}

// Example: Le32(0x12345678) appends 78 56 34 12, and Be32 appends 12 34 56 78; Byte keeps only the
// low eight bits.
Bytes& Bytes::Le16(std::uint32_t value) { return Byte(value).Byte(value >> 8); }
Bytes& Bytes::Le32(std::uint32_t value) { return Le16(value & 0xFFFF).Le16(value >> 16); }
Bytes& Bytes::Be16(std::uint32_t value) { return Byte(value >> 8).Byte(value); }
Bytes& Bytes::Be32(std::uint32_t value) { return Be16(value >> 16).Be16(value & 0xFFFF); }

Bytes& Bytes::Fill(std::size_t count, unsigned value) {
  data.append(count, static_cast<char>(value & 0xFF));
  return *this;
}

// resize also cuts, so a longer buffer loses its tail.
Bytes& Bytes::PadTo(std::size_t size) {
  data.resize(size, '\0');
  return *this;
}

Bytes& Bytes::At(std::size_t offset, std::string_view bytes) {
  // Example: with 4 bytes, At(6, "ab") grows the buffer to 8 bytes, with bytes 4 and 5 set to
  // zero.
  if (data.size() < offset + bytes.size()) data.resize(offset + bytes.size(), '\0');
  data.replace(offset, bytes.size(), bytes);
  return *this;
}

std::string ReadFixture(const std::string& relative) {
  std::ifstream in(std::string(KAVELIN_FIXTURES) + "/" + relative, std::ios::binary);
  EXPECT_TRUE(in.good()) << relative;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string ReplaceEach(std::string text, std::span<const std::pair<std::string, std::string>> pairs) {
  for (const auto& [from, to] : pairs) {
    // The search resumes after the inserted text, so a replacement that contains its own search
    // text (for example "a" to "aa") ends; later pairs do see the text that earlier pairs
    // produced.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
      text.replace(at, from.size(), to);
    }
  }
  return text;
}

std::string Cp850(std::string_view utf8) {
  static const struct {
    char32_t code;
    unsigned char byte;
  } kLetters[] = {{U'ü', 0x81}, {U'ä', 0x84}, {U'Ä', 0x8E}, {U'ö', 0x94}, {U'Ö', 0x99},
                  {U'Ü', 0x9A}, {U'ß', 0xE1}, {U'é', 0x82}, {U'á', 0xA0}, {U'µ', 0xE6}};
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    unsigned char lead = static_cast<unsigned char>(utf8[i]);
    if (lead < 0x80) {
      out.push_back(static_cast<char>(lead));
      ++i;
      continue;
    }
    // Only two-byte sequences are decoded. Example: ü is C3 BC, giving (0x03 << 6) | 0x3C = 0xFC,
    // which the table turns into 0x81.
    char32_t code = ((lead & 0x1F) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3F);
    i += 2;
    bool known = false;
    for (const auto& letter : kLetters) {
      if (letter.code == code) {
        out.push_back(static_cast<char>(letter.byte));
        known = true;
      }
    }
    // A character missing from the table makes the whole call throw.
    if (!known) throw std::runtime_error("no code page 850 form in the test table");
  }
  return out;
}

std::string Opening(const std::string& program) {
  std::string tag = program == kEnglish ? " - eng" : " - dt.";
  // Every line ends in CR LF, and the first of them is the empty line.
  return "\r\nKAVELIN " KAVELIN_VERSION_TEXT " (Linux)" + tag + "\r\n\r\n";
}

MeasuredRun RunMeasured(const std::string& program, const std::vector<std::string>& args,
                        const TempTree& tree) {
  const char* time = "/usr/bin/time";
  MeasuredRun run;
  if (access(time, X_OK) != 0) {
    std::printf("no %s: peak memory and processor time not measured\n", time);
    run.result = RunProgram(program, args, tree.root);
    return run;
  }
  const fs::path report = tree.root / "peak-memory";
  Launch launch;
  // GNU time writes the peak memory in KiB, the user seconds and the system seconds to the report
  // file, not to the program's output.
  launch.wrapper = {time, "-f", "%M %U %S", "-o", report.string()};
  run.result = RunProgram(program, args, tree.root, launch);
  std::ifstream in(report);
  double user = 0;
  double system = 0;
  // If the report cannot be read, peakKiB and cpuSeconds stay -1.
  if (in >> run.peakKiB >> user >> system) run.cpuSeconds = user + system;
  fs::remove(report);
  return run;
}

}  // namespace kavelin::e2e
