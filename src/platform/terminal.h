// The keyboard, when standard input is a terminal.
//
// For the run the terminal is switched to non-canonical input without echo
// and without signal keys (Ctrl+C arrives as 03h); it is restored on every
// way out, also on SIGTERM, SIGHUP and SIGINT.
#pragma once

namespace kavelin::platform {

// Switches the terminal for the run (nothing when standard input is no
// terminal) and installs the signal handlers that restore it.
void KeyboardStart();

// Restores the terminal; safe to call more than once.
void KeyboardRestore();

// True when a key is waiting. Costs one poll() when keys are watched, nothing
// otherwise.
bool KeyWaiting();

// Reads one key, waiting for it. Returns the character, or 0 for a key
// without a character (an escape sequence of a cursor or function key,
// consumed whole).
int ReadKey();

// Waits the given milliseconds.
void SleepMilliseconds(int milliseconds);

// The pause light: 0 off, 1 on, 2 toggle. On a Linux console the Scroll Lock
// LED; elsewhere a marker written to the terminal and erased again.
void SetPauseLight(int mode);

}  // namespace kavelin::platform
