// The process entry of the game executable, apart from the system's entry
// function: parse the flags, bring up logging, the application context and
// COM, run the title app, tear down.
#pragma once

#include <string>
#include <vector>

namespace velra {

// Runs the game with its UTF-8 arguments (the program path first); returns the
// process exit code.
int RunGame(const std::vector<std::string>& args);

#if defined(_WIN32)
// The arguments of a wide command line, each converted to UTF-8 (an empty
// argument stays empty, in its place).
std::vector<std::string> CommandLineToUtf8Args(const wchar_t* command_line);
#endif

}  // namespace velra
