#include "run/run_state.h"

namespace kavelin::run {

RunOptions runOptions;
RunCounters counters;
bool errorReported = false;

namespace {

PollHook pollHook = nullptr;
WalkHook walkHook = nullptr;

}  // namespace

void PollAbortKey() {
  if (pollHook != nullptr) pollHook();
}

void InstallPollHook(PollHook hook) { pollHook = hook; }

void WalkUnpackedTree(std::string_view pattern, std::string_view prefix) {
  if (walkHook != nullptr) walkHook(pattern, prefix);
}

void InstallWalkHook(WalkHook hook) { walkHook = hook; }

}  // namespace kavelin::run
