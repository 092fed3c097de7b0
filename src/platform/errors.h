// Mapping of the system's failures onto the program's error codes
// (2 file not found, 3 path not found, 5 access denied, ...).
#pragma once

#include <string>
#include <string_view>

namespace kavelin::platform {

// What the failed operation was; ENOENT means "file" for an open or a stat
// and "path" for a change of directory or a directory read.
enum class ErrorSite { File, Directory };

// The code of a file that cannot be reached because its name leads through
// too many symbolic links (a link that loops): the system's 1921 ("the name
// cannot be resolved"), negated like every code above 88. A directory that
// cannot be entered that way keeps the code of a missing path: there the
// failure mostly means that the name is a link, which is never followed.
constexpr int kLinkLoop = -1921;

// The program's error code for errno (0 gives 0). Codes above 88 come back
// negated, as the error texts expect (ENOSPC gives -112).
int MapErrno(int error, ErrorSite site);

// The same, for a failure that concerns a path (made absolute when it is
// relative), so that it can be told the Linux way: the path and the
// system's own text.
int MapErrnoAt(int error, ErrorSite site, std::string_view path);

// The last failure that was mapped: its code, errno and path ("" when the
// failure concerned no path). Every mapped failure replaces it.
struct SystemFailure {
  int code = 0;
  int error = 0;
  std::string path;
};

// Returns the last failure and forgets it.
SystemFailure TakeLastFailure();

}  // namespace kavelin::platform
