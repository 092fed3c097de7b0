#include "run/run_state.h"

#include "support/error_text.h"
#include "support/io_error.h"
#include "support/output.h"

namespace kavelin::run {

RunOptions runOptions;
RunCounters counters;
bool errorReported = false;

namespace {

PollHook pollHook = nullptr;

}  // namespace

int ReportIoError(std::string_view context) {
  // Taken first: while it is pending the line itself would be suppressed.
  support::IoFailure failure = support::TakeIoFailure();
  if (failure.code == 0) return 0;
  support::WriteLine(support::ErrorLine(failure.code, context));
  support::WriteErrorLine(support::SystemMessage(failure, context));
  errorReported = true;
  return failure.code;
}

void PollAbortKey() {
  if (pollHook != nullptr) pollHook();
}

void InstallPollHook(PollHook hook) { pollHook = hook; }

}  // namespace kavelin::run
