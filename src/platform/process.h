// Ending the process, the program's own location, the environment and the
// start of other programs.
#pragma once

#include <string>
#include <vector>

namespace kavelin::platform {

// Ends the process with the exit code (after the caller flushed its output).
[[noreturn]] void ExitProcess(int code);

// The directory of the running program file, without a final "/".
std::string ProgramDirectory();

// The value of an environment variable; empty when it is not set.
std::string EnvironmentText(const char* name);

// Starts a program in the directory and waits for it to end. The program
// gets its name as argument 0, then the arguments, each exactly as given (no
// shell sees them); a name without "/" is looked for along PATH. It inherits
// the environment, standard output and standard error; standard input is
// /dev/null, so a question it asks reads an empty input. While it runs,
// Ctrl+C and Ctrl+\ reach only the started program, as with system().
// Returns 0 when the program was started (its own exit status is not
// looked at), otherwise the error code: 2 when it does not exist, 5 when it
// may not be run. With outputToErrors its standard output is the program's
// standard error (standard output then carries records that nothing else
// may enter).
int StartAndWait(const std::string& program, const std::vector<std::string>& arguments,
                 const std::string& directory, bool outputToErrors = false);

}  // namespace kavelin::platform
