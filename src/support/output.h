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
void WriteLine(std::string_view text = {});
void FlushOutput();

// Sends everything written to the string instead of standard output (tests);
// nullptr goes back to standard output.
void CaptureOutput(std::string* sink);

}  // namespace kavelin::support
