// Mapping of the system's failures onto the program's error codes
// (2 file not found, 3 path not found, 5 access denied, ...).
#pragma once

namespace kavelin::platform {

// What the failed operation was; ENOENT means "file" for an open or a stat
// and "path" for a change of directory or a directory read.
enum class ErrorSite { File, Directory };

// The program's error code for errno (0 gives 0). Codes above 88 come back
// negated, as the error texts expect (ENOSPC gives -112).
int MapErrno(int error, ErrorSite site);

}  // namespace kavelin::platform
