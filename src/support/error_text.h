// Texts of the system's and the file layer's error codes.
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


}  // namespace kavelin::support
