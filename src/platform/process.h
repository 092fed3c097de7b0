// Ending the process and the program's own location.
#pragma once

#include <string>

namespace kavelin::platform {

// Ends the process with the exit code (after the caller flushed its output).
[[noreturn]] void ExitProcess(int code);

// The directory of the running program file, without a final "/".
std::string ProgramDirectory();

}  // namespace kavelin::platform
