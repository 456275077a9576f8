// A logging sink that keeps the most recent 2048 log lines for the console
// overlay. Shared by the app, the logging and every console dialog; it lives
// until the last of them lets go.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "orun/host_sink.h"
#include "orun/ui/dialogs.h"

namespace orun {

struct LogCaptureEntry {
  int level = 2;  // spdlog level: 0 trace ... 5 critical
  std::string logger;
  std::string text;  // as the sink's formatter renders it, without trailing line breaks
};

class LogCaptureSink final : public HostSinkBase, public ui::LogLineSource {
 public:
  static constexpr size_t kCapacity = 2048;

  LogCaptureSink();

  // The valid lines, the oldest first, read under the sink's lock.
  void VisitLines(const Visitor& visitor) const override;
  std::vector<LogCaptureEntry> Lines() const;
  uint64_t total_lines() const override;
  uint64_t count() const;

 protected:
  void sink_it_(const spdlog::details::log_msg& msg) override;
  void flush_() override {}

 private:
  // The ring: allocated once with the sink. head is the slot of the next line.
  std::unique_ptr<std::array<LogCaptureEntry, kCapacity>> entries_;
  uint64_t head_ = 0;
  uint64_t count_ = 0;
  uint64_t total_ = 0;
  mutable HostMutex mutex_;
};

}  // namespace orun
