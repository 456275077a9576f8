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
#include "core/file_ops.h"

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

// Lines "key=value"; lines without "=" or with a NUL byte are skipped; the last
// line of a key wins. A leading UTF-8 byte-order mark is skipped; lines end at LF, CR LF or a CR
// alone.
IniEntries ParseIniText(std::string_view text);
// What in text cannot be read as the launcher writes it, one entry per line or
// value ("line 4: vsync=yes is not true or false"): UTF-16 text, a NUL byte, a
// line that is neither empty, a "#" comment nor key=value, and a value of an
// option that is not a number read whole or not "true"/"false" ("1"/"0"), and
// a key with a blank or a 0x1A byte. Other keys the launcher does not know and
// binding values are not looked at.
std::vector<std::string> FindUnreadableIni(std::string_view text);
// The value of key, or def when the key is missing or its value cannot be
// read whole (a number with text after it, a bool other than true/false/1/0).
int32_t GetIniInt(const IniEntries& entries, const std::string& key, int32_t def);
bool GetIniBool(const IniEntries& entries, const std::string& key, bool def);

// Defaults overlaid with the entries, clamped to the offered ranges.
LauncherSettings SettingsFromIni(const IniEntries& entries);
// The file's content with '\n' line ends (text mode turns them into CR LF on Windows).
std::string FormatSettingsIni(const LauncherSettings& s);

std::filesystem::path SettingsFilePath(const std::filesystem::path& baseDir);

// The outcome of loading the settings file.
struct SettingsLoad {
  LauncherSettings settings;
  // What could not be read (FindUnreadableIni), or why the file was not read
  // at all; empty for a missing file and for one read whole.
  std::vector<std::string> problems;
  // Where the user's file was copied before anything is saved over it: the
  // file could be opened but not read whole. Empty otherwise.
  std::filesystem::path kept;
  // True when every copy name was taken and kept is the oldest copy, replaced.
  bool replacedOldestCopy = false;
  // False when the launcher must not save over the path: it is not a regular
  // file of the installation (a folder, a FIFO, a link), it could not be
  // read, or its unreadable content could not be copied away.
  bool writable = true;
};

// How many names a damaged launcher.ini can be kept under: launcher-unreadable.ini
// and launcher-unreadable-2.ini ... -99.ini.
inline constexpr int kUnreadableCopies = 99;

// Reads config/launcher.ini: only a regular file. A file that cannot be read
// whole is copied to config/launcher-unreadable.ini (or -2, -3, ... when that
// name is taken) before the settings that it holds are used; a copy with the
// same bytes is not made twice, and when all names are taken the oldest copy
// is replaced. No copy is made when saves are refused anyway (a link).
SettingsLoad LoadSettings(const std::filesystem::path& baseDir, FileOps& files = StdFileOps());
// LoadSettings(baseDir).settings.
LauncherSettings LoadSettingsFile(const std::filesystem::path& baseDir);
// What the launcher shows after a load with problems (empty without them).
std::wstring SettingsLoadMessage(const SettingsLoad& load);
// Creates config/ and writes the file whole under launcher.ini.new, flushed,
// then puts it in place of launcher.ini: a cut leaves the old file or the new
// one. False when it could not be written. Writes only a regular file inside
// the installation: config must be a folder and launcher.ini a regular file or
// missing, neither of them a link.
bool SaveSettingsFile(const LauncherSettings& s, const std::filesystem::path& baseDir,
                      FileOps& files = StdFileOps());

// Display modes within 640..4095 x 480..4095 plus the saved size, without
// duplicates, ordered by pixel count and then by width.
std::vector<Resolution> BuildResolutions(const std::vector<Resolution>& modes, int32_t width,
                                         int32_t height);

}  // namespace launcher
