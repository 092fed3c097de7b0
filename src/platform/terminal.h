// The keyboard, when standard input is a terminal and standard output is no
// pipe (a pipe may feed a pager that owns the terminal and its keys).
//
// For the run the terminal is switched to non-canonical input without echo
// and without signal keys (Ctrl+C arrives as 03h); it is restored on every
// way out, every signal that ends the program included. Ctrl+Z stops the
// run with the terminal restored and switches it again when the run goes
// on in the foreground.
#pragma once

namespace kavelin::platform {

// Switches the terminal for the run and installs the signal handlers that
// restore it; nothing when standard input is no terminal, standard output
// is a pipe, or the run is in the background.
void KeyboardStart();

// Restores the terminal; safe to call more than once.
void KeyboardRestore();

// While another program runs in the foreground the terminal is in its normal
// state (KeyboardRestore); afterwards it is switched again for the run, when
// it was switched before.
void KeyboardPause();
void KeyboardResume();

// True when a key is waiting. Costs nothing when keys are not watched, and
// when they are, one poll() at most every 10 ms (a key waits that long at
// most to be seen).
bool KeyWaiting();

// Reads one key, waiting for it. Returns the character, or 0 for a key
// without a character (an escape sequence of a cursor or function key,
// consumed whole, and the suspend key after the run went on again).
int ReadKey();

// Waits the given milliseconds.
void SleepMilliseconds(int milliseconds);

// The pause light: 0 off, 1 on, 2 toggle. On a Linux console the Scroll Lock
// LED; elsewhere a marker written to the terminal and erased again.
void SetPauseLight(int mode);

}  // namespace kavelin::platform
