// Logging: categories, levels, sinks, the log file, the [log_levels] table and
// the translated code's "cpu" messages.
#include <gtest/gtest.h>
#include <spdlog/logger.h>

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

#include "guest.h"
#include "orun/cvar.h"
#include "orun/filesystem.h"
#include "orun/host_sink.h"
#include "orun/logging.h"

namespace {

// Holds its own copies of the text, because the views in a spdlog message are good only during the
// sink call. payload is the bare message; formatted is the same message after the pattern was
// applied.
struct Line {
  std::string logger;
  spdlog::level::level_enum level;
  std::string payload;
  std::string formatted;
};

// Records what passes the loggers' levels, so tests can check it afterwards. Messages may come in
// from several threads while a test reads, so lines_mutex_ guards lines_ and readers work on
// copies.
class CaptureSink final : public orun::HostSinkBase {
 public:
  // Returns a copy, so callers can go through the lines without the lock while logging continues.
  std::vector<Line> lines() {
    std::lock_guard lock(lines_mutex_);
    return lines_;
  }
  std::vector<Line> lines_of(std::string_view logger) {
    std::vector<Line> out;
    for (auto& line : lines()) {
      if (line.logger == logger) out.push_back(line);
    }
    return out;
  }
  // Searches the bare message only; text that the pattern adds, such as the category or the call
  // site, is not found here.
  bool has(std::string_view logger, std::string_view needle) {
    for (const auto& line : lines_of(logger)) {
      if (line.payload.find(needle) != std::string::npos) return true;
    }
    return false;
  }
  void clear() {
    std::lock_guard lock(lines_mutex_);
    lines_.clear();
  }

 protected:
  // Formats into a local buffer before taking the lock, so the lock covers just the append.
  void sink_it_(const spdlog::details::log_msg& msg) override {
    spdlog::memory_buf_t formatted;
    formatter_->format(msg, formatted);
    std::lock_guard lock(lines_mutex_);
    lines_.push_back({std::string(msg.logger_name.data(), msg.logger_name.size()), msg.level,
                      std::string(msg.payload.data(), msg.payload.size()),
                      std::string(formatted.data(), formatted.size())});
  }
  // Nothing is buffered: a line is in lines_ as soon as the log call returns.
  void flush_() override {}

 private:
  orun::HostMutex lines_mutex_;
  std::vector<Line> lines_;
};

// Takes the name as UTF-8 and converts it, so names beyond ASCII give the right path on every
// platform.
std::filesystem::path TempPath(const std::string& name) {
  return std::filesystem::path(testing::TempDir()) / orun::filesystem::PathFromUtf8(name);
}

// Info for every category, no log file and no levels of their own.
void RestoreDefaultLogging() { orun::InitLogging(orun::BuildLogConfig(std::nullopt, "info", {})); }

class LoggingTest : public ::testing::Test {
 protected:
  // One sink for the whole process, added on first use. Adding it again for each test could record
  // every message more than once, so the tests share it and SetUp empties it.
  static CaptureSink& capture() {
    static std::shared_ptr<CaptureSink> sink = [] {
      auto s = std::make_shared<CaptureSink>();
      orun::AddSink(s);
      return s;
    }();
    return *sink;
  }
  // The order matters: resetting the configuration may itself log, so the sink is cleared after
  // it. Dropping the repeat counts keeps a report made by an earlier test from counting as a
  // repetition in this one.
  void SetUp() override {
    RestoreDefaultLogging();
    capture().clear();
    orun::ResetRepeatedReports();
  }
  // Levels are process-wide, so whatever the test configured must not reach the tests after it.
  void TearDown() override { RestoreDefaultLogging(); }
};

TEST_F(LoggingTest, CategoryIdsAreStablePerName) {
  const auto a = orun::RegisterLogCategory("lt_ids_a");
  const auto b = orun::RegisterLogCategory("lt_ids_b");
  EXPECT_NE(a, b);
  // Registering a known name again gives its existing id, not a second category.
  EXPECT_EQ(orun::RegisterLogCategory("lt_ids_a"), a);
  ASSERT_NE(orun::GetLoggerRaw(a), nullptr);
  EXPECT_EQ(orun::GetLoggerRaw(a)->name(), "lt_ids_a");
  EXPECT_EQ(orun::GetCategoryLogger("lt_ids_b"), orun::GetLoggerRaw(b));
  // Id 0 belongs to no category, and an id past the end is answered with null as well.
  EXPECT_EQ(orun::GetLoggerRaw(0), nullptr);
  EXPECT_EQ(orun::GetLoggerRaw(0xFFFFFFFFu), nullptr);
}

TEST_F(LoggingTest, AddedSinkReceivesEveryCategoryWithPattern) {
  spdlog::logger* before = orun::GetCategoryLogger("lt_sink_before");
  // A sink of its own rather than the shared one, so it shows that AddSink reaches a logger that
  // exists already as well as one created later.
  auto sink = std::make_shared<CaptureSink>();
  orun::AddSink(sink);
  spdlog::logger* after = orun::GetCategoryLogger("lt_sink_after");
  ORUN_LOG_INFO(before, "first {}", 1);
  ORUN_LOG_WARN(after, "second {}", 2);

  const auto lines = sink->lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].logger, "lt_sink_before");
  EXPECT_EQ(lines[0].payload, "first 1");
  EXPECT_EQ(lines[1].logger, "lt_sink_after");
  EXPECT_EQ(lines[1].level, spdlog::level::warn);
  // The line shows the category and where the message was written.
  EXPECT_NE(lines[1].formatted.find("[lt_sink_after]"), std::string::npos) << lines[1].formatted;
  // The call site shows the bare file name without its folder. The line number is left out of the
  // search so that edits to this test do not break it.
  EXPECT_NE(lines[1].formatted.find("second 2 (logging_test.cpp:"), std::string::npos)
      << lines[1].formatted;

  // A null sink is not added; the attempt leaves a message in the "logging" category.
  orun::AddSink(nullptr);
  EXPECT_TRUE(capture().has("logging", "no sink"));
}

TEST_F(LoggingTest, CategoryLevelsOverrideTheGlobalLevel) {
  // The upper-case "TRACE" checks that level names are read without regard to case. lt_late has no
  // logger yet, so its level must be kept until the category is first used.
  EXPECT_TRUE(orun::InitLogging(orun::BuildLogConfig(
      std::nullopt, "warn", {{"lt_loud", "debug"}, {"lt_mute", "off"}, {"lt_late", "TRACE"}})));
  ORUN_LOG_INFO(orun::GetCategoryLogger("lt_plain"), "dropped");
  ORUN_LOG_WARN(orun::GetCategoryLogger("lt_plain"), "kept");
  ORUN_LOG_DEBUG(orun::GetCategoryLogger("lt_loud"), "loud debug");
  // One step below the category's own debug level, so it is dropped: an override sets a threshold
  // and does not simply open the category.
  ORUN_LOG_TRACE(orun::GetCategoryLogger("lt_loud"), "loud trace");
  ORUN_LOG_CRITICAL(orun::GetCategoryLogger("lt_mute"), "muted");
  // A category first used after the configuration still gets its own level.
  ORUN_LOG_TRACE(orun::GetCategoryLogger("lt_late"), "late trace");

  auto payloads = [&](std::string_view logger) {
    std::vector<std::string> out;
    for (const auto& line : capture().lines_of(logger)) out.push_back(line.payload);
    return out;
  };
  EXPECT_EQ(payloads("lt_plain"), std::vector<std::string>{"kept"});
  EXPECT_EQ(payloads("lt_loud"), std::vector<std::string>{"loud debug"});
  EXPECT_TRUE(payloads("lt_mute").empty());
  EXPECT_EQ(payloads("lt_late"), std::vector<std::string>{"late trace"});
}

TEST_F(LoggingTest, BadLevelTextsFallBackAndAreReported) {
  // False reports the bad text, but logging is still set up, with info in place of the unknown
  // level.
  EXPECT_FALSE(orun::InitLogging(orun::BuildLogConfig(std::nullopt, "loud", {})));
  EXPECT_TRUE(capture().has("logging", "Unknown log level 'loud'"));
  spdlog::logger* log = orun::GetCategoryLogger("lt_fallback");
  EXPECT_EQ(log->level(), spdlog::level::info);

  // The category's level "7" is not a level name. Only that entry is dropped; the global level
  // "error" is valid and takes effect, also for this category.
  EXPECT_FALSE(
      orun::InitLogging(orun::BuildLogConfig(std::nullopt, "error", {{"lt_fallback", "7"}})));
  EXPECT_TRUE(capture().has("logging", "'lt_fallback'"));
  EXPECT_EQ(log->level(), spdlog::level::err);  // follows the global level
}

TEST_F(LoggingTest, MessagesBelowTheLevelAreNotFormatted) {
  int evaluated = 0;
  // Counts how often the macro evaluates its arguments, which shows whether a suppressed message
  // costs anything.
  auto argument = [&] { return ++evaluated; };
  spdlog::logger* log = orun::GetCategoryLogger("lt_lazy");
  ORUN_LOG_DEBUG(log, "value {}", argument());
  EXPECT_EQ(evaluated, 0);
  ORUN_LOG_INFO(log, "value {}", argument());
  EXPECT_EQ(evaluated, 1);
  // A null logger is skipped before the arguments are evaluated, so the count stays at 1.
  ORUN_LOG_ERROR(static_cast<spdlog::logger*>(nullptr), "value {}", argument());
  EXPECT_EQ(evaluated, 1);
  ORUN_LOG_INFO(log, "plain text without arguments");
  EXPECT_TRUE(capture().has("lt_lazy", "plain text without arguments"));
}

TEST_F(LoggingTest, LogFileIsCreatedInItsFolder) {
  // The escaped bytes are the UTF-8 form of o with diaeresis. Neither this folder nor the one
  // inside it exists, so opening the log has to create both.
  const auto folder = TempPath("lt_l\xc3\xb6gs") / "nested";
  std::filesystem::remove_all(folder);
  auto config = orun::BuildLogConfig(std::nullopt, "info", {});
  // A name without an extension gets ".log" and is placed in config.folder, hence velra_test.log
  // below.
  config.file_name = "velra_test";
  config.folder = orun::filesystem::PathToUtf8(folder);
  ASSERT_TRUE(orun::InitLogging(config));
  ORUN_LOG_INFO(orun::GetCategoryLogger("lt_file"), "into the file {}", 42);
  // The file is read back through a second handle, so buffered lines must be written out first.
  orun::FlushLogging();

  std::string content;
  ASSERT_TRUE(orun::filesystem::ReadWholeFile(folder / "velra_test.log", content));
  EXPECT_NE(content.find("[lt_file] into the file 42"), std::string::npos) << content;

  // A name given as a path with an extension is used as it is.
  const auto named = folder / "chosen.txt";
  ASSERT_TRUE(
      orun::InitLogging(orun::BuildLogConfig(orun::filesystem::PathToUtf8(named), "info", {})));
  ORUN_LOG_WARN(orun::GetCategoryLogger("lt_file"), "named file");
  orun::FlushLogging();
  ASSERT_TRUE(orun::filesystem::ReadWholeFile(named, content));
  EXPECT_NE(content.find("named file"), std::string::npos);
}

TEST_F(LoggingTest, UnopenableLogFileKeepsConsoleLogging) {
  // A plain file where a folder is needed. Creating "sub" below it fails even for a user whom
  // missing permissions would not stop.
  const auto blocker = TempPath("lt_blocker");
  // The temporary stream closes at the end of the statement, so the file is complete before
  // anything else looks at it.
  std::ofstream(blocker) << "a file, not a folder";
  auto config = orun::BuildLogConfig(std::nullopt, "info", {});
  config.file_name = "x";
  config.folder = orun::filesystem::PathToUtf8(blocker / "sub");
  // Failing to open the file is reported through the result and a message, but the loggers stay
  // usable.
  EXPECT_FALSE(orun::InitLogging(config));
  EXPECT_TRUE(capture().has("logging", "Cannot open the log file"));
  ORUN_LOG_INFO(orun::GetCategoryLogger("lt_blocked"), "still logged");
  EXPECT_TRUE(capture().has("lt_blocked", "still logged"));
}

// Runs in a fresh process: lines written before the log file exists must be
// copied into it when it opens.
TEST(LoggingDeathTest, LinesBeforeTheLogFileReachIt) {
  // This style starts the test program anew for the child, so no earlier test has set up logging
  // or opened a file there.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto folder = TempPath("lt_backlog");
  std::filesystem::remove_all(folder);
  // The child's verdict can reach the parent only through its exit code: 0 if both lines are in
  // the file with the early one first, 1 otherwise.
  EXPECT_EXIT(
      {
        ORUN_LOG_ERROR(orun::GetCategoryLogger("lt_early"), "early line {}", 7);
        auto config = orun::BuildLogConfig(std::nullopt, "info", {});
        config.file_name = "early";
        config.folder = orun::filesystem::PathToUtf8(folder);
        orun::InitLogging(config);
        ORUN_LOG_INFO(orun::GetCategoryLogger("lt_early"), "late line");
        orun::FlushLogging();
        std::string content;
        orun::filesystem::ReadWholeFile(folder / "early.log", content);
        const size_t early = content.find("early line 7");
        const size_t late = content.find("late line");
        std::exit(early != std::string::npos && late != std::string::npos && early < late ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

TEST_F(LoggingTest, CategoryLevelsComeFromTheLogLevelsTable) {
  const auto path = TempPath("lt_levels.toml");
  // log_level lies outside the table, so it must not appear as a category. The value of bad is a
  // number, not text: that entry is left out with a message and its neighbours are kept.
  std::ofstream(path) << "log_level = \"debug\"\n[log_levels]\ncore = \"debug\"\ncpu = \"warn\"\n"
                         "bad = 3\n";
  const auto levels = orun::ParseCategoryLevelsFromConfig(path);
  EXPECT_EQ(levels, (std::map<std::string, std::string>{{"core", "debug"}, {"cpu", "warn"}}));
  EXPECT_TRUE(capture().has("logging", "'bad'"));

  capture().clear();
  // A missing file is a normal case: no levels and, unlike a broken one, no message.
  EXPECT_TRUE(orun::ParseCategoryLevelsFromConfig(TempPath("lt_missing.toml")).empty());
  EXPECT_TRUE(capture().lines_of("logging").empty());

  const auto broken = TempPath("lt_broken.toml");
  // The key on the second line has no value, which is the line the message has to name.
  std::ofstream(broken) << "[log_levels]\ncore = \n";
  EXPECT_TRUE(orun::ParseCategoryLevelsFromConfig(broken).empty());
  EXPECT_TRUE(capture().has("logging", "malformed at line 2"));
}

// The log levels are read from the same file with the same checks: a file
// that nests too deep or is no regular file gives no levels and a message.
TEST_F(LoggingTest, LogLevelsOfADeepOrNonFileConfigAreRefused) {
  const auto deep = TempPath("lt_deep.toml");
  std::string dotted;
  // Gives one dotted key of 100001 parts, each a table inside the one before. A reader that
  // recursed once for each part could run out of stack, so the depth has to be limited.
  for (int i = 0; i < 100000; ++i) dotted += "a.";
  std::ofstream(deep) << "[log_levels]\ncore = \"debug\"\n" << dotted << "a = 1\n";
  EXPECT_TRUE(orun::ParseCategoryLevelsFromConfig(deep).empty());
  EXPECT_TRUE(capture().has("logging", "lt_deep.toml:3: the configuration nests deeper"));

  const auto folder = TempPath("lt_folder.toml");
  std::filesystem::create_directories(folder);
  EXPECT_TRUE(orun::ParseCategoryLevelsFromConfig(folder).empty());
  EXPECT_TRUE(capture().has("logging", "lt_folder.toml' is not a file"));
#if !defined(_WIN32)
  const auto fifo = TempPath("lt_fifo.toml");
  // mkfifo fails if the path exists, for instance as a leftover of an aborted run.
  std::filesystem::remove(fifo);
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Opening a FIFO for reading normally blocks until a writer appears, so its kind must be found
  // out before it is opened, or this call would hang.
  EXPECT_TRUE(orun::ParseCategoryLevelsFromConfig(fifo).empty());
  EXPECT_TRUE(capture().has("logging", "lt_fifo.toml' is not a file"));
  std::filesystem::remove(fifo);
#endif
}

// A log file name that is a folder is refused with a message; nothing is
// created beside it.
TEST_F(LoggingTest, LogFileNamingAFolderIsRefused) {
  const auto folder = TempPath("lt_folder_log");
  // Leftovers of an earlier run would spoil the checks below that no log file was made beside the
  // folder or inside it.
  std::filesystem::remove_all(folder);
  std::filesystem::remove(TempPath("lt_folder_log.log"));
  std::filesystem::create_directories(folder);
  // With a trailing slash the last part of the path is empty, so both spellings have to be
  // recognised as the folder.
  for (const std::string& name :
       {orun::filesystem::PathToUtf8(folder), orun::filesystem::PathToUtf8(folder) + "/"}) {
    SCOPED_TRACE(name);
    capture().clear();
    EXPECT_FALSE(orun::InitLogging(orun::BuildLogConfig(name, "info", {})));
    EXPECT_TRUE(capture().has("logging", "names a folder; logging to the console only"));
  }
  // This is the file that would appear if the folder's name were simply completed with ".log".
  EXPECT_FALSE(std::filesystem::exists(TempPath("lt_folder_log.log")));
  EXPECT_TRUE(std::filesystem::is_empty(folder));
  ORUN_LOG_INFO(orun::GetCategoryLogger("lt_folder"), "still logged");
  EXPECT_TRUE(capture().has("lt_folder", "still logged"));
}

// A name without an extension that is neither a file nor missing (a device, a
// FIFO) is refused like a folder, not turned into a new file beside it.
TEST_F(LoggingTest, LogFileNamingAnythingButAFileIsRefused) {
#if defined(_WIN32)
  GTEST_SKIP() << "no FIFO on Windows";
#else
  const auto fifo = TempPath("lt_fifo_log");
  std::filesystem::remove(fifo);
  std::filesystem::remove(TempPath("lt_fifo_log.log"));
  // Nothing opens the other end, so an attempt to open the FIFO could block; the kind has to be
  // checked first.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_FALSE(orun::InitLogging(orun::BuildLogConfig(fifo.string(), "info", {})));
  EXPECT_TRUE(capture().has("logging", "The log file '" + fifo.string() +
                                           "' is not a file; logging to the console only"));
  EXPECT_FALSE(std::filesystem::exists(TempPath("lt_fifo_log.log")));
  std::filesystem::remove(fifo);
#endif
}

TEST_F(LoggingTest, LogLevelFlagChangesTheLevelAtRunTime) {
  // lt_own has a level of its own and serves as the control: changes of the global flag must leave
  // it at error.
  ASSERT_TRUE(orun::InitLogging(orun::BuildLogConfig(std::nullopt, "info", {{"lt_own", "error"}})));
  orun::RegisterLogLevelCallback();
  orun::RegisterLogLevelCallback();  // a second registration changes nothing
  spdlog::logger* plain = orun::GetCategoryLogger("lt_runtime");
  spdlog::logger* own = orun::GetCategoryLogger("lt_own");

  ASSERT_TRUE(orun::cvar::SetFlagByName("log_level", "warn"));
  EXPECT_EQ(plain->level(), spdlog::level::warn);
  EXPECT_EQ(own->level(), spdlog::level::err);

  // Verbose outranks log_level: although info is asked for next, the level becomes trace. The
  // result is checked only after log_level has been set too.
  ASSERT_TRUE(orun::cvar::SetFlagByName("log_verbose", "true"));
  ASSERT_TRUE(orun::cvar::SetFlagByName("log_level", "info"));
  EXPECT_EQ(plain->level(), spdlog::level::trace);

  // The flag accepts any text, so setting it succeeds. The unknown name is reported and the level
  // in force stays.
  ASSERT_TRUE(orun::cvar::SetFlagByName("log_level", "loud"));
  EXPECT_EQ(plain->level(), spdlog::level::trace);
  EXPECT_TRUE(capture().has("logging", "Unknown log level 'loud'"));

  // Flags outlive the test, so both are put back. Verbose goes first, because setting log_level
  // then works the level out anew and gets info.
  orun::cvar::SetFlagByName("log_verbose", "false");
  orun::cvar::SetFlagByName("log_level", "info");
  EXPECT_EQ(plain->level(), spdlog::level::info);
}

TEST_F(LoggingTest, GuestMessagesGoToTheCpuCategory) {
  PPCContext ctx{};
  // The three calls take different ways into the "cpu" category: a trap is a warning, an
  // unresolved call an error that names the guest address in hex, and log_cpu passes its text
  // through unchanged.
  guest::trap(ctx, 7);
  guest::report_unresolved_call(0x8204ABCDu);
  guest::log_cpu("(service trap) 20");
  const auto lines = capture().lines_of("cpu");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].payload, "tw/td trap hit (type 7)");
  EXPECT_EQ(lines[0].level, spdlog::level::warn);
  EXPECT_NE(lines[1].payload.find("8204ABCD"), std::string::npos) << lines[1].payload;
  EXPECT_EQ(lines[1].level, spdlog::level::err);
  EXPECT_EQ(lines[2].payload, "(service trap) 20");
}

// Reduces lines to their messages in the order of arrival, so a whole sequence can be compared at
// once.
std::vector<std::string> Payloads(const std::vector<Line>& lines) {
  std::vector<std::string> out;
  for (const auto& line : lines) out.push_back(line.payload);
  return out;
}

// One report from one place: its first line, then its count at 10, 100 and
// 1000 occurrences; the title's end adds the count no power of ten showed,
// once, and counting goes on after it.
TEST_F(LoggingTest, RepeatedReportsAreCountedAtPowersOfTenAndFlushed) {
  spdlog::logger* log = orun::GetCategoryLogger("lt_repeat");
  // The lambda keeps the macro at a single place in the source; written out twice, it would be two
  // call sites with separate counts.
  auto report = [&] { ORUN_LOG_WARN_LIMITED(log, "pass without a {}", "device"); };
  // 1234 reports give four lines, at occurrences 1, 10, 100 and 1000; the 234 after that stay
  // silent until the flush.
  for (int i = 0; i < 1234; ++i) report();
  const std::string text = "pass without a device";
  EXPECT_EQ(
      Payloads(capture().lines_of("lt_repeat")),
      (std::vector<std::string>{text, text + " (repeated 10 times)", text + " (repeated 100 times)",
                                text + " (repeated 1000 times)"}));
  for (const auto& line : capture().lines_of("lt_repeat")) {
    EXPECT_EQ(line.level, spdlog::level::warn);
    // Every line names the report's own call site.
    EXPECT_NE(line.formatted.find(" (logging_test.cpp:"), std::string::npos) << line.formatted;
  }

  orun::FlushRepeatedReports();
  auto lines = capture().lines_of("lt_repeat");
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines.back().payload, text + " (repeated 1234 times)");
  orun::FlushRepeatedReports();  // nothing new since
  EXPECT_EQ(capture().lines_of("lt_repeat").size(), 5u);

  // 1234 + 766 = 2000, which is no power of ten, so no line appears before the flush. That flush
  // shows the total since the first report, not the 766 added since the last one.
  for (int i = 0; i < 766; ++i) report();
  EXPECT_EQ(capture().lines_of("lt_repeat").size(), 5u);
  orun::FlushRepeatedReports();
  lines = capture().lines_of("lt_repeat");
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines.back().payload, text + " (repeated 2000 times)");
}

// Reports are the same only with the same logger, text and call site; a site
// is its file name and line, wherever the name's text is kept.
TEST_F(LoggingTest, ReportsDifferByLoggerTextAndCallSite) {
  spdlog::logger* one = orun::GetCategoryLogger("lt_sites");
  spdlog::logger* two = orun::GetCategoryLogger("lt_sites_two");
  // Same characters at a different address than the literal, so the last case matches the first
  // only if file names are compared as text and not as pointers.
  const std::string copied_name = "routine.cpp";
  struct Case {
    spdlog::logger* logger;
    spdlog::source_loc where;
    const char* text;
  };
  // Each case after the first changes one part: line, file, text or logger. The last changes only
  // the function name "g", which does not tell reports apart.
  const Case cases[] = {
      {one, {"routine.cpp", 10, "f"}, "call skipped"},
      {one, {"routine.cpp", 11, "f"}, "call skipped"},
      {one, {"other.cpp", 10, "f"}, "call skipped"},
      {one, {"routine.cpp", 10, "f"}, "call refused"},
      {two, {"routine.cpp", 10, "f"}, "call skipped"},
      {one, {copied_name.c_str(), 10, "g"}, "call skipped"},  // the first case again
  };
  for (const Case& c : cases) {
    orun::LogRepeatLimited(c.logger, spdlog::level::err, c.where, c.text);
  }
  EXPECT_EQ(
      Payloads(capture().lines_of("lt_sites")),
      (std::vector<std::string>{"call skipped", "call skipped", "call skipped", "call refused"}));
  EXPECT_EQ(Payloads(capture().lines_of("lt_sites_two")), std::vector<std::string>{"call skipped"});

  capture().clear();
  orun::FlushRepeatedReports();
  const auto flushed = capture().lines();
  // Six reports make five different ones. Only the first occurred twice, and a report seen once
  // has been shown in full already, so the flush adds a single line.
  ASSERT_EQ(flushed.size(), 1u);
  EXPECT_EQ(flushed[0].payload, "call skipped (repeated 2 times)");
  EXPECT_EQ(flushed[0].level, spdlog::level::err);
  EXPECT_NE(flushed[0].formatted.find("(routine.cpp:10)"), std::string::npos)
      << flushed[0].formatted;
}

TEST_F(LoggingTest, ReportsBelowTheLevelAreNeitherLoggedNorCounted) {
  ASSERT_TRUE(
      orun::InitLogging(orun::BuildLogConfig(std::nullopt, "info", {{"lt_quiet", "error"}})));
  spdlog::logger* log = orun::GetCategoryLogger("lt_quiet");
  auto report = [&] { ORUN_LOG_WARN_LIMITED(log, "quiet report"); };
  // Twenty would pass the mark at 10, so counting without regard to the level would show up here
  // or in the flush.
  for (int i = 0; i < 20; ++i) report();
  orun::FlushRepeatedReports();
  EXPECT_TRUE(capture().lines_of("lt_quiet").empty());

  RestoreDefaultLogging();
  report();
  orun::FlushRepeatedReports();
  // Had the twenty suppressed reports been counted, this one would be the 21st. It is the first
  // instead: shown without a count, and the flush adds nothing.
  EXPECT_EQ(Payloads(capture().lines_of("lt_quiet")), std::vector<std::string>{"quiet report"});
}

// Threads that report the same thing at once lose no occurrence: every line
// is there once and the count comes out exact.
TEST_F(LoggingTest, ConcurrentReportsKeepAnExactCount) {
  spdlog::logger* log = orun::GetCategoryLogger("lt_threads");
  // A location made by hand and shared by all threads, so their reports count as one call site.
  const spdlog::source_loc where{"worker.cpp", 7, "work"};
  std::vector<std::thread> threads;
  // 4 times 2600 is 10400, just past 10000, so the threads still compete when the last power of
  // ten is reached.
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 2600; ++i)
        orun::LogRepeatLimited(log, spdlog::level::warn, where, "busy");
    });
  }
  // All threads must be done before the lines are read; only then is the count final.
  for (auto& thread : threads) thread.join();
  // The threads' lines may come in any order.
  const auto payloads = Payloads(capture().lines_of("lt_threads"));
  // A multiset ignores the order but still counts duplicates, so a mark logged twice by two
  // threads would fail.
  EXPECT_EQ(
      std::multiset<std::string>(payloads.begin(), payloads.end()),
      (std::multiset<std::string>{"busy", "busy (repeated 10 times)", "busy (repeated 100 times)",
                                  "busy (repeated 1000 times)", "busy (repeated 10000 times)"}));
  capture().clear();
  orun::FlushRepeatedReports();
  EXPECT_EQ(Payloads(capture().lines_of("lt_threads")),
            std::vector<std::string>{"busy (repeated 10400 times)"});
}

// Traps and dead calls of the translated code are counted per call site.
TEST_F(LoggingTest, GuestReportsAreCountedPerCallSite) {
  PPCContext ctx{};
  // Two call sites take turns, each with its own count, so their lines come in pairs at passes 1,
  // 10 and 100.
  for (int i = 0; i < 100; ++i) {
    guest::trap(ctx, 3);
    guest::report_unresolved_call(0);
  }
  // Same text as in the loop but from another source line, so it starts a new count and is shown
  // plainly, not as occurrence 101.
  guest::report_unresolved_call(0);  // another call site
  EXPECT_EQ(
      Payloads(capture().lines_of("cpu")),
      (std::vector<std::string>{
          "tw/td trap hit (type 3)",
          "Indirect call to 00000000 resolves to no function; call skipped",
          "tw/td trap hit (type 3) (repeated 10 times)",
          "Indirect call to 00000000 resolves to no function; call skipped (repeated 10 times)",
          "tw/td trap hit (type 3) (repeated 100 times)",
          "Indirect call to 00000000 resolves to no function; call skipped (repeated 100 times)",
          "Indirect call to 00000000 resolves to no function; call skipped"}));
}

// Ranges cut at the top of guest memory are reported once per call site, even
// when a loop's ranges move on every pass: every line of a site shows the
// numbers of its first cut, and the count covers them all.
TEST_F(LoggingTest, RangeCutsAreReportedOncePerCallSite) {
  for (uint32_t i = 0; i < 1234; ++i) {
    // From 0xFFFFF000 + i there are 0x1000 - i bytes up to the top of the 32-bit space, so the
    // 0x2000 asked for is always cut: i = 0 leaves 0x1000, and the last pass, i = 1233 or 0x4D1,
    // leaves 0xB2F.
    ASSERT_EQ(guest::bounded_size(0xFFFFF000u + i, 0x2000), 0x1000u - i);
  }
  // 0x100 bytes remain above 0xFFFFFF00. The report shows its own numbers because it comes from a
  // different line than the loop.
  EXPECT_EQ(guest::bounded_size(0xFFFFFF00u, 0x300), 0x100u);  // another call site
  const std::string first =
      "Guest range FFFFF000 of 0x2000 bytes runs past the top of guest memory; cut to 0x1000 bytes";
  EXPECT_EQ(Payloads(capture().lines_of("cpu")),
            (std::vector<std::string>{
                first, first + " (repeated 10 times)", first + " (repeated 100 times)",
                first + " (repeated 1000 times)",
                "Guest range FFFFFF00 of 0x300 bytes runs past the top of guest memory; cut to "
                "0x100 bytes"}));
  capture().clear();
  orun::FlushRepeatedReports();
  // The second site was cut only once, so the flush adds a line for the loop alone.
  EXPECT_EQ(Payloads(capture().lines_of("cpu")),
            std::vector<std::string>{first + " (repeated 1234 times)"});
}

// Reports whose texts never repeat fill the table only up to its bound. Past
// it, each site's new texts are counted as one report that shows the first of
// them, while the reports already kept go on being counted under their text.
TEST_F(LoggingTest, ReportTextsPastTheTableBoundAreCountedPerCallSite) {
  spdlog::logger* log = orun::GetCategoryLogger("lt_bound");
  const spdlog::source_loc fill{"fill.cpp", 1, "f"};
  // All texts differ, so each takes an entry of its own and the table is exactly full afterwards,
  // even though they share one call site.
  for (size_t i = 0; i < orun::kMaxRepeatReportTexts; ++i) {
    orun::LogRepeatLimited(log, spdlog::level::warn, fill, fmt::format("handle {}", i));
  }
  EXPECT_EQ(capture().lines_of("lt_bound").size(), orun::kMaxRepeatReportTexts);
  capture().clear();

  const spdlog::source_loc moving{"moving.cpp", 2, "g"};
  for (int i = 0; i < 100; ++i) {
    // 7 * i never repeats, so the hundred texts, "close of 0" to "close of 693", are all new to a
    // full table. They share one count and show the first text at 1, 10 and 100.
    orun::LogRepeatLimited(log, spdlog::level::warn, moving, fmt::format("close of {}", 7 * i));
  }
  // The second occurrence of a kept text is no power of ten, so it gives no line now and turns up
  // in the flush as 2.
  orun::LogRepeatLimited(log, spdlog::level::warn, fill, "handle 0");  // kept: counted as itself
  orun::LogRepeatLimited(log, spdlog::level::warn, fill, "handle new");
  // Counted on the entry that "handle new" opened for this call site; its own text is never shown.
  orun::LogRepeatLimited(log, spdlog::level::warn, fill, "handle newer");
  EXPECT_EQ(Payloads(capture().lines_of("lt_bound")),
            (std::vector<std::string>{"close of 0", "close of 0 (repeated 10 times)",
                                      "close of 0 (repeated 100 times)", "handle new"}));
  capture().clear();
  orun::FlushRepeatedReports();
  // "close of 0" is missing because its final count of 100 was shown already, and the other
  // handles occurred only once.
  EXPECT_EQ(
      Payloads(capture().lines_of("lt_bound")),
      (std::vector<std::string>{"handle 0 (repeated 2 times)", "handle new (repeated 2 times)"}));
}

}  // namespace
