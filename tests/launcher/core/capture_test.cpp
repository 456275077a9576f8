// The binding capture on the input page: keys and gamepad inputs.
#include <gtest/gtest.h>

#include "core/controller.h"
#include "core/pages.h"
#include "core/test_util.h"

namespace launcher {
namespace {

// Runs the input page against fake services and a recording canvas, so clicks, keys and gamepad
// ticks can be checked by the state of the app, the saved settings and the texts drawn.
class CaptureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app.services = &services;
    app.page = Page::Input;
  }
  void Paint() {
    // Texts of earlier frames are dropped, so FindText answers for the latest frame only.
    canvas.calls.clear();
    Frame f{app, canvas};
    PaintPage(f);
  }
  // Box of an action and slot in the grid.
  static RectF Box(size_t action, int slot) {
    // The grid has 12 actions per column, 405 apart, with rows 50 apart. Action 14 in slot 1 is
    // column 1, row 2: x is 1155 + 260 = 1415 and y is 178 + 100 + 2 = 280.
    const int g = static_cast<int>(action / 12), k = static_cast<int>(action % 12);
    const float x0 = 750.0f + 405.0f * g;
    return RectF{x0 + (slot == 0 ? 125.0f : 260.0f), 178.0f + 50.0f * k + 2, 125, 40};
  }
  bool ClickBox(size_t action, int slot, bool right = false) {
    Paint();
    RectF r = Box(action, slot);
    return OnButtonUp(app, static_cast<int>(r.x + 10), static_cast<int>(r.y + 10), right);
  }
  test::FakeServices services;
  test::RecordingCanvas canvas;
  App app;
};

TEST_F(CaptureTest, KeyCaptureAcceptsOnlyBindableKeys) {
  ClickBox(1, 0);
  EXPECT_EQ(app.captureAction, 1);
  Paint();
  EXPECT_NE(canvas.FindText(L"Press a key"), nullptr);
  // A refused key is still taken by the capture, which stays open for another try.
  EXPECT_TRUE(OnKeyDown(app, kVkShift));
  EXPECT_EQ(app.hintText, L"Shift, Ctrl and Alt can't be used on their own. Pick another key.");
  OnKeyDown(app, 0x72);  // F3 opens an overlay of the game
  EXPECT_EQ(app.hintText, L"That key can't be used. Pick another key.");
  EXPECT_EQ(app.captureAction, 1);
  bool handled = false;
  EXPECT_FALSE(OnSysKeyDown(app, 0x73, handled));  // Alt+F4 keeps its meaning
  EXPECT_FALSE(handled);
  // Windows reports F10 as a system key, so it has to be bindable through this handler as well as
  // the plain one.
  EXPECT_TRUE(OnSysKeyDown(app, kVkF10, handled));
  EXPECT_TRUE(handled);
  EXPECT_EQ(app.captureAction, -1);
  EXPECT_EQ(app.settings.keyBindings[1][0], "F10");
  EXPECT_EQ(app.hintText, L"F10 is now B.");
  // One save for the whole capture: the refused keys before F10 wrote nothing.
  EXPECT_EQ(services.saves, 1);
  // Return binds during a capture instead of starting the game.
  ClickBox(9, 1);
  EXPECT_TRUE(OnKeyDown(app, kVkReturn));
  // Return was bound in the first slot of this action, so choosing it for the second one empties
  // the first.
  EXPECT_EQ(app.settings.keyBindings[9][0], "");
  EXPECT_EQ(app.settings.keyBindings[9][1], "Return");
  EXPECT_TRUE(services.started.empty());
}

TEST_F(CaptureTest, EscapeAndMouseReleaseCancel) {
  ClickBox(0, 0);
  EXPECT_TRUE(OnKeyDown(app, kVkEscape));
  EXPECT_EQ(app.captureAction, -1);
  EXPECT_EQ(app.page, Page::Input);  // Escape cancels instead of leaving the page
  ClickBox(0, 0);
  // A marker text: the release below must end the capture without touching the hint.
  app.hintText = L"kept";
  EXPECT_TRUE(OnButtonUp(app, 5, 5, false));  // nothing hit, but the box loses its look
  EXPECT_EQ(app.captureAction, -1);
  EXPECT_EQ(app.hintText, L"kept");
}

TEST_F(CaptureTest, RightClickClearsAndResetRestoresTheShownTab) {
  ClickBox(4, 0, true);
  EXPECT_EQ(app.settings.keyBindings[4][0], "");
  EXPECT_EQ(app.hintText, L"LB key cleared.");
  Paint();
  EXPECT_NE(canvas.FindText(L"\u2014"), nullptr);
  Paint();
  OnButtonUp(app, 400, 850, false);  // RESET TO DEFAULTS
  EXPECT_EQ(app.settings.keyBindings, LauncherSettings::DefaultKeyBindings());
  EXPECT_EQ(app.hintText, L"All keys are back to the defaults.");
}

TEST_F(CaptureTest, PadCaptureWaitsForANewPress) {
  Paint();
  OnButtonUp(app, 1400, 60, false);  // CONTROLLER tab
  ASSERT_TRUE(app.inputTabIsController);
  services.padOpen = true;
  services.padMask = 1u << 0;  // a held while the box is clicked
  ClickBox(2, 0);
  // The capture polls the gamepad on this timer. It has to be gone once a binding is made, which
  // the count of 0 below checks.
  EXPECT_EQ(services.timers.at(kCaptureTimerId), 16);
  EXPECT_FALSE(PadCaptureTick(app));  // still held: ignored
  services.padMask = 0;
  EXPECT_FALSE(PadCaptureTick(app));
  services.padMask = (1u << 0) | (1u << 20);  // pressed again, with dpad_up in the same tick
  // Bits 0 and 20 are both new in this tick and "a", bit 0, is the one taken. Action 2 held "x",
  // so that goes to action 0 in exchange.
  EXPECT_TRUE(PadCaptureTick(app));
  EXPECT_EQ(app.settings.padBindings[2][0], "a");
  EXPECT_EQ(app.settings.padBindings[0][0], "x");
  EXPECT_EQ(app.hintText, L"A now does X. X now does A.");
  EXPECT_EQ(services.timers.count(kCaptureTimerId), 0u);
  EXPECT_EQ(app.captureAction, -1);
}

TEST_F(CaptureTest, PadCaptureWithoutAGamepad) {
  app.inputTabIsController = true;
  ClickBox(0, 1);
  EXPECT_EQ(app.hintText, L"No controller found. Connect your controller, then press a button.");
  // A keyboard key does not bind during a gamepad capture; it only brings up the other hint.
  OnKeyDown(app, 'A');
  EXPECT_EQ(app.hintText, L"Press a button on your controller, or Esc to cancel.");
  // The hint is put back so that the tick starts from the state in which no gamepad was found.
  app.hintText = L"No controller found. Connect your controller, then press a button.";
  services.padOpen = true;
  services.padStyle = ControllerStyle::PlayStation;
  services.padMask = 1u << 3;  // held as the gamepad appears: counts at once
  EXPECT_TRUE(PadCaptureTick(app));
  EXPECT_EQ(app.settings.padBindings[0][1], "y");
  Paint();
  // The input is stored as "y" and only its label follows the connected gamepad.
  EXPECT_NE(canvas.FindText(L"Triangle"), nullptr);
  EXPECT_NE(canvas.FindText(L"PlayStation"), nullptr);
}

TEST_F(CaptureTest, TabSwitchEndsTheCaptureAndTheMarkIsPerTab) {
  ClickBox(3, 0);
  app.hintText = L"x";
  Paint();
  EXPECT_NE(canvas.FindText(L"Press a key"), nullptr);
  SelectInputTab(app, true);
  EXPECT_EQ(app.captureAction, -1);
  EXPECT_EQ(app.hintText, L"");
  // Sets a key capture by hand while the controller tab is shown. The box at the same place in the
  // other table must not take on its look.
  app.captureAction = 3;
  app.captureSlot = 0;
  app.captureIsPad = false;
  Paint();
  EXPECT_EQ(canvas.FindText(L"Press a key"), nullptr);
  EXPECT_EQ(canvas.FindText(L"Press a button"), nullptr);
  EXPECT_NE(canvas.FindText(L"Not found"), nullptr);
}

}  // namespace
}  // namespace launcher
