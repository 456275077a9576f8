// Camera slot switch by button: the direct switch and the toggled view state
// while the girl holds her viewing item.
#include "core/items/item_test.h"

namespace velra::test {
namespace {

// Presses buttons for one participant and checks which camera slot becomes current. Normally a
// button switches straight to its slot if that slot is active. With the viewing item held, the
// buttons also toggle a view state, which has its own flag and a copy, and the slot follows only
// if it is active. Slots, screen mode and override are guest words that each test sets before the
// press.
class CameraSlotSwitchTest : public ItemTest {
 protected:
  static constexpr uint32_t kSlots = 0x83E40000;
  static constexpr uint32_t kCurrent = 0x839BC4B8;
  static constexpr uint32_t kViewState = 0x834A36A0;
  static constexpr uint32_t kViewFlag = 0x834A38F4;
  static constexpr uint32_t kViewCopy = 0x83984904;
  static constexpr uint32_t kScreenMode = 0x82E25DE0;
  static constexpr uint32_t kOverride = 0x833B7458;
  static constexpr uint32_t kCastButtons = 0x839848D8 + 8;  // default record of participant 0

  void SetUp() override {
    ItemTest::SetUp();
    put_u32(0x839BC490, kSlots);
    put_u32(kOverride, 0);
    put_u32(kScreenMode, 0);
  }
  void slots_active(uint32_t first, uint32_t second) {
    // The two active words lie 0x1030 bytes apart, one for each slot.
    put_u32(kSlots + 0xE24, first);
    put_u32(kSlots + 0x1E54, second);
  }
  void hold_item() {
    using namespace velra::game::items;
    define(610, 10);
    set_current_girl(7);
    add(610, 7);
    for (uint32_t k = 0; k < kOrdinaryEntries; ++k)
      if (item(7, k).id.get() == 610) item(7, k).state = kActive;
    kGameMode(base) = kVacationMode;
  }
  void press(uint32_t buttons, int32_t participant = 0) {
    put_u32(kCastButtons, buttons);
    // The number is sign-extended to the full register, so -1 arrives as a negative value and not
    // as a large positive one.
    ctx.r3 = static_cast<uint64_t>(static_cast<int64_t>(participant));
    sub_8242C520(ctx, base);
  }
};

TEST_F(CameraSlotSwitchTest, DirectSwitch) {
  const struct {
    uint32_t buttons, active0, active1, current, expected;
  } cases[] = {
      {0x2000, 1, 1, 0, 1}, {0x2000, 1, 0, 0, 0}, {0x200, 1, 1, 1, 0},
      {0x200, 0, 1, 1, 1},  {0x2200, 1, 1, 0, 1},  // slot-1 button wins when it acts
      {0x2200, 1, 1, 1, 0},                        // already on 1: slot-0 button acts
      {0x2200, 1, 0, 5, 0}, {0x0010, 1, 1, 0, 0},
  };
  for (const auto& c : cases) {
    slots_active(c.active0, c.active1);
    put_u32(kCurrent, c.current);
    press(c.buttons);
    EXPECT_EQ(u32(kCurrent), c.expected) << std::hex << c.buttons << " " << c.current;
    // Without the held item the view state has to stay 0, whichever slot is chosen.
    EXPECT_EQ(u32(kViewState), 0u);
  }
}

TEST_F(CameraSlotSwitchTest, ParticipantAboveThreeDoesNothing) {
  slots_active(1, 1);
  put_u32(kCurrent, 0);
  press(0x2000, 4);
  EXPECT_EQ(u32(kCurrent), 0u);
  press(0x2000, -1);  // signed test: -1 reads its record and switches
  EXPECT_EQ(u32(kCurrent), 1u);
}

TEST_F(CameraSlotSwitchTest, ToggledViewState) {
  hold_item();
  slots_active(1, 0);
  put_u32(kCurrent, 0);
  press(0x200);  // state 0 reads only the slot-1 button
  EXPECT_EQ(u32(kViewState), 0u);
  press(0x2000);
  EXPECT_EQ(u32(kViewState), 1u) << "the state changes with slot 1 inactive";
  EXPECT_EQ(u32(kViewFlag), 1u);
  EXPECT_EQ(u32(kViewCopy), 1u);
  EXPECT_EQ(u32(kCurrent), 0u) << "the slot change is withheld";

  press(0x10);
  EXPECT_EQ(u32(kViewFlag), 0u);
  for (uint32_t mode : {2u, 7u}) {
    // The flag is 0 at this point, so a press that got through in mode 2 or 7 would set it to 1.
    put_u32(kScreenMode, mode);
    press(0x10);
    EXPECT_EQ(u32(kViewFlag), 0u) << mode;
  }
  put_u32(kScreenMode, 0);
  press(0x10);
  EXPECT_EQ(u32(kViewFlag), 1u);

  slots_active(1, 1);
  // The state is still 1 from the earlier press, so the slot-0 button is now the one that toggles
  // it, and with both slots active the current slot follows.
  put_u32(kCurrent, 1);
  press(0x210);  // toggled to 0, then cleared by the return press
  EXPECT_EQ(u32(kViewState), 0u);
  EXPECT_EQ(u32(kViewFlag), 0u);
  EXPECT_EQ(u32(kViewCopy), 0u);
  EXPECT_EQ(u32(kCurrent), 0u);
  press(0x2000);
  EXPECT_EQ(u32(kCurrent), 1u);
}

TEST_F(CameraSlotSwitchTest, OverrideKeepsTheDirectSwitch) {
  hold_item();
  // The item is held as in the toggle test, so the override alone accounts for the direct switch
  // and the unchanged state.
  put_u32(kOverride, 1);
  slots_active(1, 1);
  put_u32(kCurrent, 0);
  press(0x2000);
  EXPECT_EQ(u32(kCurrent), 1u);
  EXPECT_EQ(u32(kViewState), 0u);
}

}  // namespace
}  // namespace velra::test
