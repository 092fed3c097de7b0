// Standard output.
//
// The program writes code page 850 bytes with CR LF line ends. Where the
// user's locale is not UTF-8 (C, POSIX) they go out unchanged into a file or
// a pipe. In a UTF-8 locale they are shown as an OS/2 console shows them:
// valid UTF-8 sequences (file names) pass, every other byte becomes the
// console glyph of code page 850, and no control byte from an examined file
// comes through; CR and LF inside a text are shown as symbols too, only the
// program's line ends break the line, LF as in all Linux text. A write that fails (other than to a closed pipe) is told on
// standard error and ends the run with exit code 2.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kavelin::platform {

// The form of the output: the one the user's locale asks for (UTF-8 text
// in a UTF-8 locale, the described bytes in any other), or either of them
// whatever the locale: the described bytes (code page 850 with CR LF; --cp850)
// or UTF-8 text as a UTF-8 terminal shows it (--utf8).
enum class OutputForm { kLocale, kDescribed, kUtf8 };

// Decides once how standard output and the program's lines on standard
// error are written. Call before the first write.
void ConsoleStart(OutputForm form = OutputForm::kLocale, OutputForm errorForm = OutputForm::kLocale);

// Whether a locale, named by the settings LC_ALL, LC_CTYPE and LANG (empty
// when unset), asks for UTF-8 text. The first one set names it, as for
// setlocale(); a locale that the system does not have counts by the
// character set in its name ("de_DE.UTF-8"), and an unset one is C.
bool Utf8LocaleNamed(const char* all, const char* ctype, const char* lang);

// Appends bytes to the output buffer (flushed when it fills up).
void ConsoleWrite(std::string_view bytes);

// Ends the line (CR LF; LF in UTF-8 text).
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
