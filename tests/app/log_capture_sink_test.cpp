// The console overlay's ring of the last 2048 log lines.
#include <gtest/gtest.h>

#include <spdlog/logger.h>

#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "log_capture_sink.h"

namespace {

using orun::LogCaptureSink;

std::shared_ptr<LogCaptureSink> MakeSink() {
  auto sink = std::make_shared<LogCaptureSink>();
  // With only the message in the pattern, the expected texts below need no time, level or logger
  // prefix.
  sink->set_pattern("%v");
  return sink;
}

TEST(LogCaptureSinkTest, KeepsTheLast2048LinesOldestFirst) {
  auto sink = MakeSink();
  spdlog::logger logger("core", sink);
  logger.set_level(spdlog::level::trace);
  for (int i = 1; i <= 2049; ++i) logger.info("line {}", i);

  EXPECT_EQ(sink->count(), 2048u);
  EXPECT_EQ(sink->total_lines(), 2049u);
  const auto lines = sink->Lines();
  ASSERT_EQ(lines.size(), 2048u);
  EXPECT_EQ(lines.front().text, "line 2");
  EXPECT_EQ(lines.back().text, "line 2049");
  EXPECT_EQ(lines.back().logger, "core");
  EXPECT_EQ(lines.back().level, static_cast<int>(spdlog::level::info));
}

TEST(LogCaptureSinkTest, StripsEveryTrailingLineBreak) {
  auto sink = MakeSink();
  spdlog::logger named("cpu", sink);
  spdlog::logger unnamed("", sink);
  // The breaks come in pairs, alone and in mixed order, so stripping a single "\r\n" would not
  // pass. A message made only of a break still takes a record, which is why five are expected.
  named.warn("two pairs\r\n\r\n");
  named.error("mixed\n\r\n\r");
  named.info("\r\n");
  named.info("inner\r\nbreak kept");
  unnamed.critical("no logger");

  const auto lines = sink->Lines();
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0].text, "two pairs");
  EXPECT_EQ(lines[0].level, static_cast<int>(spdlog::level::warn));
  EXPECT_EQ(lines[1].text, "mixed");
  EXPECT_EQ(lines[2].text, "");
  EXPECT_EQ(lines[3].text, "inner\r\nbreak kept");
  EXPECT_EQ(lines[4].logger, "");
  EXPECT_EQ(lines[4].level, static_cast<int>(spdlog::level::critical));
}

TEST(LogCaptureSinkTest, SeveralWritersLoseNoLineAndMixNone) {
  auto sink = MakeSink();
  // 4 * 1500 = 6000 lines, almost three times the capacity, so the ring wraps while it is being
  // written.
  constexpr int kThreads = 4, kLines = 1500;
  std::vector<std::thread> writers;
  for (int t = 0; t < kThreads; ++t) {
    writers.emplace_back([&, t] {
      // Each writer has its own logger on the shared sink. The logger's name repeats the number at
      // the front of the text, which lets the check below notice a record put together from two
      // writers.
      spdlog::logger logger("w" + std::to_string(t), sink);
      for (int i = 0; i < kLines; ++i) logger.info("{}:{}", t, i);
    });
  }
  // A reader on the side, as the console overlay would be.
  uint64_t seen = 0;
  // How many lines a read finds here depends on timing, so only the upper bound is checked later.
  for (int i = 0; i < 50; ++i) seen = std::max<uint64_t>(seen, sink->Lines().size());
  // The exact totals hold only once the writers are done.
  for (auto& w : writers) w.join();

  EXPECT_EQ(sink->total_lines(), uint64_t(kThreads) * kLines);
  const auto lines = sink->Lines();
  ASSERT_EQ(lines.size(), LogCaptureSink::kCapacity);
  std::set<std::string> unique;
  for (const auto& line : lines) {
    EXPECT_EQ(line.logger, "w" + line.text.substr(0, line.text.find(':')));
    unique.insert(line.text);
  }
  // Every text is logged once, so a smaller set would mean a line stored twice.
  EXPECT_EQ(unique.size(), lines.size());
  EXPECT_LE(seen, LogCaptureSink::kCapacity);
}

}  // namespace
