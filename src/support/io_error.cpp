// The pending I/O error: one run-wide code, 0 when none is pending.
#include "support/io_error.h"

namespace kavelin::support {

namespace {
int pendingIoError = 0;
}

void SetIoError(int code) {
  if (code != 0) pendingIoError = code;
}

int TakeIoError() {
  int code = pendingIoError;
  pendingIoError = 0;
  return code;
}

bool IoErrorPending() { return pendingIoError != 0; }

}  // namespace kavelin::support
