// Files the program writes itself: the copies that -c with -d makes of the
// internal files of a help file.
//
// Their names are made from texts of the examined file, which a stranger
// wrote, and the program may run as root: a copy is always a new file, never
// one that was there, and never reached through a symbolic link.
//
// Status values are the program's error codes (errors.h); 0 means success.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kavelin::platform {

struct OutputFile {
  int fd = -1;
  std::string name;  // for the message when a write or the close fails
};

// A name read from an examined file, made fit to be the last part of a
// path: every "/" becomes "_", so joined to a prefix it can only name a file
// where the prefix points; a name of "." or ".." (or an empty one) becomes
// "_"; a leading "." becomes "_", so no copy is hidden or lands on a
// dot-file (".bashrc", ".ssh"); and the control bytes 00h-1Fh and 7Fh become
// "_", so no name carries a line end or an escape sequence to a listing.
std::string SafeFileName(std::string_view name);

// Creates the file new, readable and writable by its owner only. Anything
// already at the name - a file, a directory, a symbolic link, even a broken
// one - fails the call (error 80); nothing there is changed. The name must
// be absolute: the walk moves the current directory, so a relative name
// would land wherever the walk stands (refused as path not found). Returns
// the error code.
int CreateOutputFile(const std::string& name, OutputFile& file);

// Writes count bytes; done is the number written. Returns 0 only when all
// count bytes were written, otherwise the error code.
int WriteOutputFile(OutputFile& file, const void* buffer, std::size_t count, std::size_t& done);

// Closes the file (nothing happens when it is not open). Returns the error code.
int CloseOutputFile(OutputFile& file);

}  // namespace kavelin::platform
