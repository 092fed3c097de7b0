// The run's private directory, where archives are unpacked.
//
// It is made once per run, with an unpredictable name (as mkdtemp makes
// it) and mode 0700, in the base directory; every unpacker works in a
// directory of its own inside it. Nobody else can enter it, see into it or
// make a name in it, and no archive entry can change its mode, owner or
// place. It goes at the end of the run, also when a fatal signal ends it
// (the program that runs then is ended first), unless it is kept (-xb).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/remove_tree.h"

namespace kavelin::platform {

// Makes the private directory in base (an absolute path) on the first
// call; later calls give the same until EndRunDirectory, after which the
// next call makes a new one. Returns the error code (0 when it is there)
// and its path.
int MakeRunDirectory(const std::string& base, std::string& path);

// The private directory of the run; empty until it is made.
const std::string& RunDirectory();

// Keeps it and what it holds at the end of the run (-xb).
void KeepRunDirectory(bool keep);

// What an unpacker left: regular files and their bytes.
struct TreeTally {
  bool listed = false;       // the directory itself could be read
  std::int64_t entries = 0;  // names of every kind in it, at any depth
  std::int64_t files = 0;
  std::int64_t bytes = 0;
  std::int64_t largest = 0;  // bytes of the largest file
};

// Goes over what an unpacker left in the directory, by descriptors, on its
// file system only and without following a link: takes the set-uid and
// set-gid bits off every file and directory, and counts the regular files
// and their bytes. Trees deeper than kSettleDepth levels are counted and
// settled that far.
constexpr int kSettleDepth = 256;
TreeTally SettleUnpackedTree(const std::string& directory);

// The end of the run: ends a program that still runs, removes the private
// directory (unless kept) and forgets it. Returns what could not be
// removed.
std::vector<RemoveFailure> EndRunDirectory();

}  // namespace kavelin::platform
