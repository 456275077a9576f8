// The whole road: start-up, launch, the guest main thread, the watcher, the
// message loop, teardown; deferred paths; window events; closing.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "orun/filesystem.h"
#include "orun/kernel/xthread.h"
#include "test_app.h"

namespace {

using velra::test::AppTest;
using velra::test::FakeGraphics;

// Drives the app from OnStartup through the message loop to OnTeardown. OnStartup only prepares
// the module and queues its launch, so the guest code runs once the UI context is pumped, and the
// end of the guest thread quits the loop with an exit code. The tests and the guest entry
// functions share the g_entry_ counters and a release flag, which have to be set before the
// launch. Other tests stop the road early, resume it with late paths, or send window events
// straight to the window.
class LifecycleTest : public AppTest {};

TEST_F(LifecycleTest, FullRunCallsTheHooksInOrderAndEndsWithTheGuestThread) {
  const auto root = MakeGameRoot();
  flags.Set("game_data_root", orun::filesystem::PathToUtf8(root));
  auto app = MakeApp();
  FakeGraphics* graphics = nullptr;
  // The app owns the graphics system. The raw pointer is kept only to look at the fake afterwards,
  // so it is read before OnTeardown and not after.
  app->make_graphics = [&] {
    auto g = std::make_unique<FakeGraphics>(0, true, true);
    graphics = g.get();
    return g;
  };
  // The guest entry writes the same report three times, which the log folds into one line with a
  // count.
  velra::test::g_entry_reports.store(3);
  ASSERT_TRUE(app->OnStartup());
  EXPECT_EQ(velra::test::g_entry_runs.load(), 0) << "nothing guest-side runs before the loop";
  const int exit_code = context->RunMainMessageLoop();
  EXPECT_EQ(exit_code, 0);
  EXPECT_EQ(velra::test::g_entry_runs.load(), 1);
  EXPECT_TRUE(logged("core", "Execution complete"));
  // The title's repeated report is counted before the closing line.
  const auto lines = log_lines();
  // Gives the position of an exact line in the snapshot, or the number of lines if it is missing.
  // A missing "Execution complete" would therefore still pass the order check below, so its
  // presence is checked separately above.
  const auto line_of = [&](std::string_view text) {
    return std::find_if(lines.begin(), lines.end(),
                        [&](const velra::test::LogLine& l) { return l.text == text; }) -
           lines.begin();
  };
  EXPECT_LT(line_of("entry report (repeated 3 times)"), line_of("Execution complete"));
  EXPECT_TRUE(logged("core", "Initializing shader storage for title 4D5307E6..."));
  ASSERT_NE(graphics, nullptr);
  EXPECT_EQ(graphics->shader_storage_title, 0x4D5307E6u);
  EXPECT_NE(app->achievement_notifier(), nullptr);
  EXPECT_NE(app->achievement_callback_id(), 0u);

  // Achievement events reach the notifier through the registered callback.
  app->runtime()->title().achievement_manager().Unlock({7, "First dive", "", 10});
  // The loop is not pumped between the unlock and this check, so the callback must already have
  // handed the event over.
  ASSERT_EQ(app->achievement_notifier()->pending().size(), 1u);

  // Work still queued for the UI thread after the loop has quit runs here, while the objects it
  // may use still exist.
  context->ExecutePendingFunctionsFromUIThread(false);
  app->OnTeardown();
  // The list is compared whole, so an added, missing or moved hook fails the test. The overlays
  // are created before the paths are resolved, and the module path is chosen before the module is
  // loaded.
  EXPECT_EQ(app->events, (std::vector<std::string>{
                             "OnConfigurePaths", "OnLoggingReady", "OnConfigureRuntime",
                             "OnOverlaysCreated", "ResolvePaths",
                             "OnSelectModulePath game:\\default.xex", "OnModuleLoaded",
                             "OnPostSetup", "OnBeforeLaunch", "OnModuleThreadCreated",
                             "OnModuleExited", "OnBeforeTeardown"}));
  EXPECT_EQ(app->runtime(), nullptr);
  EXPECT_EQ(app->window(), nullptr);
  EXPECT_EQ(app->achievement_callback_id(), 0u);
}

TEST_F(LifecycleTest, TitleIdZeroSkipsShaderStorage) {
  velra::test::XexLayout layout;
  layout.title_id = 0;
  flags.Set("game_data_root", orun::filesystem::PathToUtf8(MakeGameRoot(layout)));
  auto app = MakeApp();
  FakeGraphics* graphics = nullptr;
  app->make_graphics = [&] {
    auto g = std::make_unique<FakeGraphics>(0, true, true);
    graphics = g.get();
    return g;
  };
  ASSERT_TRUE(app->OnStartup());
  EXPECT_EQ(context->RunMainMessageLoop(), 0);
  EXPECT_FALSE(logged("core", "Initializing shader storage"));
  // A call made with title 0 could leave the same zero here, so the missing log line above is the
  // stronger sign that the step was skipped.
  EXPECT_EQ(graphics->shader_storage_title, 0u);
  app->OnTeardown();
}

TEST_F(LifecycleTest, NoMainThreadQuitsTheLoopAsAFailure) {
  flags.Set("game_data_root", orun::filesystem::PathToUtf8(MakeGameRoot()));
  auto app = MakeApp();
  orun::TitleState* title = nullptr;
  app->before_launch = [&] {
    // By this hook the runtime exists but the module's thread does not. OnStartup still succeeds,
    // because the launch is a later task, and the failure has to come out as exit code 1 instead
    // of a loop that waits for a thread that was never made.
    title = &app->runtime()->title();
    title->TerminateTitle();  // the runtime refuses to prepare the module
  };
  ASSERT_TRUE(app->OnStartup());
  EXPECT_EQ(context->RunMainMessageLoop(), 1);
  EXPECT_TRUE(logged("core", "Failed to launch module"));
  // Without a GPU plugin there is no notifier and no callback.
  EXPECT_EQ(app->achievement_notifier(), nullptr);
  EXPECT_EQ(app->achievement_callback_id(), 0u);
  EXPECT_EQ(velra::test::g_entry_runs.load(), 0);
  app->OnTeardown();
}

TEST_F(LifecycleTest, TeardownAfterPartialStartUpDestroysOnlyWhatExists) {
  {
    // Nothing was set up on this app, so teardown meets neither a window nor a runtime.
    auto never_started = MakeApp();
    never_started->OnTeardown();
  }
  flags.Set("gpu_plugin", "no_such_plugin");
  auto app = MakeApp();
  // The plugin fails to load before a window is made, yet the teardown hook still has to run for
  // such an app.
  EXPECT_FALSE(app->OnStartup());
  EXPECT_EQ(app->window(), nullptr);
  app->OnTeardown();
  EXPECT_EQ(app->events.back(), "OnBeforeTeardown");
}

TEST_F(LifecycleTest, TeardownDoesNotWaitForAGuestThreadThatRunsOn) {
  velra::test::XexLayout layout;
  layout.entry = velra::test::kBlockingEntry;
  flags.Set("game_data_root", orun::filesystem::PathToUtf8(MakeGameRoot(layout)));
  // Cleared before the launch, or an entry that finds the flag still set could return at once and
  // leave nothing to wait for.
  velra::test::g_release_blocking_entry.store(false);
  auto app = MakeApp();
  ASSERT_TRUE(app->OnStartup());
  // Pumps the queue once instead of running the loop, which would not return while this guest
  // thread keeps running. The spin below then waits until the guest is really inside its entry.
  context->ExecutePendingFunctionsFromUIThread();  // the launch task
  while (velra::test::g_entry_runs.load() == 0) std::this_thread::yield();

  const auto start = std::chrono::steady_clock::now();
  app->OnTeardown();  // terminates the title, so the watcher stops waiting
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_TRUE(logged("core", "Stopped waiting for the module: the title was terminated"));
  EXPECT_FALSE(logged("core", "Execution complete"));
  // Lets the guest thread leave its entry once the checks are done.
  velra::test::g_release_blocking_entry.store(true);
}

TEST_F(LifecycleTest, DeferredPathsWaitForTheResumeCallback) {
  auto app = MakeApp();
  app->defer_paths = true;
  ASSERT_TRUE(app->OnStartup());
  // Start-up reports success without a runtime here: it has stopped at the paths and left a
  // callback to go on with.
  EXPECT_EQ(app->runtime(), nullptr);
  ASSERT_TRUE(app->resume);

  // Paths that fail construction end the loop, and not as success.
  orun::PathConfig paths = app->path_config();
  paths.game_data_root = temp.path() / "missing";
  // Queued first, so that resume runs inside the loop that it has to end. The captured locals
  // outlive the task, because the loop returns before they go out of scope.
  context->CallInUIThreadDeferred([&] { app->resume(paths); });
  EXPECT_EQ(context->RunMainMessageLoop(), 1);
  EXPECT_TRUE(logged("core", "--game_data_root does not exist"));
  app->OnTeardown();
}

TEST_F(LifecycleTest, DeferredPathsThatWorkLaunchTheModule) {
  const auto root = MakeGameRoot();
  auto app = MakeApp();
  app->defer_paths = true;
  ASSERT_TRUE(app->OnStartup());
  // Starts from the paths the app has already resolved, so the user and cache roots are kept and
  // only the game root is filled in.
  orun::PathConfig paths = app->path_config();
  paths.game_data_root = root;
  context->CallInUIThreadDeferred([&] { app->resume(paths); });
  EXPECT_EQ(context->RunMainMessageLoop(), 0);
  EXPECT_EQ(velra::test::g_entry_runs.load(), 1);
  app->OnTeardown();
}

TEST_F(LifecycleTest, ScaleAndLogicalSizeFollowTheDpi) {
  auto app = MakeApp();
  ASSERT_TRUE(app->SetupEnvironment());
  ASSERT_TRUE(app->SetupPresentation());
  orun::ui::Window* window = app->window();
  // Opening the window may have reported sizes already. Clearing the records leaves just the
  // notifications sent below.
  app->scales.clear();
  app->logical_sizes.clear();
  app->pixel_sizes.clear();

  window->NotifyDpiChanged(144);
  // At 144 DPI a width of 1921 gives 1921 x 96 / 144 = 1280.67, rounded up to 1281, and a height
  // of 1080 gives exactly 720.
  window->NotifyResize(1921, 1080);
  window->NotifyDpiChanged(0);  // unknown DPI counts as the reference DPI
  window->NotifyResize(0, 0);
  // 144 / 96 is 1.5, and the unknown DPI falls back to 96, which is 1.0.
  EXPECT_EQ(app->scales, (std::vector<float>{1.5f, 1.0f}));
  using Size = std::pair<uint32_t, uint32_t>;
  // Two resizes give two entries. A change of DPI alone reports a scale but no size.
  EXPECT_EQ(app->pixel_sizes, (std::vector<Size>{{1921, 1080}, {0, 0}}));
  // Pixels x 96 / DPI, rounded up.
  EXPECT_EQ(app->logical_sizes, (std::vector<Size>{{1281, 720}, {0, 0}}));
  app->OnTeardown();
}

#if !defined(_WIN32)
TEST_F(LifecycleTest, ClosingTheWindowEndsTheProcessWithZero) {
  // In this style the child process starts the test binary afresh instead of going on from a fork,
  // which matters in a program that has threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // If RequestClose returned, the child would end with code 3 and fail the expectation, so code 0
  // can only come from the closing itself.
  EXPECT_EXIT(
      {
        auto app = MakeApp();
        app->SetupEnvironment();
        app->SetupPresentation();
        app->window()->RequestClose();
        std::exit(3);  // not reached
      },
      ::testing::ExitedWithCode(0), "");
}
#endif

}  // namespace
