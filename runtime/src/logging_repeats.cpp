// Reports that guest code can repeat: the first of each is logged, the rest
// are counted, and the count is logged at every power of ten and when the
// title ends.
//
// A guest loop that keeps calling through a null pointer or presenting without
// a device would otherwise write a line per pass, millions a minute. The table
// keeps one entry per distinct report (logger, call site, text); the lines are
// written outside its lock, so a sink that is slow or logs itself never holds
// up other threads' reports.
//
// A report whose text carries a value that changes on every pass (an address,
// a handle) would add an entry per pass. Such reports are kept per call site
// alone (LogRepeatLimitedPerSite), and the table holds at most
// kMaxRepeatReportTexts reports told apart by their text: once it is full, a
// report with a new text is kept per call site too. Call sites are places in
// the program's code, so the table stays bounded whatever guest code does.
#include <spdlog/logger.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "orun/host_sync.h"
#include "orun/logging.h"

namespace orun {
namespace {

// A report's identity. A per-site report has an empty text here: its text is
// that of its first occurrence, kept in its ReportCount.
struct ReportView {
  spdlog::logger* logger;
  std::string_view file;
  int line;
  bool per_site;
  std::string_view text;
  bool operator==(const ReportView&) const = default;
};

struct ReportKey {
  spdlog::logger* logger;
  std::string file;
  int line;
  bool per_site;
  std::string text;
  ReportView view() const { return {logger, file, line, per_site, text}; }
};

inline ReportView ViewOf(const ReportView& view) { return view; }
inline ReportView ViewOf(const ReportKey& key) { return key.view(); }

struct ReportHash {
  using is_transparent = void;
  template <typename K>
  size_t operator()(const K& k) const {
    const ReportView v = ViewOf(k);
    size_t h = std::hash<std::string_view>{}(v.text);
    const auto mix = [&h](size_t part) { h ^= part + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2); };
    mix(std::hash<std::string_view>{}(v.file));
    mix(std::hash<int>{}(v.line));
    mix(std::hash<const void*>{}(v.logger));
    mix(std::hash<bool>{}(v.per_site));
    return h;
  }
};

struct ReportEqual {
  using is_transparent = void;
  template <typename A, typename B>
  bool operator()(const A& a, const B& b) const {
    return ViewOf(a) == ViewOf(b);
  }
};

struct ReportCount {
  spdlog::level::level_enum level;
  const char* function;  // static text of the call site
  uint64_t order;        // flush lines come in the order reports first occurred
  uint64_t count = 1;
  uint64_t logged = 1;  // the count the last line showed
  uint64_t next_milestone = 10;
  std::string first_text;  // per-site reports: the text every line of it shows
};

struct ReportTable {
  HostMutex mutex;
  std::unordered_map<ReportKey, ReportCount, ReportHash, ReportEqual> reports;
  size_t text_reports = 0;  // the entries told apart by their text
  uint64_t next_order = 0;
};

// Never destroyed: guest threads may report while static objects go at exit.
ReportTable& Table() {
  static ReportTable* table = new ReportTable;
  return *table;
}

std::string RepeatedText(std::string_view text, uint64_t count) {
  return fmt::format("{} (repeated {} times)", text, count);
}

void Record(spdlog::logger* logger, spdlog::level::level_enum level,
            const spdlog::source_loc& where, std::string_view text, bool per_site) {
  if (!detail::ShouldLog(logger, level)) return;
  const std::string_view file = where.filename ? where.filename : "";
  uint64_t repeated = 0;  // 0: the first occurrence
  std::string shown;      // the text of a repeat line
  {
    ReportTable& table = Table();
    std::lock_guard lock(table.mutex);
    ReportView view{logger, file, where.line, per_site, per_site ? std::string_view() : text};
    auto it = table.reports.find(view);
    if (it == table.reports.end() && !per_site && table.text_reports >= kMaxRepeatReportTexts) {
      view = {logger, file, where.line, true, std::string_view()};
      it = table.reports.find(view);
    }
    if (it == table.reports.end()) {
      ReportCount report{level, where.funcname, table.next_order++};
      if (view.per_site) {
        report.first_text = std::string(text);
      } else {
        ++table.text_reports;
      }
      table.reports.emplace(
          ReportKey{logger, std::string(file), where.line, view.per_site, std::string(view.text)},
          std::move(report));
    } else {
      ReportCount& report = it->second;
      if (++report.count < report.next_milestone) return;
      report.logged = report.count;
      const uint64_t limit = std::numeric_limits<uint64_t>::max() / 10;
      report.next_milestone = report.next_milestone <= limit ? report.next_milestone * 10
                                                             : std::numeric_limits<uint64_t>::max();
      repeated = report.count;
      shown = view.per_site ? report.first_text : std::string(text);
    }
  }
  if (repeated == 0) {
    logger->log(where, level, spdlog::string_view_t(text.data(), text.size()));
  } else {
    logger->log(where, level, RepeatedText(shown, repeated));
  }
}

spdlog::source_loc SourceLoc(const std::source_location& where) {
  return {where.file_name(), static_cast<int>(where.line()), where.function_name()};
}

}  // namespace

void LogRepeatLimited(spdlog::logger* logger, spdlog::level::level_enum level,
                      const spdlog::source_loc& where, std::string_view text) {
  Record(logger, level, where, text, false);
}

void LogRepeatLimited(spdlog::logger* logger, spdlog::level::level_enum level,
                      const std::source_location& where, std::string_view text) {
  Record(logger, level, SourceLoc(where), text, false);
}

void LogRepeatLimitedPerSite(spdlog::logger* logger, spdlog::level::level_enum level,
                             const std::source_location& where, std::string_view text) {
  Record(logger, level, SourceLoc(where), text, true);
}

void FlushRepeatedReports() {
  struct Pending {
    uint64_t order;
    spdlog::logger* logger;
    spdlog::level::level_enum level;
    std::string file;
    int line;
    const char* function;
    std::string text;
  };
  std::vector<Pending> pending;
  {
    ReportTable& table = Table();
    std::lock_guard lock(table.mutex);
    for (auto& [key, report] : table.reports) {
      if (report.count == report.logged) continue;
      report.logged = report.count;
      pending.push_back({report.order, key.logger, report.level, key.file, key.line,
                         report.function,
                         RepeatedText(key.per_site ? report.first_text : key.text, report.count)});
    }
  }
  std::sort(pending.begin(), pending.end(),
            [](const Pending& a, const Pending& b) { return a.order < b.order; });
  for (const Pending& p : pending) {
    p.logger->log(spdlog::source_loc{p.file.c_str(), p.line, p.function}, p.level, p.text);
  }
}

void ResetRepeatedReports() {
  ReportTable& table = Table();
  std::lock_guard lock(table.mutex);
  table.reports.clear();
  table.text_reports = 0;
}

namespace detail {

void VLogRepeatLimited(spdlog::logger* logger, const spdlog::source_loc& where,
                       spdlog::level::level_enum level, fmt::string_view format,
                       fmt::format_args args) {
  if (!ShouldLog(logger, level)) return;
  std::string text;
  try {
    text = fmt::vformat(format, args);
  } catch (const std::exception& e) {
    // Logging never throws into its caller; the line is replaced by the reason.
    text = fmt::format("(log message lost: {})", e.what());
  }
  orun::LogRepeatLimited(logger, level, where, text);
}

}  // namespace detail

}  // namespace orun
