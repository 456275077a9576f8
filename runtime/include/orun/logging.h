// Logging on spdlog with named categories ("core" for host code, "cpu" for the
// translated code's traps, "cvar" for the flag registry, ...).
//
// Every category has one logger that lives for the rest of the process; all of
// them write to the same set of sinks: the console (stderr), the log file once
// InitLogging opened it, and every sink given to AddSink. Logging works from
// the first message: until InitLoggingEarly or InitLogging configure it, lines
// go to stderr at level info. Lines written before InitLogging opened the log
// file (up to 1024 of them) are copied into the file when it opens, so start-up
// problems (command line, configuration file) are in the file too.
//
// Levels: trace, debug, info, warn, error, critical, off (case does not
// matter). Each category follows the global level unless the configuration
// gives it its own.
//
// Line pattern: time, thread, level, category, message, source file:line.
//
// This header needs only spdlog's common types: on Windows the full spdlog
// headers bring in <windows.h> and its macros, which must not reach every unit
// that logs. Code that calls logger members itself includes <spdlog/logger.h>.
#pragma once

#include <fmt/core.h>
#include <spdlog/common.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <source_location>
#include <string>
#include <string_view>

namespace spdlog {
class logger;
namespace sinks {
class sink;
}  // namespace sinks
}  // namespace spdlog

namespace orun {

using LogCategoryId = uint32_t;

// Console logging at level info, usable before the configuration is known.
void InitLoggingEarly();

// The table [log_levels] of a TOML file: category name -> level text. A missing
// file gives an empty map; an unreadable or malformed one an empty map and a
// logged error.
std::map<std::string, std::string> ParseCategoryLevelsFromConfig(const std::filesystem::path& path);

struct LogConfig {
  // The log file: folder / file_name, with ".log" added when file_name has no
  // extension. file_name may itself be a path (then folder may stay empty; a
  // relative path is taken from the current folder). Empty: no log file.
  // Both are UTF-8 text.
  std::string file_name;
  std::string folder;
  std::string level = "info";
  std::map<std::string, std::string> category_levels;
};

// A configuration with the given file (as is; nothing: no file yet), level text
// and per-category levels.
LogConfig BuildLogConfig(std::optional<std::string> file, std::string_view level,
                         const std::map<std::string, std::string>& category_levels);

// Applies a configuration: console sink, the log file (its folder is created;
// the file is started afresh), the global and per-category levels. May be
// called again to reconfigure. Returns false when something fell back (a level
// text that is not a level counts as info; a file that cannot be opened leaves
// console logging only); the reason is logged.
bool InitLogging(const LogConfig& config);

// Re-applies the level whenever the flag log_level changes (log_verbose turns
// "info" into "trace", as at start-up). Registering twice has no extra effect.
void RegisterLogLevelCallback();

// Adds a sink to every category logger, existing and future. The sink gets the
// standard line pattern.
void AddSink(std::shared_ptr<spdlog::sinks::sink> sink);

// The id of a category; the same name always gives the same id. Ids start at 1.
LogCategoryId RegisterLogCategory(std::string_view name);
// The logger of a category id; null for an id RegisterLogCategory never gave.
spdlog::logger* GetLoggerRaw(LogCategoryId id);
// The logger of a category by name (registered on first use); never null.
spdlog::logger* GetCategoryLogger(std::string_view name);

// Writes out everything buffered by every sink.
void FlushLogging();

// Level text to spdlog level; nothing for a text that is not a level name.
std::optional<spdlog::level::level_enum> ParseLogLevel(std::string_view text);

// Reports that guest code can repeat without end (a call that fails on every
// frame) are logged once and then counted. A report is the same when its
// logger, its text and its call site (the source file and line in `where`)
// are. Its first occurrence is logged as it stands; when its count reaches
// 10, 100, 1000, ... the text is logged again with " (repeated N times)",
// N counting every occurrence, the first included. A report whose level the
// logger does not let through is neither logged nor counted.
void LogRepeatLimited(spdlog::logger* logger, spdlog::level::level_enum level,
                      const spdlog::source_loc& where, std::string_view text);
// The same with the call site of a helper's caller.
void LogRepeatLimited(spdlog::logger* logger, spdlog::level::level_enum level,
                      const std::source_location& where, std::string_view text);
// The same for a report whose text carries values that can change on every
// occurrence (a guest address, a size): the report is the same when its
// logger and call site are, whatever its text. Every line of it shows the text
// of its first occurrence, the repeat lines with the count of all of them.
void LogRepeatLimitedPerSite(spdlog::logger* logger, spdlog::level::level_enum level,
                             const std::source_location& where, std::string_view text);
// The most reports told apart by their text that are kept. Once that many are
// kept, a report with a text not among them is kept per call site as with
// LogRepeatLimitedPerSite, so memory stays bounded when texts never repeat.
inline constexpr size_t kMaxRepeatReportTexts = 4096;
// Logs " (repeated N times)" for every report that occurred again since its
// count was last logged. Called where the title ends; calling it again logs
// only what happened since.
void FlushRepeatedReports();
// Forgets every report and its count, so that the next occurrence of each is
// logged again as a first one (test fixtures start from here).
void ResetRepeatedReports();

namespace detail {
// What the ORUN_LOG_ macros call.
bool ShouldLog(spdlog::logger* logger, spdlog::level::level_enum level);
void VLog(spdlog::logger* logger, const spdlog::source_loc& where, spdlog::level::level_enum level,
          fmt::string_view format, fmt::format_args args);
void VLogRepeatLimited(spdlog::logger* logger, const spdlog::source_loc& where,
                       spdlog::level::level_enum level, fmt::string_view format,
                       fmt::format_args args);
template <typename... Args>
inline void LogRepeatLimited(spdlog::logger* logger, const spdlog::source_loc& where,
                             spdlog::level::level_enum level, fmt::format_string<Args...> format,
                             Args&&... args) {
  VLogRepeatLimited(logger, where, level, format, fmt::make_format_args(args...));
}
template <typename... Args>
inline void Log(spdlog::logger* logger, const spdlog::source_loc& where,
                spdlog::level::level_enum level, fmt::format_string<Args...> format,
                Args&&... args) {
  VLog(logger, where, level, format, fmt::make_format_args(args...));
}
}  // namespace detail

}  // namespace orun

// Log with source file, line and function; the arguments are evaluated and the
// message formatted only when the logger's level lets the message through.
// log_target is a spdlog::logger* (null: nothing happens).
#define ORUN_LOG_AT(log_target, log_level, ...) \
  ORUN_LOG_THROUGH_(Log, log_target, log_level, __VA_ARGS__)

#define ORUN_LOG_TRACE(log_target, ...) ORUN_LOG_AT(log_target, ::spdlog::level::trace, __VA_ARGS__)
#define ORUN_LOG_DEBUG(log_target, ...) ORUN_LOG_AT(log_target, ::spdlog::level::debug, __VA_ARGS__)
#define ORUN_LOG_INFO(log_target, ...) ORUN_LOG_AT(log_target, ::spdlog::level::info, __VA_ARGS__)
#define ORUN_LOG_WARN(log_target, ...) ORUN_LOG_AT(log_target, ::spdlog::level::warn, __VA_ARGS__)
#define ORUN_LOG_ERROR(log_target, ...) ORUN_LOG_AT(log_target, ::spdlog::level::err, __VA_ARGS__)
#define ORUN_LOG_CRITICAL(log_target, ...) \
  ORUN_LOG_AT(log_target, ::spdlog::level::critical, __VA_ARGS__)

// The same for reports that guest code can repeat: logged once per text and
// call site, then counted (see LogRepeatLimited).
#define ORUN_LOG_LIMITED_AT(log_target, log_level, ...) \
  ORUN_LOG_THROUGH_(LogRepeatLimited, log_target, log_level, __VA_ARGS__)
#define ORUN_LOG_WARN_LIMITED(log_target, ...) \
  ORUN_LOG_LIMITED_AT(log_target, ::spdlog::level::warn, __VA_ARGS__)
#define ORUN_LOG_ERROR_LIMITED(log_target, ...) \
  ORUN_LOG_LIMITED_AT(log_target, ::spdlog::level::err, __VA_ARGS__)

#define ORUN_LOG_THROUGH_(log_function, log_target, log_level, ...)                                \
  do {                                                                                             \
    ::spdlog::logger* orun_log_logger_ = (log_target);                                             \
    if (::orun::detail::ShouldLog(orun_log_logger_, log_level)) {                                  \
      ::orun::detail::log_function(                                                                \
          orun_log_logger_,                                                                        \
          ::spdlog::source_loc{__FILE__, __LINE__, static_cast<const char*>(__func__)}, log_level, \
          __VA_ARGS__);                                                                            \
    }                                                                                              \
  } while (0)
