// The cue step of a lobby character: when a cue fires, what it starts, and
// how the list position moves.
#include "game_test.h"
#include "online/lobby_scene/lobby_actor.h"
#include "online/lobby_scene/lobby_effects.h"

namespace velra::test {
namespace {

namespace online = game::online;

constexpr uint32_t kCues = 0x83100000;
// Cue offsets are stored as integers and scaled by this factor. One half is exact in binary, so
// the tests can compare the scaled floats for equality.
constexpr float kUnit = 0.5f;

// Each test writes cues into guest memory, points the actor at one with at_clock(), then calls
// step() and reads back the list position and the number of pool nodes taken.
class LobbyAnimationEventsTest : public GameTest {
 protected:
  static constexpr uint32_t kSlot = 3;
  static uint32_t actor() { return online::lobby_actor_address(kSlot); }
  static uint32_t node(uint32_t k) { return online::kLobbyEffectPool + 160 * k; }
  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x823EBE14, kUnit);
    free_nodes();
  }
  // Two free nodes, so that each effect that starts takes one.
  void free_nodes() {
    // The pool is a doubly linked list: word 144 is the previous node, word 148 the next, and 0
    // ends it. Clearing word 64 matters because effects() counts a node as taken when that word is
    // not zero.
    auto& pool = online::lobby_effect_pool(base, online::kLobbyEffectPool);
    pool.free = node(0);
    pool.active = 0;
    put_u32(node(0) + 144, 0), put_u32(node(0) + 148, node(1));
    put_u32(node(1) + 144, node(0)), put_u32(node(1) + 148, 0);
    put_u32(node(0) + 64, 0), put_u32(node(1) + 64, 0);
  }
  // An effect cue of `words` words: effect 2, offset (6, -4, 2) units.
  void effect_cue(uint32_t at, int16_t frame, uint8_t words = 3) {
    put_u16(at, static_cast<uint16_t>(frame));
    put_u8(at + 2, 2);
    put_u8(at + 3, words);
    put_u16(at + 4, 2);
    put_u16(at + 6, 6), put_u16(at + 8, static_cast<uint16_t>(-4)), put_u16(at + 10, 2);
  }
  void at_clock(int32_t clock, uint32_t cue) {
    put_u32(actor() + 124, static_cast<uint32_t>(clock));
    put_u32(actor() + 236, cue);
  }
  void step() {
    ctx.r3 = actor();
    ctx.r4 = kSlot;
    sub_82572E60(ctx, base);
  }
  uint32_t position() const { return u32(actor() + 236); }
  uint32_t effects() const {
    return (u32(node(0) + 64) != 0 ? 1u : 0u) + (u32(node(1) + 64) != 0 ? 1u : 0u);
  }
};

TEST_F(LobbyAnimationEventsTest, ACueFiresWhenTheClockEqualsItsFrame) {
  // The comparison is signed and holds from the frame onwards: a cue for frame 40 still fires at
  // 41, and one for -3 waits at -4.
  struct Case {
    int16_t frame;
    int32_t clock;
    bool fires;
  } cases[] = {{40, 39, false}, {40, 40, true}, {40, 41, true}, {-3, -3, true}, {-3, -4, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.frame << " at " << c.clock);
    free_nodes();
    effect_cue(kCues, c.frame);
    at_clock(c.clock, kCues);
    step();
    EXPECT_EQ(position(), c.fires ? kCues + 12 : kCues);
    EXPECT_EQ(effects(), c.fires ? 1u : 0u);
  }
  // The effect follows the character with its offset in units.
  const auto& e = guest::at<online::FollowingEffect>(base, node(0));
  // The last case starts nothing and free_nodes() resets only the links and word 64, so these
  // fields still hold what the case before it wrote. The offset (6, -4, 2) times 0.5 gives 3, -2
  // and 1.
  EXPECT_EQ(e.followed, actor());
  EXPECT_EQ(e.kind, online::kLobbyEffectKinds + 48 * 2);
  EXPECT_EQ(static_cast<float>(e.value), 3.0f);
  EXPECT_EQ(static_cast<float>(e.offset[0]), -2.0f);
  EXPECT_EQ(static_cast<float>(e.offset[1]), 1.0f);
}

TEST_F(LobbyAnimationEventsTest, OneCueACallMutedCuesPassAndOtherKindsHold) {
  // Both cues are already due at clock 10, yet each call handles just one.
  effect_cue(kCues, 5);
  effect_cue(kCues + 12, 5);
  put_u8(kCues + 24, 0);  // end
  at_clock(10, kCues);
  step();
  EXPECT_EQ(position(), kCues + 12);
  EXPECT_EQ(effects(), 1u);
  step();
  EXPECT_EQ(position(), kCues + 24);
  EXPECT_EQ(effects(), 2u);
  step();
  EXPECT_EQ(position(), kCues + 24);

  free_nodes();
  // A non-zero byte 479 mutes the character: the cue is consumed without starting an effect.
  put_u8(actor() + 479, 1);
  at_clock(10, kCues);
  step();
  EXPECT_EQ(position(), kCues + 12);
  EXPECT_EQ(effects(), 0u);

  put_u8(actor() + 479, 0);
  // A due cue of kind 3 neither starts an effect nor moves the position, however often the step
  // runs.
  put_u8(kCues + 2, 3);
  at_clock(10, kCues);
  for (int i = 0; i < 3; ++i) step();
  EXPECT_EQ(position(), kCues);
  EXPECT_EQ(effects(), 0u);
}

TEST_F(LobbyAnimationEventsTest, ACueOfLengthZeroFiresOnceAndEndsTheList) {
  effect_cue(kCues, 0, 0);
  at_clock(10, kCues);
  step();
  EXPECT_EQ(effects(), 1u);
  // Advancing by zero words would leave the position on the same cue and fire it again at every
  // call; position 0 makes the second step do nothing.
  EXPECT_EQ(position(), 0u);
  step();
  EXPECT_EQ(effects(), 1u);
}

}  // namespace
}  // namespace velra::test
