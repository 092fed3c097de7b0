// The abort and pause keys.
#pragma once

namespace kavelin::app {

// Escape or Ctrl+C ends the run (exit 240); blank holds it until any key;
// other keys are swallowed. Costs next to nothing when no key is waiting.
void PollAbortKey();

// Holds the run until a key is pressed, with the pause light blinking.
void PauseRun();

}  // namespace kavelin::app
