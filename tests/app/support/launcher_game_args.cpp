/*
 * Takes the command line from the launcher's own builder and splits it in one pass, tracking
 * whether a quote is open and whether an argument has begun.
 */
#include "launcher_game_args.h"

#include "core/game_launch.h"

namespace velra::test {

namespace {

std::string Utf8(const std::wstring& text) {
  const std::u8string utf8 = std::filesystem::path(text).u8string();
  return std::string(utf8.begin(), utf8.end());
}

}  // namespace

// For example, "C:\a b\g.exe" --x "" gives three arguments, the last one empty.
std::vector<std::string> SplitLauncherCommandLine(std::wstring_view line) {
  std::vector<std::string> args;
  std::wstring arg;
  bool quoted = false;
  bool started = false;  // a pair of quotes alone is an empty argument
  for (wchar_t c : line) {
    if (c == L'"') {
      quoted = !quoted;
      started = true;
    } else if (c == L' ' && !quoted) {
      // After the first blank nothing is started, so a run of blanks adds no empty arguments.
      if (started) args.push_back(Utf8(arg));
      arg.clear();
      started = false;
    } else {
      arg.push_back(c);
      started = true;
    }
  }
  // The last argument has no blank after it to end it.
  if (started) args.push_back(Utf8(arg));
  return args;
}

std::vector<std::string> LauncherGameArgs(const launcher::LauncherSettings& settings,
                                          const std::filesystem::path& launcher_folder) {
  return SplitLauncherCommandLine(launcher::BuildGameCommandLine(settings, launcher_folder));
}

}  // namespace velra::test
