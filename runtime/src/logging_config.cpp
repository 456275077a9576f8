// Log settings: level names, the [log_levels] table of the configuration file
// and the log configuration record.
#include <cctype>
#include <toml++/toml.h>

#include "config_file.h"
#include "orun/filesystem.h"
#include "orun/logging.h"

namespace orun {

// Turns log settings from text into values the logger setup can use. Level names are matched by
// ParseLogLevel, while ParseCategoryLevelsFromConfig copies the strings of the table without
// checking them, so a misspelt level stays in the map and in the record BuildLogConfig fills from
// it. Trouble with the file or the table is not passed to the caller as an error: the map just
// comes back empty or lacks the bad entries.
std::optional<spdlog::level::level_enum> ParseLogLevel(std::string_view text) {
  static constexpr std::pair<std::string_view, spdlog::level::level_enum> kLevels[] = {
      {"trace", spdlog::level::trace}, {"debug", spdlog::level::debug},
      {"info", spdlog::level::info},   {"warn", spdlog::level::warn},
      {"error", spdlog::level::err},   {"critical", spdlog::level::critical},
      {"off", spdlog::level::off},
  };
  std::string lower(text);
  // tolower is undefined for negative values, which a plain char can hold for non-ASCII bytes,
  // hence the cast. "WARN" becomes "warn" and matches; "warning" matches no entry and gives
  // nullopt.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const auto& [name, level] : kLevels) {
    if (lower == name) return level;
  }
  return std::nullopt;
}

std::map<std::string, std::string> ParseCategoryLevelsFromConfig(
    const std::filesystem::path& path) {
  std::map<std::string, std::string> levels;
  spdlog::logger* log = GetCategoryLogger("logging");
  const std::string label = filesystem::PathToUtf8(path);
  // The path itself, not what a link leads to: a link to nothing is reported
  // by the read below rather than taken for a missing file.
  std::error_code error;
  const bool exists = filesystem::NameExists(path, error);
  if (error) {
    ORUN_LOG_ERROR(log, "Cannot check the configuration file '{}': {}", label, error.message());
    return levels;
  }
  // A missing file is a normal case: no message, an empty map.
  if (!exists) return levels;
  const auto root = config_file::Read(path, log, "no log level was changed");
  if (!root) return levels;
  const toml::node* node = root->get("log_levels");
  if (!node) return levels;
  const toml::table* table = node->as_table();
  if (!table) {
    ORUN_LOG_ERROR(log, "{}:{}: log_levels must be a table ([log_levels]); ignored", label,
                   node->source().begin.line);
    return levels;
  }
  // A value of another type costs only its own entry; the other categories are still taken.
  for (const auto& [key, value] : *table) {
    if (const auto* text = value.as_string()) {
      levels[std::string(key.str())] = text->get();
    } else {
      ORUN_LOG_ERROR(log, "{}:{}: the level of category '{}' must be a string; ignored", label,
                     key.source().begin.line, key.str());
    }
  }
  return levels;
}

LogConfig BuildLogConfig(std::optional<std::string> file, std::string_view level,
                         const std::map<std::string, std::string>& category_levels) {
  LogConfig config;
  // No file and an empty file name both end up as an empty string here.
  config.file_name = std::move(file).value_or(std::string());
  config.level = std::string(level);
  config.category_levels = category_levels;
  return config;
}

}  // namespace orun
