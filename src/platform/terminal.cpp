#include "platform/terminal.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <ctime>

#include <fcntl.h>
#include <linux/kd.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include "platform/end_signals.h"

namespace kavelin::platform {

namespace {

// The bytes of a cursor or function key arrive together; an Escape with
// nothing after it within this time is the Escape key itself.
constexpr int kSequenceWaitMs = 15;
// Longest key sequence consumed as one key.
constexpr int kSequenceLimit = 32;

constexpr char kMarkerOn[] = "\0337\033[?7l\033[7m PAUSE \033[27m\033[?7h\0338";
constexpr char kMarkerOff[] = "\0337\033[?7l       \033[?7h\0338";

enum class Light { Unknown, ConsoleLed, Marker, None };

struct KeyboardState {
  volatile sig_atomic_t watching = 0;  // the terminal is in the run's mode now
  volatile sig_atomic_t wanted = 0;    // the run watches the keyboard
  // Continued in the background after a stop: the run's mode waits until
  // the run is in the foreground again.
  volatile sig_atomic_t resumeLater = 0;
  termios saved{};  // the modes the terminal had before the run
  // Bytes read from the terminal and not yet taken as keys.
  unsigned char pending[256];
  int pendingStart = 0;
  int pendingEnd = 0;
  Light light = Light::Unknown;
  int markerFd = -1;                       // terminal device for the marker
  volatile sig_atomic_t lightOn = 0;       // LED or marker currently shown
  bool exitHook = false;
  bool handlersInstalled = false;
  // What each caught signal did before, to hand the signal on to it.
  struct sigaction previous[NSIG];
};

KeyboardState keyboard;

// Everything below that the signal handlers use is async-signal-safe.

termios RunModes(const termios& from) {
  termios raw = from;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG);
  raw.c_iflag &= ~static_cast<tcflag_t>(IXON);  // Ctrl+S is a key too
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  return raw;
}

// A program in the background must not touch the terminal (it would be
// stopped by SIGTTOU or SIGTTIN). A terminal that is not the controlling
// one has no foreground job and is used as it is.
bool MayTouchTerminal() {
  pid_t foreground = tcgetpgrp(STDIN_FILENO);
  return foreground == -1 || foreground == getpgrp();
}

// Takes the terminal's present modes as the ones to restore and switches it
// to the run's mode.
void SwitchToRunMode() {
  if (tcgetattr(STDIN_FILENO, &keyboard.saved) != 0) return;
  termios raw = RunModes(keyboard.saved);
  if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0) return;
  keyboard.watching = 1;
}

void PutLightOff() {
  if (keyboard.lightOn == 0) return;
  keyboard.lightOn = 0;
  if (keyboard.light == Light::ConsoleLed) {
    // A value above 7 gives the LEDs back to the keyboard's own state.
    ioctl(STDIN_FILENO, KDSETLED, 0xFF);
  } else if (keyboard.light == Light::Marker && keyboard.markerFd >= 0) {
    ssize_t ignored = write(keyboard.markerFd, kMarkerOff, sizeof kMarkerOff - 1);
    (void)ignored;
  }
}

void RestoreTerminal() {
  PutLightOff();
  if (keyboard.watching != 0) {
    tcsetattr(STDIN_FILENO, TCSANOW, &keyboard.saved);
    keyboard.watching = 0;
  }
}

void UnblockSignal(int number) {
  sigset_t unblock;
  sigemptyset(&unblock);
  sigaddset(&unblock, number);
  sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
}

// A signal that would end the program: restore the terminal, then let the
// signal take the course it had before the run switched the terminal.
void OnEndSignal(int number, siginfo_t* info, void*) {
  int savedErrno = errno;
  keyboard.wanted = 0;
  keyboard.resumeLater = 0;
  RestoreTerminal();
  PassSignalOn(number, info, keyboard.previous[number]);
  errno = savedErrno;
}

// Ctrl+Z or SIGTSTP: the terminal gets its modes back while the run is
// stopped, and the run's mode again when it goes on in the foreground.
void OnStopSignal(int number) {
  int savedErrno = errno;
  bool wasWatching = keyboard.watching != 0;
  RestoreTerminal();
  struct sigaction ours {};
  sigaction(number, &keyboard.previous[number], &ours);
  UnblockSignal(number);
  raise(number);
  // Continued.
  sigaction(number, &ours, nullptr);
  if (wasWatching && keyboard.wanted != 0) {
    if (MayTouchTerminal()) {
      SwitchToRunMode();
    } else {
      keyboard.resumeLater = 1;
    }
  }
  errno = savedErrno;
}

void CatchSignal(int number, void (*handler)(int, siginfo_t*, void*)) {
  struct sigaction previous {};
  if (sigaction(number, nullptr, &previous) != 0) return;
  // A signal ignored when the program started stays ignored.
  if ((previous.sa_flags & SA_SIGINFO) == 0 && previous.sa_handler == SIG_IGN) return;
  keyboard.previous[number] = previous;
  struct sigaction action {};
  action.sa_sigaction = handler;
  action.sa_flags = SA_SIGINFO;
  sigemptyset(&action.sa_mask);
  sigaddset(&action.sa_mask, SIGTSTP);
  sigaction(number, &action, nullptr);
}

void InstallSignalHandlers() {
  if (keyboard.handlersInstalled) return;
  keyboard.handlersInstalled = true;
  for (int number : kEndSignals) CatchSignal(number, OnEndSignal);
  for (int number = SIGRTMIN; number <= SIGRTMAX; ++number) CatchSignal(number, OnEndSignal);
  struct sigaction previous {};
  if (sigaction(SIGTSTP, nullptr, &previous) == 0 && previous.sa_handler != SIG_IGN) {
    keyboard.previous[SIGTSTP] = previous;
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    for (int number : kEndSignals) sigaddset(&action.sa_mask, number);
    sigaction(SIGTSTP, &action, nullptr);
  }
}

// Standard output goes to a pipe, which may feed a pager that owns the
// terminal and its keys.
bool OutputIsPipe() {
  struct stat info;
  return fstat(STDOUT_FILENO, &info) == 0 && S_ISFIFO(info.st_mode);
}

// The suspend key (Ctrl+Z) arrives as a character while the run's mode is
// on; it stops the run as the terminal would, when the terminal is the
// controlling one and the run is its foreground job.
bool IsSuspendKey(int key) {
  cc_t suspend = keyboard.saved.c_cc[VSUSP];
  return suspend != _POSIX_VDISABLE && key == suspend &&
         tcgetpgrp(STDIN_FILENO) == getpgrp();
}

int PendingCount() { return keyboard.pendingEnd - keyboard.pendingStart; }

// Waits up to timeoutMs (-1: without end) for input and appends what is
// there to the pending bytes. False when nothing came, at the end of the
// input, or on a failure.
bool FetchInput(int timeoutMs) {
  if (keyboard.pendingStart == keyboard.pendingEnd) {
    keyboard.pendingStart = keyboard.pendingEnd = 0;
  }
  if (keyboard.pendingEnd == static_cast<int>(sizeof keyboard.pending)) return false;
  for (;;) {
    pollfd wait = {STDIN_FILENO, POLLIN, 0};
    int ready = poll(&wait, 1, timeoutMs);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    ssize_t got = read(STDIN_FILENO, keyboard.pending + keyboard.pendingEnd,
                       sizeof keyboard.pending - static_cast<std::size_t>(keyboard.pendingEnd));
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (got <= 0) {
      // The terminal is gone: stop watching it, so nothing waits for keys.
      KeyboardRestore();
      return false;
    }
    keyboard.pendingEnd += static_cast<int>(got);
    return true;
  }
}

// The next byte of a key sequence, waiting a little for it; -1 when none.
int NextSequenceByte() {
  if (PendingCount() == 0 && !FetchInput(kSequenceWaitMs)) return -1;
  return keyboard.pending[keyboard.pendingStart];
}

void DropByte() { ++keyboard.pendingStart; }

// Consumes what follows an Escape that began a key sequence: CSI ("[") and
// SS3 ("O") up to their final byte, any other byte alone (Alt and a key).
void SkipSequence() {
  int introducer = NextSequenceByte();
  DropByte();
  if (introducer != '[' && introducer != 'O') return;
  for (int count = 0; count < kSequenceLimit; ++count) {
    int next = NextSequenceByte();
    if (next < 0) return;
    DropByte();
    // "ESC [ [ A" is F1 on the Linux console.
    if (introducer == '[' && count == 0 && next == '[') continue;
    if (next >= 0x40 && next <= 0x7E) return;  // final byte
    if (next < 0x20 || next > 0x3F) return;    // not part of a sequence
  }
}

}  // namespace

void KeyboardStart() {
  if (keyboard.wanted != 0) return;
  if (isatty(STDIN_FILENO) != 1 || OutputIsPipe() || !MayTouchTerminal()) return;
  InstallSignalHandlers();
  if (!keyboard.exitHook) keyboard.exitHook = std::atexit(KeyboardRestore) == 0;
  keyboard.wanted = 1;
  SwitchToRunMode();
}

void KeyboardRestore() {
  keyboard.wanted = 0;
  keyboard.resumeLater = 0;
  RestoreTerminal();
}

void KeyboardPause() { RestoreTerminal(); }

void KeyboardResume() {
  if (keyboard.wanted == 0 || keyboard.watching != 0) return;
  if (!MayTouchTerminal()) {
    keyboard.resumeLater = 1;  // continued in the background meanwhile
    return;
  }
  // The modes to restore at the end stay the ones from before the run, even
  // when the other program left the terminal otherwise.
  termios before = keyboard.saved;
  SwitchToRunMode();
  keyboard.saved = before;
}

namespace {

// The terminal is asked at most this often: the run polls the keyboard
// after nearly every read, and a system call each time would cost more
// than the reads. A key waits at most this long to be seen.
constexpr std::int64_t kTerminalCheckMs = 10;
std::int64_t lastTerminalCheckMs = -kTerminalCheckMs;

// True when the terminal may be asked again (the clock read costs no
// system call).
bool TerminalCheckDue() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
  const std::int64_t ms = std::int64_t{now.tv_sec} * 1000 + now.tv_nsec / 1000000;
  if (ms - lastTerminalCheckMs < kTerminalCheckMs) return false;
  lastTerminalCheckMs = ms;
  return true;
}

}  // namespace

bool KeyWaiting() {
  if (keyboard.watching == 0 && keyboard.resumeLater == 0) return false;
  if (keyboard.watching != 0 && PendingCount() > 0) return true;
  if (!TerminalCheckDue()) return false;
  if (keyboard.resumeLater != 0 && tcgetpgrp(STDIN_FILENO) == getpgrp()) {
    keyboard.resumeLater = 0;
    SwitchToRunMode();
  }
  if (keyboard.watching == 0) return false;
  if (PendingCount() > 0) return true;
  pollfd wait = {STDIN_FILENO, POLLIN, 0};
  // A hang-up counts as a key: reading it then ends the watch.
  return poll(&wait, 1, 0) > 0 && wait.revents != 0;
}

int ReadKey() {
  if (keyboard.watching == 0 && PendingCount() == 0) return 0;
  if (PendingCount() == 0 && !FetchInput(-1)) return 0;
  int key = keyboard.pending[keyboard.pendingStart];
  DropByte();
  if (IsSuspendKey(key)) {
    // Stops the whole job, as the terminal would; goes on after "fg".
    kill(0, SIGTSTP);
    return 0;
  }
  if (key != 0x1B) return key;
  int next = NextSequenceByte();
  // A lone Escape, or one followed by another Escape, is the Escape key.
  if (next < 0 || next == 0x1B) return 0x1B;
  SkipSequence();
  return 0;
}

void SleepMilliseconds(int milliseconds) {
  if (milliseconds <= 0) return;
  timespec rest = {milliseconds / 1000, static_cast<long>(milliseconds % 1000) * 1000000L};
  while (nanosleep(&rest, &rest) != 0 && errno == EINTR) {
  }
}

void SetPauseLight(int mode) {
  if (keyboard.light == Light::Unknown) {
    char leds = 0;
    if (ioctl(STDIN_FILENO, KDGETLED, &leds) == 0) {
      keyboard.light = Light::ConsoleLed;
    } else {
      const char* device = isatty(STDIN_FILENO) == 1 ? ttyname(STDIN_FILENO) : nullptr;
      if (device != nullptr) {
        keyboard.markerFd = open(device, O_WRONLY | O_NOCTTY | O_CLOEXEC);
      }
      keyboard.light = keyboard.markerFd >= 0 ? Light::Marker : Light::None;
    }
  }
  if (keyboard.light == Light::None || mode < 0 || mode > 2) return;
  bool on = mode == 1 || (mode == 2 && keyboard.lightOn == 0);
  if (!on) {
    PutLightOff();
    return;
  }
  if (keyboard.light == Light::ConsoleLed) {
    char leds = 0;
    if (ioctl(STDIN_FILENO, KDGETLED, &leds) != 0) return;
    if (ioctl(STDIN_FILENO, KDSETLED, static_cast<unsigned long>((leds | LED_SCR) & 7)) != 0) {
      return;
    }
  } else if (keyboard.lightOn == 0) {
    ssize_t ignored = write(keyboard.markerFd, kMarkerOn, sizeof kMarkerOn - 1);
    (void)ignored;
  }
  keyboard.lightOn = 1;
}

}  // namespace kavelin::platform
