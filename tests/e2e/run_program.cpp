#include "e2e/run_program.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>

extern char** environ;

namespace kavelin::e2e {

RunResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                     const fs::path& cwd) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) throw std::runtime_error("pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
  // posix_spawn has no portable chdir action; change around the spawn.
  fs::path before = fs::current_path();
  fs::current_path(cwd);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  fs::current_path(before);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeFds[1]);
  RunResult result;
  if (spawned != 0) {
    close(pipeFds[0]);
    throw std::runtime_error("cannot start " + program);
  }
  char buffer[65536];
  for (;;) {
    ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
    if (n <= 0) break;
    result.out.append(buffer, static_cast<std::size_t>(n));
  }
  close(pipeFds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

TempTree::TempTree() {
  std::string pattern = (fs::temp_directory_path() / "kavelin-e2e-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
  root = pattern;
}

TempTree::~TempTree() {
  std::error_code ignored;
  // Read-only directories made by a test would stop the removal.
  for (auto it = fs::recursive_directory_iterator(root, ignored);
       it != fs::recursive_directory_iterator(); it.increment(ignored)) {
    if (!it->is_symlink()) fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  }
  fs::remove_all(root, ignored);
}

fs::path TempTree::Write(const std::string& relative, std::string_view bytes) const {
  fs::path path = root / relative;
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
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

Bytes& Bytes::Le16(std::uint32_t value) { return Byte(value).Byte(value >> 8); }
Bytes& Bytes::Le32(std::uint32_t value) { return Le16(value & 0xFFFF).Le16(value >> 16); }
Bytes& Bytes::Be16(std::uint32_t value) { return Byte(value >> 8).Byte(value); }
Bytes& Bytes::Be32(std::uint32_t value) { return Be16(value >> 16).Be16(value & 0xFFFF); }

Bytes& Bytes::Fill(std::size_t count, unsigned value) {
  data.append(count, static_cast<char>(value & 0xFF));
  return *this;
}

Bytes& Bytes::PadTo(std::size_t size) {
  data.resize(size, '\0');
  return *this;
}

Bytes& Bytes::At(std::size_t offset, std::string_view bytes) {
  if (data.size() < offset + bytes.size()) data.resize(offset + bytes.size(), '\0');
  data.replace(offset, bytes.size(), bytes);
  return *this;
}

std::string Cp850(std::string_view utf8) {
  static const struct {
    char32_t code;
    unsigned char byte;
  } kLetters[] = {{U'ü', 0x81}, {U'ä', 0x84}, {U'Ä', 0x8E}, {U'ö', 0x94}, {U'Ö', 0x99},
                  {U'Ü', 0x9A}, {U'ß', 0xE1}, {U'é', 0x82}, {U'á', 0xA0}};
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    unsigned char lead = static_cast<unsigned char>(utf8[i]);
    if (lead < 0x80) {
      out.push_back(static_cast<char>(lead));
      ++i;
      continue;
    }
    char32_t code = ((lead & 0x1F) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3F);
    i += 2;
    bool known = false;
    for (const auto& letter : kLetters) {
      if (letter.code == code) {
        out.push_back(static_cast<char>(letter.byte));
        known = true;
      }
    }
    if (!known) throw std::runtime_error("no code page 850 form in the test table");
  }
  return out;
}

std::string Opening(const std::string& program) {
  std::string tag = program == kEnglish ? " - eng" : " - dt.";
  return "\r\nKAVELIN " KAVELIN_VERSION_TEXT " (Linux)" + tag + "\r\n\r\n";
}

}  // namespace kavelin::e2e
