// The one settings record of the launcher and its file config/launcher.ini.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/actions.h"

namespace launcher {

using BindingTable = std::array<std::array<std::string, 2>, kActionCount>;

struct LauncherSettings {
  int32_t width = 1280;
  int32_t height = 720;
  int32_t resolution_scale = 1;
  int32_t anisotropic_override = 3;
  bool native_2x_msaa = true;
  bool msaa_off = false;
  int32_t renderer = 1;
  bool display_refresh_compatibility = false;
  bool vsync = true;
  bool fullscreen = false;
  int32_t frame_rate_mode = 65;  // 30 or 65 ("60 FPS")
  int32_t post_process_aa = 0;
  bool shadows = true;
  bool fps_overlay = false;
  bool diagnostics = false;
  bool keep_song = false;
  bool hires_photos = true;
  bool photo_fxaa = false;
  bool photo_supersample = false;
  int32_t money_multiplier = 1;
  bool keyboard = true;
  BindingTable keyBindings = DefaultKeyBindings();
  BindingTable padBindings = DefaultPadBindings();

  static BindingTable DefaultKeyBindings();
  static BindingTable DefaultPadBindings();
  bool operator==(const LauncherSettings&) const = default;
};

using IniEntries = std::map<std::string, std::string>;
using Resolution = std::pair<int32_t, int32_t>;

// Lines "key=value"; lines without "=" are skipped; the last line of a key wins.
IniEntries ParseIniText(std::string_view text);
int32_t GetIniInt(const IniEntries& entries, const std::string& key, int32_t def);
bool GetIniBool(const IniEntries& entries, const std::string& key, bool def);

// Defaults overlaid with the entries, clamped to the offered ranges.
LauncherSettings SettingsFromIni(const IniEntries& entries);
// The file's content with '\n' line ends (text mode turns them into CR LF on Windows).
std::string FormatSettingsIni(const LauncherSettings& s);

std::filesystem::path SettingsFilePath(const std::filesystem::path& baseDir);
// Reads the file if it can be opened; otherwise the defaults.
LauncherSettings LoadSettingsFile(const std::filesystem::path& baseDir);
// Creates config/ and writes the file in place; false when nothing could be written.
bool SaveSettingsFile(const LauncherSettings& s, const std::filesystem::path& baseDir);

// Display modes within 640..4095 x 480..4095 plus the saved size, without
// duplicates, ordered by pixel count and then by width.
std::vector<Resolution> BuildResolutions(const std::vector<Resolution>& modes, int32_t width,
                                         int32_t height);

}  // namespace launcher
