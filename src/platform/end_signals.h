// The signals whose default action ends the program (the real-time signals
// are caught as well by whoever catches these), and how a handler that has
// done its part hands the signal on to what handled it before.
#pragma once

#include <signal.h>

namespace kavelin::platform {

inline constexpr int kEndSignals[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGILL,    SIGTRAP, SIGABRT, SIGBUS,
                                      SIGFPE,  SIGUSR1, SIGSEGV, SIGUSR2,   SIGALRM, SIGTERM, SIGSTKFLT,
                                      SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSYS};

// Puts the previous handling back and lets the signal take its course: a
// fault raised by an instruction comes again when the handler returns (and
// then meets the previous handling with its own details); any other signal
// is raised anew. Async-signal-safe.
inline void PassSignalOn(int number, const siginfo_t* info, const struct sigaction& previous) {
  sigaction(number, &previous, nullptr);
  bool fault = (number == SIGSEGV || number == SIGBUS || number == SIGILL || number == SIGFPE) &&
               info != nullptr && info->si_code > 0;
  if (fault) return;
  sigset_t unblock;
  sigemptyset(&unblock);
  sigaddset(&unblock, number);
  sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
  raise(number);
}

}  // namespace kavelin::platform
