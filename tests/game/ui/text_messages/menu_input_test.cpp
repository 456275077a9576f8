// Menu input step for one controller: the event bit of a frame and its sound.
#include <algorithm>

#include "front_end_test.h"
#include "sound_probe.h"

namespace velra::test {
namespace {

constexpr uint32_t kMenu = 0x83E00000;
constexpr uint32_t kOut = 0x83E00100;
constexpr uint32_t kSounds = 0x83E00200;
constexpr uint32_t kCastRecord4 = 0x8342050C;  // cast record of slot byte 4
constexpr uint32_t kConfirmSound = 0xC16;      // played by the menu confirm sound
constexpr uint32_t kDown = 0x0002;             // moves the list one row down

class MenuInputStepTest : public FrontEndMenuTest {
 protected:
  void SetUp() override {
    FrontEndMenuTest::SetUp();
    put_u32(0x83426238 + 4 * 2, 1);  // slot 2 takes part
    put_u8(0x82E2D948 + 8 * 2, 4);   // slot 2's input record names cast record 4
    put_u32(0x839866A0, kSounds);
    put_u32(kSounds + 8, 0xB8);
    put_u32(kSounds + 12, 0xC12);
    put_u32(kSounds + 16, kConfirmSound);
    // The sounds play through a ready sound manager.
    sounds.ready({0xB8, 0xC12, kConfirmSound});
    // A five-row list of five entries, first entry 3, cursor on row 3: a
    // move down puts the cursor on row 4.
    put_u8(kMenu + 20, 5);
    put_u16(kMenu + 52, 5);
    put_u32(kMenu + 48, 3);
    put_u32(kMenu + 40, 3);
    put_u32(kMenu + 44, 3);
  }
  size_t plays(uint32_t sound) {
    return static_cast<size_t>(std::ranges::count(sounds.cues(), sound));
  }
  uint32_t step(uint32_t slot, uint32_t out = kOut) {
    ctx.r3 = kMenu;
    ctx.r5 = slot;
    ctx.r6 = out;
    sub_824D0F80(ctx, base);
    return guest::r32(ctx.r3);
  }

  // The sounds played, in order.
  SoundProbe sounds{ctx, base};
};

TEST_F(MenuInputStepTest, EventBitsAndTheirSounds) {
  struct Case {
    bool moved;
    uint32_t buttons, mask, event;
    uint32_t table_sound;  // 0 = none
    bool confirm;
  };
  // Buttons of cast record 4: first group 0x110, second group 0x20, 0x200 or
  // 0x20000.
  const Case cases[] = {
      {true, 0x110 | 0x20, 0xFF, 1, 0xC12, false},    // a move hides every button
      {false, 0x110 | 0x200, 0xFF, 2, 0, true},       // both groups: the first wins
      {false, 0x20, 0xFF, 8, 0xB8, false},            // second group
      {false, 0x200 | 0x4000, 0xFF, 8, 0xB8, false},  // the second group before the crosswise
      {false, 0x20000, 0xFF, 8, 0xB8, false},
      {false, 0x4000, 0xFF, 0x80, 0, true},  // crosswise
      {false, 0x8000, 0xFF, 0x40, 0, true},  // crosswise
      {false, 0x80 | 0x40, 0xFF, 0x10, 0, true},
      {false, 0x4000, 0x00, 0x80, 0, false},  // mask 0: no sound
      {true, 0, 0x00, 1, 0, false},
      {false, 0x0400, 0xFF, 0, 0, false},
  };
  for (const Case& c : cases) {
    calls.clear();
    sounds.forget();
    put_u32(kMenu + 40, 3);
    put_u32(kMenu + 44, 3);
    put_u32(kCastRecord4 + 8, c.buttons | (c.moved ? kDown : 0));
    put_u32(kMenu + 80, c.mask);
    put_u32(kOut, 0xDEAD);
    EXPECT_EQ(step(2), c.event) << c.event;
    const size_t table_plays = sounds.cues().size() - plays(kConfirmSound);
    if (c.table_sound != 0) {
      ASSERT_EQ(table_plays, 1u) << c.event;
      EXPECT_EQ(plays(c.table_sound), 1u);
    } else {
      EXPECT_EQ(table_plays, 0u) << c.event;
    }
    EXPECT_EQ(plays(kConfirmSound), c.confirm ? 1u : 0u) << c.event;
    EXPECT_EQ(u32(kOut), c.moved ? 2u : 0xDEADu) << c.event;  // (3 + 4) mod 5
  }
}

TEST_F(MenuInputStepTest, InactiveSlotReportsNothing) {
  put_u32(kCastRecord4 + 8, 0x110 | kDown);
  put_u32(kMenu + 80, 0xFF);
  EXPECT_EQ(step(1), 0u);
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(sounds.cues().empty());
  // A move without a position word drops the position.
  EXPECT_EQ(step(2, 0), 1u);
}

}  // namespace
}  // namespace velra::test
