#include "platform/process.h"

#include <cstdlib>
#include <vector>

#include <unistd.h>

namespace kavelin::platform {

void ExitProcess(int code) {
  // exit() rather than _exit(): the handlers that restore the terminal run.
  std::exit(code);
}

std::string ProgramDirectory() {
  std::vector<char> buffer(4096);
  for (;;) {
    ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length < 0) return ".";  // no /proc: the current directory will do
    if (static_cast<std::size_t>(length) < buffer.size()) {
      std::string path(buffer.data(), static_cast<std::size_t>(length));
      std::size_t slash = path.rfind('/');
      // The root keeps no "/" of its own: ProgramDirectory() + "/name".
      return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
    }
    if (buffer.size() >= (1u << 20)) return ".";
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace kavelin::platform
