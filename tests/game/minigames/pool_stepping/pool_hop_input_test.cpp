// The player's hop input: button ranking, timing points, press buffering and
// the reaction pick.
#include <gtest/gtest.h>

#include "minigames/pool_stepping/pool_fixture.h"

namespace velra::test {
namespace {

class PoolHopInputTest : public PoolFixture {
 protected:
  void SetUp() override {
    PoolFixture::SetUp();
    one_motion_per_kind();
    floats(state().course_a, {1, 2, 3, 4});
    bind_pad();
  }
  void side_input() {
    ctx.r3 = kSideA;
    sub_826932E8(ctx, base);
  }
  void player_step() { sub_82697CD8(ctx, base); }
  PoolSideRecord& a() { return state().side_a; }
  void reset_side() {
    a() = PoolSideRecord{};
    a().character = character_address(0);
    a().reaction[0] = -1;
    a().reaction[1] = -1;
    a().pending_code = kNoPendingHop;
  }
};

// Two hop buttons in one frame: the lower bit wins.
TEST_F(PoolHopInputTest, ButtonsRankByBit) {
  struct Case {
    uint32_t press;
    int32_t button;
    uint32_t bit;
  };
  for (const Case& c : {Case{0xF0, 0, 0x10}, Case{0xE0, 1, 0x20}, Case{0xC0, 2, 0x40},
                        Case{0x80, 3, 0x80}, Case{0x1A0, 1, 0x20}}) {
    SCOPED_TRACE(c.press);
    a().input_enabled = 1;
    a().button = 2;
    a().window = 0;
    pad(c.press, 0);
    side_input();
    EXPECT_EQ(a().button, c.button);
    EXPECT_EQ(a().button_bit, c.bit);
    EXPECT_EQ(a().previous_button, 2);
    EXPECT_EQ(a().window, 4);
    EXPECT_EQ(a().hop_request, 1);
  }
  // Bits outside the hop buttons are no press.
  a().hop_request = 0;
  a().window = 0;
  pad(0x100, 0);
  side_input();
  EXPECT_EQ(a().hop_request, 0);
  EXPECT_EQ(a().window, 0);
}

// Timing points: a tap pressed in the first frame after the character settled
// gets the full base (200 single, 1,000 versus), one frame later half of it,
// later none.
TEST_F(PoolHopInputTest, TimingPointsOfTheFirstFrames) {
  struct Case {
    int32_t versus;
    int wait;
    int32_t points;
  };
  for (const Case& c :
       {Case{0, 0, 200}, Case{0, 1, 100}, Case{1, 0, 1000}, Case{1, 1, 500}, Case{0, 2, 0}}) {
    SCOPED_TRACE(testing::Message() << c.versus << "/" << c.wait);
    PoolGameState& s = state();
    s.versus = c.versus;
    s.start_gate = 0;
    s.timing_points = 7;
    reset_side();
    a().position = 1;
    a().code = 0x102;
    a().played = 0;
    a().countdown = 1;  // the last frame of the landing motion
    a().input_enabled = 0;
    a().window = 0;
    a().timing_countdown = 0;
    a().timing_value = 0;
    pad(0, 0);
    player_step();
    ASSERT_EQ(a().input_enabled, 1);
    for (PoolScorePopup& p : s.popups) p.age = 0;
    for (int i = 0; i < c.wait; ++i) player_step();
    pad(0x20, 0);
    player_step();
    pad(0, 0x20);
    player_step();  // the tap: a short hop
    EXPECT_EQ(s.timing_points, 7 + c.points);
    // The popup keeps the new total and shows the points, in the timing colour.
    const PoolScorePopup& popup = s.popups[0];
    if (c.points == 0) {
      EXPECT_EQ(popup.age, 0);
      continue;
    }
    EXPECT_EQ(popup.age, 1);
    EXPECT_EQ(popup.value, 7 + c.points);
    EXPECT_EQ(popup.shown, c.points);
    EXPECT_EQ(popup.colour, 4);
    EXPECT_EQ(s.popups[1].age, 0);
  }
}

// In the versus variant a press before the race start costs a wait motion
// (15 frames when its entry has none) and gives no hop.
TEST_F(PoolHopInputTest, PressBeforeTheRaceStartIsRefused) {
  for (int32_t frames : {33, 0}) {
    motion(13, 13, 0, 0x10D, frames);
    reset_side();
    state().versus = 1;
    state().start_gate = 5;
    a().input_enabled = 1;
    started.clear();
    pad(0x10, 0);
    player_step();
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].code, 0x10D);
    EXPECT_EQ(a().countdown, frames != 0 ? frames : 15);
    EXPECT_EQ(a().window, 0);
    EXPECT_EQ(a().input_enabled, 0);
    EXPECT_EQ(a().pending_code, kNoPendingHop);
    EXPECT_EQ(a().position, 0);
    EXPECT_EQ(state().start_gate, 5);
  }
}

// Presses in the last frame of a motion are buffered: 1 on the press, 2 when
// confirmed by a release, 3 when the window runs out; a third press while two
// are buffered is ignored.
TEST_F(PoolHopInputTest, BufferedPresses) {
  struct Case {
    int32_t buffered, window, countdown;
    uint32_t press, release;
    int32_t after, window_after;
  };
  for (const Case& c :
       {Case{0, 0, 1, 0x10, 0, 1, 4}, Case{1, 4, 10, 0, 0x10, 2, 0}, Case{1, 1, 10, 0, 0, 3, 0},
        Case{2, 0, 10, 0x40, 0, 2, 0}, Case{3, 0, 10, 0x40, 0x40, 3, 0}}) {
    SCOPED_TRACE(c.buffered);
    reset_side();
    a().position = 2;
    a().code = 0x102;
    a().buffered = c.buffered;
    a().window = c.window;
    a().countdown = c.countdown;
    a().button_bit = 0x10;
    a().button = 0;
    a().input_enabled = 0;
    pad(c.press, c.release);
    player_step();
    EXPECT_EQ(a().buffered, c.after);
    EXPECT_EQ(a().window, c.window_after);
    EXPECT_EQ(a().position, 2);
    EXPECT_EQ(a().pending_code, kNoPendingHop);
    EXPECT_EQ(a().button, 0);  // an ignored press takes no button
  }
}

// Buffered presses resolve once the motion has played its table frames: a
// confirmed one as a short hop that waits as a replacement (its cancelled
// frames are the ones played), an expired one as a long hop committed and
// started at once. A current code the table lacks is not resolved.
TEST_F(PoolHopInputTest, BufferedPressResolution) {
  struct Case {
    uint16_t code;
    int32_t buffered;
    int32_t buffered_after;
    uint16_t code_after, pending_after;
    int32_t position_after, advance_after;
  };
  // From float 2 (code 0x102, 22 table frames): short onto 3 (kind 2), long onto 4 (kind 3).
  for (const Case& c :
       {Case{0x102, 2, 0, 0x102, 0x102, 2, 1}, Case{0x102, 3, 0, 0x103, kNoPendingHop, 4, 0},
        // The table's first entry (code 0x100) is a code like any other.
        Case{0x100, 2, 0, 0x100, 0x102, 2, 1}, Case{0x777, 3, 3, 0x777, kNoPendingHop, 2, 0}}) {
    SCOPED_TRACE(c.buffered);
    reset_side();
    a().position = 2;
    a().code = c.code;
    a().played = 22;
    a().motion_length = 100;
    a().buffered = c.buffered;
    pad(0, 0);
    player_step();
    EXPECT_EQ(a().buffered, c.buffered_after);
    EXPECT_EQ(a().code, c.code_after);
    EXPECT_EQ(a().pending_code, c.pending_after);
    EXPECT_EQ(a().position, c.position_after);
    EXPECT_EQ(a().advance, c.advance_after);
  }
}

// The reaction pick: one time in three (a draw below 33), with no reaction
// pending, a pair of the girl's list; otherwise both words are cleared.
TEST_F(PoolHopInputTest, ReactionPick) {
  constexpr uint32_t kShortLists = 0x82AC2878, kLongLists = 0x82AC27A0;
  put_u8(character_address(0) + 1, 5);
  put_u8(0x82BE4B58 + 5, 3);  // code 5 is girl 3
  const uint32_t list = kShortLists + 24 * 3;
  const uint32_t words[] = {11, 12, 21, 22, 0xFFFFFFFF};
  for (uint32_t i = 0; i < 5; ++i) put_u32(list + 4 * i, words[i]);
  put_u32(kLongLists + 24 * 3, 0xFFFFFFFF);
  struct Case {
    uint32_t kind;
    int32_t pending;
    std::vector<std::pair<uint32_t, uint32_t>> draws;
    int32_t first, second;
  };
  for (const Case& c : {Case{0, -1, {{32, 100}, {1, 2}}, 21, 22},
                        Case{0, -1, {{0, 100}, {0, 2}}, 11, 12}, Case{0, -1, {{33, 100}}, -1, -1},
                        Case{0, 7, {{0, 100}}, -1, -1}, Case{1, -1, {{0, 100}}, -1, -1}}) {
    a().reaction[0] = c.pending;
    a().reaction[1] = c.pending;
    draws(c.draws);
    ctx.r3 = kSideA;
    ctx.r4 = c.kind;
    sub_826954E0(ctx, base);
    EXPECT_EQ(a().reaction[0], c.first);
    EXPECT_EQ(a().reaction[1], c.second);
    EXPECT_EQ(static_cast<int32_t>(u32(character_address(0) + 148)), c.first);
    EXPECT_EQ(draws_taken(), c.draws.size());
  }
}

}  // namespace
}  // namespace velra::test
