// SetupPresentation and the overlays: plugin outcomes, the window, the
// fullscreen flag, the binds and their toggles.
#include <gtest/gtest.h>

#include "log_capture_sink.h"
#include "orun/cvar.h"
#include "orun/ui/binds.h"
#include "test_app.h"

namespace {

using velra::test::AppTest;
using velra::test::FakeGraphics;

// Exercises SetupPresentation with no plugin, with plugins that fail to load and with a fake
// graphics system, then checks the window, the overlays and the key binds that result. Tests run
// SetupEnvironment first, then SetupPresentation, and finish with OnTeardown, which must take the
// binds away again. Overlays come only from graphics that offer both a presenter and a drawer
// provider. OurBinds writes the registered binds whose names begin with "bind_" as
// name=keys:description, so that one comparison covers order, keys and texts, while Press sends
// keys in through the window.
std::vector<std::string> OurBinds() {
  std::vector<std::string> names;
  for (const auto& bind : orun::ui::ListBinds()) {
    if (bind.name.rfind("bind_", 0) == 0) {
      std::string keys;
      for (auto key : bind.keys) keys += std::string(orun::ui::KeyName(key));
      names.push_back(bind.name + "=" + keys + ":" + bind.description);
    }
  }
  return names;
}

// Goes through the window's own key notification instead of calling a toggle, so the way from the
// window to the bind dispatcher is tested too. No key-up is sent, and two presses in a row still
// count as two.
void Press(orun::ui::Window* window, orun::ui::VirtualKey key) {
  orun::ui::KeyEvent e(window, key);
  window->NotifyKeyDown(e);
}

class PresentationTest : public AppTest {
 protected:
  // Stops after SetupEnvironment, so that the test calls SetupPresentation itself and judges its
  // result. A failed set-up is only recorded here, because a fatal assertion cannot be used in a
  // function that returns a value.
  std::unique_ptr<velra::test::TestApp> StartWithGraphics(uint32_t status, bool presenter = true,
                                                          bool provider = true) {
    auto app = MakeApp();
    // Captures by value, because the app calls the factory after this function has returned and
    // its parameters are gone.
    app->make_graphics = [=] {
      return std::make_unique<FakeGraphics>(status, presenter, provider);
    };
    EXPECT_TRUE(app->SetupEnvironment());
    return app;
  }
};

TEST_F(PresentationTest, EmptyPluginOpensTheWindowWithoutOverlays) {
  auto app = MakeApp();
  ASSERT_TRUE(app->SetupEnvironment());
  ASSERT_TRUE(app->SetupPresentation());
  ASSERT_NE(app->window(), nullptr);
  EXPECT_TRUE(app->window()->is_open());
  EXPECT_EQ(app->window()->title(), "velra " + std::string(orun::KitVersionBanner()));
  EXPECT_EQ(app->window()->GetClientPixelWidth(), 1280u);
  EXPECT_EQ(app->window()->GetClientPixelHeight(), 720u);
  // Without a plugin there is still an open window, but nothing presents into it, and so there are
  // no drawers, overlays or binds.
  EXPECT_EQ(app->window()->presenter(), nullptr);
  EXPECT_EQ(app->imgui_drawer(), nullptr);
  EXPECT_EQ(app->immediate_drawer(), nullptr);
  EXPECT_TRUE(OurBinds().empty());
  EXPECT_EQ(app->runtime_config().graphics_system, nullptr);
  // A key still reaches the bind dispatcher: nothing is bound, nothing happens.
  Press(app->window(), orun::ui::VirtualKey::kF3);
  EXPECT_EQ(app->debug_overlay(), nullptr);
  app->OnTeardown();
}

TEST_F(PresentationTest, PluginThatCannotBeLoadedFailsWithItsMessage) {
  // The first name is well formed but matches no plugin. The other two contain path parts and are
  // refused for their form.
  for (const char* name : {"no_such_plugin", "../outside", "C:\\plugins\\x"}) {
    SCOPED_TRACE(name);
    flags.Set("gpu_plugin", name);
    auto app = MakeApp();
    ASSERT_TRUE(app->SetupEnvironment());
    EXPECT_FALSE(app->SetupPresentation());
    EXPECT_EQ(app->window(), nullptr);
    // The app's message is the same whatever the cause. The reason for a refusal is logged
    // separately under "gpu" and is checked after the loop.
    EXPECT_TRUE(logged(
        "core", "Failed to load GPU plugin '" + std::string(name) + "'. See log for details."));
    app->OnTeardown();
  }
  EXPECT_TRUE(logged("gpu", "is refused: only a bare name"));
}

TEST_F(PresentationTest, PresentationStatusBelow40000000Succeeds) {
  // The two statuses lie on either side of the limit: 40000000 is the first that fails, 3FFFFFFF
  // the last that passes.
  auto failing = StartWithGraphics(0x40000000);
  EXPECT_FALSE(failing->SetupPresentation());
  EXPECT_TRUE(logged("core", "Graphics presentation setup failed: 40000000"));
  EXPECT_EQ(failing->window(), nullptr);
  // The graphics system stays with the app's configuration and goes with it.
  EXPECT_NE(failing->runtime_config().graphics_system, nullptr);
  failing->OnTeardown();

  auto passing = StartWithGraphics(0x3FFFFFFF);
  EXPECT_TRUE(passing->SetupPresentation());
  passing->OnTeardown();
}

TEST_F(PresentationTest, PresenterBringsDrawersOverlaysAndBindsInOrder) {
  auto app = StartWithGraphics(0);
  ASSERT_TRUE(app->SetupPresentation());
  ASSERT_NE(app->imgui_drawer(), nullptr);
  ASSERT_NE(app->immediate_drawer(), nullptr);
  EXPECT_NE(app->window()->presenter(), nullptr);
  // Both drawers have to work with the presenter that the window shows, or the overlays would be
  // drawn somewhere else.
  EXPECT_EQ(app->immediate_drawer()->presenter(), app->window()->presenter());
  EXPECT_EQ(app->imgui_drawer()->presenter(), app->window()->presenter());
  EXPECT_EQ(OurBinds(), (std::vector<std::string>{
                            "bind_debug_overlay=F3:Toggle debug overlay",
                            "bind_console=Backtick:Toggle console overlay",
                            "bind_settings=F4:Toggle settings overlay",
                            "bind_achievements=F7:Toggle achievements overlay",
                        }));
  EXPECT_EQ(app->debug_overlay(), nullptr);  // velra_fps_overlay is off

  using orun::ui::VirtualKey;
  Press(app->window(), VirtualKey::kF3);
  EXPECT_NE(app->debug_overlay(), nullptr);
  // The same key closes the overlay, and closing destroys it, so the pointer is null again.
  Press(app->window(), VirtualKey::kF3);
  EXPECT_EQ(app->debug_overlay(), nullptr);
  Press(app->window(), VirtualKey::kBacktick);
  ASSERT_NE(app->console_dialog(), nullptr);
  // The console must read from the app's own capture sink, so the same object is expected here,
  // not one with equal lines.
  EXPECT_EQ(app->console_dialog()->source(),
            std::static_pointer_cast<orun::ui::LogLineSource>(app->log_capture_sink()));
  Press(app->window(), VirtualKey::kF4);
  ASSERT_NE(app->settings_dialog(), nullptr);
  EXPECT_EQ(app->settings_dialog()->config_path(), app->config_path());
  // No runtime yet: the achievements overlay cannot be made and stays off.
  Press(app->window(), VirtualKey::kF7);
  EXPECT_EQ(app->achievements_overlay(), nullptr);

  // The console and settings dialogs are still open at this point, so teardown has to destroy them
  // as well as remove the binds.
  app->OnTeardown();
  EXPECT_TRUE(OurBinds().empty());
  EXPECT_EQ(app->console_dialog(), nullptr);
  EXPECT_EQ(app->window(), nullptr);
}

TEST_F(PresentationTest, FpsOverlayFlagOpensTheDebugOverlayAtStartUp) {
  flags.Set("velra_fps_overlay", "true");
  auto app = StartWithGraphics(0);
  ASSERT_TRUE(app->SetupPresentation());
  ASSERT_NE(app->debug_overlay(), nullptr);
  // The source installed later reaches the open overlay.
  app->SetFrameStatsSource([] { return orun::ui::FrameStats{16.5, 60.5, 7}; });
  // The overlay was made before this source was installed. A count of 7 shows that it asks the
  // current source and does not keep the one it started with.
  EXPECT_EQ(app->debug_overlay()->CurrentStats().frame_count, 7u);
  app->OnTeardown();
}

TEST_F(PresentationTest, GraphicsWithoutPresenterGivesNoOverlays) {
  // With no presenter there is nothing to draw on, so the drawers are not made even though the
  // fake offers a provider.
  auto app = StartWithGraphics(0, /*presenter=*/false);
  ASSERT_TRUE(app->SetupPresentation());
  EXPECT_EQ(app->window()->presenter(), nullptr);
  EXPECT_EQ(app->imgui_drawer(), nullptr);
  EXPECT_TRUE(OurBinds().empty());
  app->OnTeardown();

  // A presenter without a drawer provider still presents, without overlays.
  auto no_provider = StartWithGraphics(0, true, /*provider=*/false);
  ASSERT_TRUE(no_provider->SetupPresentation());
  EXPECT_NE(no_provider->window()->presenter(), nullptr);
  EXPECT_EQ(no_provider->imgui_drawer(), nullptr);
  no_provider->OnTeardown();
}

TEST_F(PresentationTest, FullscreenFlagAtStartAndOnChange) {
  flags.Set("fullscreen", "true");
  auto app = MakeApp();
  ASSERT_TRUE(app->SetupEnvironment());
  ASSERT_TRUE(app->SetupPresentation());
  // The flag was set before the window existed, so it must be applied as the window is set up.
  EXPECT_TRUE(app->window()->IsFullscreen());
  struct Case {
    const char* text;
    bool fullscreen;
  };
  // The spelling is exact: "yes" and "1" count as true, "Yes" and "TRUE" do not. The rows
  // alternate, starting from a fullscreen window, so each one has to change the state and none can
  // pass by leaving it alone.
  for (const Case& c : {Case{"false", false}, Case{"yes", true}, Case{"Yes", false},
                        Case{"1", true}, Case{"TRUE", false}}) {
    SCOPED_TRACE(c.text);
    orun::cvar::SetFlagByName("fullscreen", c.text);
    EXPECT_EQ(app->window()->IsFullscreen(), c.fullscreen);
  }
  app->OnTeardown();
  // After teardown the callback finds no app and does nothing.
  orun::cvar::SetFlagByName("fullscreen", "true");
  // The flag outlives the app. Changing it once more after the app is destroyed checks that its
  // callback does not reach the old object.
  app.reset();
  orun::cvar::SetFlagByName("fullscreen", "false");
}

}  // namespace
