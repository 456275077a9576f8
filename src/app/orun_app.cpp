// The app skeleton: start-up steps, window events, overlays, module launch and
// teardown. Every operation runs on the UI thread except the module watcher.
#include "orun_app.h"

#include <cstdlib>
#include <mutex>
#include <system_error>

#include <fmt/format.h>
#include <spdlog/logger.h>

#include "log_capture_sink.h"
#include "orun/audio/audio_system.h"
#include "orun/cvar.h"
#include "orun/cvar_flags.h"
#include "orun/filesystem.h"
#include "orun/gpu/graphics_system.h"
#include "orun/host_sync.h"
#include "orun/input/input_system.h"
#include "orun/kernel/xthread.h"
#include "orun/logging.h"
#include "orun/ui/binds.h"
#include "orun/ui/message_box.h"
#include "orun/ui/overlay_flags.h"
#include "orun/vfs.h"

// The GPU flags live with the skeleton: they are read once, at start-up.
ORUN_DEFINE_FLAG_STRING_LIFECYCLE(
    gpu_plugin, "", "GPU",
    "GPU emulation plugin to load at startup (e.g. 'xenos'); empty disables GPU emulation",
    orun::cvar::Lifecycle::kRestartRequired);
// Read only when a plugin is loaded by name; if the app supplies its own graphics system in
// OnConfigureRuntime, this flag has no effect.
ORUN_DEFINE_FLAG_STRING_LIFECYCLE(
    gpu_backend, "any", "GPU",
    "Graphics API of the GPU plugin: 'any' (D3D12 where available, else Vulkan), 'd3d12' or "
    "'vulkan'",
    orun::cvar::Lifecycle::kRestartRequired);

namespace orun {

namespace {

// These names tie SetupOverlays, which registers the binds, to OnTeardown, which removes them. A
// new bind whose callback captures the app belongs in both places, or it would outlive the app it
// points to.
constexpr const char* kBindDebugOverlay = "bind_debug_overlay";
constexpr const char* kBindConsole = "bind_console";
constexpr const char* kBindSettings = "bind_settings";
constexpr const char* kBindAchievements = "bind_achievements";

constexpr uint32_t kWindowWidth = 1280;
constexpr uint32_t kWindowHeight = 720;
constexpr uint32_t kImGuiZOrder = 64;

// How often the module watcher looks whether the title was terminated while
// it waits for the guest main thread.
constexpr uint32_t kWatcherSliceMs = 100;

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && text.substr(0, prefix.size()) == prefix;
}

}  // namespace

std::string_view KitVersionBanner() {
#if defined(NDEBUG)
  return "[orunkit-0.1.0-release]";
#else
  return "[orunkit-0.1.0-debug]";
#endif
}

// Maps a guest module path to a file below the game data root. One leading "game:\" or "d:\" is
// dropped and the rest is split at either kind of slash, so "game:\media\a.xex" becomes
// root/media/a.xex. Gives nullopt when a component is refused or when no component is left.
std::optional<std::filesystem::path> ModuleHostPath(const std::filesystem::path& game_data_root,
                                                    std::string_view module_path) {
  std::string_view rest = module_path;
  if (module_path.size() > 5 && StartsWith(module_path, "game:\\")) {
    rest = module_path.substr(6);
  } else if (module_path.size() > 2 && StartsWith(module_path, "d:\\")) {
    rest = module_path.substr(3);
  }
  // Joined component by component, so that nothing can lead out of the root.
  std::filesystem::path host = game_data_root;
  bool any = false;
  size_t start = 0;
  // The bound is inclusive so that the last part is handled too. After it, start is rest.size() +
  // 1 and the loop ends; a trailing separator gives one more empty part, which is skipped.
  while (start <= rest.size()) {
    size_t end = rest.find_first_of("\\/", start);
    if (end == std::string_view::npos) end = rest.size();
    const std::string_view part = rest.substr(start, end - start);
    start = end + 1;
    if (part.empty()) continue;  // leading or doubled separators
    if (!vfs::IsValidComponent(part)) return std::nullopt;
    host /= filesystem::PathFromUtf8(part);
    any = true;
  }
  // A bare "game:\" names no file, so it is refused rather than answered with the root folder
  // itself.
  if (!any) return std::nullopt;
  return host;
}

// Holds the app for the fullscreen flag's change callback, which the registry
// keeps for the life of the process: teardown clears the app, after which the
// callback does nothing.
struct OrunApp::FullscreenWatch {
  // Guards app, and is held for the whole SetFullscreen call, so clearing app waits until a change
  // in progress is done with the window.
  orun::HostMutex mutex;
  OrunApp* app = nullptr;
};

// The category is registered once, on the first call, while the logger is looked up anew on each
// call rather than cached.
spdlog::logger* OrunApp::CoreLog() {
  static const LogCategoryId id = RegisterLogCategory("core");
  return GetLoggerRaw(id);
}

OrunApp::OrunApp(ui::WindowedAppContext& app_context, std::string_view name,
                 const PPCImageInfo& image_info, std::string_view positional_usage)
    : WindowedApp(app_context, name, positional_usage), image_info_(image_info) {}

// The fallback for an app destroyed without OnTeardown. After a normal teardown the watch is
// already cleared and the watcher already joined, so little is left to do. A std::thread destroyed
// while still joinable would end the process, hence the join.
OrunApp::~OrunApp() {
  if (fullscreen_watch_) {
    std::lock_guard lock(fullscreen_watch_->mutex);
    fullscreen_watch_->app = nullptr;
  }
  // A watcher still running here means teardown did not run: stop it from
  // waiting for ever, then let it go.
  if (module_watcher_.joinable()) {
    if (runtime_) runtime_->title().TerminateTitle();
    module_watcher_.join();
  }
}

// Logs an error under the position given in where, not under this function's own, and can also
// show it in a message box. The box does not depend on the log: it appears even when the logger is
// null or filters out errors.
void OrunApp::Fail(std::string_view message, bool message_box, std::source_location where) {
  if (spdlog::logger* log = CoreLog(); log && log->should_log(spdlog::level::err)) {
    log->log(spdlog::source_loc{where.file_name(), static_cast<int>(where.line()),
                                where.function_name()},
             spdlog::level::err, "{}", message);
  }
  if (message_box) ui::ShowSimpleMessageBox(ui::SimpleMessageBoxType::kError, message);
}

// ---- Start-up ----

bool OrunApp::OnStartup() {
  // The order matters: the environment step loads the configuration and the logging that
  // presentation uses, and presentation creates the window and drawers that ConstructRuntime hands
  // to the runtime. A false result makes the entry skip the message loop.
  if (!SetupEnvironment()) return false;
  if (!SetupPresentation()) return false;
  auto resume = MakeResumeCallback();
  std::optional<PathConfig> paths = ResolvePaths(path_config_, std::move(resume));
  if (!paths) return true;  // the app answers later through the resume callback
  if (!ConstructRuntime(*paths)) return false;
  LaunchModule();
  return true;
}

// Answers at once with the current paths and drops resume, so start-up carries on within the same
// OnStartup call.
std::optional<PathConfig> OrunApp::ResolvePaths(const PathConfig& current,
                                                std::function<void(PathConfig)> resume) {
  return current;
}

// The late half of OnStartup, for an app that had no paths at first. It repeats the
// construct-then-launch steps, but has no caller to return false to, so a failure ends the message
// loop with exit code 1. Once the window is closing it does nothing.
std::function<void(PathConfig)> OrunApp::MakeResumeCallback() {
  return [this](PathConfig paths) {
    if (closing_.load()) return;
    if (ConstructRuntime(paths)) {
      LaunchModule();
    } else {
      app_context_.QuitFromUIThread(1);  // a failed start-up never ends as success
    }
  };
}

// Settles the paths, loads the configuration and brings up full logging, in that order. Problems
// met before logging is configured are kept in variables and reported at the end.
bool OrunApp::SetupEnvironment() {
  using filesystem::PathFromUtf8;
  using filesystem::PathToUtf8;
  const std::filesystem::path exe_folder = filesystem::GetExecutableFolder();

  PathConfig paths;
  paths.game_data_root = PathFromUtf8(FLAGS_game_data_root_copy_());
  const std::string user_flag = FLAGS_user_data_root_copy_();
  // Without a flag, user data goes to a folder named after the app inside the user's folder. The
  // cache root below follows from it: with user data at D:/save and no cache flag, the cache is
  // D:/save/cache, so moving one moves both.
  paths.user_data_root = user_flag.empty() ? filesystem::GetUserFolder() / PathFromUtf8(app_name_)
                                           : PathFromUtf8(user_flag);
  paths.update_data_root = PathFromUtf8(FLAGS_update_data_root_copy_());
  const std::string cache_flag = FLAGS_cache_root_copy_();
  paths.cache_root = cache_flag.empty() ? paths.user_data_root / "cache" : PathFromUtf8(cache_flag);
  paths.metadata_root = PathFromUtf8(FLAGS_metadata_root_copy_());
  paths.config_path = exe_folder / PathFromUtf8(app_name_ + ".toml");
  // Called before the members are filled, so the paths the app settles on here, including the
  // configuration file's, are the ones used from now on.
  OnConfigurePaths(paths);

  game_data_root_ = paths.game_data_root;
  user_data_root_ = paths.user_data_root;
  update_data_root_ = paths.update_data_root;
  cache_root_ = paths.cache_root;
  metadata_root_ = paths.metadata_root;
  config_path_ = paths.config_path;
  path_config_ = paths;

  // The configuration path itself is looked at, not what a link leads to: a
  // link to nothing is handed to the loader, which says so, rather than taken
  // for a missing file.
  std::error_code config_error;
  const bool config_exists = orun::filesystem::NameExists(config_path_, config_error);
  if (config_exists) cvar::LoadConfig(config_path_);
  // Only a regular file is read; for anything else the loader has said why not.
  std::error_code type_error;
  const bool config_read =
      config_exists && std::filesystem::is_regular_file(config_path_, type_error);

  // The log flags are read only after LoadConfig, so that values from the configuration file
  // count.
  const std::string log_file = FLAGS_log_file_copy_();
  std::string level = FLAGS_log_level_copy_();
  // The verbose flag only lifts the "info" level. Any other level, such as "warn", is kept even
  // when verbose is set.
  if (cvar::ReadFlag(FLAGS_log_verbose_storage_()) && level == "info") level = "trace";
  const auto category_levels = ParseCategoryLevelsFromConfig(config_path_);
  LogConfig log_config =
      BuildLogConfig(log_file.empty() ? std::nullopt : std::optional<std::string>(log_file), level,
                     category_levels);
  // With no log file given, the log goes into a "logs" folder beside the executable, under the
  // app's name.
  if (log_file.empty()) {
    log_config.file_name = app_name_;
    log_config.folder = PathToUtf8(exe_folder / "logs");
  }
  InitLogging(log_config);
  RegisterLogLevelCallback();

  // The app keeps a reference of its own because each new console dialog is given this same sink;
  // the lines therefore survive closing and reopening the console.
  log_capture_sink_ = std::make_shared<LogCaptureSink>();
  AddSink(log_capture_sink_);
  OnLoggingReady();

  spdlog::logger* log = CoreLog();
  // Held back until here because the check ran before InitLogging had set up the configured
  // outputs.
  if (config_error) {
    ORUN_LOG_WARN(log, "Cannot check the configuration file {}: {}", PathToUtf8(config_path_),
                  config_error.message());
  }
  if (config_read) {
    ORUN_LOG_DEBUG(log, "Loaded config: {}", PathToUtf8(config_path_.filename()));
  }
  ORUN_LOG_DEBUG(log, "{} starting", app_name_);
  if (!game_data_root_.empty()) {
    ORUN_LOG_DEBUG(log, "  Game directory: {}", PathToUtf8(game_data_root_));
  }
  if (!user_data_root_.empty()) {
    ORUN_LOG_DEBUG(log, "  User data:      {}", PathToUtf8(user_data_root_));
  }
  if (!update_data_root_.empty()) {
    ORUN_LOG_DEBUG(log, "  Update data:    {}", PathToUtf8(update_data_root_));
  }
  ORUN_LOG_DEBUG(log, "  Cache root:     {}", PathToUtf8(cache_root_));
  if (!metadata_root_.empty()) {
    ORUN_LOG_DEBUG(log, "  Metadata root:  {}", PathToUtf8(metadata_root_));
  }
  return true;
}

// Prepares the runtime's configuration, the window and the overlays before any runtime exists. The
// graphics system stays owned by runtime_config_ until ConstructRuntime moves it into the runtime,
// so the raw pointer used here stays valid throughout.
bool OrunApp::SetupPresentation() {
  spdlog::logger* log = CoreLog();
  runtime_config_.gpu_plugin_name = FLAGS_gpu_plugin_copy_();
  runtime_config_.audio_factory = [](ui::FunctionDispatcher* dispatcher) {
    return audio::SDLAudioSystem::Create(dispatcher);
  };
  runtime_config_.input_factory = [](bool keyboard_enabled) {
    return input::CreateDefaultInputSystem(keyboard_enabled);
  };
  runtime_config_.kernel_initializer = kernel::InitializeKernel;
  // Runs after the defaults are in place, so the app can replace them, and before the plugin is
  // loaded: a graphics system set here makes the plugin flag irrelevant.
  OnConfigureRuntime(runtime_config_);

  if (!runtime_config_.graphics_system && !runtime_config_.gpu_plugin_name.empty()) {
    runtime_config_.graphics_system =
        gpu::LoadGpuPlugin(runtime_config_.gpu_plugin_name, FLAGS_gpu_backend_copy_());
    if (!runtime_config_.graphics_system) {
      Fail(fmt::format("Failed to load GPU plugin '{}'. See log for details.",
                       runtime_config_.gpu_plugin_name),
           true);
      return false;
    }
  }
  gpu::GraphicsSystem* graphics = runtime_config_.graphics_system.get();
  if (graphics) {
    const Status status = graphics->SetupPresentation(app_context_);
    if (!StatusSucceeded(status)) {
      ORUN_LOG_ERROR(log, "Graphics presentation setup failed: {:08X}", status);
      return false;
    }
  }

  window_ = ui::Window::Create(app_context_, app_name_, kWindowWidth, kWindowHeight);
  if (!window_) {
    ORUN_LOG_ERROR(log, "Failed to create window");
    return false;
  }
  window_->SetTitle(app_name_ + " " + std::string(KitVersionBanner()));
  window_->AddListener(this);
  window_->AddInputListener(this, 0);
  // Applied before Open; later changes of the flag arrive through the callback registered below.
  if (cvar::ReadFlag(FLAGS_fullscreen_storage_())) window_->SetFullscreen(true);

  fullscreen_watch_ = std::make_shared<FullscreenWatch>();
  fullscreen_watch_->app = this;
  // The callback holds only a weak reference, so the registry's copy does not keep the watch alive
  // once the app has let go of it.
  std::weak_ptr<FullscreenWatch> weak_watch = fullscreen_watch_;
  cvar::RegisterChangeCallback("fullscreen",
                               [weak_watch](std::string_view, std::string_view value) {
                                 const bool on = value == "1" || value == "yes" || value == "true";
                                 auto watch = weak_watch.lock();
                                 if (!watch) return;
                                 ui::WindowedAppContext* context = nullptr;
                                 {
                                   // The lock ends with this inner block, before CallInUIThread.
                                   // The function passed there takes the same mutex, so holding it
                                   // across the call would block this thread on itself if the
                                   // function were run in place.
                                   std::lock_guard lock(watch->mutex);
                                   if (!watch->app) return;
                                   context = &watch->app->app_context();
                                 }
                                 // The window belongs to the UI thread.
                                 context->CallInUIThread([weak_watch, on] {
                                   // Everything is checked again because teardown may have cleared
                                   // the app between the request and this run on the UI thread.
                                   auto watch = weak_watch.lock();
                                   if (!watch) return;
                                   std::lock_guard lock(watch->mutex);
                                   if (watch->app && watch->app->window_)
                                     watch->app->window_->SetFullscreen(on);
                                 });
                               });

  window_->Open();

  // Without a graphics system, overlays exist only if the app offers a fallback drawer, and they
  // then work with a null presenter. With no drawer at all, imgui_drawer_ stays null and the
  // toggles, never bound to keys, have nothing to draw on.
  if (!graphics) {
    if (auto drawer = CreateFallbackImmediateDrawer()) {
      immediate_drawer_ = std::move(drawer);
      SetupOverlays(nullptr, immediate_drawer_.get());
    }
  } else if (ui::Presenter* presenter = graphics->presenter()) {
    if (ui::ImmediateDrawerProvider* provider = graphics->immediate_drawer_provider()) {
      immediate_drawer_ = provider->CreateImmediateDrawer();
      if (immediate_drawer_) {
        immediate_drawer_->SetPresenter(presenter);
        SetupOverlays(presenter, immediate_drawer_.get());
      }
    }
    // Attached even when no immediate drawer could be made: the title's picture does not depend on
    // the overlays.
    window_->SetPresenter(presenter);
  }
  return true;
}

// Creates the ImGui drawer on top of the given immediate drawer and binds the overlay keys. The
// dialogs themselves are made on demand by the toggles, apart from the debug overlay, which the
// flag can open at once. A null presenter is accepted for the fallback case.
void OrunApp::SetupOverlays(ui::Presenter* presenter, ui::ImmediateDrawer* drawer) {
  imgui_drawer_ = std::make_unique<ui::ImGuiDrawer>(
      window_.get(), kImGuiZOrder, [this](ui::ImFontAtlas* atlas) { OnConfigureFonts(atlas); },
      [this](ui::ImGuiStyle& imgui_style, ui::Style& style) {
        OnConfigureStyle(imgui_style, style);
      });
  imgui_drawer_->SetPresenter(presenter);
  imgui_drawer_->SetImmediateDrawer(drawer);
  ui::RegisterBind(kBindDebugOverlay, "F3", "Toggle debug overlay",
                   [this] { ToggleDebugOverlay(); });
  if (cvar::ReadFlag(FLAGS_velra_fps_overlay_storage_())) {
    debug_overlay_ =
        std::make_unique<ui::DebugOverlayDialog>(imgui_drawer_.get(), frame_stats_source_);
    UpdateOverlayOpen();
  }
  ui::RegisterBind(kBindConsole, "Backtick", "Toggle console overlay", [this] { ToggleConsole(); });
  ui::RegisterBind(kBindSettings, "F4", "Toggle settings overlay", [this] { ToggleSettings(); });
  ui::RegisterBind(kBindAchievements, "F7", "Toggle achievements overlay",
                   [this] { ToggleAchievements(); });
  OnOverlaysCreated(imgui_drawer_.get());
}

// Works the state out afresh from the four dialog pointers, so it cannot drift as a counter could.
// It must be called after each change to one of them, because InputActive reads the atomic from
// other threads instead of the pointers.
void OrunApp::UpdateOverlayOpen() {
  overlay_open_.store(debug_overlay_ || console_dialog_ || settings_dialog_ ||
                      achievements_overlay_);
}

// The dialog's existence is its open state: a toggle destroys it or builds a new one. The other
// toggles follow the same pattern, and without an ImGui drawer this one leaves the overlay closed.
void OrunApp::ToggleDebugOverlay() {
  if (debug_overlay_) {
    debug_overlay_.reset();
  } else if (imgui_drawer_) {
    debug_overlay_ =
        std::make_unique<ui::DebugOverlayDialog>(imgui_drawer_.get(), frame_stats_source_);
  }
  UpdateOverlayOpen();
}

void OrunApp::ToggleConsole() {
  if (console_dialog_) {
    console_dialog_.reset();
  } else if (imgui_drawer_) {
    console_dialog_ = std::make_unique<ui::ConsoleDialog>(imgui_drawer_.get(), log_capture_sink_);
  }
  UpdateOverlayOpen();
}

void OrunApp::ToggleSettings() {
  if (settings_dialog_) {
    settings_dialog_.reset();
  } else if (imgui_drawer_) {
    settings_dialog_ = std::make_unique<ui::SettingsDialog>(imgui_drawer_.get(), config_path_);
  }
  UpdateOverlayOpen();
}

void OrunApp::ToggleAchievements() {
  if (achievements_overlay_) {
    achievements_overlay_.reset();
  } else {
    // May give null, for example before the runtime is up; the overlay then simply counts as
    // closed and the next key press tries again.
    achievements_overlay_ = CreateAchievementsOverlay();
  }
  UpdateOverlayOpen();
}

// The dialog gets raw pointers to the drawers, the runtime and the achievement manager, so it must
// be destroyed before any of them. OnTeardown keeps to that order.
std::unique_ptr<ui::ImGuiDialog> OrunApp::CreateAchievementsOverlay() {
  if (!runtime_ || !runtime_->kernel_state() || !imgui_drawer_ || !immediate_drawer_) {
    return nullptr;
  }
  return std::make_unique<ui::AchievementsOverlayDialog>(imgui_drawer_.get(),
                                                         immediate_drawer_.get(), runtime_.get(),
                                                         &runtime_->title().achievement_manager());
}

std::unique_ptr<ui::AchievementToastDialog> OrunApp::CreateAchievementNotifier() {
  if (!imgui_drawer_ || !immediate_drawer_ || !runtime_) return nullptr;
  return std::make_unique<ui::AchievementToastDialog>(imgui_drawer_.get(), immediate_drawer_.get(),
                                                      runtime_.get());
}

// Tells the input system whether the title may see input. With no overlay open it always may; with
// one open it may only while ImGui does not want the keyboard, so typing in the console does not
// also steer the game.
bool OrunApp::InputActive() const {
  if (!overlay_open_.load()) return true;
  // Read from the guest threads while the UI thread may change it: one byte,
  // read whole.
  ui::ImGuiDrawer* drawer = imgui_drawer_.get();
  if (!drawer) return true;
  return !std::atomic_ref<bool>(drawer->GetIO().WantCaptureKeyboard).load();
}

// Checks the game folder, builds and sets up the runtime, then finds and loads the module, without
// starting it. Each failure is logged and returns false; those the user can act on, such as a
// missing folder or module, also show a message box. What was built before a failure stays in
// place for teardown.
bool OrunApp::ConstructRuntime(const PathConfig& paths) {
  using filesystem::PathToUtf8;
  spdlog::logger* log = CoreLog();
  if (paths.game_data_root.empty()) {
    Fail("--game_data_root was not provided.", true);
    return false;
  }
  std::error_code ec;
  const bool root_is_folder = std::filesystem::is_directory(paths.game_data_root, ec);
  if (!root_is_folder) {
    // Only an error other than "not found", such as denied access, is reported with the system's
    // own text.
    if (ec && ec != std::errc::no_such_file_or_directory) {
      Fail(fmt::format("--game_data_root cannot be checked: {}: {}",
                       PathToUtf8(paths.game_data_root), ec.message()),
           true);
    } else {
      Fail(fmt::format("--game_data_root does not exist: {}", PathToUtf8(paths.game_data_root)),
           true);
    }
    return false;
  }

  // Stored again because paths may differ from what SetupEnvironment settled when they come
  // through the resume callback.
  game_data_root_ = paths.game_data_root;
  user_data_root_ = paths.user_data_root;
  update_data_root_ = paths.update_data_root;
  cache_root_ = paths.cache_root;
  metadata_root_ = paths.metadata_root;

  // Destroys an earlier runtime first. Assigning the new one directly would construct it while the
  // old one was still alive.
  runtime_.reset();
  runtime_ = std::make_unique<Runtime>(game_data_root_, user_data_root_, update_data_root_,
                                       cache_root_, metadata_root_);
  runtime_->set_app_context(&app_context_);
  if (window_) runtime_->set_window(window_.get());
  if (imgui_drawer_) runtime_->set_imgui_drawer(imgui_drawer_.get());

  // Hands over the configuration, graphics system included. The member is then replaced by a fresh
  // value, so nothing later reads a moved-from one.
  const Status setup = runtime_->Setup(image_info_, std::move(runtime_config_));
  runtime_config_ = RuntimeConfig();
  if (!StatusSucceeded(setup)) {
    ORUN_LOG_ERROR(log, "Runtime setup failed: {:08X}", setup);
    return false;
  }
  if (window_ && runtime_->input_system()) runtime_->input_system()->AttachWindow(window_.get());
  // The title's frames keep the display's rate even when no presenter shows them.
  runtime_->set_display_pacing(true);
  if (image_info_.post_setup_hook) image_info_.post_setup_hook(runtime_->kernel_state());
  // Only needed when overlays can exist; without an ImGui drawer there is nothing that could take
  // input away from the title.
  if (imgui_drawer_ && runtime_->input_system()) {
    runtime_->input_system()->SetActiveCallback([this] { return InputActive(); });
  }

  // The default module, which the app may replace. The host file is checked first so that a
  // missing one is reported with its full host path; the load itself still goes by the guest path.
  std::string module_path = "game:\\default.xex";
  OnSelectModulePath(module_path);
  const auto host_path = ModuleHostPath(game_data_root_, module_path);
  bool is_file = false;
  ec.clear();
  if (host_path) is_file = std::filesystem::is_regular_file(*host_path, ec);
  if (!is_file) {
    // A path that ModuleHostPath refused has no host form, so the guest path is shown instead.
    const std::string shown = host_path ? PathToUtf8(*host_path) : module_path;
    if (ec && ec != std::errc::no_such_file_or_directory) {
      Fail(fmt::format("Entrypoint XEX cannot be checked: {}: {}", shown, ec.message()), true);
    } else {
      Fail(fmt::format("Entrypoint XEX not found: {}", shown), true);
    }
    return false;
  }

  std::string reason;
  const Status load = runtime_->LoadXexImage(module_path, &reason);
  if (!StatusSucceeded(load)) {
    // The status, then what was wrong with the file, so that the message box
    // tells the user more than a number.
    Fail(fmt::format("Failed to load XEX ({}): {:08X}{}", module_path, load,
                     reason.empty() ? std::string() : ": " + reason),
         true);
    return false;
  }
  OnModuleLoaded();

  if (image_info_.init_crt_heap) {
    // The guest C runtime heap belongs to the kernel library; this runtime has
    // none to offer, which an image that asks for it must hear.
    ORUN_LOG_ERROR(log, "Failed to initialize oruncrt heap");
    return false;
  }
  OnPostSetup();
  return true;
}

// Queued rather than run in place, so that OnStartup or the resume callback finishes first.
void OrunApp::LaunchModule() {
  app_context_.CallInUIThreadDeferred([this] { RunLaunchTask(); });
}

// Registers achievement toasts, prepares the title's main thread, does the work that must come
// before guest code runs, then resumes the thread and starts the watcher that waits for its end.
void OrunApp::RunLaunchTask() {
  spdlog::logger* log = CoreLog();
  if (!achievement_notifier_) achievement_notifier_ = CreateAchievementNotifier();
  if (achievement_notifier_ && achievement_callback_id_ == 0 && runtime_ &&
      runtime_->kernel_state()) {
    // The manager's callback holds the notifier weakly, so an event that arrives after teardown
    // has dropped the notifier shows nothing. An id of 0 stands for "not registered" and keeps a
    // second launch task from registering twice.
    std::weak_ptr<ui::AchievementToastDialog> weak = achievement_notifier_;
    achievement_callback_id_ = runtime_->title().achievement_manager().RegisterNotificationCallback(
        [weak](const AchievementEvent& event) {
          if (auto notifier = weak.lock()) notifier->Show(event);
        });
  }
  OnBeforeLaunch();

  ObjectRef<XThread> thread = runtime_ ? runtime_->PrepareModuleLaunch() : ObjectRef<XThread>();
  if (!thread) {
    ORUN_LOG_ERROR(log, "Failed to launch module");
    app_context_.QuitFromUIThread(1);  // a failed launch never ends as success
    return;
  }
  // Skipped without a cache root or with a title id of 0, since the storage is set up from both
  // values.
  if (gpu::GraphicsSystem* graphics = runtime_->graphics_system();
      graphics && !runtime_->cache_root().empty()) {
    const uint32_t title_id = runtime_->title().title_id();
    if (title_id != 0) {
      ORUN_LOG_INFO(log, "Initializing shader storage for title {:08X}...", title_id);
      graphics->InitializeShaderStorage(runtime_->cache_root(), title_id, true);
    }
  }
  // The last step before guest code runs: the hook gets the thread before Resume is called on it.
  OnModuleThreadCreated(thread.get());
  thread->Resume();

  // The watcher uses this raw pointer and the app itself, so both must outlive it. OnTeardown
  // therefore joins the watcher before it resets the runtime.
  TitleState* title = &runtime_->title();
  watcher_done_.store(false);
  module_watcher_ = std::thread([this, title, thread = std::move(thread)]() mutable {
    bool ended = false;
    for (;;) {
      // Success means the guest thread ended. A timeout means another round, unless the title is
      // terminating, so a termination is noticed after about 100 ms at most. Any other status ends
      // the wait without counting as a normal exit.
      const Status status = thread->Wait(kWatcherSliceMs);
      if (status == kStatusSuccess) {
        ended = true;
        break;
      }
      if (status != kStatusTimeout || title->terminating()) break;
    }
    // The title has ended either way: the counts of the reports it repeated
    // since they were last logged come before the closing line.
    FlushRepeatedReports();
    if (ended) {
      OnModuleExited(thread.get());
      ORUN_LOG_INFO(CoreLog(), "Execution complete");
    } else {
      ORUN_LOG_INFO(CoreLog(), "Stopped waiting for the module: the title was terminated");
    }
    // When the window is already closing, the process is on its way out and no quit is requested.
    // Otherwise the title's end stops the message loop, by way of the UI thread.
    if (!closing_.load()) {
      app_context_.CallInUIThread([this] { app_context_.QuitFromUIThread(); });
    }
    thread.reset();
    // Set last, after the guest thread's reference is dropped. OnTeardown reads it to decide
    // whether the title still has to be terminated before the join.
    watcher_done_.store(true);
  });
}

// ---- Window events ----

float OrunApp::CurrentScale() const {
  // A reported DPI of 0 falls back to the reference, giving a scale of 1. With 144 against a
  // reference of 96 the scale is 1.5.
  const uint32_t dpi = window_->GetDpi() ? window_->GetDpi() : window_->GetReferenceDpi();
  return static_cast<float>(dpi) / static_cast<float>(window_->GetReferenceDpi());
}

void OrunApp::OnDpiChanged(ui::UIEvent& e) {
  if (!window_) return;
  OnWindowScaleChanged(CurrentScale());
}

void OrunApp::OnResize(ui::UIEvent& e) {
  if (!window_) return;
  const uint32_t width = window_->GetClientPixelWidth();
  const uint32_t height = window_->GetClientPixelHeight();
  OnWindowPixelSize(width, height);
  const uint64_t dpi = window_->GetDpi() ? window_->GetDpi() : window_->GetReferenceDpi();
  const uint64_t reference = window_->GetReferenceDpi();
  auto logical = [&](uint32_t pixels) {
    // Converts to logical units, rounding up. At 144 DPI against 96, 1280 pixels give (122880 +
    // 143) / 144 = 854, where plain division would give 853. The 64-bit product cannot overflow
    // for 32-bit inputs.
    return static_cast<uint32_t>((uint64_t(pixels) * reference + dpi - 1) / dpi);
  };
  OnWindowLogicalSize(logical(width), logical(height));
}

void OrunApp::OnKeyDown(ui::KeyEvent& e) { ui::ProcessKeyEvent(e); }

// Ends the process on the spot: std::_Exit runs no destructors or exit handlers, and OnTeardown is
// not reached. That is why the log is flushed by hand here, and why anything that must be saved on
// closing has to happen before this point.
void OrunApp::OnClosing(ui::UIEvent& e) {
  spdlog::logger* log = CoreLog();
  ORUN_LOG_INFO(log, "Window closing, shutting down...");
  // Set before the title is terminated, so a watcher woken by the termination finds it and does
  // not ask for a quit.
  closing_.store(true);
  if (runtime_ && runtime_->kernel_state()) runtime_->title().TerminateTitle();
  ORUN_LOG_INFO(log, "Title terminated; hard-exiting process.");
  FlushLogging();
  std::_Exit(0);
}

void OrunApp::SetFrameStatsSource(ui::FrameStatsSource source) {
  // Kept as well as passed on, because a debug overlay opened later is built from the stored
  // source.
  frame_stats_source_ = source;
  if (debug_overlay_) debug_overlay_->SetFrameStatsSource(std::move(source));
}

// ---- Teardown ----

void OrunApp::OnTeardown() {
  // Runs first, while the runtime, window and overlays are all still in place. The steps after it
  // take things down users first: dialogs before the drawers they point to, drawers before the
  // window, and the runtime last.
  OnBeforeTeardown();
  for (const char* bind : {kBindDebugOverlay, kBindConsole, kBindSettings, kBindAchievements}) {
    ui::UnregisterBind(bind);
  }
  if (fullscreen_watch_) {
    // Waits for a fullscreen change in progress; after this, the callback no longer reaches the
    // window that is about to go.
    std::lock_guard lock(fullscreen_watch_->mutex);
    fullscreen_watch_->app = nullptr;
  }
  // Guest threads may still read the pad while the overlays go: from here on
  // they see an idle pad, and the callback no longer looks at the overlays.
  if (runtime_ && runtime_->input_system()) {
    runtime_->input_system()->SetActiveCallback([] { return false; });
  }
  // Unregistered while the manager still exists, before the notifier is released; clearing the id
  // marks it as done.
  if (achievement_callback_id_ != 0) {
    if (runtime_ && runtime_->kernel_state()) {
      runtime_->title().achievement_manager().UnregisterCallback(achievement_callback_id_);
    }
    achievement_callback_id_ = 0;
  }
  achievement_notifier_.reset();
  achievements_overlay_.reset();
  settings_dialog_.reset();
  console_dialog_.reset();
  debug_overlay_.reset();
  overlay_open_.store(false);
  if (imgui_drawer_) {
    imgui_drawer_->SetPresenter(nullptr);
    imgui_drawer_->SetImmediateDrawer(nullptr);
    imgui_drawer_.reset();
  }
  if (immediate_drawer_) {
    immediate_drawer_->SetPresenter(nullptr);
    immediate_drawer_.reset();
  }
  // The runtime lives on until the end of this function, so its raw pointers to the window and to
  // the drawer just destroyed are cleared now.
  if (runtime_) {
    runtime_->set_window(nullptr);
    runtime_->set_imgui_drawer(nullptr);
  }
  if (window_) window_->SetPresenter(nullptr);
  if (module_watcher_.joinable()) {
    // The watcher waits for the guest main thread; a title still running is
    // terminated first so that the join cannot block for ever.
    if (!watcher_done_.load() && runtime_) runtime_->title().TerminateTitle();
    module_watcher_.join();
  }
  if (window_) {
    // The input system is detached from the window, and the app's listeners are removed, before
    // the window is destroyed.
    if (runtime_ && runtime_->input_system()) runtime_->input_system()->AttachWindow(nullptr);
    window_->RemoveInputListener(this);
    window_->RemoveListener(this);
    window_.reset();
  }
  // Last, because the watcher, the dialogs and the window's presenter all depended on it; by now
  // each has been joined, destroyed or detached.
  runtime_.reset();
}

}  // namespace orun
