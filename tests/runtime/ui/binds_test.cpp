// Key names, key binds with their command-line overrides, and the keyboard pad
// of the input system.
#include <gtest/gtest.h>

#include "orun/cvar.h"
#include "orun/input/input_system.h"
#include "orun/ui/app_context.h"
#include "orun/ui/binds.h"
#include "orun/ui/keys.h"

namespace {

using orun::ui::VirtualKey;

// Known names are checked in both directions, name to key and back; names that must be refused
// only from name to key.
TEST(UiKeysTest, NamesAndKeys) {
  struct Case {
    const char* name;
    std::optional<VirtualKey> key;
  };
  // Names match exactly: case counts, F numbers run from 1 to 24 without a leading zero, and the
  // numpad takes a single digit. 0x87 and 0x67 are the Windows virtual-key codes of F24 and numpad
  // 7.
  const Case cases[] = {
      {"F3", VirtualKey::kF3},
      {"F24", VirtualKey(0x87)},
      {"Backtick", VirtualKey::kBacktick},
      {"A", VirtualKey::kA},
      {"0", VirtualKey::k0},
      {"Numpad7", VirtualKey(0x67)},
      {"Space", VirtualKey::kSpace},
      {"LBracket", VirtualKey::kLBracket},
      {"f3", std::nullopt},
      {"F0", std::nullopt},
      {"F25", std::nullopt},
      {"F03", std::nullopt},
      {"space", std::nullopt},
      {"", std::nullopt},
      {"Numpad10", std::nullopt},
      {"a", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(orun::ui::KeyFromName(c.name), c.key);
    if (c.key) {
      EXPECT_EQ(orun::ui::KeyName(*c.key), c.name);
    }
  }
  std::vector<std::string_view> unknown;
  // The empty entry between the two commas is skipped silently, while a name that is no key is
  // reported in unknown; neither stops the keys around it from being parsed.
  EXPECT_EQ(orun::ui::ParseKeyList("Space,Return,,Bogus", &unknown),
            (std::vector<VirtualKey>{VirtualKey::kSpace, VirtualKey::kReturn}));
  EXPECT_EQ(unknown, (std::vector<std::string_view>{"Bogus"}));
  EXPECT_TRUE(orun::ui::ParseKeyList("None").empty());
}

TEST(UiBindsTest, BindsFireOnKeyDownWithOverridesFromTheCommandLine) {
  // The option is keybind_ followed by the bind's name. Its list replaces the default key rather
  // than adding to it, and None leaves the bind without a key.
  const char* argv[] = {"prog", "--keybind_test_toggle=F5,F6", "--keybind_test_off=None"};
  orun::cvar::Init(3, argv);
  int toggles = 0, offs = 0, defaults = 0;
  ASSERT_TRUE(orun::ui::RegisterBind("test_toggle", "F3", "Toggle", [&] { ++toggles; }));
  ASSERT_TRUE(orun::ui::RegisterBind("test_off", "F4", "Off", [&] { ++offs; }));
  ASSERT_TRUE(orun::ui::RegisterBind("test_default", "F8", "Default", [&] { ++defaults; }));
  EXPECT_FALSE(orun::ui::RegisterBind("", "F8", "no name", [] {}));

  // True only if a bind took the key and the event was also marked handled. The binds need no
  // window, hence the null one.
  auto press = [](VirtualKey key, bool repeat = false) {
    orun::ui::KeyEvent e(nullptr, key, repeat);
    return orun::ui::ProcessKeyEvent(e) && e.handled;
  };
  EXPECT_FALSE(press(VirtualKey::kF3));  // replaced by the override
  EXPECT_TRUE(press(VirtualKey::kF5));
  EXPECT_TRUE(press(VirtualKey::kF6));
  // A held key's repeats do not fire the bind again, so toggles ends at 2: one from F5 and one
  // from F6.
  EXPECT_FALSE(press(VirtualKey::kF6, /*repeat=*/true));
  EXPECT_FALSE(press(VirtualKey::kF4));
  EXPECT_TRUE(press(VirtualKey::kF8));
  EXPECT_EQ(toggles, 2);
  EXPECT_EQ(offs, 0);
  EXPECT_EQ(defaults, 1);

  // The binds outlast this test unless removed, and their callbacks hold references to its local
  // counters, so a later key press would write to dead variables.
  for (const char* name : {"test_toggle", "test_off", "test_default"})
    orun::ui::UnregisterBind(name);
  EXPECT_FALSE(press(VirtualKey::kF8));
  orun::cvar::Init(1, argv);
}

TEST(UiInputTest, KeyboardPlaysPadZeroWithOverridesAndTheActiveCallback) {
  // Return is given to a and start is left without a key, so one key does not press two buttons.
  const char* argv[] = {"prog", "--keybind_a=Space,Return", "--keybind_start=None"};
  orun::cvar::Init(3, argv);
  orun::ui::HeadlessAppContext context;
  auto window = orun::ui::Window::Create(context, "t", 1, 1);
  auto input = orun::input::CreateDefaultInputSystem(true);
  input->AttachWindow(window.get());
  // Keys go through the window, since the input system hears them as one of its input listeners.
  auto key = [&](VirtualKey k, bool down) {
    orun::ui::KeyEvent e(window.get(), k);
    down ? window->NotifyKeyDown(e) : window->NotifyKeyUp(e);
  };
  orun::input::PadState state;
  key(VirtualKey::kSpace, true);
  key(VirtualKey::kReturn, true);
  // W and Z are not overridden: W pushes the left stick fully up (32767) and Z pulls the left
  // trigger fully (255).
  key(VirtualKey('W'), true);
  key(VirtualKey('Z'), true);
  ASSERT_TRUE(input->GetState(0, &state));
  EXPECT_EQ(state.buttons, orun::input::kButtonA);  // Return no longer starts
  EXPECT_EQ(state.thumb_ly, 32767);
  EXPECT_EQ(state.left_trigger, 255);
  key(VirtualKey::kSpace, false);  // Return still holds a
  ASSERT_TRUE(input->GetState(0, &state));
  EXPECT_EQ(state.buttons, orun::input::kButtonA);

  bool active = false;
  // While the callback answers false the pad stays connected but reads as neutral, even though
  // Return, W and Z are still down.
  input->SetActiveCallback([&] { return active; });
  ASSERT_TRUE(input->GetState(0, &state));
  EXPECT_EQ(state.buttons, 0);
  EXPECT_EQ(state.thumb_ly, 0);
  // The keyboard stands in for pad 0 alone, so asking for pad 1 fails.
  EXPECT_FALSE(input->GetState(1, &state));

  // Attaching null takes the input system's listener off the window again.
  input->AttachWindow(nullptr);
  EXPECT_EQ(window->input_listener_count(), 0u);
  orun::cvar::Init(1, argv);
}

}  // namespace
