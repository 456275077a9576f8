#include "core/settings.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <system_error>

namespace launcher {

BindingTable LauncherSettings::DefaultKeyBindings() {
  BindingTable t;
  for (size_t i = 0; i < kActionCount; ++i) t[i] = {BindActions[i].defaultKey, ""};
  return t;
}

BindingTable LauncherSettings::DefaultPadBindings() {
  BindingTable t;
  for (size_t i = 0; i < kActionCount; ++i) t[i] = {BindActions[i].name, ""};
  return t;
}

IniEntries ParseIniText(std::string_view text) {
  IniEntries entries;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    // A CR before the LF belongs to the line end, not to the value.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    size_t eq = line.find('=');
    if (line.empty() || eq == std::string_view::npos) continue;
    entries[std::string(line.substr(0, eq))] = std::string(line.substr(eq + 1));
  }
  return entries;
}

int32_t GetIniInt(const IniEntries& entries, const std::string& key, int32_t def) {
  auto it = entries.find(key);
  if (it == entries.end()) return def;
  const char* begin = it->second.c_str();
  char* end = nullptr;
  errno = 0;
  long long v = std::strtoll(begin, &end, 10);
  if (end == begin || errno == ERANGE || v < INT32_MIN || v > INT32_MAX) return def;
  return static_cast<int32_t>(v);
}

bool GetIniBool(const IniEntries& entries, const std::string& key, bool def) {
  auto it = entries.find(key);
  if (it == entries.end()) return def;
  return it->second == "1" || it->second == "true";
}

namespace {

int32_t Clamp(int32_t v, int32_t lo, int32_t hi) { return std::min(std::max(v, lo), hi); }

void ReadBindings(const IniEntries& entries, const char* prefix, BindingTable& table) {
  for (size_t i = 0; i < kActionCount; ++i) {
    auto it = entries.find(std::string(prefix) + BindActions[i].name);
    if (it == entries.end()) continue;
    const std::string& v = it->second;
    size_t comma = v.find(',');
    if (comma == std::string::npos) {
      table[i] = {v, ""};
    } else {
      table[i] = {v.substr(0, comma), v.substr(comma + 1)};
    }
  }
}

void WriteBindings(std::ostringstream& out, const char* prefix, const BindingTable& table) {
  for (size_t i = 0; i < kActionCount; ++i) {
    out << prefix << BindActions[i].name << '=' << table[i][0] << ',' << table[i][1] << '\n';
  }
}

}  // namespace

LauncherSettings SettingsFromIni(const IniEntries& e) {
  LauncherSettings s;
  s.width = Clamp(GetIniInt(e, "width", s.width), 640, 4095);
  s.height = Clamp(GetIniInt(e, "height", s.height), 480, 4095);
  s.resolution_scale = Clamp(GetIniInt(e, "resolution_scale", s.resolution_scale), 1, 4);
  s.anisotropic_override =
      Clamp(GetIniInt(e, "anisotropic_override", s.anisotropic_override), -1, 5);
  s.native_2x_msaa = GetIniBool(e, "native_2x_msaa", s.native_2x_msaa);
  s.msaa_off = GetIniBool(e, "msaa_off", s.msaa_off);
  // Older files hold the bool native_renderer; it is only the default of renderer.
  bool legacyNative = GetIniBool(e, "native_renderer", true);
  s.renderer = Clamp(GetIniInt(e, "renderer", legacyNative ? 1 : 0), 0, 2);
  s.display_refresh_compatibility =
      GetIniBool(e, "display_refresh_compatibility", s.display_refresh_compatibility);
  s.vsync = GetIniBool(e, "vsync", s.vsync);
  s.fullscreen = GetIniBool(e, "fullscreen", s.fullscreen);
  s.frame_rate_mode = GetIniInt(e, "frame_rate_mode", s.frame_rate_mode) == 30 ? 30 : 65;
  s.post_process_aa = Clamp(GetIniInt(e, "post_process_aa", s.post_process_aa), 0, 2);
  s.shadows = GetIniBool(e, "shadows", s.shadows);
  s.fps_overlay = GetIniBool(e, "fps_overlay", s.fps_overlay);
  s.diagnostics = GetIniBool(e, "diagnostics", s.diagnostics);
  s.keep_song = GetIniBool(e, "keep_song", s.keep_song);
  s.hires_photos = GetIniBool(e, "hires_photos", s.hires_photos);
  s.photo_fxaa = GetIniBool(e, "photo_fxaa", s.photo_fxaa);
  s.photo_supersample = GetIniBool(e, "photo_supersample", s.photo_supersample);
  int32_t mm = GetIniInt(e, "money_multiplier", s.money_multiplier);
  s.money_multiplier = (mm == 1 || mm == 10 || mm == 15 || mm == 20 || mm == 100) ? mm : 1;
  s.keyboard = GetIniBool(e, "keyboard", s.keyboard);
  ReadBindings(e, "key_", s.keyBindings);
  ReadBindings(e, "pad_", s.padBindings);
  return s;
}

std::string FormatSettingsIni(const LauncherSettings& s) {
  std::ostringstream out;
  auto b = [](bool v) { return v ? "true" : "false"; };
  out << "# VELRA Reruve launcher settings\n";
  out << "width=" << s.width << '\n';
  out << "height=" << s.height << '\n';
  out << "resolution_scale=" << s.resolution_scale << '\n';
  out << "anisotropic_override=" << s.anisotropic_override << '\n';
  out << "native_2x_msaa=" << b(s.native_2x_msaa) << '\n';
  out << "renderer=" << s.renderer << '\n';
  out << "msaa_off=" << b(s.msaa_off) << '\n';
  out << "display_refresh_compatibility=" << b(s.display_refresh_compatibility) << '\n';
  out << "vsync=" << b(s.vsync) << '\n';
  out << "fullscreen=" << b(s.fullscreen) << '\n';
  out << "frame_rate_mode=" << s.frame_rate_mode << '\n';
  out << "post_process_aa=" << s.post_process_aa << '\n';
  out << "shadows=" << b(s.shadows) << '\n';
  out << "fps_overlay=" << b(s.fps_overlay) << '\n';
  out << "diagnostics=" << b(s.diagnostics) << '\n';
  out << "keep_song=" << b(s.keep_song) << '\n';
  out << "hires_photos=" << b(s.hires_photos) << '\n';
  out << "photo_fxaa=" << b(s.photo_fxaa) << '\n';
  out << "photo_supersample=" << b(s.photo_supersample) << '\n';
  out << "money_multiplier=" << s.money_multiplier << '\n';
  out << "keyboard=" << b(s.keyboard) << '\n';
  WriteBindings(out, "key_", s.keyBindings);
  WriteBindings(out, "pad_", s.padBindings);
  return out.str();
}

std::filesystem::path SettingsFilePath(const std::filesystem::path& baseDir) {
  return baseDir / "config" / "launcher.ini";
}

LauncherSettings LoadSettingsFile(const std::filesystem::path& baseDir) {
  // Read as bytes: in text mode the Windows C runtime ends the file at a 0x1A
  // byte, and the next save would write defaults over every setting after it.
  // A CR before each LF is dropped by the line parser.
  std::ifstream in(SettingsFilePath(baseDir), std::ios::binary);
  if (!in) return LauncherSettings{};
  std::ostringstream text;
  text << in.rdbuf();
  return SettingsFromIni(ParseIniText(text.str()));
}

bool SaveSettingsFile(const LauncherSettings& s, const std::filesystem::path& baseDir) {
  std::error_code ec;
  std::filesystem::create_directories(baseDir / "config", ec);
  std::ofstream out(SettingsFilePath(baseDir), std::ios::out | std::ios::trunc);  // text mode
  if (!out) return false;
  out << FormatSettingsIni(s);
  out.close();
  return static_cast<bool>(out);
}

std::vector<Resolution> BuildResolutions(const std::vector<Resolution>& modes, int32_t width,
                                         int32_t height) {
  std::set<Resolution> unique;
  for (const auto& m : modes) {
    if (m.first >= 640 && m.first <= 4095 && m.second >= 480 && m.second <= 4095) unique.insert(m);
  }
  unique.insert({width, height});
  std::vector<Resolution> list(unique.begin(), unique.end());
  std::stable_sort(list.begin(), list.end(), [](const Resolution& a, const Resolution& b) {
    int64_t pa = int64_t(a.first) * a.second, pb = int64_t(b.first) * b.second;
    if (pa != pb) return pa < pb;
    return a.first < b.first;
  });
  return list;
}

}  // namespace launcher
