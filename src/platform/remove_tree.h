// Deleting a tree by directory descriptors.
#pragma once

#include <string>
#include <vector>

namespace kavelin::platform {

// What could not be removed: its path (the given path, "/" and the names
// below it) and the errno of the last failure.
struct RemoveFailure {
  std::string path;
  int error = 0;
};

// Removes the directory `path` and everything in it. Returns what could not
// be removed (empty when all is gone).
std::vector<RemoveFailure> RemoveTree(const std::string& path);

// The same, quietly and async-signal-safe: for a fatal signal handler.
void RemoveTreeFromSignal(const char* path) noexcept;

}  // namespace kavelin::platform
