// OrunApp: the skeleton a title app derives from. It owns every host-side
// object of the running game (runtime, window, drawers, overlay dialogs, the
// log capture sink, the module watcher), drives the start-up through a fixed
// sequence of overridable steps on the UI thread, reacts to the window, and
// tears everything down in a fixed order.
//
// Start-up: SetupEnvironment (roots, velra.toml, logging), SetupPresentation
// (GPU plugin, window, overlays), ResolvePaths, ConstructRuntime (runtime,
// default.xex), LaunchModule (guest main thread, module watcher). Closing the
// window terminates the title and ends the process at once with exit code 0.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <source_location>
#include <string>
#include <string_view>
#include <thread>

#include "orun/cvar_flags.h"
#include "orun/image_info.h"
#include "orun/logging.h"
#include "orun/runtime.h"
#include "orun/ui/dialogs.h"
#include "orun/ui/imgui_drawer.h"
#include "orun/ui/presenter.h"
#include "orun/ui/window.h"
#include "orun/ui/windowed_app.h"

ORUN_DECLARE_FLAG_STRING(gpu_plugin);
ORUN_DECLARE_FLAG_STRING(gpu_backend);

namespace orun {

class LogCaptureSink;
class XThread;

struct PathConfig {
  std::filesystem::path game_data_root;
  std::filesystem::path user_data_root;
  std::filesystem::path update_data_root;
  std::filesystem::path cache_root;
  std::filesystem::path metadata_root;
  std::filesystem::path config_path;
};

// The kit's version banner that follows the app name in the window title.
std::string_view KitVersionBanner();

// The host path of a module path below the game data root: "game:\" (on a path
// longer than 5 characters) or else "d:\" (longer than 2) is stripped,
// backslashes become separators, and the rest is joined to the root. Nothing
// when the rest would leave the root ("..", a drive, an absolute path) or is
// empty.
std::optional<std::filesystem::path> ModuleHostPath(const std::filesystem::path& game_data_root,
                                                    std::string_view module_path);

class OrunApp : public ui::WindowedApp, public ui::WindowListener, public ui::WindowInputListener {
 public:
  OrunApp(ui::WindowedAppContext& app_context, std::string_view name,
          const PPCImageInfo& image_info, std::string_view positional_usage = {});
  ~OrunApp() override;

  bool OnStartup() override;
  void OnTeardown() override;

  // Installs the debug overlay's source of frame statistics (also into an
  // overlay that is open now).
  void SetFrameStatsSource(ui::FrameStatsSource source);

  // State, for the title app and for inspection.
  const PPCImageInfo& image_info() const { return image_info_; }
  const PathConfig& path_config() const { return path_config_; }
  const RuntimeConfig& runtime_config() const { return runtime_config_; }
  const std::filesystem::path& config_path() const { return config_path_; }
  Runtime* runtime() const { return runtime_.get(); }
  ui::Window* window() const { return window_.get(); }
  ui::ImmediateDrawer* immediate_drawer() const { return immediate_drawer_.get(); }
  ui::ImGuiDrawer* imgui_drawer() const { return imgui_drawer_.get(); }
  ui::DebugOverlayDialog* debug_overlay() const { return debug_overlay_.get(); }
  ui::ConsoleDialog* console_dialog() const { return console_dialog_.get(); }
  ui::SettingsDialog* settings_dialog() const { return settings_dialog_.get(); }
  ui::ImGuiDialog* achievements_overlay() const { return achievements_overlay_.get(); }
  const std::shared_ptr<ui::AchievementToastDialog>& achievement_notifier() const {
    return achievement_notifier_;
  }
  uint64_t achievement_callback_id() const { return achievement_callback_id_; }
  const std::shared_ptr<LogCaptureSink>& log_capture_sink() const { return log_capture_sink_; }
  const ui::FrameStatsSource& frame_stats_source() const { return frame_stats_source_; }
  bool closing() const { return closing_.load(); }

 protected:
  // Hooks: overridable steps whose default does nothing (except where said).
  virtual void OnConfigureRuntime(RuntimeConfig& config) {}
  virtual void OnSelectModulePath(std::string& module_path) {}
  virtual void OnPostSetup() {}
  virtual void OnOverlaysCreated(ui::ImGuiDrawer* drawer) {}
  virtual void OnBeforeTeardown() {}
  virtual void OnConfigurePaths(PathConfig& paths) {}
  // Default: the current paths at once (the resume callback is not kept). An
  // app that answers nothing calls resume later, on the UI thread.
  virtual std::optional<PathConfig> ResolvePaths(const PathConfig& current,
                                                 std::function<void(PathConfig)> resume);
  virtual void OnConfigureFonts(ui::ImFontAtlas* atlas) {}
  virtual void OnConfigureStyle(ui::ImGuiStyle& imgui_style, ui::Style& style) {}
  virtual void OnLoggingReady() {}
  virtual void OnModuleLoaded() {}
  virtual void OnBeforeLaunch() {}
  virtual void OnModuleThreadCreated(XThread* thread) {}
  virtual void OnModuleExited(XThread* thread) {}
  virtual std::unique_ptr<ui::ImmediateDrawer> CreateFallbackImmediateDrawer() { return nullptr; }
  virtual void OnWindowLogicalSize(uint32_t width, uint32_t height) {}
  virtual void OnWindowPixelSize(uint32_t width, uint32_t height) {}
  virtual bool OnWindowQuery(ui::UIEvent& e) { return true; }
  virtual void OnWindowActiveChanged(bool active) {}
  virtual void OnWindowScaleChanged(float scale) {}
  virtual void OnWindowEventFour(ui::MonitorUpdateEvent& e) {}
  virtual void OnWindowEventFive(ui::UIEvent& e) {}
  virtual std::unique_ptr<ui::ImGuiDialog> CreateAchievementsOverlay();
  virtual std::unique_ptr<ui::AchievementToastDialog> CreateAchievementNotifier();

  // The start-up steps.
  virtual bool SetupEnvironment();
  virtual bool ConstructRuntime(const PathConfig& paths);
  virtual bool SetupPresentation();
  virtual void LaunchModule();

  // Window events.
  void OnClosing(ui::UIEvent& e) override;
  bool OnCloseRequested(ui::UIEvent& e) override { return OnWindowQuery(e); }
  void OnMonitorUpdate(ui::MonitorUpdateEvent& e) override { OnWindowEventFour(e); }
  void OnFullscreenChanged(ui::UIEvent& e) override { OnWindowEventFive(e); }
  void OnDpiChanged(ui::UIEvent& e) override;
  void OnResize(ui::UIEvent& e) override;
  void OnFocusGained(ui::UIEvent& e) override { OnWindowActiveChanged(true); }
  void OnFocusLost(ui::UIEvent& e) override { OnWindowActiveChanged(false); }
  void OnKeyDown(ui::KeyEvent& e) override;

  // The skeleton's logger (category "core").
  static spdlog::logger* CoreLog();

 private:
  void SetupOverlays(ui::Presenter* presenter, ui::ImmediateDrawer* drawer);
  std::function<void(PathConfig)> MakeResumeCallback();
  void RunLaunchTask();
  void ToggleDebugOverlay();
  void ToggleConsole();
  void ToggleSettings();
  void ToggleAchievements();
  void UpdateOverlayOpen();
  bool InputActive() const;
  float CurrentScale() const;
  // Logs a start-up failure (as the caller's line) and, when asked, shows it.
  void Fail(std::string_view message, bool message_box,
            std::source_location where = std::source_location::current());

  struct FullscreenWatch;

  PPCImageInfo image_info_;
  PathConfig path_config_;
  RuntimeConfig runtime_config_;
  std::filesystem::path game_data_root_, user_data_root_, update_data_root_, cache_root_,
      metadata_root_;
  std::unique_ptr<Runtime> runtime_;
  std::unique_ptr<ui::Window> window_;
  std::thread module_watcher_;
  std::atomic<bool> closing_{false};
  std::atomic<bool> watcher_done_{false};
  std::atomic<bool> overlay_open_{false};
  std::shared_ptr<FullscreenWatch> fullscreen_watch_;
  std::unique_ptr<ui::ImmediateDrawer> immediate_drawer_;
  std::unique_ptr<ui::ImGuiDrawer> imgui_drawer_;
  std::shared_ptr<LogCaptureSink> log_capture_sink_;
  std::unique_ptr<ui::DebugOverlayDialog> debug_overlay_;
  std::unique_ptr<ui::ConsoleDialog> console_dialog_;
  std::unique_ptr<ui::SettingsDialog> settings_dialog_;
  std::unique_ptr<ui::ImGuiDialog> achievements_overlay_;
  std::shared_ptr<ui::AchievementToastDialog> achievement_notifier_;
  uint64_t achievement_callback_id_ = 0;
  ui::FrameStatsSource frame_stats_source_;
  std::filesystem::path config_path_;
};

}  // namespace orun
