#include "core/settings.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <system_error>

#include "core/text.h"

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

namespace {

// The lines of an ini text: after a leading UTF-8 byte-order mark, ending at
// LF, CR LF or a CR alone; fn(line, number from 1).
template <typename Fn>
void ForEachIniLine(std::string_view text, Fn&& fn) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
    text.remove_prefix(kByteOrderMark.size());
  }
  size_t pos = 0, number = 1;
  while (pos < text.size()) {
    size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = text.size();
    fn(text.substr(pos, end - pos), number++);
    if (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n') ++end;
    pos = end + 1;
  }
}

// A value without the blanks and tabs around it: they are no part of it
// ("width=1920 " is 1920, as an editor may leave it).
std::string_view TrimIniBlanks(std::string_view value) {
  const size_t first = value.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return value.substr(first, value.find_last_not_of(" \t") - first + 1);
}

// The value as GetIniInt reads it: a base-10 number the way strtol reads it
// (a sign allowed) that makes up the whole value between the blanks around it;
// nothing when text follows the digits ("0x780", "1e3", "1920px", "19 20": the
// user meant something else than the leading digits), when no digit can be
// read or when the number does not fit in 32 bits.
std::optional<int32_t> ReadIniInt(const std::string& value) {
  const std::string number(TrimIniBlanks(value));
  const char* begin = number.c_str();
  char* end = nullptr;
  errno = 0;
  long long v = std::strtoll(begin, &end, 10);
  if (end == begin || end != begin + number.size()) return std::nullopt;
  if (errno == ERANGE || v < INT32_MIN || v > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(v);
}

// The value as GetIniBool reads it: "true"/"1" and "false"/"0" between the
// blanks around it, nothing else.
std::optional<bool> ReadIniBool(const std::string& value) {
  const std::string_view word = TrimIniBlanks(value);
  if (word == "true" || word == "1") return true;
  if (word == "false" || word == "0") return false;
  return std::nullopt;
}

}  // namespace

IniEntries ParseIniText(std::string_view text) {
  IniEntries entries;
  ForEachIniLine(text, [&](std::string_view line, size_t) {
    size_t eq = line.find('=');
    if (line.empty() || eq == std::string_view::npos) return;
    // A NUL byte cannot be part of a setting: the line keeps its default
    // (FindUnreadableIni reports it).
    if (line.find('\0') != std::string_view::npos) return;
    entries[std::string(line.substr(0, eq))] = std::string(line.substr(eq + 1));
  });
  return entries;
}

std::vector<std::string> FindUnreadableIni(std::string_view text) {
  if (text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF")) {
    return {"config\\launcher.ini is UTF-16 text"};
  }
  // Which options are bools and which numbers, from the file the launcher
  // writes for the defaults (bindings are not checked), and the bool
  // native_renderer of older files.
  static const std::map<std::string, bool> kIsBool = [] {
    std::map<std::string, bool> kinds = {{"native_renderer", true}};
    for (const auto& [key, value] : ParseIniText(FormatSettingsIni(LauncherSettings{}))) {
      if (key.starts_with("key_") || key.starts_with("pad_")) continue;
      kinds[key] = value == "true" || value == "false";
    }
    return kinds;
  }();
  // A line as the message shows it: printable ASCII, at most 40 characters.
  auto shown = [](std::string_view line) {
    std::string out;
    for (char c : line.substr(0, 40)) out.push_back(c >= 0x20 && c < 0x7F ? c : '?');
    if (line.size() > 40) out += "...";
    return out;
  };
  std::vector<std::string> problems;
  ForEachIniLine(text, [&](std::string_view line, size_t number) {
    const std::string where = "line " + std::to_string(number) + ": ";
    if (line.find('\0') != std::string_view::npos) {
      problems.push_back(where + "holds a NUL byte");
      return;
    }
    if (line.empty() || line.front() == '#') return;
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) {
      problems.push_back(where + "\"" + shown(line) + "\" is not key=value");
      return;
    }
    const std::string_view key = line.substr(0, eq);
    // The launcher writes no key with a blank or a 0x1A byte: such a line is
    // a damaged setting ("width =800", an editor's end-of-file mark), not a
    // key of another program, and the next save would drop it.
    if (key.find('\x1A') != std::string_view::npos) {
      problems.push_back(where + shown(line) + " holds a 0x1A byte in its key");
      return;
    }
    if (key.find_first_of(" \t") != std::string_view::npos) {
      problems.push_back(where + "\"" + shown(line) + "\" has a blank in its key");
      return;
    }
    const auto kind = kIsBool.find(std::string(key));
    if (kind == kIsBool.end()) return;
    const std::string value(line.substr(eq + 1));
    if (kind->second) {
      if (!ReadIniBool(value)) problems.push_back(where + shown(line) + " is not true or false");
    } else if (!ReadIniInt(value)) {
      problems.push_back(where + shown(line) + " is not a number");
    }
  });
  return problems;
}

int32_t GetIniInt(const IniEntries& entries, const std::string& key, int32_t def) {
  auto it = entries.find(key);
  if (it == entries.end()) return def;
  return ReadIniInt(it->second).value_or(def);
}

bool GetIniBool(const IniEntries& entries, const std::string& key, bool def) {
  auto it = entries.find(key);
  if (it == entries.end()) return def;
  return ReadIniBool(it->second).value_or(def);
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

namespace {

std::filesystem::path UnreadableCopyPath(const std::filesystem::path& config, int n) {
  return config / (n == 1 ? std::string("launcher-unreadable.ini")
                          : "launcher-unreadable-" + std::to_string(n) + ".ini");
}

// True when path is a regular file that holds exactly bytes.
bool HoldsBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::error_code ec;
  if (std::filesystem::file_size(path, ec) != bytes.size() || ec) return false;
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  if (in) text << in.rdbuf();
  return in && !in.bad() && text.str() == bytes;
}

// Writes the damaged file's bytes (content), flushed, to launcher-unreadable.ini
// or -2 ... -99 in config and sets load.kept. A copy that holds the same bytes
// already is the one kept: a start that saved nothing finds the same file
// again. When every name is taken, the copy replaces the one kept longest ago,
// so that the user's current lines are kept and settings are saved again; the
// message says so.
void KeepUnreadableCopy(FileOps& files, const std::filesystem::path& config,
                        const std::string& content, SettingsLoad& load) {
  namespace fs = std::filesystem;
  std::error_code ec;
  std::optional<fs::path> freeName, oldest;
  fs::file_time_type oldestTime{};
  for (int n = 1; n <= kUnreadableCopies; ++n) {
    const fs::path copy = UnreadableCopyPath(config, n);
    const fs::file_type type = fs::symlink_status(copy, ec).type();
    if (type == fs::file_type::not_found) {
      if (!freeName) freeName = copy;
      continue;
    }
    // Only regular files are read or replaced: a FIFO would block, a link
    // could lead outside.
    if (type != fs::file_type::regular) continue;
    if (HoldsBytes(copy, content)) {
      load.kept = copy;
      return;
    }
    const fs::file_time_type time = fs::last_write_time(copy, ec);
    if (!ec && (!oldest || time < oldestTime)) {
      oldest = copy;
      oldestTime = time;
    }
  }
  // The bytes just read, on the disk before the next save replaces the file.
  if (freeName) {
    if (!files.WriteNewFile(*freeName, content)) return;
    load.kept = *freeName;
  } else if (oldest) {
    if (!WriteFileWhole(files, *oldest, content)) return;
    load.kept = *oldest;
    load.replacedOldestCopy = true;
  } else {
    return;
  }
  // The time of keeping, not the time the user last edited the file (some
  // copies carry that over): it orders the copies for the replacement above.
  fs::last_write_time(load.kept, fs::file_time_type::clock::now(), ec);
}

}  // namespace

SettingsLoad LoadSettings(const std::filesystem::path& baseDir, FileOps& files) {
  namespace fs = std::filesystem;
  SettingsLoad load;
  const fs::path config = baseDir / "config";
  const fs::path file = SettingsFilePath(baseDir);
  std::error_code ec;
  const fs::file_type entry = fs::symlink_status(file, ec).type();
  if (entry == fs::file_type::not_found) return load;  // the first save creates it
  // Only a regular file is opened: a FIFO would block the start-up and a
  // folder would read as empty. What the launcher cannot save over safely is
  // never written (SaveSettingsFile refuses it too).
  if (fs::status(file, ec).type() != fs::file_type::regular) {
    load.problems.push_back("config\\launcher.ini is not a file");
    load.writable = false;
    return load;
  }
  if (entry == fs::file_type::symlink ||
      fs::symlink_status(config, ec).type() == fs::file_type::symlink) {
    load.problems.push_back("config\\launcher.ini is reached through a link");
    load.writable = false;
  }
  // Read as bytes: in text mode the Windows C runtime ends the file at a 0x1A
  // byte, and the next save would write defaults over every setting after it.
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  if (in) text << in.rdbuf();
  if (!in || in.bad()) {
    load.problems.push_back("config\\launcher.ini cannot be read");
    load.writable = false;
    return load;
  }
  const std::string content = text.str();
  load.settings = SettingsFromIni(ParseIniText(content));
  std::vector<std::string> unreadable = FindUnreadableIni(content);
  if (unreadable.empty()) return load;
  load.problems.insert(load.problems.end(), unreadable.begin(), unreadable.end());
  // Saves are refused (a link): nothing is written over the file, and no copy
  // is written through the link either.
  if (!load.writable) return load;
  // The next save would put the settings read over the user's lines: keep the
  // file under a new name first.
  KeepUnreadableCopy(files, config, content, load);
  if (load.kept.empty()) load.writable = false;
  return load;
}

LauncherSettings LoadSettingsFile(const std::filesystem::path& baseDir) {
  return LoadSettings(baseDir).settings;
}

std::wstring SettingsLoadMessage(const SettingsLoad& load) {
  if (load.problems.empty()) return L"";
  const std::string& first = load.problems.front();
  std::wstring text;
  if (first.starts_with("line ")) {
    text = L"config\\launcher.ini cannot be read whole (" + Widen(first);
    if (load.problems.size() > 1)
      text += L", and " + Dec(int64_t(load.problems.size() - 1)) + L" more";
    text += L")";
  } else {
    text = Widen(first);
  }
  if (!load.kept.empty()) {
    text += L"; your file is kept as config\\" + Widen(load.kept.filename().string());
    if (load.replacedOldestCopy) text += L" in place of the oldest kept copy";
    text += L" and the settings that could be read are used";
  } else if (!load.writable) {
    text += L"; setting changes are not saved";
  }
  return text + L".";
}

bool SaveSettingsFile(const LauncherSettings& s, const std::filesystem::path& baseDir,
                      FileOps& files) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path config = baseDir / "config";
  fs::create_directories(config, ec);
  // Only a regular file inside the installation: a link (even a dangling one)
  // could lead the write anywhere, and a FIFO would block it.
  if (fs::symlink_status(config, ec).type() != fs::file_type::directory) return false;
  const fs::file_type entry = fs::symlink_status(SettingsFilePath(baseDir), ec).type();
  if (entry != fs::file_type::regular && entry != fs::file_type::not_found) return false;
  std::string text = FormatSettingsIni(s);
#ifdef _WIN32
  // The CR LF line ends that the file has always had on Windows.
  std::string crlf;
  for (char c : text) {
    if (c == '\n') crlf.push_back('\r');
    crlf.push_back(c);
  }
  text = std::move(crlf);
#endif
  // Never truncated in place: a cut leaves the old file or the new one.
  return WriteFileWhole(files, SettingsFilePath(baseDir), text);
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
