// Standard output. Every piece, line ends included, is dropped while an I/O
// error is pending: a line begun before a failure must not appear half-way.
#include "support/output.h"

#include "platform/console.h"
#include "support/io_error.h"
#include "support/text.h"

namespace kavelin::support {

namespace {

std::string* captureSink = nullptr;

void Emit(std::string_view bytes) {
  if (IoErrorPending()) return;
  if (captureSink != nullptr) {
    captureSink->append(bytes);
  } else {
    platform::ConsoleWrite(bytes);
  }
}

}  // namespace

void Write(std::string_view text) { Emit(text); }

void WriteWidth(std::string_view text, int width) { Emit(PadLeft(text, width)); }

void WriteInt(std::int64_t value, int width) { Emit(PadLeft(IntText(value), width)); }

void WriteLine(std::string_view text) {
  Emit(text);
  Emit("\r\n");
}

void FlushOutput() {
  if (captureSink == nullptr) platform::ConsoleFlush();
}

void CaptureOutput(std::string* sink) { captureSink = sink; }

}  // namespace kavelin::support
