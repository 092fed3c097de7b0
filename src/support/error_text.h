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
int ReportIoError(std::string_view context);

// Takes the pending error; when there was one, stores the same text in the
// file's error field and prints nothing. Returns the code.
int NoteIoError(ident::FileContext& info, std::string_view context);

}  // namespace kavelin::support
