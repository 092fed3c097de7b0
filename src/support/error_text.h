// Texts of the system's and the file layer's error codes, and the two ways
// of reporting the pending error.
#pragma once

#include <string_view>

#include "support/io_error.h"
#include "support/text.h"

namespace kavelin::support {

Text ErrorMessage(int code);

// "DOS-Fehler: " + message + " " + context.
Text ErrorLine(int code, std::string_view context);

// The failure the Linux way, "PATH: text", with the system's own text; the
// fallback path where the failure names none.
std::string SystemMessage(const IoFailure& failure, std::string_view fallbackPath);

// Takes the pending error; when there was one, writes the line
// "DOS-Fehler: " + message + " " + context. Returns the code (0: none).
// Like every error line of the run, it also tells standard error the Linux
// way ("kavelin: PATH: Permission denied") and makes the run end with
// exit code 2.
int ReportIoError(std::string_view context);

}  // namespace kavelin::support
