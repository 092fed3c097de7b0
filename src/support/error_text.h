// Texts of the system's and the file layer's error codes, and the two ways
// of reporting the pending error.
#pragma once

#include <string_view>

#include "support/text.h"

namespace kavelin::ident {
struct FileContext;
}

namespace kavelin::support {

Text ErrorMessage(int code);

// Takes the pending error; when there was one, writes the line
// "DOS-Fehler: " + message + " " + context. Returns the code (0: none).
// Like every error line of the run, it also tells standard error the Linux
// way ("kavelin: PATH: Permission denied") and makes the run end with
// exit code 2.
int ReportIoError(std::string_view context);

// The same line in a listing whose lines are begun rather than ended (the
// -c listing of a help file begins each entry with a line end): the open
// line is ended first, and the error line is left open for the listing to
// end. Standard error gets its line once that has happened.
int ReportIoErrorInListing(std::string_view context);

// Takes the pending error; when there was one, stores the same text in the
// file's error field and prints nothing on standard output; standard error
// gets its line once the file's line has ended. Returns the code.
int NoteIoError(ident::FileContext& info, std::string_view context);

}  // namespace kavelin::support
