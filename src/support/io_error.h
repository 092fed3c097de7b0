// The pending I/O error of the walk (an examined file has its own: File in
// file_access.h).
//
// A failed directory operation leaves its code here; it stays until
// somebody takes it (which clears it). While one is pending, writes to
// standard output are skipped.
#pragma once

#include <string>
#include <string_view>

namespace kavelin::support {

// Code of a read that got nothing (read past the end of the file).
constexpr int kReadError = 100;

// The pending error with what the system said about it.
struct IoFailure {
  int code = 0;
  int systemError = 0;  // errno; 0 for the file layer's own codes
  std::string path;     // what failed; "" when unknown
};

// The same for a pending error held elsewhere (an open file's).
void SetFailure(IoFailure& pending, int code);
IoFailure TakeFailure(IoFailure& pending);

// Leaves a code pending (0 does nothing); a later failure overwrites it.
// A code that the platform layer just gave for a failed system call keeps
// that call's errno and path, for the line on standard error.
void SetIoError(int code);

// The pending error (if any) is told under this path on standard error: a
// file argument as the user typed it rather than the path that failed.
void NameIoFailure(std::string_view path);

// Returns the pending error with its details and clears it.
IoFailure TakeIoFailure();

// The pending error itself: only the functions here touch it. The two
// below are asked after nearly every byte a reader reads, so they are
// inline.
extern IoFailure pendingIoFailure;

inline bool IoErrorPending() { return pendingIoFailure.code != 0; }

// Returns the pending code and clears it.
inline int TakeIoError() { return IoErrorPending() ? TakeIoFailure().code : 0; }

}  // namespace kavelin::support
