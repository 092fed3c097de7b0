// Standard output. Every piece, line ends included, is dropped while an I/O
// error is pending: a line begun before a failure must not appear half-way.
#include "support/output.h"

#include <vector>

#include "platform/console.h"
#include "support/io_error.h"
#include "support/text.h"

namespace kavelin::support {

namespace {

// When set, all standard output goes into this string instead of the console, with CR LF from
// EmitLineEnd but a bare LF after each record line.
std::string* captureSink = nullptr;
// Under --json standard output carries only records.
bool textSilent = false;
std::string* errorSink = nullptr;
// Error lines that wait for the end of the line on standard output.
std::vector<std::string> waitingErrors;

void Emit(std::string_view bytes) {
  if (IoErrorPending()) return;
  if (textSilent) return;
  if (captureSink != nullptr) {
    captureSink->append(bytes);
  } else {
    platform::ConsoleWrite(bytes);
  }
}

void EmitLineEnd() {
  if (IoErrorPending()) return;
  if (textSilent) return;
  if (captureSink != nullptr) {
    captureSink->append("\r\n");
  } else {
    platform::ConsoleLineEnd();
  }
}

}  // namespace

void Write(std::string_view text) { Emit(text); }

// Padding counts shown characters: on the console a text showing 3 characters in width 5 gets 2
// blanks, while a text at least that wide, or a width of 0 or below, gets none.
void WriteWidth(std::string_view text, int width) {
  std::size_t shown = ShownLength(text);
  if (width > 0 && shown < static_cast<std::size_t>(width)) {
    Emit(std::string(static_cast<std::size_t>(width) - shown, ' '));
  }
  Emit(text);
}

void WriteInt(std::int64_t value, int width) { Emit(PadLeft(IntText(value), width)); }

void WriteLine(std::string_view text) {
  Emit(text);
  EmitLineEnd();
  // Waiting errors follow even when the line itself was dropped because of silence or a pending
  // error.
  TellWaitingErrors();
}

void TellWaitingErrors() {
  // Swapping empties the queue before any message is written, so each waiting line is told once.
  std::vector<std::string> waiting;
  waiting.swap(waitingErrors);
  for (const std::string& message : waiting) WriteErrorLine(message);
}

void FlushOutput() {
  // Captured output needs no flush; only the console is flushed.
  if (captureSink == nullptr) platform::ConsoleFlush();
}

std::size_t ShownLength(std::string_view text) {
  return captureSink != nullptr ? text.size() : platform::ConsoleShownLength(text);
}

void WriteErrorLine(std::string_view message) {
  if (errorSink != nullptr) {
    errorSink->append(message);
    errorSink->push_back('\n');
  } else {
    platform::ConsoleErrorLine(message);
  }
}

void WriteErrorLineAtLineEnd(std::string_view message) { waitingErrors.emplace_back(message); }

void SetTextSilent(bool silent) { textSilent = silent; }

bool TextSilent() { return textSilent; }

void WriteRecordLine(std::string_view line) {
  // Records bypass Emit's pending-error and silence checks, and the waiting error lines are not
  // told after them.
  if (captureSink != nullptr) {
    captureSink->append(line);
    captureSink->push_back('\n');
    return;
  }
  platform::ConsoleWrite(line);
  platform::ConsoleLineEnd();
}

void CaptureOutput(std::string* sink) { captureSink = sink; }

void CaptureErrors(std::string* sink) { errorSink = sink; }

void ResetOutput() {
  captureSink = nullptr;
  textSilent = false;
  errorSink = nullptr;
  // Dropping queued error lines keeps one run's messages out of the next.
  waitingErrors.clear();
}

}  // namespace kavelin::support
