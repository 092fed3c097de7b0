// Standard output.
//
// The program writes code page 850 bytes with CR LF line ends. To a file or
// a pipe they go out unchanged. To a terminal with a UTF-8 locale they are
// shown as an OS/2 console shows them: valid UTF-8 sequences (file names)
// pass, every other byte becomes the console glyph of code page 850, and no
// control byte from an examined file reaches the terminal; CR and LF inside
// a text are shown as symbols too, only the program's line ends move the
// cursor. A write that fails (other than to a closed pipe) is told on
// standard error and ends the run with exit code 2.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kavelin::platform {

// The form of standard output: as described (code page 850 with CR LF into
// files and pipes, shown readably on a UTF-8 terminal), or UTF-8 text with
// LF line ends everywhere (--utf8), converted as a UTF-8 terminal shows it.
enum class OutputForm { kDescribed, kUtf8 };

// Decides once how standard output is written. Call before the first write.
void ConsoleStart(OutputForm form = OutputForm::kDescribed);

// Appends bytes to the output buffer (flushed when it fills up).
void ConsoleWrite(std::string_view bytes);

// Ends the line (CR LF; LF for UTF-8 text into a file or a pipe).
void ConsoleLineEnd();

// Writes out the buffer. A closed pipe ends the run quietly.
void ConsoleFlush();

// The name of the program as it was started (its last part), "kavelin"
// when the system tells none.
std::string_view ProgramName();

// Writes "program: message" as a line on standard error, after what stands
// on standard output; a terminal gets control bytes as symbols.
void ConsoleErrorLine(std::string_view message);

// How many characters the bytes take on the screen: on a UTF-8 terminal a
// UTF-8 sequence is one character; elsewhere every byte is one.
std::size_t ConsoleShownLength(std::string_view bytes);

// The UTF-8 form of the bytes as a terminal shows them (exposed for tests).
std::string ConsoleGlyphs(std::string_view bytes);

// The bytes as a terminal without a UTF-8 locale gets them: control bytes,
// CR and LF included (also the C1 range 80h..9Fh, which an 8-bit terminal
// takes as controls) become "?", so that no file can send escape sequences
// to it either.
std::string ConsoleMasked(std::string_view bytes);

}  // namespace kavelin::platform
