// The abort and pause keys, polled on the hot paths of the walk and reads.
#include "app/keyboard.h"

#include "app/statistics.h"
#include "platform/terminal.h"
#include "support/output.h"

namespace kavelin::app {

namespace {

constexpr int kEscape = 0x1B;
constexpr int kCtrlC = 0x03;
constexpr int kBlank = 0x20;
// The pause light blinks 300 ms on, 300 ms off.
constexpr int kBlinkMilliseconds = 300;

}  // namespace

void PollAbortKey() {
  if (!platform::KeyWaiting()) return;
  int key = platform::ReadKey();
  if (key == kEscape || key == kCtrlC) EndRun(kExitAborted);
  if (key == kBlank) PauseRun();
  // Any other key is swallowed.
}

void PauseRun() {
  support::FlushOutput();  // show everything up to the point where the run holds
  platform::SetPauseLight(1);
  while (!platform::KeyWaiting()) {
    platform::SleepMilliseconds(kBlinkMilliseconds);
    platform::SetPauseLight(2);
  }
  platform::ReadKey();  // any key goes on, also escape
  platform::SetPauseLight(0);
}

}  // namespace kavelin::app
