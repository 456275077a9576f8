// The slot hall's step call and reset, the coin insert and the machine choice
// with its help line and leave flow.
#include "minigame_dialogue_probe.h"
#include "slot_hall_fixture.h"
#include "sound_probe.h"

namespace velra::test {
namespace {

namespace cg = game::casino_games;

constexpr uint32_t kDialogueMode = 0x833BC450, kDialogueActive = 0x83983E12;
constexpr uint32_t kPadIgnored = 0x83DC88BC;
constexpr uint32_t kSoundIds = 0x51000000;
constexpr uint32_t kMoveId = 601, kConfirmId = 602, kLeaveId = 603;

class SlotHallInputTest : public SlotHallTest {
 protected:
  void SetUp() override {
    SlotHallTest::SetUp();
    sound.ready({cg::kSlotCoinSound, kMoveId, kConfirmId, kLeaveId});
    put_u32(0x839866A0, kSoundIds);
    put_u32(kSoundIds + 0x134, kMoveId);
    put_u32(kSoundIds + 0x13C, kConfirmId);
    put_u32(kSoundIds + 0x8, kLeaveId);
    hall().machine = 4;
  }
  uint32_t insert() {
    calls.clear();
    ctx.r3 = kHall;
    sub_82456170(ctx, base);
    return guest::r32(ctx.r3);
  }
  uint32_t choose() {
    calls.clear();
    ctx.r3 = kHall;
    sub_82456670(ctx, base);
    return guest::r32(ctx.r3);
  }
  SoundProbe sound{ctx, base};
};

// A coin goes in with a coin button held, a chip value's worth of credits
// and fewer than three coins: coins, stake and credits move by one coin and
// the coin sound plays; a fourth coin is refused, the last chip's worth taken.
TEST_F(SlotHallInputTest, ACoinGoesInWhileCreditsAndTheCoinLimitAllow) {
  const struct {
    uint32_t held;
    int32_t credits;
    uint8_t coins;
    bool taken;
  } cases[] = {
      {0x10, 1000, 0, true},  {0x100, 1000, 2, true},  // either coin button
      {0x10, 100, 1, true},                            // the last chip's worth: 0 left
      {0x10, 99, 0, false},   {0x10, 1000, 3, false},  // short of a chip; a fourth coin
      {0x40, 1000, 0, false}, {0x20, 1000, 0, false},  // other buttons
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.held << " " << c.credits << " " << int{c.coins});
    put_u32(kPad + 16, c.held);
    set_credits(c.credits);
    set_coin_value(100);
    hall().coins[4] = c.coins;
    hall().stakes[4] = 250;
    EXPECT_EQ(insert(), c.taken ? 1u : 0u);
    EXPECT_EQ(hall().coins[4], c.coins + (c.taken ? 1 : 0));
    EXPECT_EQ(hall().stakes[4].get(), c.taken ? 350 : 250);
    EXPECT_EQ(credits(), c.taken ? c.credits - 100 : c.credits);
    EXPECT_EQ(sound.take_cues(),
              c.taken ? std::vector<uint32_t>{cg::kSlotCoinSound} : std::vector<uint32_t>{});
  }
}

// Left raises the machine, right lowers it, within 0..8 (no sound at the
// ends); confirm answers 1 and asks for view 1; leave starts the leave flow,
// which resets and closes the window in the same frame.
TEST_F(SlotHallInputTest, ThePadMovesConfirmsAndLeaves) {
  const struct {
    uint8_t machine;
    uint32_t pressed;
    uint8_t after;
    bool moved;
  } moves[] = {{4, 0x4, 5, true}, {8, 0x4, 8, false}, {4, 0x8, 3, true}, {0, 0x8, 0, false}};
  for (const auto& m : moves) {
    SCOPED_TRACE(testing::Message() << int{m.machine} << " " << m.pressed);
    hall().machine = m.machine;
    press(m.pressed);
    EXPECT_EQ(choose(), 0u);
    EXPECT_EQ(hall().machine, m.after);
    EXPECT_EQ(sound.take_cues(),
              m.moved ? std::vector<uint32_t>{kMoveId} : std::vector<uint32_t>{});
  }
  // The pad is not read while the ignore byte is set.
  put_u8(kPadIgnored, 1);
  hall().machine = 4;
  press(0x4 | 0x10);
  EXPECT_EQ(choose(), 0u);
  EXPECT_EQ(hall().machine, 4);
  put_u8(kPadIgnored, 0);

  for (const uint32_t confirm : {0x10u, 0x100u, 0x40u}) {
    press(confirm);
    hall().requested_view = 7;
    hall().view_changed = 0;
    put_u8(cg::kSlotSpunByte, 0);
    EXPECT_EQ(choose(), 1u) << confirm;
    EXPECT_EQ(hall().requested_view.get(), 1);
    EXPECT_EQ(hall().view_changed, 1);
    EXPECT_EQ(u8(cg::kSlotSpunByte), 1);
    EXPECT_EQ(sound.take_cues(), std::vector<uint32_t>{kConfirmId});
  }

  put_u8(cg::kSlotSpunByte, 0);
  put_u32(kDialogueMode, 2);  // the window is open
  put_u8(kDialogueActive, 1);
  const MinigameDialogueProbe dialogue{base};
  dialogue.arm();
  press(0x200);
  EXPECT_EQ(choose(), 0u);
  EXPECT_EQ(sound.take_cues(), std::vector<uint32_t>{kLeaveId});
  EXPECT_TRUE(dialogue.reset());
  EXPECT_EQ(u32(kDialogueMode), 4u);  // closing
  EXPECT_EQ(u8(kDialogueActive), 0);
  EXPECT_EQ(static_cast<int8_t>(u8(cg::kSlotPhase)), 12);
}

// The leave flow waits for the window to close (mode 5 or 6), then frees the
// step list, ends the round and sets hall state 3.
TEST_F(SlotHallInputTest, TheLeaveFlowEndsTheVisitOnceTheWindowHasClosed) {
  press(0);
  put_u8(cg::kSlotPhase, 12);
  put_u8(cg::kSlotRoundByte, 1);
  fill_step_list();
  hall().result = 1;
  put_u32(kDialogueMode, 4);
  choose();
  EXPECT_EQ(u8(cg::kSlotPhase), 12);
  EXPECT_FALSE(step_list_empty());
  for (const uint32_t mode : {5u, 6u}) {
    put_u8(cg::kSlotPhase, 12);
    put_u32(kDialogueMode, mode);
    fill_step_list();
    choose();
    EXPECT_EQ(u8(cg::kSlotPhase), 0);
    EXPECT_TRUE(step_list_empty());
    EXPECT_EQ(u8(cg::kSlotRoundByte), 0);
    EXPECT_EQ(u8(cg::kSlotRoundEndByte), 3);
    EXPECT_EQ(hall().result.get(), 3);
  }
  // Phase 11 closes without the reset.
  put_u8(cg::kSlotPhase, 11);
  const MinigameDialogueProbe dialogue{base};
  dialogue.arm();
  choose();
  EXPECT_FALSE(dialogue.reset());
  EXPECT_EQ(u8(cg::kSlotPhase), 12);
}

// After a confirmed machine the next call opens and resets the window and
// puts up the help line of the player's language, once.
TEST_F(SlotHallInputTest, TheHelpLineFollowsAConfirmedMachineOnce) {
  constexpr uint32_t kSave = 0x51100000;
  put_u32(0x82E95C64, kSave);
  put_u8(kSave + 4, 2);
  put_u32(0x82E5F9F0 + 8, 0x51200000);
  press(0);
  put_u8(cg::kSlotSpunByte, 1);
  put_u8(kPadIgnored, 1);
  hall().requested_view = 1;
  const MinigameDialogueProbe dialogue{base};
  dialogue.arm();
  choose();
  // Opened, reset, then the line shown in the open window.
  EXPECT_TRUE(dialogue.opened());
  EXPECT_TRUE(dialogue.shown());
  EXPECT_EQ(dialogue.line(), 0x51200000u);
  EXPECT_EQ(hall().requested_view.get(), 0);
  EXPECT_EQ(u8(kPadIgnored), 0);
  EXPECT_EQ(u8(cg::kSlotSpunByte), 0);
  dialogue.arm();
  choose();
  EXPECT_FALSE(dialogue.shown());
}

// The reset frees the step list, closes the window and rests the play
// state's presentation bytes (all 0 but +0x21 and +0x22); the step call runs
// the step table's routine on the hall and answers its result.
TEST_F(SlotHallInputTest, ResetAndStepCall) {
  fill_step_list();
  for (uint32_t i = 0; i < 14; ++i) put_u8(0x82E2272C + i, 9);
  put_u32(kDialogueMode, 2);
  sub_82455268(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), 1u);
  EXPECT_TRUE(step_list_empty());
  EXPECT_EQ(u32(kDialogueMode), 4u);
  for (uint32_t i = 0; i < 14; ++i) EXPECT_EQ(u8(0x82E2272C + i), i == 5 || i == 6 ? 1 : 0) << i;

  // Step 3 names the hall reset in this table.
  put_u32(0x82289CD4 + 12, 0x82455268);
  fill_step_list();
  ctx.r3 = 3;
  sub_82456AB0(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), 1u);
  EXPECT_TRUE(step_list_empty());
}

}  // namespace
}  // namespace velra::test
