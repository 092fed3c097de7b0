// Standard output: pieces of a line written one after the other, lines ended
// by CR LF. While an I/O error is pending every write is skipped.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kavelin::support {

void Write(std::string_view text);
// The text right-aligned in a field of width characters (never cut).
void WriteWidth(std::string_view text, int width);
void WriteInt(std::int64_t value, int width = 0);
// Writes the text and ends the line; error lines waiting for the end of the
// line follow it on standard error.
void WriteLine(std::string_view text = {});
void FlushOutput();

// How many characters the text takes where it is shown (a UTF-8 terminal
// shows a UTF-8 sequence as one); fields are padded by this.
std::size_t ShownLength(std::string_view text);

// "kavelin: " + message as a line on standard error, at once or once the
// line now being written on standard output has ended.
void WriteErrorLine(std::string_view message);
void WriteErrorLineAtLineEnd(std::string_view message);
// Those waiting are told now (WriteLine does it after the line end).
void TellWaitingErrors();

// While silent, the text meant for standard output goes nowhere: under
// --json standard output carries only the records.
void SetTextSilent(bool silent);
bool TextSilent();

// One whole line of its own (a record of --json): written while the text is
// silent, and also while an I/O error is pending.
void WriteRecordLine(std::string_view line);

// Sends everything written to the string instead of standard output (tests);
// nullptr goes back to standard output. The same for standard error, where
// each message is kept with a line feed.
void CaptureOutput(std::string* sink);
void CaptureErrors(std::string* sink);

// Back to the state a run starts in: no sinks, not silent, no error line
// waiting. For code that runs many runs in one process (the unit tests).
void ResetOutput();

}  // namespace kavelin::support
