// A title app for the skeleton's tests: records its hooks, keeps its config
// file in a temporary folder, and may be given a graphics system.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app_test_support.h"
#include "guest_test.h"
#include "orun/gpu/graphics_system.h"
#include "orun/ui/app_context.h"
#include "orun_app.h"
#include "velra_app.h"

namespace velra::test {

class FakePresenter final : public orun::ui::Presenter {
 public:
  std::string_view name() const override { return "fake"; }
};

// The constructor's three values set the outcome of the setup independently: the status returned,
// whether there is a presenter, and whether there is a drawer provider. FakeGraphics(0, true,
// false), for instance, returns status 0 and a presenter, but a null provider.
class FakeGraphics final : public orun::gpu::GraphicsSystem,
                           public orun::ui::ImmediateDrawerProvider {
 public:
  FakeGraphics(uint32_t status, bool with_presenter, bool with_provider)
      : status_(status), with_presenter_(with_presenter), with_provider_(with_provider) {}
  std::string_view name() const override { return "fake"; }
  uint32_t SetupPresentation(orun::ui::WindowedAppContext&) override { return status_; }
  orun::ui::Presenter* presenter() override { return with_presenter_ ? &presenter_ : nullptr; }
  orun::ui::ImmediateDrawerProvider* immediate_drawer_provider() override {
    // The object is its own provider, so the pointer is good only as long as the graphics system
    // lives.
    return with_provider_ ? this : nullptr;
  }
  std::unique_ptr<orun::ui::ImmediateDrawer> CreateImmediateDrawer() override {
    return std::make_unique<orun::ui::ImmediateDrawer>();
  }
  void InitializeShaderStorage(const std::filesystem::path& cache_root, uint32_t title_id,
                               bool blocking) override {
    // Only the title id is kept for the test to compare; no storage is opened.
    shader_storage_title = title_id;
  }
  uint32_t shader_storage_title = 0;

 private:
  uint32_t status_;
  bool with_presenter_, with_provider_;
  FakePresenter presenter_;
};

// Each hook records its call and does not pass it on to OrunApp. The public fields steer the
// hooks, so a test sets them before the startup step that reads them.
class TestApp : public orun::OrunApp {
 public:
  TestApp(orun::ui::WindowedAppContext& context, std::filesystem::path config_path)
      : OrunApp(context, "velra", velra::ImageInfo(), ""), config_path_for_test_(config_path) {}

  using OrunApp::ConstructRuntime;
  using OrunApp::SetupEnvironment;
  using OrunApp::SetupPresentation;

  // Holds the hook names in call order. The window hooks are not in it; they keep their values in
  // the vectors below.
  std::vector<std::string> events;
  // Called on each OnConfigureRuntime; left empty, the config's graphics system stays as it came.
  std::function<std::unique_ptr<orun::gpu::GraphicsSystem>()> make_graphics;
  // When true, ResolvePaths returns no paths and stores the callback in resume, which the test
  // then calls with the paths to go on with.
  bool defer_paths = false;
  std::function<void(orun::PathConfig)> resume;
  std::function<void()> before_launch;
  std::optional<std::string> module_path_override;
  std::vector<std::pair<uint32_t, uint32_t>> logical_sizes, pixel_sizes;
  std::vector<float> scales;

 protected:
  void OnConfigurePaths(orun::PathConfig& paths) override {
    events.push_back("OnConfigurePaths");
    // Replaces whatever config path was chosen, so a test neither reads nor writes a real user's
    // file.
    paths.config_path = config_path_for_test_;
  }
  void OnLoggingReady() override { events.push_back("OnLoggingReady"); }
  void OnConfigureRuntime(orun::RuntimeConfig& config) override {
    events.push_back("OnConfigureRuntime");
    if (make_graphics) config.graphics_system = make_graphics();
  }
  void OnOverlaysCreated(orun::ui::ImGuiDrawer*) override { events.push_back("OnOverlaysCreated"); }
  std::optional<orun::PathConfig> ResolvePaths(const orun::PathConfig& current,
                                               std::function<void(orun::PathConfig)> r) override {
    events.push_back("ResolvePaths");
    if (!defer_paths) return current;
    resume = std::move(r);
    return std::nullopt;
  }
  void OnSelectModulePath(std::string& path) override {
    // Recorded before the override, so the event shows the path that was offered and not its
    // replacement.
    events.push_back("OnSelectModulePath " + path);
    if (module_path_override) path = *module_path_override;
  }
  void OnModuleLoaded() override { events.push_back("OnModuleLoaded"); }
  void OnPostSetup() override { events.push_back("OnPostSetup"); }
  void OnBeforeLaunch() override {
    events.push_back("OnBeforeLaunch");
    // Runs with "OnBeforeLaunch" already in events, so the callback can look at the order so far.
    if (before_launch) before_launch();
  }
  void OnModuleThreadCreated(orun::XThread*) override { events.push_back("OnModuleThreadCreated"); }
  void OnModuleExited(orun::XThread*) override { events.push_back("OnModuleExited"); }
  void OnBeforeTeardown() override { events.push_back("OnBeforeTeardown"); }
  void OnWindowLogicalSize(uint32_t w, uint32_t h) override { logical_sizes.push_back({w, h}); }
  void OnWindowPixelSize(uint32_t w, uint32_t h) override { pixel_sizes.push_back({w, h}); }
  void OnWindowScaleChanged(float scale) override { scales.push_back(scale); }

 private:
  std::filesystem::path config_path_for_test_;
};

// The guest world of the runtime, log capture, a temporary folder for roots
// and the config file, and a headless UI thread (the test's own thread).
class AppTest : public GuestTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A game data root holding a valid default.xex (image at the image base,
  // entry at kTestEntry).
  std::filesystem::path MakeGameRoot(const XexLayout& layout = {});
  // Passes *context on, so it works only after SetUp; the config path is a name in the temporary
  // folder, and no file is created here.
  std::unique_ptr<TestApp> MakeApp();

  // Members are destroyed in reverse order: the flags get their defaults back first, and the
  // folder goes last.
  TempFolder temp;
  FlagScope flags;
  std::unique_ptr<orun::ui::HeadlessAppContext> context;
};

}  // namespace velra::test
