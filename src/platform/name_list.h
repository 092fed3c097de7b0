// Lists of file names read for --files-from: one name a line, or each name
// ended by a NUL byte (as find -print0 writes them).
#pragma once

#include <cstddef>
#include <string>

namespace kavelin::platform {

struct NameList {
  int fd = -1;
  bool standardInput = false;
  std::string buffer;     // bytes read and not yet handed out
  std::size_t start = 0;  // where the next name begins in buffer
  bool ended = false;     // the end of the input was read
  int error = 0;          // errno of a failed read
};

// Opens the list; "-" is standard input. Returns errno, 0 on success.
int OpenNameList(const std::string& path, NameList& list);

// The next name up to the separator (the last name needs none). false at
// the end of the list and after a failed read, which leaves list.error.
bool NextName(NameList& list, char separator, std::string& name);

// Closes the list (standard input stays open).
void CloseNameList(NameList& list);

}  // namespace kavelin::platform
