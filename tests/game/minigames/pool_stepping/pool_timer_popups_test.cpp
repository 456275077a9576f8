// Presentation of the pool game: the play timer with its 99.9-second stop,
// the eight score popups (a ninth is dropped), and the camera target and
// placement of the follow, finish and end views.
#include "pool_state_fixture.h"

namespace velra::test {
namespace {

namespace sf = state_field;
namespace sd = side_field;
namespace pf = position_field;

// Drives the guest routines with planted constants and record fields, then reads back what they
// left in guest memory. The first fixture plants the timer's format string, steps the timer or
// spawns popups through the guest registers, and finds drawn results in the stack frame the callee
// has already released. The second gives both sides distinct goal points and positions, so an
// expected coordinate shows which source was used. Its two helpers return the four floats written
// at kOut. Calls change the shared state record, so their order within a test matters.
constexpr uint32_t kTimerFormat = 0x823E585C;

class PoolTimerPopupsTest : public PoolStateFixture {
 protected:
  void SetUp() override {
    PoolStateFixture::SetUp();
    put_wide(kTimerFormat, u"%d.%d");
  }
  void put_wide(uint32_t at, std::u16string_view text) {
    for (size_t i = 0; i < text.size(); ++i) put_u16(at + 2 * static_cast<uint32_t>(i), text[i]);
    put_u16(at + 2 * static_cast<uint32_t>(text.size()), 0);
  }
  // One timer frame; the text it drew (its stack buffer), or empty.
  std::u16string timer() {
    // The callee's frame lies 0x150 bytes below the caller's stack pointer, with its text at
    // +0x50. Those bytes last only until another guest call reuses the stack, so they are read
    // straight after the return. Zeroing the first unit beforehand makes a frame that draws
    // nothing read back as empty instead of repeating the previous text.
    const uint32_t text = guest::r32(ctx.r1) - 0x150 + 0x50;
    put_u16(text, 0);
    ctx.r3 = kState;
    sub_826984E0(ctx, base);
    return guest::read_wstring(base, text, 16);
  }
  // The slot keeps r4 at +4, r5 at +8 and r6 at +12, while v1 carries the point (0.5, 0.25, 0, 1).
  // The offset of 1000 keeps the first two words distinguishable.
  void spawn(uint32_t number) {
    ctx.r3 = kState;
    ctx.r4 = 1000 + number;
    ctx.r5 = number;
    ctx.r6 = 2;
    for (int l = 0; l < 4; ++l) guest::v128_set_element(ctx.v[1], l, 0.0f);
    guest::v128_set_element(ctx.v[1], 0, 0.5f);
    guest::v128_set_element(ctx.v[1], 1, 0.25f);
    guest::v128_set_element(ctx.v[1], 3, 1.0f);
    sub_82699578(ctx, base);
  }
  // Slots are 48 bytes apart. The word at +0 is the age, 0 meaning free, and the height is at +20.
  // Index 8 addresses the memory just past the table.
  uint32_t popup(uint32_t i) const { return kState + sf::kPopups + 48 * i; }
};

TEST_F(PoolTimerPopupsTest, TimerShowsSecondsAndTenthsAndStopsAt3000) {
  struct Case {
    int32_t time, gate;
    std::u16string shown;
    int32_t after;
  };
  // Thirty frames make a second: 44 is 1 second and 14 frames, and 14 * 10 / 30 truncates to 4, so
  // 1.4. A gate of 0 adds a frame and a gate of 1 holds the time, yet 3500 is still pulled down to
  // 3000. The text stays at 99.9 there, although 3000 / 30 is 100.
  for (const Case& c :
       {Case{2999, 1, u"99.9", 2999}, Case{2999, 0, u"99.9", 3000}, Case{3500, 1, u"99.9", 3000},
        Case{45, 1, u"1.5", 45}, Case{44, 1, u"1.4", 44}, Case{43, 0, u"1.4", 44}}) {
    SCOPED_TRACE(c.time);
    set_word(sf::kState, 3);
    set_word(sf::kStartGate, c.gate);
    set_word(sf::kPlayTime, c.time);
    EXPECT_EQ(timer(), c.shown);
    EXPECT_EQ(word(sf::kPlayTime), c.after);
  }
  // Not counting after the finish; not drawn before play nor after a fall,
  // and the fade step then stands.
  set_word(sf::kStartGate, 0);
  set_word(sf::kFinished, 1);
  set_word(sf::kPlayTime, 100);
  put_u8(kState + sf::kTimerFade, 14);
  EXPECT_EQ(timer(), u"3.3");
  EXPECT_EQ(word(sf::kPlayTime), 100);
  EXPECT_EQ(u8(kState + sf::kTimerFade), 15);
  EXPECT_EQ(timer(), u"3.3");
  EXPECT_EQ(u8(kState + sf::kTimerFade), 15) << "fades in over 15 frames only";
  for (const int32_t state : {0, 1}) {
    set_word(sf::kState, state);
    EXPECT_EQ(timer(), u"");
  }
  set_word(sf::kState, 3);
  // State 3 is back, so only this result can suppress the text.
  put_u32(side(false) + sd::kResult, 1);
  put_u8(kState + sf::kTimerFade, 3);
  EXPECT_EQ(timer(), u"");
  EXPECT_EQ(u8(kState + sf::kTimerFade), 3);
}

TEST_F(PoolTimerPopupsTest, NinthPopupIsDroppedAndEachLivesTwentyNineDrawnFrames) {
  put_f32(0x821CD6CC, 3.0f);  // rise
  put_f32(0x82E71C90, 1.0f);  // slowing
  for (uint32_t k = 1; k <= 9; ++k) spawn(k);
  for (uint32_t i = 0; i < 8; ++i) {
    EXPECT_EQ(u32(popup(i) + 0), 1u);
    EXPECT_EQ(u32(popup(i) + 8), i + 1);
    EXPECT_EQ(u32(popup(i) + 4), 1001 + i);
    EXPECT_EQ(u32(popup(i) + 12), 2u);
  }
  EXPECT_EQ(u32(popup(8) + 0), 0u) << "nothing past the eight slots";

  // A projection that keeps x and y, with w = 1; a 640 x 480 display.
  for (uint32_t r = 0; r < 4; ++r) put_f32(0x839BC250 + 20 * r, 1.0f);
  put_f32(0x82063DE0, 1.0f);
  put_u32(0x82BF6D78, 640);
  put_u32(0x82BF6D7C, 480);
  // The rise per frame starts at 3 and loses 1 each time until it reaches 0: steps of 3, 2, 1, 0,
  // 0 add up to 3, 5, 6, 6, 6 above the spawn height. The sums are exact in binary, so plain
  // equality works.
  const float heights[] = {0.25f + 3, 0.25f + 5, 0.25f + 6, 0.25f + 6, 0.25f + 6};
  for (int f = 0; f < 29; ++f) {
    ctx.r3 = kState;
    sub_82699698(ctx, base);
    if (f < 5) {
      EXPECT_EQ(f32(popup(7) + 20), heights[f]) << f;
    }
  }
  const uint32_t item = guest::r32(ctx.r1) - 0x120 + 0xD0;  // the last slot's 2D item
  EXPECT_EQ(u16(item), 36u);
  // The point ends at (0.5, 6.25): x is 1.5 * 320 = 480, and y is -5.25 * 240 = -1260, subtracted
  // from 1 because screen y grows downward.
  EXPECT_EQ(f32(item + 8), 1.5f * 320);
  EXPECT_EQ(f32(item + 12), (1.0f - 6.25f) * 240);
  // Spawning sets the age to 1, so 29 frames bring it to 30; the next call frees the slot.
  EXPECT_EQ(u32(popup(0)), 30u);
  sub_82699698(ctx, base);
  for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(u32(popup(i)), 0u) << i;
  spawn(5);
  EXPECT_EQ(u32(popup(0) + 8), 5u) << "a freed slot is used again";
}

class PoolCameraPointsTest : public PoolStateFixture {
 protected:
  static constexpr uint32_t kOut = 0x83E00000;
  // Being nonzero, it shows in a coordinate whenever the routine adds the word at 0x823E9434.
  static constexpr float kZeroValue = 0.125f;
  void SetUp() override {
    PoolStateFixture::SetUp();
    put_f32(0x823E9434, kZeroValue);
    set_word(sf::kGoal, 4);
    put_u32(side(false) + sd::kCharacter, 0x833B8520);
    put_u32(side(true) + sd::kCharacter, 0x833B8650);
    put_f32(position(false, 4) + pf::kPoint, 40.0f);
    put_f32(position(true, 4) + pf::kPoint, 60.0f);
    put_f32(0x82064468, 7.0f);   // goal view height
    put_f32(0x820BD90C, 0.25f);  // course blend
    put_f32(0x833B53C0, 10.0f);  // the player's position
    put_f32(0x833B63C0, 20.0f);  // the rival's
    put_f32(0x833B53C4, 1.5f);
    put_f32(0x823EBE80, 3.0f);  // follow height
    set_word(sf::kPresentation, 0);
  }
  std::array<float, 4> target() {
    ctx.r3 = kOut;
    ctx.r4 = 0;
    sub_82699008(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), kOut);
    return {f32(kOut), f32(kOut + 4), f32(kOut + 8), f32(kOut + 12)};
  }
  std::array<float, 4> placement() {
    ctx.r3 = kOut;
    ctx.r4 = 0;
    sub_826992D0(ctx, base);
    return {f32(kOut), f32(kOut + 4), f32(kOut + 8), f32(kOut + 12)};
  }
};

TEST_F(PoolCameraPointsTest, FinishViewLooksAtTheGoalAndCircles) {
  set_word(sf::kState, 4);
  put_u32(side(true) + sd::kResult, 2);
  EXPECT_EQ(target()[0], 40.0f + kZeroValue);
  EXPECT_EQ(target()[1], 7.0f);
  EXPECT_EQ(word(sf::kPresentation), 1);
  set_word(sf::kVersus, 1);
  // A quarter of the player's position along the course, 20, is not the source here: the term is
  // 0.25 * (60 - 40) = 5, giving 45.125.
  EXPECT_EQ(target()[0], 40.0f + 0.25f * 20.0f + kZeroValue) << "between the two goals";

  put_f32(0x823EB9AC, 1.0f);  // angle units as radians
  put_f32(0x823EBD6C, 0.5f);  // the circling step
  put_f32(0x82289314, 2.0f);  // versus distance
  put_f32(0x82289370, 0.0f);
  // -16384 cancels the 0x4000 added to the heading, leaving the finish heading of 4.0 alone. The
  // 0.5 step shows only in the following call, which returns 3.5.
  set_word(sf::kHeading, -16384);
  set_word(sf::kFinishDistance, 0);
  pool_float_set(sf::kFinishHeading, 4.0f);
  pool_float_set(sf::kFinishDistance, 1.0f);
  const auto first = placement();
  EXPECT_EQ(first[1], 4.0f + 0.0f);  // +19140 + (heading + 0x4000) x scale
  EXPECT_EQ(first[3], 1.0f + 2.0f);
  EXPECT_EQ(first[2], kZeroValue);
  EXPECT_EQ(placement()[1], 3.5f) << "turned a little every frame";
}

TEST_F(PoolCameraPointsTest, VersusFollowsTheRivalOnlyWhileItLeads) {
  set_word(sf::kVersus, 1);
  set_word(sf::kState, 3);
  put_u32(side(false) + sd::kPosition, 2);
  struct Case {
    int32_t state, a, b, played_a, played_b, won;
    float x;
  };
  // With both results at 2, the higher played count leads, and a tie falls to the won flag: 3
  // against 3 follows the rival unless won is 1. A player result of 1 also hands the view to the
  // rival, but in state 5 the view stays on the player.
  for (const Case c : {
           Case{7, 0, 2, 0, 0, 0, 20.0f},
           Case{7, 2, 2, 3, 3, 0, 20.0f},
           Case{7, 2, 2, 4, 3, 0, 10.0f},
           Case{7, 2, 2, 3, 3, 1, 10.0f},
           Case{7, 1, 0, 0, 0, 0, 20.0f},
           Case{5, 1, 0, 0, 0, 0, 10.0f},
       }) {
    SCOPED_TRACE(testing::Message() << c.a << c.b << c.played_a << c.played_b << c.won);
    set_word(sf::kState, c.state);
    put_u32(side(false) + sd::kResult, static_cast<uint32_t>(c.a));
    put_u32(side(true) + sd::kResult, static_cast<uint32_t>(c.b));
    put_u32(side(false) + sd::kMotionPlayed, static_cast<uint32_t>(c.played_a));
    put_u32(side(true) + sd::kMotionPlayed, static_cast<uint32_t>(c.played_b));
    set_word(sf::kPlayerWon, c.won);
    // In state 7 of the versus variant: no look-ahead, the character's own height.
    const auto t = target();
    EXPECT_EQ(t[0], c.x + 0.0f);
    EXPECT_EQ(t[1], c.state == 7 ? (c.x == 10.0f ? 1.5f : 0.0f) : 3.0f);
  }
}

TEST_F(PoolCameraPointsTest, EndViewUsesTheFixedHeadingAndDistance) {
  put_f32(0x823EB9AC, 1.0f);
  put_f32(0x821CB16C, 9.0f);
  put_f32(0x82289314, 2.0f);
  put_f32(0x823EBD70, 0.5f);
  set_word(sf::kHeading, 100);
  set_word(sf::kDisplayFrames, 2);
  set_word(sf::kState, 3);
  auto p = placement();
  EXPECT_EQ(p[1], static_cast<float>(100 + 0x4000 + 0x6444));
  EXPECT_EQ(p[3], 2.0f);
  EXPECT_EQ(p[0], 0.5f);
  EXPECT_EQ(word(sf::kDisplayFrames), 1);
  set_word(sf::kLegBack, 1);
  EXPECT_EQ(placement()[1], static_cast<float>(100 + 0x4000 + 0x8000 + 0x6444));
  set_word(sf::kState, 7);
  put_u32(side(false) + sd::kResult, 2);
  p = placement();
  // Neither the heading of 100 nor the leg still set to 1 enters this sum, and the distance
  // switches from 2 to 9.
  EXPECT_EQ(p[1], static_cast<float>(0x8E38 + 0x6444));
  EXPECT_EQ(p[3], 9.0f);
  EXPECT_EQ(word(sf::kDisplayFrames), 0);
  placement();
  EXPECT_EQ(word(sf::kDisplayFrames), 0) << "stops at 0";
}

}  // namespace
}  // namespace velra::test
