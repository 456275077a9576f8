// Category loggers over one shared set of sinks.
//
// Every category logger has a single sink, the fan-out below, which hands each
// line to the current sinks (console, log file, added sinks). Reconfiguring
// swaps the fan-out's list under its lock, so loggers never see a half-changed
// sink list while other threads log. Until the log file is opened the fan-out
// also keeps a copy of the lines, which it writes into the file when it opens.
// The console sink is the library's single-threaded form: only the fan-out
// writes into it, under the fan-out's lock.
#include "orun/logging.h"

#include <fmt/format.h>
#include <spdlog/details/log_msg_buffer.h>
#include <spdlog/logger.h>
#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/stdout_color_sinks.h>

#include <fstream>
#include <functional>
#include <mutex>
#include <vector>

#include "orun/cvar_flags.h"
#include "orun/filesystem.h"
#include "orun/host_sink.h"

namespace orun {
namespace {

constexpr size_t kBacklogLimit = 1024;
constexpr const char* kPattern = "[%Y-%m-%d %H:%M:%S.%e] [%t] [%^%l%$] [%n] %v%*";

// " (file.cpp:123)" for lines that carry a source location.
class SourceFlag final : public spdlog::custom_flag_formatter {
 public:
  void format(const spdlog::details::log_msg& msg, const std::tm&,
              spdlog::memory_buf_t& dest) override {
    if (msg.source.empty()) return;
    std::string_view file(msg.source.filename);
    if (const size_t slash = file.find_last_of("/\\"); slash != std::string_view::npos) {
      file.remove_prefix(slash + 1);
    }
    fmt::format_to(std::back_inserter(dest), " ({}:{})", file, msg.source.line);
  }
  std::unique_ptr<custom_flag_formatter> clone() const override {
    return std::make_unique<SourceFlag>();
  }
};

std::unique_ptr<spdlog::formatter> MakeFormatter() {
  auto formatter = std::make_unique<spdlog::pattern_formatter>();
  formatter->add_flag<SourceFlag>('*').set_pattern(kPattern);
  return formatter;
}

// A log file opened through std::filesystem::path, so that non-ASCII folders
// work on Windows too.
class FileSink final : public HostSinkBase {
 public:
  explicit FileSink(const std::filesystem::path& path)
      : file_(path, std::ios::binary | std::ios::trunc) {}
  bool is_open() const { return file_.is_open(); }

 protected:
  void sink_it_(const spdlog::details::log_msg& msg) override {
    spdlog::memory_buf_t formatted;
    formatter_->format(msg, formatted);
    file_.write(formatted.data(), static_cast<std::streamsize>(formatted.size()));
  }
  void flush_() override { file_.flush(); }

 private:
  std::ofstream file_;
};

class FanoutSink final : public HostSinkBase {
 public:
  using SinkList = std::vector<std::shared_ptr<spdlog::sinks::sink>>;

  // Replaces the sink list. When file is given and lines are still kept, they
  // are written into it first; from then on no lines are kept.
  void Reconfigure(SinkList sinks, spdlog::sinks::sink* file) {
    std::lock_guard lock(mutex_);
    if (file && keeping_) {
      for (const auto& line : backlog_) file->log(line);
      if (dropped_ > 0) {
        const std::string text =
            fmt::format("({} earlier lines were not kept for the log file)", dropped_);
        spdlog::details::log_msg note("logging", spdlog::level::warn, text);
        file->log(note);
      }
    }
    if (file) {
      keeping_ = false;
      backlog_.clear();
      backlog_.shrink_to_fit();
    }
    sinks_ = std::move(sinks);
  }
  void Add(std::shared_ptr<spdlog::sinks::sink> sink) {
    std::lock_guard lock(mutex_);
    sinks_.push_back(std::move(sink));
  }
  // Stops keeping lines for a log file that will not come.
  void DropBacklog() {
    std::lock_guard lock(mutex_);
    keeping_ = false;
    backlog_.clear();
  }

 protected:
  void sink_it_(const spdlog::details::log_msg& msg) override {
    for (const auto& sink : sinks_) {
      if (sink->should_log(msg.level)) sink->log(msg);
    }
    if (keeping_) {
      if (backlog_.size() < kBacklogLimit) {
        backlog_.emplace_back(msg);
      } else {
        ++dropped_;
      }
    }
  }
  void flush_() override {
    for (const auto& sink : sinks_) sink->flush();
  }
  // The fan-out formats nothing itself; every sink has its own formatter.
  void set_pattern_(const std::string&) override {}
  void set_formatter_(std::unique_ptr<spdlog::formatter>) override {}

 private:
  SinkList sinks_;
  std::vector<spdlog::details::log_msg_buffer> backlog_;
  bool keeping_ = true;
  size_t dropped_ = 0;
};

struct LoggingState {
  HostMutex mutex;
  std::shared_ptr<FanoutSink> fanout = std::make_shared<FanoutSink>();
  std::shared_ptr<spdlog::sinks::sink> console;
  std::shared_ptr<spdlog::sinks::sink> file;
  std::vector<std::shared_ptr<spdlog::sinks::sink>> added;
  std::vector<std::shared_ptr<spdlog::logger>> loggers;  // index = id - 1
  std::map<std::string, LogCategoryId, std::less<>> ids;
  spdlog::level::level_enum level = spdlog::level::info;
  std::map<std::string, spdlog::level::level_enum, std::less<>> category_levels;
  bool fully_initialized = false;

  LoggingState() {
    console = std::make_shared<spdlog::sinks::stderr_color_sink_st>();
    console->set_formatter(MakeFormatter());
    fanout->Reconfigure({console}, nullptr);
  }

  spdlog::level::level_enum LevelOf(std::string_view category) const {
    auto it = category_levels.find(category);
    return it == category_levels.end() ? level : it->second;
  }
  void ApplyLevels() {
    for (const auto& logger : loggers) logger->set_level(LevelOf(logger->name()));
  }
  FanoutSink::SinkList Sinks() const {
    FanoutSink::SinkList sinks{console};
    if (file) sinks.push_back(file);
    sinks.insert(sinks.end(), added.begin(), added.end());
    return sinks;
  }
};

// Never destroyed: code may log while static objects are torn down at exit.
LoggingState& State() {
  static LoggingState* state = new LoggingState;
  return *state;
}

}  // namespace

void InitLoggingEarly() {
  LoggingState& state = State();
  std::lock_guard lock(state.mutex);
  if (state.fully_initialized) return;  // the full configuration stays
  state.level = spdlog::level::info;
  state.ApplyLevels();
}

bool InitLogging(const LogConfig& config) {
  LoggingState& state = State();
  std::vector<std::string> problems;  // logged once the new sinks are in place

  const auto level = ParseLogLevel(config.level);
  if (!level) problems.push_back(fmt::format("Unknown log level '{}'; using info", config.level));
  std::map<std::string, spdlog::level::level_enum, std::less<>> category_levels;
  for (const auto& [category, text] : config.category_levels) {
    if (const auto category_level = ParseLogLevel(text)) {
      category_levels[category] = *category_level;
    } else {
      problems.push_back(fmt::format(
          "Unknown log level '{}' for category '{}'; it follows the global level", text, category));
    }
  }

  std::shared_ptr<FileSink> file;
  if (!config.file_name.empty()) {
    std::filesystem::path path = filesystem::PathFromUtf8(config.file_name);
    if (!config.folder.empty()) path = filesystem::PathFromUtf8(config.folder) / path;
    // A name that is a folder is refused rather than turned into a file
    // beside it ("logs" -> "logs.log"), and so is an existing name that is
    // not a regular file ("/dev/null" -> "/dev/null.log"); anything but a
    // regular file at the final name too (opening a FIFO to append blocks).
    std::error_code error;
    const std::string named = filesystem::PathToUtf8(path);
    const auto is_other_than_file = [](std::filesystem::file_type type) {
      return type != std::filesystem::file_type::regular &&
             type != std::filesystem::file_type::not_found &&
             type != std::filesystem::file_type::none;
    };
    const auto named_type = std::filesystem::status(path, error).type();
    const bool names_folder =
        !path.has_filename() || named_type == std::filesystem::file_type::directory;
    const bool names_other = !names_folder && is_other_than_file(named_type);
    if (!names_folder && !names_other && !path.has_extension()) path += ".log";
    const bool other_than_file =
        names_other || is_other_than_file(std::filesystem::status(path, error).type());
    error.clear();
    if (names_folder || other_than_file) {
      problems.push_back(
          fmt::format("The log file '{}' {}; logging to the console only",
                      names_folder || names_other ? named : filesystem::PathToUtf8(path),
                      names_folder ? "names a folder" : "is not a file"));
    } else {
      if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), error);
      file = std::make_shared<FileSink>(path);
    }
    if (file && !file->is_open()) {
      problems.push_back(fmt::format("Cannot open the log file '{}'{}; logging to the console only",
                                     filesystem::PathToUtf8(path),
                                     error ? fmt::format(" ({})", error.message()) : ""));
      file.reset();
    } else if (file) {
      file->set_formatter(MakeFormatter());
    }
  }

  {
    std::lock_guard lock(state.mutex);
    state.level = level.value_or(spdlog::level::info);
    state.category_levels = std::move(category_levels);
    // A file that failed to open keeps the previous one; no file name closes it.
    if (file || config.file_name.empty()) state.file = file;
    state.fully_initialized = true;
    state.fanout->Reconfigure(state.Sinks(), file.get());
    if (!file) state.fanout->DropBacklog();
    state.ApplyLevels();
  }
  for (const auto& problem : problems) {
    ORUN_LOG_ERROR(GetCategoryLogger("logging"), "{}", problem);
  }
  return problems.empty();
}

void AddSink(std::shared_ptr<spdlog::sinks::sink> sink) {
  if (!sink) {
    ORUN_LOG_ERROR(GetCategoryLogger("logging"), "AddSink: no sink given; ignored");
    return;
  }
  sink->set_formatter(MakeFormatter());
  LoggingState& state = State();
  std::lock_guard lock(state.mutex);
  state.added.push_back(sink);
  state.fanout->Add(std::move(sink));
}

LogCategoryId RegisterLogCategory(std::string_view name) {
  LoggingState& state = State();
  std::lock_guard lock(state.mutex);
  if (auto it = state.ids.find(name); it != state.ids.end()) return it->second;
  auto logger = std::make_shared<spdlog::logger>(std::string(name), state.fanout);
  logger->set_level(state.LevelOf(name));
  logger->flush_on(spdlog::level::info);
  state.loggers.push_back(std::move(logger));
  const auto id = static_cast<LogCategoryId>(state.loggers.size());
  state.ids.emplace(std::string(name), id);
  return id;
}

spdlog::logger* GetLoggerRaw(LogCategoryId id) {
  LoggingState& state = State();
  std::lock_guard lock(state.mutex);
  if (id == 0 || id > state.loggers.size()) return nullptr;
  return state.loggers[id - 1].get();
}

spdlog::logger* GetCategoryLogger(std::string_view name) {
  return GetLoggerRaw(RegisterLogCategory(name));
}

void FlushLogging() { State().fanout->flush(); }

namespace detail {

bool ShouldLog(spdlog::logger* logger, spdlog::level::level_enum level) {
  return logger && logger->should_log(level);
}

void VLog(spdlog::logger* logger, const spdlog::source_loc& where, spdlog::level::level_enum level,
          fmt::string_view format, fmt::format_args args) {
  if (!logger) return;
  try {
    fmt::memory_buffer text;
    fmt::vformat_to(std::back_inserter(text), format, args);
    logger->log(where, level, spdlog::string_view_t(text.data(), text.size()));
  } catch (const std::exception& e) {
    // Logging never throws into its caller; the line is replaced by the reason.
    logger->log(where, spdlog::level::err,
                spdlog::string_view_t(fmt::format("(log message lost: {})", e.what())));
  }
}

}  // namespace detail

void RegisterLogLevelCallback() {
  static std::once_flag once;
  std::call_once(once, [] {
    cvar::RegisterChangeCallback("log_level", [](std::string_view, std::string_view value) {
      // The same rule as at start-up: log_verbose raises "info" to "trace".
      const std::string_view text =
          (value == "info" && cvar::ReadFlag(FLAGS_log_verbose_storage_())) ? "trace" : value;
      const auto level = ParseLogLevel(text);
      if (!level) {
        ORUN_LOG_ERROR(GetCategoryLogger("logging"),
                       "Unknown log level '{}'; the level stays as it was", value);
        return;
      }
      {
        LoggingState& state = State();
        std::lock_guard lock(state.mutex);
        state.level = *level;  // categories with their own level keep it
        state.ApplyLevels();
      }
      ORUN_LOG_INFO(GetCategoryLogger("logging"), "Log level is now {}", text);
    });
  });
}

}  // namespace orun
