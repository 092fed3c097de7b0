// Removing a directory tree that strangers may have filled: what an unpacker
// left in a private temporary directory, perhaps while the user is root.
//
// Both forms work on directory descriptors alone: no path below the given
// one is ever looked up again. A symbolic link is removed as a file and never
// followed; a directory is opened without following a link and entered only
// when it is the very directory that was listed (same device and inode); a
// directory on another file system is not entered. Directories the owner may
// not list or enter are made so first, and immutable or append-only flags
// that refuse a removal are cleared where the system allows it. Neither form
// holds a descriptor per level: the way back up leads through "..", checked
// against what was recorded on the way down.
#pragma once

#include <string>
#include <vector>

namespace kavelin::platform {

// What could not be removed: its path (the given path, "/" and the
// names below it) and the errno of the last failure; directory tells a
// directory from anything else (a message may name them differently).
struct RemoveFailure {
  std::string path;
  int error = 0;
  bool directory = false;
};

// Points between the steps of a removal, where a test may change the tree
// behind the removal's back. directory is the descriptor the step works in
// and name the entry it is about to open: a subdirectory (Entering) or ".."
// (Leaving). Nothing of the program itself sets one.
enum class RemoveStep { Entering, Leaving };
struct RemoveHook {
  void (*call)(void* context, RemoveStep step, int directory, const char* name) = nullptr;
  void* context = nullptr;
};

// Removes the directory `path` and everything in it. Returns what could
// not be removed (empty when all is gone).
std::vector<RemoveFailure> RemoveTree(const std::string& path, const RemoveHook& hook = {});

// The same, quietly and async-signal-safe (no allocation, no locks, no
// stdio): for a fatal signal handler. Best effort: directories deeper than
// kSignalRemoveDepth levels stay, and a wide directory deep down costs time
// (it is read again from its start after each subdirectory). One removal
// runs at a time; a call while another is under way returns at once.
constexpr int kSignalRemoveDepth = 16384;
void RemoveTreeFromSignal(const char* path, const RemoveHook& hook = {}) noexcept;

}  // namespace kavelin::platform
