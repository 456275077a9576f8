/*
 * Pins down the text of the game's command line and what a press of PLAY does. The first two tests
 * compare BuildGameCommandLine's output with fixed text, first for default settings and then for
 * changed ones. The LaunchTest cases call LaunchGame on an App wired to fake services, then read
 * back the status line, the save count and the started command lines. OnGameExited and
 * OnSavesBackedUp are called by hand in place of the real events, so the order of calls within a
 * test matters.
 */
#include "core/game_launch.h"

#include <gtest/gtest.h>

#include "core/controller.h"
#include "core/installation_guard.h"
#include "core/second_launcher.h"
#include "core/test_util.h"

namespace launcher {
namespace {

#ifdef _WIN32
const fs::path kBase = L"C:\\Games\\VELRA Reruve";
#else
// The space in the folder name makes the quotes around the path arguments matter.
const fs::path kBase = "/games/VELRA Reruve";
#endif

// Adds quotes and escapes nothing, which is enough here: these paths hold no quote and do not end
// in a backslash.
std::wstring Q(const fs::path& p) { return L"\"" + p.wstring() + L"\""; }

TEST(GameCommandLine, DefaultsGiveTheGoldenText) {
  // The whole line is compared, so option order, spacing and defaults all count: a new option or a
  // changed default needs an edit here. Adjacent literals join before any + is applied, and the
  // single space between two options sits at the end of one piece or the start of the next.
  std::wstring expected =
      Q(kBase / "out" / "game" / "velra.exe") + L" --game_data_root=" +
      Q(kBase / "extracted game files here") + L" --user_data_root=" + Q(kBase / "userdata") +
      L" --gpu_plugin=xenos --render_target_path_d3d12=rtv --gpu_backend=d3d12"
      L" --vulkan_allow_present_mode_immediate=false --native_stencil_value_output_d3d12_intel=true"
      L" --window_width=1280 --window_height=720 --video_mode_width=1280 --video_mode_height=720"
      L" --resolution_scale=1 --anisotropic_override=3 --native_2x_msaa=true "
      L"--velra_native_markers=true"
      L" --gpu_force_1x_msaa=false --gpu_native_tiling=true --gpu_native_clears=true"
      L" --gpu_native_transfer_elision=true --d3d12_velra_incremental_resolve=true"
      L" --d3d12_separate_present_queue=false --vsync=true --d3d12_vsync=false"
      L" --d3d12_allow_variable_refresh_rate_and_tearing=false --d3d12_vsync_interval=1"
      L" --video_mode_refresh_rate=120 --vblank_counter_rate_multiplier=1 --velra_engine_60fps=true"
      L" --velra_shadow_quality=3 --velra_music_volume_bridge=true "
      L"--gpu_allow_invalid_fetch_constants=true"
      L" --fullscreen=false --velra_fps_overlay=false --swap_post_effect=none"
      L" --execute_unclipped_draw_vs_on_cpu=true "
      L"--execute_unclipped_draw_vs_on_cpu_with_scissor=true"
      L" --d3d12_velra_submit_draw_interval=150 --d3d12_async_submission=true "
      L"--d3d12_velra_batch_uploads=true"
      L" --d3d12_velra_async_occlusion_query=true --gpu_display_locked_vblank=true "
      L"--gpu_precise_vblank_timer=true"
      L" --present_ui_with_guest_frames=true --velra_native60_counter_scan=false"
      L" --xmp_keep_song_across_playlists=false --readback_resolve=fast "
      L"--readback_resolve_frame_only=true"
      L" --hires_resolve_capture=true --hires_resolve_capture_aspect=1.5 "
      L"--hires_resolve_capture_fxaa=false"
      L" --hires_resolve_capture_supersample=false --velra_hires_photos=true "
      L"--velra_money_multiplier=1"
      L" --mnk_mode=true --mnk_mouse=false"
      L" --keybind_a=Space --keybind_b=Backspace --keybind_x=F --keybind_y=R "
      L"--keybind_left_shoulder=Q"
      L" --keybind_right_shoulder=E --keybind_left_trigger=Z --keybind_right_trigger=C "
      L"--keybind_back=Tab"
      L" --keybind_start=Return --keybind_lstick_press=V --keybind_rstick_press=H "
      L"--keybind_lstick_up=W"
      L" --keybind_lstick_down=S --keybind_lstick_left=A --keybind_lstick_right=D "
      L"--keybind_rstick_up=I"
      L" --keybind_rstick_down=K --keybind_rstick_left=J --keybind_rstick_right=L "
      L"--keybind_dpad_up=Up"
      L" --keybind_dpad_down=Down --keybind_dpad_left=Left --keybind_dpad_right=Right"
      L" --velra_native60_tick_scale=0.5 --velra_native60_menu_transition_scale=2"
      L" --velra_native60_menu_window_scale=4 --velra_native60_menu_repeat_scale=2";
  EXPECT_EQ(BuildGameCommandLine(LauncherSettings{}, kBase), expected);
}

struct Variation {
  const char* name;
  // Applied to default settings, so a case states just what differs from the golden text.
  std::function<void(LauncherSettings&)> change;
  // Substrings to find. A trailing space closes the value: " --swap_post_effect=fxaa " does not
  // match fxaa_extreme.
  std::vector<std::wstring> present;
  // Substrings that must not occur. They are fragments of option names, so they match whatever
  // value the option would have.
  std::vector<std::wstring> absent;
};

TEST(GameCommandLine, SettingVariations) {
  const Variation cases[] = {
      {"emulated renderer, MSAA native",
       [](auto& s) { s.renderer = 0; },
       {L" --gpu_backend=d3d12", L" --velra_native_markers=false", L" --gpu_native_tiling=false",
        L" --gpu_native_clears=false", L" --gpu_native_transfer_elision=false",
        L" --d3d12_velra_incremental_resolve=false"}},
      {"emulated renderer, MSAA off",
       [](auto& s) {
         s.renderer = 0;
         // With renderer 0, turning MSAA off flips velra_native_markers back to true, while
         // native_2x_msaa stays true beside gpu_force_1x_msaa=true.
         s.msaa_off = true;
       },
       {L" --velra_native_markers=true", L" --gpu_force_1x_msaa=true", L" --native_2x_msaa=true",
        L" --gpu_native_tiling=false"}},
      {"vulkan",
       [](auto& s) { s.renderer = 2; },
       {L" --gpu_backend=vulkan", L" --velra_native_markers=true", L" --gpu_native_clears=true"}},
      {"30 FPS without vsync",
       [](auto& s) {
         // The refresh rate is twice the frame rate: 30 gives 60 here, where the default 60 FPS
         // gives 120.
         s.frame_rate_mode = 30;
         s.vsync = false;
         // Diagnostics is on to show that this mode still leaves out the cp_sampler option, which
         // the default mode appends at the end of this test.
         s.diagnostics = true;
       },
       {L" --video_mode_refresh_rate=60", L" --velra_engine_60fps=false", L" --vsync=false"},
       {L"tick_scale", L"menu_transition_scale", L"menu_repeat_scale", L"cp_sampler"}},
      {"shadows off", [](auto& s) { s.shadows = false; }, {L" --velra_shadow_quality=0"}},
      {"anisotropic game default",
       [](auto& s) { s.anisotropic_override = -1; },
       {L" --anisotropic_override=-1"}},
      {"FXAA", [](auto& s) { s.post_process_aa = 1; }, {L" --swap_post_effect=fxaa "}},
      {"FXAA extreme",
       [](auto& s) { s.post_process_aa = 2; },
       {L" --swap_post_effect=fxaa_extreme "}},
      {"key slots",
       [](auto& s) {
         // Two slots per button: both empty gives None, an empty first slot is skipped without a
         // stray comma (Q), and two filled ones are joined as F,Return.
         s.keyBindings[0] = {"", ""};
         s.keyBindings[1] = {"", "Q"};
         s.keyBindings[2] = {"F", "Return"};
       },
       {L" --keybind_a=None ", L" --keybind_b=Q ", L" --keybind_x=F,Return "}},
      {"pad slots cleared",
       [](auto& s) {
         // The default pad bindings add no --pad_remap at all. Clearing button a gives "a=;",
         // placed just before the velra_native60 scale options.
         s.padBindings[0] = {"", ""};
       },
       {L" --pad_remap=a=; --velra_native60"}},
      {"money and photos",
       [](auto& s) {
         s.money_multiplier = 100;
         s.photo_fxaa = true;
         // Turning this off disables both hires_resolve_capture and velra_hires_photos, yet the
         // FXAA choice is still passed on as true.
         s.hires_photos = false;
       },
       {L" --velra_money_multiplier=100 ", L" --hires_resolve_capture_fxaa=true",
        L" --hires_resolve_capture=false", L" --velra_hires_photos=false"}},
      {"size",
       [](auto& s) {
         // One size feeds both the window and the video mode options, so the expected text has
         // each number twice.
         s.width = 1920;
         s.height = 1080;
       },
       {L" --window_width=1920 --window_height=1080 --video_mode_width=1920 "
        L"--video_mode_height=1080 "}},
  };
  for (const auto& c : cases) {
    // Fresh defaults for each case, so that no change leaks into the next one.
    LauncherSettings s;
    c.change(s);
    std::wstring line = BuildGameCommandLine(s, kBase);
    for (const auto& p : c.present) EXPECT_NE(line.find(p), std::wstring::npos) << c.name;
    for (const auto& a : c.absent) EXPECT_EQ(line.find(a), std::wstring::npos) << c.name;
  }
  LauncherSettings diag;
  diag.diagnostics = true;
  std::wstring line = BuildGameCommandLine(diag, kBase);
  const std::wstring tail = L" --velra_native60_menu_repeat_scale=2 --d3d12_velra_cp_sampler=true";
  // The sampler option must come last. If the line were shorter than the tail, the unsigned
  // subtraction would wrap and substr would throw, which also fails the test.
  EXPECT_EQ(line.substr(line.size() - tail.size()), tail);
}

class LaunchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app.baseDir = kBase;
    app.services = &services;
  }
  // Registers the path's text with the fake services; no file is created on disk.
  void Present(const fs::path& p) { services.presentFiles.insert(p.wstring()); }
  // Declared before app, so it is destroyed after it: app.services points here.
  test::FakeServices services;
  App app;
};

TEST_F(LaunchTest, ChecksRunInOrderAndOnlyTheFirstFailureShows) {
  // The default is 60 FPS, so this alone breaks a rule. Both files are missing too, but the
  // settings check comes first.
  app.settings.vsync = false;
  LaunchGame(app);
  EXPECT_EQ(app.statusText, L"60 FPS needs Guest V-Sync: turn it on in Graphics Settings.");
  EXPECT_TRUE(app.statusIsError);
  app.settings.vsync = true;
  LaunchGame(app);
  EXPECT_EQ(app.statusText,
            L"out\\game\\velra.exe is missing: extract the whole release zip again.");
  // With the game's executable present, the disc's is the next thing found missing.
  Present(GameExecutablePath(kBase));
  LaunchGame(app);
  EXPECT_EQ(app.statusText,
            L"Game files not found: extract your disc into \"extracted game files here\".");
  // Three refused launches have neither saved nor started anything.
  EXPECT_EQ(services.saves, 0);
  EXPECT_TRUE(services.started.empty());
}

TEST_F(LaunchTest, StartSavesFirstAndReportsTheRunningGame) {
  Present(GameExecutablePath(kBase));
  Present(DiscExecutablePath(kBase));
  // At 30 FPS, V-Sync may be off, so the check that refuses it at 60 FPS passes.
  app.settings.frame_rate_mode = 30;
  app.settings.vsync = false;
  LaunchGame(app);
  EXPECT_EQ(services.saves, 1);
  ASSERT_EQ(services.started.size(), 1u);
  EXPECT_EQ(services.started[0], BuildGameCommandLine(app.settings, kBase));
  EXPECT_EQ(app.statusText, kRunningMessage);
  EXPECT_FALSE(app.statusIsError);
  // True means the running message was still shown and has been cleared.
  EXPECT_TRUE(OnGameExited(app));
  EXPECT_EQ(app.statusText, L"");
  // Another message set meanwhile stays when the game ends.
  services.startOk = false;
  LaunchGame(app);
  EXPECT_EQ(app.statusText, L"Unable to start VELRA (Windows error 5).");
  EXPECT_TRUE(app.statusIsError);
  // The second launch saved as well, although its start failed: the save does not depend on the
  // start's outcome.
  EXPECT_EQ(services.saves, 2);
  EXPECT_FALSE(OnGameExited(app));
  EXPECT_EQ(app.statusText, L"Unable to start VELRA (Windows error 5).");
}

// The game writes userdata and runs from the installation: PLAY does not
// start it while the start's save backup copies userdata, nor while an update
// is being installed.
TEST_F(LaunchTest, PlayWaitsForTheSaveBackupAndForAnUpdateBeingInstalled) {
  // A real folder, because the installation guard is taken on it below.
  test::TempDir dir;
  app.baseDir = dir.path();
  Present(GameExecutablePath(dir.path()));
  Present(DiscExecutablePath(dir.path()));
  app.savesBackingUp = true;
  LaunchGame(app);
  EXPECT_EQ(app.statusText, kBackupRunningMessage);
  EXPECT_FALSE(app.statusIsError);
  // An empty problem means the backup succeeded: the waiting message is cleared and PLAY is free
  // again.
  EXPECT_TRUE(OnSavesBackedUp(app, L""));
  EXPECT_FALSE(app.savesBackingUp);
  EXPECT_EQ(app.statusText, L"");
  {
    // Held until the end of this block. Its release there is what lets the launch after it go
    // through.
    const InstallationGuard installing = InstallationGuard::Take(dir.path(), true);
    ASSERT_TRUE(installing.held());
    LaunchGame(app);
    EXPECT_EQ(app.statusText, kUpdateRunningMessage);
    EXPECT_TRUE(app.statusIsError);
  }
  EXPECT_TRUE(services.started.empty());
  EXPECT_EQ(services.saves, 0);
  LaunchGame(app);
  EXPECT_EQ(services.started.size(), 1u);
  EXPECT_EQ(app.statusText, kRunningMessage);
}

#ifndef _WIN32
// Nor while another launcher's start holds the installation (its undo or its
// save backup copies userdata): PLAY says so, and starts the game once that
// launcher has let go. A hold of this process's own jobs is no other's.
TEST_F(LaunchTest, PlayWaitsForAnotherLauncherThatBacksUpTheSaves) {
  test::TempDir dir;
  app.baseDir = dir.path();
  Present(GameExecutablePath(dir.path()));
  Present(DiscExecutablePath(dir.path()));
  {
    test::SecondLauncher other;
    ASSERT_TRUE(other.Spawn({"hold", dir.path().string(), "start"}));
    // Waits for the other process to report its hold; without this, LaunchGame could run before
    // the guard is taken.
    ASSERT_EQ(other.ReadLine(), "state 0");
    LaunchGame(app);
    EXPECT_EQ(app.statusText, kOtherLauncherRunningMessage);
    EXPECT_FALSE(app.statusIsError);
    EXPECT_TRUE(services.started.empty());
    other.Kill();
    // Waits for the killed process to end, so that its hold is gone before the launch below.
    other.Wait();
  }
  {
    const InstallationGuard mine = InstallationGuard::Take(dir.path(), false);
    ASSERT_TRUE(mine.held());
    EXPECT_FALSE(AnotherLauncherHoldsGuard(dir.path()));
  }
  LaunchGame(app);
  EXPECT_EQ(services.started.size(), 1u);
  EXPECT_EQ(app.statusText, kRunningMessage);
}
#endif

// The backup's end: a problem it had takes the status line, unless that holds
// what the start said before the window (an interrupted update's outcome).
TEST_F(LaunchTest, ABackupProblemIsShownUnlessTheStartsNoticeIs) {
  const std::wstring problem =
      L"The save backup could not be made (copying userdata\\slot1.sav failed); the last "
      L"backup is kept.";
  // Without a notice, the problem replaces the waiting message and shows as an error. With one,
  // the call returns false and the notice stays, not marked as an error.
  for (const bool notice : {false, true}) {
    app.savesBackingUp = true;
    app.startupNotice =
        notice ? L"The update to v1.3.0 was interrupted. Your previous version was restored." : L"";
    app.SetStatus(notice ? app.startupNotice : kBackupRunningMessage, false);
    EXPECT_EQ(OnSavesBackedUp(app, problem), !notice);
    EXPECT_EQ(app.statusText, notice ? app.startupNotice : problem);
    EXPECT_EQ(app.statusIsError, !notice);
    // Cleared in both rounds; left set, it would keep PLAY waiting.
    EXPECT_FALSE(app.savesBackingUp);
  }
  // The game files' message gives way to it, as before.
  app.SetStatus(L"Extract your game disc into \"extracted game files here\" to play.", true);
  // startupNotice still holds the text of the last round, but the status line now shows something
  // else. What counts is the text on display, so the problem is shown.
  EXPECT_TRUE(OnSavesBackedUp(app, problem));
  EXPECT_EQ(app.statusText, problem);
}

}  // namespace
}  // namespace launcher
