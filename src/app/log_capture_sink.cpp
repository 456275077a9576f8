// The console overlay's ring of recent log lines.
#include "log_capture_sink.h"

namespace orun {

// Keeps formatted log lines in a fixed ring: a writer overwrites the oldest slot once the ring is
// full, and readers walk from oldest to newest. One mutex guards the slots and the three counters
// together, so a reader sees them in step. VisitLines lends views into the slots, and Lines builds
// on it to return copies.
LogCaptureSink::LogCaptureSink()
    : entries_(std::make_unique<std::array<LogCaptureEntry, kCapacity>>()) {}

void LogCaptureSink::sink_it_(const spdlog::details::log_msg& msg) {
  std::string logger(msg.logger_name.begin(), msg.logger_name.end());
  // Formatting runs outside the ring's lock, so a reader never waits for it.
  spdlog::memory_buf_t formatted;
  formatter_->format(msg, formatted);
  std::string text(formatted.data(), formatted.size());
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();

  std::lock_guard lock(mutex_);
  LogCaptureEntry& slot = (*entries_)[head_];
  slot.level = static_cast<int>(msg.level);
  slot.logger = std::move(logger);
  slot.text = std::move(text);
  head_ = (head_ + 1) % kCapacity;
  if (count_ < kCapacity) ++count_;
  ++total_;
}

void LogCaptureSink::VisitLines(const Visitor& visitor) const {
  std::lock_guard lock(mutex_);
  // Adding kCapacity first keeps the unsigned subtraction from wrapping. With head_ 5 and count_ 5
  // the walk starts at slot 0; with a full ring and head_ 5 it starts at slot 5, the next to be
  // overwritten.
  const uint64_t oldest = (head_ + kCapacity - count_) % kCapacity;
  for (uint64_t i = 0; i < count_; ++i) {
    const LogCaptureEntry& e = (*entries_)[(oldest + i) % kCapacity];
    // Runs with the lock held, so a slow visitor holds up logging threads.
    visitor(e.level, e.logger, e.text);
  }
}

std::vector<LogCaptureEntry> LogCaptureSink::Lines() const {
  std::vector<LogCaptureEntry> lines;
  VisitLines([&](int level, std::string_view logger, std::string_view text) {
    lines.push_back({level, std::string(logger), std::string(text)});
  });
  return lines;
}

uint64_t LogCaptureSink::total_lines() const {
  std::lock_guard lock(mutex_);
  return total_;
}

uint64_t LogCaptureSink::count() const {
  std::lock_guard lock(mutex_);
  return count_;
}

}  // namespace orun
