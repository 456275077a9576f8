// The game's arguments as the launcher starts it: the launcher's own command
// line, split into UTF-8 arguments.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/settings.h"

namespace velra::test {

// Blanks outside double quotes separate the arguments and the quotes are
// dropped: the launcher quotes paths only, and never puts a quote inside one.
// On Windows this is what the game's entry makes of the same line.
std::vector<std::string> SplitLauncherCommandLine(std::wstring_view line);

// BuildGameCommandLine for these settings and launcher folder, split; the
// first argument is the game executable's path.
std::vector<std::string> LauncherGameArgs(const launcher::LauncherSettings& settings,
                                          const std::filesystem::path& launcher_folder);

}  // namespace velra::test
