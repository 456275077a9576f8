// The game's command line (one option per setting and binding, in a fixed
// order) and the checks that come before a start.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "core/settings.h"

namespace launcher {

inline constexpr wchar_t kRunningMessage[] =
    L"VELRA is running. Logs are saved in out\\game\\logs.";

// A double quote, the text unchanged, a double quote.
std::wstring QuoteArgument(const std::wstring& text);

std::filesystem::path GameExecutablePath(const std::filesystem::path& baseDir);
std::filesystem::path GameDataPath(const std::filesystem::path& baseDir);
std::filesystem::path DiscExecutablePath(const std::filesystem::path& baseDir);
std::filesystem::path UserDataPath(const std::filesystem::path& baseDir);

std::wstring BuildGameCommandLine(const LauncherSettings& s, const std::filesystem::path& baseDir);

// The error text of the first check that fails, in the order: frame rate,
// game executable, game files. nullopt when the game can be started.
std::optional<std::wstring> CheckLaunch(const LauncherSettings& s, bool gameExePresent,
                                        bool gameFilesPresent);

std::wstring StartErrorMessage(uint32_t systemError);

}  // namespace launcher
