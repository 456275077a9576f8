/*
 * Checks how keys and gamepad inputs are named, shown, assigned to actions and written as
 * command-line values. The assignment functions change a LauncherSettings in place and leave a
 * message for the player in hint. Within an assignment test the steps build on each other, so a
 * call moved or removed changes what the later ones expect. The label and value checks compare
 * fixed inputs with fixed texts and need no such order.
 */
#include "core/bindings.h"

#include <gtest/gtest.h>

namespace launcher {
namespace {

TEST(KeyNames, TableHoldsTheBindableKeysOnly) {
  const auto& t = KeyNameTable();
  ASSERT_EQ(t.size(), 83u);
  EXPECT_EQ(t.front().name, "A");
  EXPECT_EQ(t.back().name, "NumpadSlash");
  // A lookup answers with a pointer into the names, null for a code that can't be bound. The codes
  // refused below include F3, F4, F7, Escape, Shift, Ctrl and Alt.
  EXPECT_EQ(KeyNameFromVk(0x79)->name, "F10");
  EXPECT_EQ(KeyNameFromVk(0x0D)->name, "Return");
  EXPECT_EQ(KeyNameFromVk(0x66)->name, "Numpad6");
  for (int vk : {0x72, 0x73, 0x76, 0x1B, 0xC0, 0x10, 0x11, 0x12})
    EXPECT_EQ(KeyNameFromVk(vk), nullptr) << vk;
  EXPECT_EQ(KeyDisplayName(""), L"\u2014");
  EXPECT_EQ(KeyDisplayName("Return"), L"Enter");
  EXPECT_EQ(KeyDisplayName("Numpad3"), L"Num 3");
  EXPECT_EQ(KeyDisplayName("Backslash"), L"\\");
  // A name missing from the table is shown as it stands, while an empty one becomes a dash.
  EXPECT_EQ(KeyDisplayName("Mystery"), L"Mystery");
  EXPECT_EQ(KeyDisplayName("space"), L"space");  // names are case-sensitive
}

TEST(PadLabels, FollowTheFamilyOfTheFirstGamepad) {
  EXPECT_EQ(PadButtonLabel("a", ControllerStyle::PlayStation), L"Cross");
  // Input names stand for positions: the lower face button is "a" in the settings, yet it is
  // labelled B on a Switch pad.
  EXPECT_EQ(PadButtonLabel("a", ControllerStyle::Switch), L"B");
  EXPECT_EQ(PadButtonLabel("lstick_press", ControllerStyle::Switch), L"LS click");
  EXPECT_EQ(PadButtonLabel("lstick_press", ControllerStyle::PlayStation), L"L3");
  EXPECT_EQ(PadButtonLabel("a", ControllerStyle::Xbox), L"A");
  EXPECT_EQ(PadButtonLabel("a", ControllerStyle::None), L"A");
  EXPECT_EQ(PadButtonLabel("dpad_right", ControllerStyle::Other), L"D-pad right");
  EXPECT_EQ(PadButtonLabel("", ControllerStyle::Xbox), L"\u2014");
  EXPECT_EQ(PadButtonLabel("guide", ControllerStyle::Xbox), L"guide");
}

TEST(PadLabels, Sdl3TypesMapToFamilies) {
  // The index is the SDL type number: 2 and 3 are Xbox, 4 to 6 PlayStation, 7 to 10 Switch. The
  // others, and numbers out of range such as -1, fall back to Other.
  const ControllerStyle expected[] = {
      ControllerStyle::Other,       ControllerStyle::Other,       ControllerStyle::Xbox,
      ControllerStyle::Xbox,        ControllerStyle::PlayStation, ControllerStyle::PlayStation,
      ControllerStyle::PlayStation, ControllerStyle::Switch,      ControllerStyle::Switch,
      ControllerStyle::Switch,      ControllerStyle::Switch,      ControllerStyle::Other,
      ControllerStyle::Other};
  for (int t = 0; t < 13; ++t) EXPECT_EQ(ControllerStyleFromSdl3Type(t), expected[t]) << t;
  EXPECT_EQ(ControllerStyleFromSdl3Type(-1), ControllerStyle::Other);
}

TEST(PadMask, AxesCountOnlyBeyondTheirThresholds) {
  PadState p;
  p.leftTrigger = 12000;
  p.rightTrigger = 12001;
  p.leftY = -16384;
  p.leftX = -16385;
  p.rightY = 16385;
  p.rightX = 16384;
  // The thresholds themselves do not count: 12000 and both values of size 16384 stay out, while
  // 12001, -16385 and 16385 set one bit each.
  EXPECT_EQ(MaskFromPadState(p), (1u << 7) | (1u << 14) | (1u << 17));
  PadState b;
  b.south = true;
  b.dpadRight = true;
  b.back = true;
  EXPECT_EQ(MaskFromPadState(b), 1u | (1u << 8) | (1u << 23));
}

TEST(KeyAssignment, MovesAKeyAndNamesWhereItCameFrom) {
  LauncherSettings s;
  std::wstring hint;
  // A key sits in one slot at a time, so giving Space to action 1 empties the slot of action 0
  // that held it.
  AssignKeyBinding(s, 1, 0, "Space", hint);  // Space was on action a
  EXPECT_EQ(hint, L"Space is now B. It was removed from A.");
  EXPECT_EQ(s.keyBindings[0][0], "");
  EXPECT_EQ(s.keyBindings[1][0], "Space");
  // From the other slot of the same action: emptied without a message.
  AssignKeyBinding(s, 1, 1, "Space", hint);
  EXPECT_EQ(hint, L"Space is now B.");
  EXPECT_EQ(s.keyBindings[1][0], "");
  EXPECT_EQ(s.keyBindings[1][1], "Space");
  // The same slot again: unchanged tables, the hint still shows.
  LauncherSettings before = s;
  AssignKeyBinding(s, 1, 1, "Space", hint);
  EXPECT_EQ(s, before);
  EXPECT_EQ(hint, L"Space is now B.");
}

TEST(PadAssignment, SwapsAndReportsEachMove) {
  LauncherSettings s;
  std::wstring hint;
  // The target slot was in use, so the two inputs trade places: "b" comes to action 0 and its old
  // "a" goes to action 1.
  AssignPadBinding(s, 0, 0, "b", ControllerStyle::Xbox, hint);
  EXPECT_EQ(hint, L"B now does A. A now does B.");
  EXPECT_EQ(s.padBindings[0][0], "b");
  EXPECT_EQ(s.padBindings[1][0], "a");
  // Into an empty slot: the other slot becomes empty.
  AssignPadBinding(s, 2, 1, "a", ControllerStyle::PlayStation, hint);
  EXPECT_EQ(hint, L"Cross now does X. It was removed from B.");
  EXPECT_EQ(s.padBindings[1][0], "");
  EXPECT_EQ(s.padBindings[2][1], "a");
}

TEST(Bindings, ClearAndResetTouchOnlyTheirTable) {
  LauncherSettings s;
  std::wstring hint;
  ClearBinding(s, 4, 0, true, hint);
  EXPECT_EQ(hint, L"LB button cleared.");
  ClearBinding(s, 4, 0, false, hint);
  EXPECT_EQ(hint, L"LB key cleared.");
  ResetBindings(s, true, hint);
  EXPECT_EQ(hint, L"All controller buttons are back to the defaults.");
  EXPECT_EQ(s.padBindings, LauncherSettings::DefaultPadBindings());
  // The key cleared before is still empty, which shows that resetting the gamepad table left the
  // keys alone.
  EXPECT_EQ(s.keyBindings[4][0], "");
  ResetBindings(s, false, hint);
  EXPECT_EQ(hint, L"All keys are back to the defaults.");
  EXPECT_EQ(s.keyBindings, LauncherSettings::DefaultKeyBindings());
}

TEST(BindingValues, CommandLineFormsIgnoreUnknownNames) {
  EXPECT_EQ(KeybindValue({"Space", ""}), L"Space");
  EXPECT_EQ(KeybindValue({"", "Q"}), L"Q");
  EXPECT_EQ(KeybindValue({"Space", "Q"}), L"Space,Q");
  EXPECT_EQ(KeybindValue({"", ""}), L"None");
  // Names not in the table are dropped, so the spaces and quotes in these strings never reach the
  // command line. With nothing left the value is None.
  EXPECT_EQ(KeybindValue({"Space --fullscreen=true", "\"x"}), L"None");
  BindingTable pad = LauncherSettings::DefaultPadBindings();
  // Actions that still have their default binding are left out, so an untouched table gives an
  // empty value.
  EXPECT_EQ(PadRemapValue(pad), L"");
  pad[0] = {"b", ""};
  pad[1] = {"a", ""};
  EXPECT_EQ(PadRemapValue(pad), L"a=b;b=a;");
  pad = LauncherSettings::DefaultPadBindings();
  pad[0] = {"", ""};
  // The unknown second name is dropped, but it still makes the row differ from the default, so x=x
  // is written. The emptied row before it is written as "a=" with nothing after it.
  pad[2] = {"x", "y;z=1"};
  EXPECT_EQ(PadRemapValue(pad), L"a=;x=x;");
}

}  // namespace
}  // namespace launcher
