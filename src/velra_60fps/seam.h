// Where the port's hooks meet the host: key state, the steady clock and the
// process command line. On Windows these are the system's calls (the key state
// of the foreground window, the performance counter, the entry's command line);
// elsewhere no key is ever pressed, the clock is the standard steady clock and
// the arguments are those the entry received.
//
// Tests take each of them over (a key held, a clock that moves only when told,
// a command line of their own) and call ResetForTest between tests, which also
// puts every hook's process-wide state back to its start: each hook file that
// keeps such state registers a reset function with a ResetRegistration.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velra::native60::seam {

// Virtual-key codes of the keys the hooks poll (the Windows values).
enum Key : int {
  kKeyEnter = 0x0D,
  kKeySpace = 0x20,
  kKeyF5 = 0x74,
  kKeyF6 = 0x75,
  kKeyF7 = 0x76,
  kKeyF8 = 0x77,
  kKeyF9 = 0x78,
  kKeyF10 = 0x79,
};

// Whether the key is held now while the game's window is in the foreground.
bool KeyDown(int key);

// The steady clock, in nanoseconds since an arbitrary start.
int64_t SteadyNanoseconds();
// The same in whole milliseconds (nanoseconds / 1,000,000, truncated).
inline int64_t SteadyMilliseconds() { return SteadyNanoseconds() / 1'000'000; }

// The process command line split into arguments, the program path first, each
// in UTF-16 units. Nothing when the split fails.
std::optional<std::vector<std::u16string>> CommandLineArguments();

// The entry hands its arguments (UTF-8) over before the title starts; used
// where the system has no command line of its own to split.
void SetEntryArguments(const std::vector<std::string>& args);

// UTF-8 text as UTF-16 units (a malformed byte becomes U+FFFD).
std::u16string Utf16FromUtf8(std::string_view text);

// The one folder of every diagnostic file the hooks write: the executable's
// folder plus "logs". Created by the writer that needs it.
std::filesystem::path DiagnosticsFolder();

// Asks the system for 1 ms timer resolution and returns its result code (0 is
// success). Windows only: elsewhere the timers need no request and the answer
// is 0.
uint32_t RequestTimerResolution1ms();
// Requests made so far (tests).
uint32_t TimerRequestsForTest();

// ---- Tests ----

// Holds or releases a key until the next ResetForTest.
void SetKeyForTest(int key, bool down);
// Stops the clock at the given time; it moves only through these calls.
void SetClockForTest(int64_t nanoseconds);
void AdvanceClockForTest(int64_t nanoseconds);
// Replaces the command line; nothing makes the split fail.
void SetArgumentsForTest(std::optional<std::vector<std::u16string>> args);
// Puts the diagnostic files into another folder until the next ResetForTest.
void SetDiagnosticsFolderForTest(std::filesystem::path folder);
// Gives the keys, the clock and the command line back to the host and runs
// every registered reset function.
void ResetForTest();

// A static object of a hook file: registers its reset function for the life
// of the process.
class ResetRegistration {
 public:
  explicit ResetRegistration(void (*reset)());
};

}  // namespace velra::native60::seam
