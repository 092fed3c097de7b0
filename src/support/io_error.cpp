// The pending I/O error: one run-wide code, 0 when none is pendingIoFailure.
#include "support/io_error.h"

#include <utility>

#include "platform/errors.h"

namespace kavelin::support {

IoFailure pendingIoFailure;

void SetFailure(IoFailure& pending, int code) {
  if (code == 0) return;
  platform::SystemFailure failure = platform::TakeLastFailure();
  pending.code = code;
  // Errno and path come along only when the platform's last failure carries this same code;
  // otherwise details left from an earlier pending error are cleared.
  if (failure.code == code) {
    pending.systemError = failure.error;
    pending.path = std::move(failure.path);
  } else {
    pending.systemError = 0;
    pending.path.clear();
  }
}

void SetIoError(int code) { SetFailure(pendingIoFailure, code); }

void NameIoFailure(std::string_view path) {
  // With nothing pending, the path is not kept.
  if (pendingIoFailure.code != 0) pendingIoFailure.path = path;
}

IoFailure TakeFailure(IoFailure& pending) {
  IoFailure failure = std::move(pending);
  // The reset leaves code 0 and an empty path, since a moved-from string's contents are
  // unspecified.
  pending = IoFailure{};
  return failure;
}

IoFailure TakeIoFailure() { return TakeFailure(pendingIoFailure); }

}  // namespace kavelin::support
