// The overlay dialogs' content.
#include "orun/ui/dialogs.h"

#include <fmt/format.h>

#include "orun/cvar.h"

namespace orun::ui {

// Turns runtime state into lines of text, one dialog for each kind of content. Describe() reads
// its source anew at every call and keeps none of the lines, so the caller gets the state of that
// moment, and a source that is not set gives default or empty content instead of a failure. The
// toasts are the exception in holding data of their own: Show() appends and pending() copies under
// one mutex, so an event may arrive on another thread than the one describing it.
DebugOverlayDialog::DebugOverlayDialog(ImGuiDrawer* drawer, FrameStatsSource source)
    : ImGuiDialog(drawer), source_(std::move(source)) {}

FrameStats DebugOverlayDialog::CurrentStats() const {
  // A value-initialized FrameStats stands in for a missing source, so Describe() still returns its
  // three lines.
  if (!source_) return {};
  return source_();
}

std::vector<std::string> DebugOverlayDialog::Describe() const {
  // One sample feeds all three lines, so the rate, the time and the frame number belong together.
  const FrameStats stats = CurrentStats();
  return {fmt::format("{:.1f} FPS", stats.fps),
          fmt::format("{:.2f} ms per frame", stats.frame_time_ms),
          fmt::format("frame {}", stats.frame_count)};
}

ConsoleDialog::ConsoleDialog(ImGuiDrawer* drawer, std::shared_ptr<LogLineSource> source)
    : ImGuiDialog(drawer), source_(std::move(source)) {}

std::vector<std::string> ConsoleDialog::Describe() const {
  std::vector<std::string> lines;
  if (!source_) return lines;
  source_->VisitLines([&](int, std::string_view logger, std::string_view text) {
    // Formatting copies both views into a string, so the result does not depend on the source's
    // storage once the visit is over.
    lines.push_back(fmt::format("[{}] {}", logger, text));
  });
  return lines;
}

SettingsDialog::SettingsDialog(ImGuiDrawer* drawer, std::filesystem::path config_path)
    : ImGuiDialog(drawer), config_path_(std::move(config_path)) {}

bool SettingsDialog::SetFlag(std::string_view name, std::string_view value) {
  return cvar::SetFlagByName(name, value);
}

std::vector<std::string> SettingsDialog::Describe() const {
  std::vector<std::string> lines;
  std::string category;
  for (const cvar::FlagInfo& flag : cvar::ListFlags()) {
    // Only a change from the flag before writes a heading, so flags of one category must come next
    // to each other to share it: categories A, A, B give two headings, A, B, A give three.
    if (flag.category != category) {
      category = flag.category;
      lines.push_back(fmt::format("[{}]", category));
    }
    lines.push_back(fmt::format("{} = {}", flag.name, flag.value));
  }
  return lines;
}

AchievementsOverlayDialog::AchievementsOverlayDialog(ImGuiDrawer* drawer,
                                                     ImmediateDrawer* immediate_drawer,
                                                     Runtime* runtime,
                                                     AchievementManager* achievements)
    : ImGuiDialog(drawer),
      immediate_drawer_(immediate_drawer),
      runtime_(runtime),
      achievements_(achievements) {}

std::vector<std::string> AchievementsOverlayDialog::Describe() const {
  std::vector<std::string> lines;
  if (!achievements_) return lines;
  const auto unlocked = achievements_->unlocked();
  if (unlocked.empty()) lines.push_back("No achievements unlocked yet");
  for (const AchievementEvent& a : unlocked) {
    lines.push_back(fmt::format("{} ({} G): {}", a.name, a.gamerscore, a.description));
  }
  return lines;
}

AchievementToastDialog::AchievementToastDialog(ImGuiDrawer* drawer,
                                               ImmediateDrawer* immediate_drawer, Runtime* runtime)
    : ImGuiDialog(drawer), immediate_drawer_(immediate_drawer), runtime_(runtime) {}

void AchievementToastDialog::Show(const AchievementEvent& event) {
  std::lock_guard lock(mutex_);
  toasts_.push_back(event);
}

std::vector<AchievementEvent> AchievementToastDialog::pending() const {
  std::lock_guard lock(mutex_);
  return {toasts_.begin(), toasts_.end()};
}

std::vector<std::string> AchievementToastDialog::Describe() const {
  std::vector<std::string> lines;
  // pending() returns a copy and has released the mutex by now, so Show() is not held up by the
  // formatting.
  for (const AchievementEvent& a : pending()) {
    lines.push_back(fmt::format("Achievement unlocked: {}", a.name));
  }
  return lines;
}

}  // namespace orun::ui
