#include "platform/remove_tree.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

#include "platform/directory.h"

namespace kavelin::platform {

std::vector<RemoveFailure> RemoveTree(const std::string& path) {
  RemoveTreeQuietly(path);
  std::vector<RemoveFailure> failures;
  if (access(path.c_str(), F_OK) == 0) failures.push_back({path, EBUSY});
  return failures;
}

void RemoveTreeFromSignal(const char*) noexcept {}

}  // namespace kavelin::platform
