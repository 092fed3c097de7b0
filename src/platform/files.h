// Files of the examined tree, opened read-only.
//
// Status values are the program's error codes (errors.h); 0 means success.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace kavelin::platform {

// An open file with its position. Reads are served from a read-ahead window
// of the file's bytes, so the many small positioned reads of the readers
// (a field here, a string byte by byte there, the text blocks of a few
// hundred bytes) cost one system call for the whole window. The window
// knows where the file ended when it was filled, so a read at or past that
// end gets the same short count as a read from the file would; a read the
// window does not cover is a read from the file.
struct FileHandle {
  int fd = -1;
  std::int64_t position = 0;
  // Off: every read goes to the file (see SetReadAhead).
  bool readAhead = true;
  // The size the system gave when the file was opened.
  std::int64_t openSize = 0;
  // A regular file. Its descriptor keeps the O_NONBLOCK of the open, which
  // reads of regular files do not heed; should one meet EAGAIN all the same,
  // the flag is cleared and the read tried again.
  bool regular = false;
  // Read-ahead window: bytes [windowStart, windowStart + windowLength);
  // windowAtEnd when the file ended there as the window was filled.
  std::int64_t windowStart = 0;
  std::size_t windowLength = 0;
  bool windowAtEnd = false;
  unsigned char window[4096];
};
// Whether files opened from now on read through the window (on unless
// turned off; the tests run every reader both ways and compare).
void SetReadAhead(bool on);

// Opens a file for reading only; others may read and write it meanwhile.
// Never blocks (a FIFO is not opened for reading). Returns the error code.
int OpenReadOnly(const std::string& name, FileHandle& file);

// The directory of a file named relative to the process's own directory.
constexpr int kWorkingDirectory = -100;  // AT_FDCWD

// The same for a file of the directory held open at directory (or
// kWorkingDirectory); shownDir ("/path/", or "") names the directory in
// error messages.
int OpenReadOnlyAt(int directory, const std::string& shownDir, const std::string& name,
                   FileHandle& file);

// Takes a descriptor of a regular file of the given size, opened for
// reading as OpenReadOnly opens (DescribeListedMany), as the open file.
void AdoptFile(FileHandle& file, int fd, std::int64_t size);

// Reads the first bytes of these open regular files (as listed: the sizes
// the system gave) together, ahead of their examination, as many as there is
// room for (kHeadsAhead at a time); AdoptFile takes them as its window,
// exactly as the first read would have filled it. Returns how many of the
// files, from the first on, were read ahead or already had been (none
// where batches do not go to the kernel together: batch_io.h).
constexpr std::size_t kHeadsAhead = 32;
std::size_t ReadHeadsAhead(const int* fds, const std::int64_t* sizes, std::size_t count);
// True when the file's first bytes were read ahead and wait to be taken.
bool HeadReadAhead(int fd);

// Closes a descriptor of a file that was only read, with the next batch of
// closes (at once where few files may be open, or without batches).
// CloseWaiting closes those that wait.
void CloseLater(int fd);
void CloseWaiting();

// Opens a file that was just found to be a regular file of the given size
// (not through a link), as OpenReadOnly does, without asking the system
// about it once more. Returns the error code.
int OpenRegularFile(const std::string& name, std::int64_t size, FileHandle& file);
int OpenRegularFileAt(int directory, const std::string& shownDir, const std::string& name,
                      std::int64_t size, FileHandle& file);

// How many files may be held open at once, all told: a part of the
// process's limit, so that some stay for everything else.
int OpenFilesToSpare();

// True when the name leads to the open file itself (same device and inode).
bool SameFile(const FileHandle& file, const std::string& name);
// The device and inode of the open file; false when the system cannot tell.
bool FileIdentity(const FileHandle& file, std::uint64_t& device, std::uint64_t& inode);
// True when the name leads to the file of that device and inode.
bool SameFile(std::uint64_t device, std::uint64_t inode, const std::string& name);

// True when something of that name exists (a dangling link too).
bool FileExists(const std::string& name);

// Makes a symbolic link of the name that leads to target. Returns the
// error code.
int MakeLink(const std::string& target, const std::string& name);

// Code of a positioning before the start of the file (OS/2 131, negated as
// every code above 88).
constexpr int kNegativeSeek = -131;

// Moves the position. A negative offset fails with kNegativeSeek and leaves
// the position unchanged.
int SeekFile(FileHandle& file, std::int64_t offset);

// Reads up to count bytes at the position; done is the number read. A short
// read is no error.
int ReadFile(FileHandle& file, void* buffer, std::size_t count, std::size_t& done);

// Closes the file (nothing happens when it is not open), with the next batch
// of closes: a file opened only for reading has nothing left to fail on.
// Returns the error code.
int CloseFile(FileHandle& file);

}  // namespace kavelin::platform
