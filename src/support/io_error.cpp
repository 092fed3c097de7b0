// The pending I/O error: one run-wide code, 0 when none is pending.
#include "support/io_error.h"

#include <utility>

#include "platform/errors.h"

namespace kavelin::support {

namespace {
IoFailure pending;
}

void SetIoError(int code) {
  if (code == 0) return;
  platform::SystemFailure failure = platform::TakeLastFailure();
  pending.code = code;
  if (failure.code == code) {
    pending.systemError = failure.error;
    pending.path = std::move(failure.path);
  } else {
    pending.systemError = 0;
    pending.path.clear();
  }
}

int TakeIoError() { return TakeIoFailure().code; }

IoFailure TakeIoFailure() {
  IoFailure failure = std::move(pending);
  pending = IoFailure{};
  return failure;
}

bool IoErrorPending() { return pending.code != 0; }

}  // namespace kavelin::support
