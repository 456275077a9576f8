// ConstructRuntime and the module launch: the game data root, default.xex,
// the module path, load failures, the input active callback, the launch.
#include <gtest/gtest.h>

#include "orun/filesystem.h"
#include "orun/input/input_system.h"
#include "orun/kernel/xthread.h"
#include "test_app.h"

namespace {

using orun::filesystem::PathToUtf8;
using velra::test::AppTest;
using velra::test::FakeGraphics;
using velra::test::XexLayout;

// Covers ConstructRuntime from the check of the game data root to a loaded module. Prepared brings
// an app through environment and presentation, PathsWithRoot copies its resolved paths and swaps
// in the root under test, and ConstructRuntime takes the result. A failure returns false and logs
// its reason under "core", and the app is torn down afterwards just like one that succeeded. The
// mapping of guest module paths to host paths is tested on its own, without an app.
class RuntimeTest : public AppTest {
 protected:
  // Presentation comes before the runtime because the input system is tied to the app's window.
  // With graphics the app also gets a presenter and overlays, which the input and pacing tests
  // need.
  std::unique_ptr<velra::test::TestApp> Prepared(bool with_graphics = false) {
    auto app = MakeApp();
    if (with_graphics) {
      app->make_graphics = [] { return std::make_unique<FakeGraphics>(0, true, true); };
    }
    EXPECT_TRUE(app->SetupEnvironment());
    EXPECT_TRUE(app->SetupPresentation());
    return app;
  }
  orun::PathConfig PathsWithRoot(const velra::test::TestApp& app, std::filesystem::path root) {
    orun::PathConfig paths = app.path_config();
    paths.game_data_root = std::move(root);
    return paths;
  }
};

TEST_F(RuntimeTest, GameDataRootMustBeAnExistingFolder) {
  const auto file = temp.path() / "a_file";
  velra::test::WriteFile(file, {1, 2, 3});
  struct Case {
    std::filesystem::path root;
    std::string message;
  };
  // A root that was not given has its own message. A regular file is reported in the same words as
  // a missing folder, since only an existing folder will do.
  const Case cases[] = {
      {"", "--game_data_root was not provided."},
      {temp.path() / "missing",
       "--game_data_root does not exist: " + PathToUtf8(temp.path() / "missing")},
      {file, "--game_data_root does not exist: " + PathToUtf8(file)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    auto app = Prepared();
    EXPECT_FALSE(app->ConstructRuntime(PathsWithRoot(*app, c.root)));
    EXPECT_TRUE(logged("core", c.message));
    // The root is checked before the runtime is made, unlike the entry module, whose absence is
    // found only afterwards.
    EXPECT_EQ(app->runtime(), nullptr);
    app->OnTeardown();
  }
}

TEST_F(RuntimeTest, DefaultXexMustBeARegularFile) {
  const auto root = temp.path() / "game";
  // A plain check for existence would accept this folder, so the test fails unless the kind of the
  // entry is looked at.
  std::filesystem::create_directories(root / "default.xex");  // a folder of that name
  auto app = Prepared();
  EXPECT_FALSE(app->ConstructRuntime(PathsWithRoot(*app, root)));
  EXPECT_TRUE(logged("core", "Entrypoint XEX not found: " + PathToUtf8(root / "default.xex")));
  // The runtime made before the failure stays with the app until teardown.
  EXPECT_NE(app->runtime(), nullptr);
  app->OnTeardown();
  EXPECT_EQ(app->runtime(), nullptr);

  // Now nothing has that name at all, and the result must be the same failure.
  std::filesystem::remove(root / "default.xex");
  auto again = Prepared();
  EXPECT_FALSE(again->ConstructRuntime(PathsWithRoot(*again, root)));
  again->OnTeardown();
}

TEST(ModuleHostPathTest, MapsBelowTheRootAndNeverLeavesIt) {
  const std::filesystem::path root = "root";
  struct Case {
    const char* module_path;
    std::optional<std::filesystem::path> host;
  };
  // The prefixes "game:\" and "d:\" are removed, a path without one is taken as it stands, and
  // extra leading backslashes are dropped. A path with no file name left gives no result, and
  // neither does one that climbs out: in d:\a\..\..\b the first ".." undoes "a" and the second
  // leaves the root.
  const Case cases[] = {
      {"game:\\default.xex", root / "default.xex"},
      {"game:\\sub\\dir\\a.xex", root / "sub" / "dir" / "a.xex"},
      {"d:\\sub\\b.xex", root / "sub" / "b.xex"},
      {"ab", root / "ab"},
      {"game:\\\\\\lead.xex", root / "lead.xex"},
      {"GAME:\\x.xex", std::nullopt},  // "GAME:" is not stripped; its colon is refused
      {"game:\\..\\outside.xex", std::nullopt},
      {"d:\\a\\..\\..\\b", std::nullopt},
      {"game:\\C:\\x.xex", std::nullopt},
      {"game:\\", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.module_path);
    EXPECT_EQ(orun::ModuleHostPath(root, c.module_path), c.host);
  }
}

TEST_F(RuntimeTest, ChangedModulePathIsLookedUpBelowTheRoot) {
  XexLayout layout;
  const auto root = MakeGameRoot(layout);
  std::filesystem::create_directories(root / "sub");
  velra::test::WriteFile(root / "sub" / "alt.xex", velra::test::BuildXex(layout));
  auto app = Prepared();
  // The prefix is removed and the rest is looked up below the root, which gives sub/alt.xex. The
  // root's own default.xex plays no part.
  app->module_path_override = "d:\\sub\\alt.xex";
  EXPECT_TRUE(app->ConstructRuntime(PathsWithRoot(*app, root)));
  app->OnTeardown();

  auto escaping = Prepared();
  // This path climbs above the root before it comes down again, and that alone is enough to refuse
  // it. There is no host path to show then, so the message repeats the module path as it was
  // given.
  escaping->module_path_override = "game:\\..\\game\\default.xex";
  EXPECT_FALSE(escaping->ConstructRuntime(PathsWithRoot(*escaping, root)));
  EXPECT_TRUE(logged("core", "Entrypoint XEX not found: game:\\..\\game\\default.xex"));
  escaping->OnTeardown();
}

TEST_F(RuntimeTest, LoadFailuresShowTheStatusInEightHexDigits) {
  struct Case {
    XexLayout layout;
    const char* status;
  };
  // Each layout spoils one field and keeps the defaults for the rest, so the loader has a single
  // reason to report.
  XexLayout bad_magic;
  bad_magic.magic = 0x58455831;
  XexLayout encrypted;
  encrypted.encryption = 1;
  XexLayout entry_outside;
  entry_outside.entry = 0x82000000;
  XexLayout unaligned;
  // 82000800 lies 800 (hexadecimal) past a multiple of 1000, so it breaks the alignment rule and
  // no other.
  unaligned.load_address = 0x82000800;
  XexLayout huge_stack;
  huge_stack.stack_size = 0xFFFFF000;
  // The status, then the reason the loader found.
  for (const Case& c :
       {Case{bad_magic, "C000007B: not an XEX2 file"},
        Case{encrypted, "C00000BB: image is encrypted"},
        Case{entry_outside, "C000007B: entry point 82000000 lies outside"},
        Case{unaligned, "C000007B: image base 82000800 is not a multiple of 1000"},
        Case{huge_stack,
             "C000007B: default stack size FFFFF000 is larger than a thread's stack"}}) {
    SCOPED_TRACE(c.status);
    const auto root = MakeGameRoot(c.layout);
    auto app = Prepared();
    EXPECT_FALSE(app->ConstructRuntime(PathsWithRoot(*app, root)));
    // The path in brackets is the guest path, not the host file. The status follows as eight
    // digits without a prefix, and then the loader's own reason.
    EXPECT_TRUE(
        logged("core", std::string("Failed to load XEX (game:\\default.xex): ") + c.status));
    app->OnTeardown();
  }
}

TEST_F(RuntimeTest, InputIsActiveUnlessAnOverlayTakesIt) {
  const auto root = MakeGameRoot();
  auto app = Prepared(/*with_graphics=*/true);
  ASSERT_TRUE(app->ConstructRuntime(PathsWithRoot(*app, root)));
  orun::input::InputSystem* input = app->runtime()->input_system();
  ASSERT_NE(input, nullptr);
  EXPECT_EQ(input->window(), app->window());
  auto& io = app->imgui_drawer()->GetIO();
  struct Case {
    bool dialog_open;
    bool capture;
    bool active;
  };
  // All four combinations are tried. Input stops only when a dialog is open and ImGui wants the
  // keyboard as well; either one alone leaves the game in control.
  for (const Case& c : {Case{false, false, true}, Case{false, true, true}, Case{true, false, true},
                        Case{true, true, false}}) {
    SCOPED_TRACE(std::to_string(c.dialog_open) + std::to_string(c.capture));
    // The key toggles the console, so it is pressed only when the current state differs from the
    // row. In this order that happens once, at the third row.
    if ((app->console_dialog() != nullptr) != c.dialog_open) {
      orun::ui::KeyEvent e(app->window(), orun::ui::VirtualKey::kBacktick);
      app->window()->NotifyKeyDown(e);
    }
    // ImGui normally works this out as it begins a frame. No frame is run here, so the test sets
    // the value by hand.
    io.WantCaptureKeyboard = c.capture;
    EXPECT_EQ(input->IsActive(), c.active);
  }
  io.WantCaptureKeyboard = false;
  app->OnTeardown();
}

// The app has the title's frames paced; a presenter's presenting paces them
// itself, and without one each swap waits for the display clock's next blank.
TEST_F(RuntimeTest, TitleFramesArePacedUnlessAPresenterShowsThem) {
  const auto root = MakeGameRoot();
  for (bool with_graphics : {true, false}) {
    SCOPED_TRACE(with_graphics);
    auto app = Prepared(with_graphics);
    ASSERT_TRUE(app->ConstructRuntime(PathsWithRoot(*app, root)));
    EXPECT_TRUE(app->runtime()->display_pacing());
    // The call returns true when it waited for the display clock. With a presenter it returns
    // false at once, although pacing is switched on in both passes, because presenting already
    // sets the rate.
    EXPECT_EQ(app->runtime()->WaitForVerticalBlank(), !with_graphics);
    app->OnTeardown();
  }
}

}  // namespace
