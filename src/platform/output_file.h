// Files the program writes itself: the copies that -c with -d makes of the
// internal files of a help file.
//
// Status values are the program's error codes (errors.h); 0 means success.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kavelin::platform {

struct OutputFile {
  int fd = -1;
};

// A name read from an examined file, made fit to be the last part of a
// path: every "/" becomes "_", and a name of "." or ".." becomes "_". Joined
// to a prefix it can only name a file where the prefix points.
std::string SafeFileName(std::string_view name);

// Creates the file, or empties an existing regular file of that name. A
// symbolic link at the name is never followed, and anything but a regular
// file (a FIFO, a device) is refused. Returns the error code.
int CreateOutputFile(const std::string& name, OutputFile& file);

// Writes count bytes; done is the number written. Returns the error code.
int WriteOutputFile(OutputFile& file, const void* buffer, std::size_t count, std::size_t& done);

// Closes the file (nothing happens when it is not open). Returns the error code.
int CloseOutputFile(OutputFile& file);

}  // namespace kavelin::platform
