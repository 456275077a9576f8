// The overlay dialogs: debug overlay (frame statistics), console (recent log
// lines), settings (the flags) and achievements, and the achievement toast.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "orun/host_sync.h"
#include "orun/kernel_title.h"
#include "orun/ui/imgui_drawer.h"

namespace orun {
class Runtime;
}

namespace orun::ui {

struct FrameStats {
  double frame_time_ms = 0.0;
  double fps = 0.0;
  uint64_t frame_count = 0;
};
using FrameStatsSource = std::function<FrameStats()>;

class DebugOverlayDialog final : public ImGuiDialog {
 public:
  DebugOverlayDialog(ImGuiDrawer* drawer, FrameStatsSource source);
  void SetFrameStatsSource(FrameStatsSource source) { source_ = std::move(source); }
  bool has_frame_stats_source() const { return static_cast<bool>(source_); }
  // The figures now; all zero without a source.
  FrameStats CurrentStats() const;
  std::string_view title() const override { return "Debug overlay"; }
  std::vector<std::string> Describe() const override;

 private:
  FrameStatsSource source_;
};

// Where the console dialog reads log lines from: the oldest first, under the
// source's own lock.
class LogLineSource {
 public:
  virtual ~LogLineSource() = default;
  using Visitor = std::function<void(int level, std::string_view logger, std::string_view text)>;
  virtual void VisitLines(const Visitor& visitor) const = 0;
  // Lines received since the source was made (never wraps back).
  virtual uint64_t total_lines() const = 0;
};

class ConsoleDialog final : public ImGuiDialog {
 public:
  ConsoleDialog(ImGuiDrawer* drawer, std::shared_ptr<LogLineSource> source);
  const std::shared_ptr<LogLineSource>& source() const { return source_; }
  std::string_view title() const override { return "Console"; }
  // "[category] text" per line, the oldest first.
  std::vector<std::string> Describe() const override;

 private:
  std::shared_ptr<LogLineSource> source_;
};

class SettingsDialog final : public ImGuiDialog {
 public:
  SettingsDialog(ImGuiDrawer* drawer, std::filesystem::path config_path);
  const std::filesystem::path& config_path() const { return config_path_; }
  // Sets a flag as the player typed it; false when the registry refused.
  bool SetFlag(std::string_view name, std::string_view value);
  std::string_view title() const override { return "Settings"; }
  // "name = value" per flag, by category.
  std::vector<std::string> Describe() const override;

 private:
  std::filesystem::path config_path_;
};

class AchievementsOverlayDialog final : public ImGuiDialog {
 public:
  AchievementsOverlayDialog(ImGuiDrawer* drawer, ImmediateDrawer* immediate_drawer,
                            Runtime* runtime, AchievementManager* achievements);
  std::string_view title() const override { return "Achievements"; }
  std::vector<std::string> Describe() const override;

 private:
  ImmediateDrawer* immediate_drawer_;
  Runtime* runtime_;
  AchievementManager* achievements_;
};

// Shows achievement notifications one after another.
class AchievementToastDialog final : public ImGuiDialog {
 public:
  AchievementToastDialog(ImGuiDrawer* drawer, ImmediateDrawer* immediate_drawer, Runtime* runtime);
  // May be called from any thread.
  void Show(const AchievementEvent& event);
  std::vector<AchievementEvent> pending() const;
  std::string_view title() const override { return "Achievement"; }
  std::vector<std::string> Describe() const override;

 private:
  ImmediateDrawer* immediate_drawer_;
  Runtime* runtime_;
  mutable HostMutex mutex_;
  std::deque<AchievementEvent> toasts_;
};

}  // namespace orun::ui
