// Files of the examined tree, opened read-only.
//
// Status values are the program's error codes (errors.h); 0 means success.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace kavelin::platform {

// An open file with its position. Small reads are served from a read-ahead
// window, so the byte-at-a-time string readers cost no system call per byte.
struct FileHandle {
  int fd = -1;
  std::int64_t position = 0;
  // Read-ahead window: bytes [windowStart, windowStart + windowLength).
  std::int64_t windowStart = 0;
  std::size_t windowLength = 0;
  unsigned char window[4096];
};

// Opens a file for reading only; others may read and write it meanwhile.
// Never blocks (a FIFO is not opened for reading). Returns the error code.
int OpenReadOnly(const std::string& name, FileHandle& file);

// Code of a positioning before the start of the file (OS/2 131, negated as
// every code above 88).
constexpr int kNegativeSeek = -131;

// Moves the position. A negative offset fails with kNegativeSeek and leaves
// the position unchanged.
int SeekFile(FileHandle& file, std::int64_t offset);

// Reads up to count bytes at the position; done is the number read. A short
// read is no error.
int ReadFile(FileHandle& file, void* buffer, std::size_t count, std::size_t& done);

// Closes the file (nothing happens when it is not open). Returns the error code.
int CloseFile(FileHandle& file);

}  // namespace kavelin::platform
