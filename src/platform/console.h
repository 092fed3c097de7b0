// Standard output.
//
// The program writes code page 850 bytes with CR LF line ends. To a file or
// a pipe they go out unchanged. To a terminal with a UTF-8 locale they are
// shown as an OS/2 console shows them: valid UTF-8 sequences (file names)
// pass, every other byte becomes the console glyph of code page 850, and no
// control byte from an examined file reaches the terminal.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kavelin::platform {

// Decides once how standard output is written. Call before the first write.
void ConsoleStart();

// Appends bytes to the output buffer (flushed when it fills up).
void ConsoleWrite(std::string_view bytes);

// Writes out the buffer. A closed pipe ends the run quietly.
void ConsoleFlush();

// The UTF-8 form of the bytes as a terminal shows them (exposed for tests).
std::string ConsoleGlyphs(std::string_view bytes);

// The bytes as a terminal without a UTF-8 locale gets them: control bytes
// (also the C1 range 80h..9Fh, which an 8-bit terminal takes as controls)
// become "?", so that no file can send escape sequences to it either.
std::string ConsoleMasked(std::string_view bytes);

}  // namespace kavelin::platform
