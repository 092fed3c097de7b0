#include "run/run_state.h"

namespace kavelin::run {

RunOptions runOptions;
RunCounters counters;
bool errorReported = false;

namespace {

PollHook pollHook = nullptr;

}  // namespace

void PollAbortKey() {
  if (pollHook != nullptr) pollHook();
}

void InstallPollHook(PollHook hook) { pollHook = hook; }

}  // namespace kavelin::run
