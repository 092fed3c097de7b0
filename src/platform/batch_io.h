// System calls of one kind for many files, handed to the kernel together.
//
// Walking a large tree, most of the time goes into opening, reading the
// first bytes of and closing one small file after another; each of those
// calls costs more to enter the kernel than the kernel spends on it. Where
// the system offers io_uring, a batch of them is submitted with one call and
// done by the kernel in place (nothing waits on a thread); elsewhere, or with
// KAVELIN_NO_URING set in the environment, each is one system call, as
// before. Either way every result is that of the single call.
#pragma once

#include <cstddef>

namespace kavelin::platform {

// Opens each name of the directory held open at directory (AT_FDCWD: the
// process's own) for reading as the walk opens listed files: never through
// a symbolic link, never waiting (a FIFO), closed on exec. results[i] is the
// descriptor or -errno.
void OpenMany(int directory, const char* const* names, std::size_t count, int* results);

// Reads up to length bytes from offset 0 of each descriptor into
// buffers[i]; results[i] is the number of bytes read or -errno.
void ReadHeadsMany(const int* fds, std::size_t count, unsigned char* const* buffers,
                   std::size_t length, long* results);

// Closes each descriptor.
void CloseMany(const int* fds, std::size_t count);

// Whether batches go to the kernel together (tests compare both ways).
bool BatchingOn();
void SetBatching(bool on);

}  // namespace kavelin::platform
