// The pending I/O error.
//
// A failed file or directory operation leaves its code here; it stays until
// somebody takes it (which clears it). While one is pending, writes to
// standard output are skipped.
#pragma once

namespace kavelin::support {

// Code of a read that got nothing (read past the end of the file).
constexpr int kReadError = 100;

// Leaves a code pending (0 does nothing); a later failure overwrites it.
void SetIoError(int code);
// Returns the pending code and clears it.
int TakeIoError();
bool IoErrorPending();

}  // namespace kavelin::support
