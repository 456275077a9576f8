// The slot hall's visit: the entry (chip value, credits, availability of the
// machines), the frame step and its state handlers (entry set-up, machine
// leave, play state with the sub-steps), the leaving sequence with the visit
// counter, the end of the visit script and the visit script id.
#include <algorithm>
#include <vector>

#include "scene/scene_timeline/timeline_records.h"
#include "minigame_dialogue_probe.h"
#include "slot_hall_fixture.h"
#include "ui/front_end/script_thread.h"
#include "minigames/minigame_presentation/counter_rolls.h"

namespace velra::test {
namespace {

namespace cg = game::casino_games;

constexpr uint32_t kMoney = 0x83986D9C + 4 * 3;  // girl 3's money word
constexpr uint32_t kGirl = 3;
constexpr uint32_t kProfile = 0x83988170 + 312 * kGirl;
constexpr uint32_t kScripts = 0x82D6944C;
constexpr uint32_t kPanel = 0x83AB38C0;
constexpr uint32_t kSubStep = 0x82A79510, kStateHandler = 0x82A79520;
constexpr uint32_t kAudio = 0x52007000, kMusic = 0x52008000;

class SlotHallVisitTest : public SlotHallTest {
 protected:
  void SetUp() override {
    SlotHallTest::SetUp();
    put_u8(0x82BE4B58 + 5, kGirl);  // girl code 5 is girl 3, the current girl
    put_u8(0x83989EA9, 5);
    put_u32(kMoney, 1000);
    for (uint32_t i = 0; i < 9; ++i) put_u32(kScripts + 4 * i, 700 + i);
    // Stake: game 2, option 1, stake id 6, worth 100.
    put_u32(0x82E2254C, 2);
    put_u32(0x82E22558 + 8, 1);
    put_u32(0x82D711F0 + 8, 0x52005000);
    put_u32(0x52005004, 6);
    put_u32(0x82D711A0 + 24, 100);
    put_u32(0x8398A3F4, kAudio);
    put_u32(kAudio + 124, kMusic);
  }
  uint32_t run(void (*routine)(PPCContext&, uint8_t*)) {
    calls.clear();
    ctx.r3 = kHall;
    routine(ctx, base);
    return guest::r32(ctx.r3);
  }
  uint32_t visit_script() {
    sub_82454910(ctx, base);
    return guest::r32(ctx.r3);
  }
  game::front_end::ScriptThread& live() {
    return game::front_end::script_thread(base, game::front_end::kLiveScriptThread);
  }
};

// Per machine: 0 with credits below -3 x its stake factor x the chip value,
// else 2 for a girl past the nine or one whose profile state is 4, else 1.
TEST_F(SlotHallVisitTest, EntryTakesChipValueCreditsAndWhichMachinesArePlayable) {
  const struct {
    int32_t factor;
    uint32_t girl_word;
    uint8_t state;
    uint8_t availability;
  } machines[] = {
      {-3, 1, 0, 1},                    // threshold 900
      {-4, 1, 0, 0},                    // 1,200: short
      {-4, 9, 0, 0},                    // short, whatever the girl
      {-3, 9, 0, 2},                    // a girl past the nine
      {-3, 0x3FF, 0, 2},                // low byte 0xFF
      {-3, 0x102, 0, 1},                // low byte 2
      {-3, 4, 4, 2},                    // girl 4 is not free
      {-3, 6, 3, 1},     {0, 8, 0, 1},  // threshold 0
  };
  for (uint32_t k = 0; k < 9; ++k) {
    put_u32(0x82D6AC08 + 4 * k, static_cast<uint32_t>(machines[k].factor));
    put_u32(0x822898FC + 4 * k, machines[k].girl_word);
    const uint32_t g = machines[k].girl_word & 0xFF;
    if (g < 9) put_u8(0x83988177 + 312 * g, machines[k].state);
  }
  put_u8(0x83989EA7, 9);  // period 3
  hall().result = 2;
  hall().visit_count = 4;
  hall().script_running = 1;
  EXPECT_EQ(run(sub_824549A8), 0u);
  EXPECT_EQ(credits(), 1000);
  EXPECT_EQ(u32(cg::kCasinoChipValue), 100u);
  EXPECT_EQ(hall().result.get(), 0);
  EXPECT_EQ(hall().visit_count.get(), 0);
  EXPECT_EQ(hall().script_running, 0);
  EXPECT_EQ(hall().luck_period.get(), 3);
  for (uint32_t k = 0; k < 9; ++k) EXPECT_EQ(hall().text_mode[k], machines[k].availability) << k;
}

// The entry set-up: phase 0 clears the machines and starts the credit
// display with the step call as the step list's callback; phase 1 waits for a
// confirmed machine; phase 2 enters the play state.
TEST_F(SlotHallVisitTest, EntrySetUpRunsItsThreePhases) {
  for (uint32_t i = 0; i < 14; ++i) put_u8(0x82E2272C + i, 9);
  put_u8(cg::kSlotHallSetUp, 0);
  for (uint32_t k = 0; k < 9; ++k) {
    hall().stakes[k] = 5;
    hall().spins[k] = 5;
    hall().coins[k] = 2;
  }
  hall().machine = 7;
  hall().requested_view = 3;
  hall().count_left = 8;
  put_u32(cg::kCasinoTotalStake, 45);
  set_credits(1000);
  EXPECT_EQ(run(sub_82454BD8), 0u);
  EXPECT_EQ(u8(cg::kSlotHallSetUp), 1);
  for (uint32_t i = 0; i < 14; ++i) {
    if (i != 9) {
      EXPECT_EQ(u8(0x82E2272C + i), i == 5 || i == 6 ? 1 : 0) << i;
    }
  }
  EXPECT_EQ(u32(0x83AB38A8), 0x82456AB0u);
  EXPECT_EQ(hall().machine, 4);
  EXPECT_EQ(hall().requested_view.get(), 0);
  EXPECT_EQ(hall().count_left.get(), 0);
  EXPECT_EQ(u32(cg::kCasinoTotalStake), 0u);
  for (uint32_t k = 0; k < 9; ++k) {
    EXPECT_EQ(hall().stakes[k].get(), 0);
    EXPECT_EQ(hall().spins[k].get(), 0u);
    EXPECT_EQ(hall().coins[k], 0);
  }
  // The money panel is set up with the 1000, shown at once on counter 0,
  // and told a result of kind 0, which counts nothing.
  EXPECT_EQ(u64(kPanel + 32), 1000u);
  for (uint32_t word : {0u, 4u, 8u}) EXPECT_EQ(u32(0x83975640 + word), 1000u) << word;
  EXPECT_EQ(u8(kPanel + 64), 0);
  EXPECT_TRUE(counters_idle(base));
  put_u8(kPanel + 64, 9);  // a marker that a further result start would clear

  // Phase 1: nothing confirmed, then a confirm press.
  press(0);
  run(sub_82454BD8);
  EXPECT_EQ(u8(cg::kSlotHallSetUp), 1);
  EXPECT_EQ(u8(kPanel + 64), 9);
  put_u8(0x83AB38D0, 1);
  put_u32(0x8397564C, 3);  // the HUD counter counts
  hall().coin_request = 1;
  press(0x10);
  EXPECT_EQ(run(sub_82454BD8), 0u);
  EXPECT_EQ(u8(cg::kSlotHallSetUp), 2);
  EXPECT_EQ(u8(0x83AB38D0), 0);
  EXPECT_EQ(u32(0x83AB38CC), 1u);
  EXPECT_EQ(hall().coin_request, 0);
  EXPECT_EQ(u8(kPanel + 64), 0);  // the confirm starts a result of kind 0

  hall().view_changed = 1;
  run(sub_82454BD8);
  EXPECT_EQ(hall().result.get(), 1);
  EXPECT_EQ(hall().view.get(), 4);
  EXPECT_EQ(hall().view_changed, 0);
}

// Leaving a machine clears its stake and coins and the spin's prize, resets
// the play's sub-step and the presentation bytes, and goes to state 2.
TEST_F(SlotHallVisitTest, LeavingAMachineClearsItsPlay) {
  hall().machine = 6;
  hall().stakes[6] = 300;
  hall().stakes[5] = 200;
  hall().coins[6] = 3;
  hall().coins[5] = 2;
  hall().outcome = 2;
  hall().payout_multiplier = 0x100000005;
  hall().count_left = 4;
  hall().win_multiplier = 9;
  hall().sub_step = 3;
  put_u8(cg::kSlotHallSetUp, 2);
  EXPECT_EQ(run(sub_82454DA0), 0u);
  EXPECT_EQ(hall().stakes[6].get(), 0);
  EXPECT_EQ(hall().coins[6], 0);
  EXPECT_EQ(hall().stakes[5].get(), 200);
  EXPECT_EQ(hall().coins[5], 2);
  EXPECT_EQ(hall().outcome, cg::kNoOutcome);
  EXPECT_EQ(hall().payout_multiplier.get(), 0);
  EXPECT_EQ(hall().count_left.get(), 0);
  EXPECT_EQ(hall().win_multiplier.get(), 0);
  EXPECT_EQ(hall().sub_step.get(), 0);
  EXPECT_EQ(u8(cg::kSlotHallSetUp), 0);
  EXPECT_EQ(u8(cg::kSlotSpunByte), 1);
  EXPECT_EQ(hall().requested_view.get(), 1);
  EXPECT_EQ(hall().result.get(), 2);
}

// The frame step runs the state's handler and sums the stakes; in the play
// state the sub-step's result is the next sub-step, a changed view is
// flagged for one frame, and -1 closes the window and ends the visit: the
// step answers 1 and the state goes back to 0.
TEST_F(SlotHallVisitTest, TheSubStepsRunUntilOneEndsTheVisit) {
  put_u32(0x82289924 + 4, 0x82454E38);  // state 1: the play state
  put_u32(0x82289934 + 12, kSubStep);
  int32_t next = 5;
  std::vector<uint32_t> seen;
  fake(kSubStep, [&](PPCContext& x, uint8_t*) {
    seen.push_back(guest::r32(x.r3));
    x.r3 = guest::sign_extend(next);
  });
  hall().result = 1;
  hall().sub_step = 3;
  hall().requested_view = 2;
  hall().view = 1;
  hall().stakes[0] = 40;
  hall().stakes[8] = 2;
  EXPECT_EQ(run(sub_82454AF8), 0u);
  EXPECT_EQ(seen, std::vector<uint32_t>{kHall});
  EXPECT_EQ(hall().sub_step.get(), 5);
  EXPECT_EQ(hall().view.get(), 2);
  EXPECT_EQ(hall().view_changed, 1);
  EXPECT_EQ(u32(cg::kCasinoTotalStake), 42u);
  EXPECT_EQ(hall().result.get(), 1);

  put_u32(0x82289934 + 20, kSubStep);
  next = 3;
  run(sub_82454AF8);
  EXPECT_EQ(hall().sub_step.get(), 3);
  EXPECT_EQ(hall().view_changed, 0);

  next = -1;
  put_u32(0x833BC450, 2);  // the window is open
  EXPECT_EQ(run(sub_82454AF8), 1u);
  EXPECT_EQ(hall().result.get(), 0);
  EXPECT_EQ(u32(0x833BC450), 4u);  // closing

  // A state handler's 1 resets the state as well.
  put_u32(0x82289924 + 8, kStateHandler);
  fake(
      kStateHandler, +[](PPCContext& x, uint8_t*) { x.r3 = 1; });
  hall().result = 2;
  EXPECT_EQ(run(sub_82454AF8), 1u);
  EXPECT_EQ(hall().result.get(), 0);
}

// The leaving sequence fades and fades the music out at frame 30 and starts
// the visit script only from frame 36 on, advancing the girl's visit counter
// 0-8 with bit 7 kept once it has wrapped.
TEST_F(SlotHallVisitTest, TheLeavingSequenceFadesThenStartsTheVisitScript) {
  hall().leaving = 1;
  hall().leave_frames = 0;
  put_u8(kProfile + 9, 0x03);
  put_u32(kMusic + 8484, 1);
  put_u32(0x833BC450, 2);  // the dialogue window is open
  for (int frame = 1; frame <= 35; ++frame) {
    EXPECT_EQ(run(sub_82454E38), 0u);
    if (frame == 29) {
      EXPECT_EQ(u32(kMusic + 8484), 1u);
      EXPECT_EQ(u32(0x833BC450), 2u);
    }
    if (frame == 30) {
      EXPECT_EQ(u32(kMusic + 8484), 0u);
      EXPECT_EQ(u32(0x833BC450), 4u);  // closing
      EXPECT_EQ(u8(0x83DCA160 + 1), 1);
      EXPECT_EQ(u16(0x83DCA160 + 8), 2u);
      EXPECT_EQ(u8(0x83DCA160 + 16), 2);
      EXPECT_EQ(u8(0x83DCA160 + 17), 1);
    }
  }
  EXPECT_EQ(live().active, 0);
  EXPECT_EQ(hall().leaving, 1);
  EXPECT_EQ(u8(kProfile + 9), 0x03);
  run(sub_82454E38);
  EXPECT_EQ(live().active, 1);
  EXPECT_EQ(live().start_script.get(), 703u);
  EXPECT_EQ(u8(kProfile + 9), 0x04);
  EXPECT_EQ(u8(0x82E225CC), 1);
  EXPECT_EQ(hall().leaving, 0);
  EXPECT_EQ(hall().script_running, 1);
  EXPECT_EQ(hall().visit_count.get(), 1);

  const struct {
    uint8_t before, after;
  } counters[] = {{0x08, 0x80}, {0x85, 0x86}, {0x00, 0x01}, {0x88, 0x80}, {0x7F, 0x80}};
  for (const auto& c : counters) {
    SCOPED_TRACE(int{c.before});
    put_u8(kProfile + 9, c.before);
    hall().leaving = 1;
    hall().leave_frames = 40;
    run(sub_82454E38);
    EXPECT_EQ(u8(kProfile + 9), c.after);
    EXPECT_EQ(live().start_script.get(), 700u + std::min<uint32_t>(c.before & 0x7F, 8));
  }
}

// The visit script id: the girl's visit counter (bits 0-6, at most 8), or
// with the free-play word the hall's own count; the hall's count stops at 8.
TEST_F(SlotHallVisitTest, TheVisitScriptIdNeverPassesTheNinth) {
  const struct {
    uint8_t counter;
    uint32_t id;
  } cases[] = {{0x00, 700}, {0x05, 705}, {0x85, 705}, {0x08, 708}, {0x09, 708}, {0xFF, 708}};
  for (const auto& c : cases) {
    put_u8(kProfile + 9, c.counter);
    EXPECT_EQ(visit_script(), c.id) << int{c.counter};
  }
  put_u32(cg::kMoneyOverrideWord, 1);
  for (int32_t count = 0; count < 10; ++count) {
    hall().visit_count = count;
    hall().leaving = 1;
    hall().leave_frames = 40;
    put_u8(kProfile + 9, 0x02);
    run(sub_82454E38);
    EXPECT_EQ(live().start_script.get(), 700u + std::min<uint32_t>(count, 8)) << count;
    EXPECT_EQ(hall().visit_count.get(), count <= 7 ? count + 1 : count) << count;
    EXPECT_EQ(u8(kProfile + 9), 0x02);  // the girl's counter stays
  }
}

// At the end of the visit script (the interpreter no longer running) the
// girls' states and the player's character code are set back, the camera
// gets the table camera, the window opens, the music resumes and the
// location's sound plays.
TEST_F(SlotHallVisitTest, TheEndOfTheVisitScriptResumesTheHall) {
  hall().script_running = 1;
  put_u8(0x833B4C68, 1);
  const MinigameDialogueProbe dialogue{base};
  dialogue.arm();
  EXPECT_EQ(run(sub_82454E38), 0u);
  EXPECT_EQ(hall().script_running, 1);
  EXPECT_FALSE(dialogue.opened());

  put_u8(0x833B4C68, 0);
  for (uint32_t c = 0; c < 4; ++c) put_u8(0x833B8520 + 152 * c + 10, 7);
  put_u8(0x82BE4B74 + kGirl, 0x2A);
  // The current camera slot 2 runs.
  constexpr uint32_t kSlots = 0x52010000;
  put_u32(0x839BC490, kSlots);
  put_u32(0x839BC4B8, 2);
  const uint32_t slot = kSlots + 4144 * 2;
  put_u32(slot + 3620, 1);
  put_u32(slot + 2880, 0xDEAD);
  put_u32(kMusic + 8484, 0);
  // Sound group 2 names no slot that exists: its bank is not waited for.
  put_bytes(0x82B2151C + 3 * 2, {20, 1, 1});
  EXPECT_EQ(run(sub_82454E38), 0u);
  EXPECT_EQ(hall().script_running, 0);
  EXPECT_EQ(u32(0x83C10BA8), 1u);
  for (uint32_t c = 0; c < 4; ++c) EXPECT_EQ(u8(0x833B8520 + 152 * c + 10), 0) << c;
  EXPECT_EQ(u8(0x833B8521), 0x2A);
  EXPECT_EQ(u32(slot + 2880), 0u);
  EXPECT_EQ(u32(slot + 2928), 15u);
  EXPECT_EQ(u32(slot + 2932), 1u);
  EXPECT_TRUE(dialogue.opened());
  EXPECT_EQ(u32(kMusic + 8484), 1u);
}

}  // namespace
}  // namespace velra::test
