// The pending I/O error: one run-wide code, 0 when none is pendingIoFailure.
#include "support/io_error.h"

#include <utility>

#include "platform/errors.h"

namespace kavelin::support {

IoFailure pendingIoFailure;

void SetIoError(int code) {
  if (code == 0) return;
  platform::SystemFailure failure = platform::TakeLastFailure();
  pendingIoFailure.code = code;
  if (failure.code == code) {
    pendingIoFailure.systemError = failure.error;
    pendingIoFailure.path = std::move(failure.path);
  } else {
    pendingIoFailure.systemError = 0;
    pendingIoFailure.path.clear();
  }
}

void NameIoFailure(std::string_view path) {
  if (pendingIoFailure.code != 0) pendingIoFailure.path = path;
}

IoFailure TakeIoFailure() {
  IoFailure failure = std::move(pendingIoFailure);
  pendingIoFailure = IoFailure{};
  return failure;
}

}  // namespace kavelin::support
