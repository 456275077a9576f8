// Contact point of a volleyball player's motion: the offset tables, the turn
// by the start facing and the fold onto the player's side of the net.
#include <cmath>
#include <numbers>

#include "game_test.h"
#include "minigames/volleyball/volleyball_action_queue.h"
#include "player_action_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kReceiveOffsets = 0x82AE4308;
constexpr uint32_t kLowReceiveOffsets = 0x82AE41B8;
constexpr uint32_t kActionOffsets = 0x82AE48A8;
constexpr uint32_t kAngleFactor = 0x823EB9AC;
constexpr uint32_t kNetDistance = 0x820BD90C;
constexpr uint32_t kOut = 0x40002000;
constexpr uint16_t kPose = 0x0123;

// Drives three routines: 8268C498 computes the contact point, 8268C738 folds a point onto a side
// of the net, and 8268C618 looks a pose up in a table. Each offset table and each reference
// position holds its own numbers, so a result shows which table and which reference produced it.
class PlayerContactPointTest : public PlayerActionTest {
 protected:
  void SetUp() override {
    PlayerActionTest::SetUp();
    put_f32(kNetDistance, 0.5f);
    // Start facing -0x4000 turns by nothing: the offset is (across, along).
    put_f32(kAngleFactor, std::numbers::pi_v<float> / 0x8000);
    put_table(kReceiveOffsets, 1.0f, 2.0f);
    put_table(kLowReceiveOffsets, 3.0f, 4.0f);
    put_table(kActionOffsets, 5.0f, 6.0f);
  }
  // A table with another key, the player's pose and the end.
  void put_table(uint32_t table, float across, float along) {
    // Rows are 12 bytes: a u16 key, then floats at +4 and +8, with key 0xFFFF ending the table.
    // The leading row with offsets of 100 must be skipped, so a lookup that ignores the key gives
    // an obviously wrong point.
    put_u16(table, 0x0999);
    put_f32(table + 4, 100.0f);
    put_f32(table + 8, 100.0f);
    put_u16(table + 12, kPose);
    put_f32(table + 16, across);
    put_f32(table + 20, along);
    put_u16(table + 24, 0xFFFF);
  }
  CharacterState& posed(uint32_t p, uint16_t m, uint8_t state) {
    CharacterState& cs = playing(p, m, state);
    // The pose at action_52 is the key searched for in the offset tables.
    cs.action_52 = kPose;
    cs.hand_side = 0;
    cs.position = {-7.0f, -8.0f, -9.0f};
    cs.start_position = {10.0f, 11.0f, 12.0f};
    cs.start_facing = 0xFFFFC000;
    move_target(base, p).contact = {20.0f, 21.0f, 22.0f};
    return cs;
  }
  uint32_t point(uint32_t p) {
    // 99 is no expected result, so a component left unwritten shows up.
    put_f32(kOut, 99.0f);
    put_f32(kOut + 4, 99.0f);
    put_f32(kOut + 8, 99.0f);
    ctx.r3 = p;
    ctx.r4 = kOut;
    sub_8268C498(ctx, base);
    return guest::r32(ctx.r3);
  }
  VolleyVec3 out() { return guest::at<VolleyVec3>(base, kOut); }
  // in and to may be the same address, as the fold test uses them.
  void fold(uint32_t p, uint32_t in, uint32_t to) {
    ctx.r3 = p;
    ctx.r4 = in;
    ctx.r5 = to;
    sub_8268C738(ctx, base);
  }
};

TEST_F(PlayerContactPointTest, TableAndReferenceByStateAndMotion) {
  struct Case {
    const char* what;
    uint8_t state;
    uint16_t motion;
    float x, z;
  };
  // Motions 418 to 459 take the low table and the start position, but only in state 2: motion 418
  // in state 3 uses the action table. For motion 417 the point is contact (20, 22) plus (1, 2),
  // giving (21, 24). The height is the neutral value in every case.
  const Case cases[] = {
      {"receive before 418: path end", 2, 417, 20.0f + 1.0f, 22.0f + 2.0f},
      {"receive 418: low table, start", 2, 418, 10.0f + 3.0f, 12.0f + 4.0f},
      {"receive 459", 2, 459, 10.0f + 3.0f, 12.0f + 4.0f},
      {"receive 460: path end", 2, 460, 20.0f + 1.0f, 22.0f + 2.0f},
      {"set", 3, 418, 10.0f + 5.0f, 12.0f + 6.0f},
      {"serve", 1, 100, 10.0f + 5.0f, 12.0f + 6.0f},
  };
  for (const Case& c : cases) {
    posed(0, c.motion, c.state);
    EXPECT_EQ(point(0), 1u) << c.what;
    EXPECT_NEAR(out().x.get(), c.x, 1e-5) << c.what;
    EXPECT_EQ(out().y.get(), kActionZero) << c.what;
    EXPECT_NEAR(out().z.get(), c.z, 1e-5) << c.what;
  }
}

TEST_F(PlayerContactPointTest, FreePlayerOrUnknownPoseGivesThePosition) {
  for (const bool free : {true, false}) {
    CharacterState& cs = posed(1, 300, free ? 0 : 3);
    // The key sits in the fourth row, past the 0xFFFF in the third, so the search must stop before
    // it. The answer is then 0 with the player's own position, height included, just as for a
    // player in state 0.
    if (!free) cs.action_52 = 0x0456;  // stands after the table's end
    put_u16(kActionOffsets + 36, 0x0456);
    EXPECT_EQ(point(1), 0u) << free;
    EXPECT_EQ(out().x.get(), -7.0f);
    EXPECT_EQ(out().y.get(), -8.0f);
    EXPECT_EQ(out().z.get(), -9.0f);
  }
}

TEST_F(PlayerContactPointTest, OffsetTurnsByTheStartFacingAndTheHand) {
  struct Case {
    uint32_t start_facing;
    uint8_t hand;
    float x, z;  // turned offset (across 5, along 6)
  };
  // The angle is -(start_facing + 0x4000) times the factor. Facing 0 gives -pi/2, which takes (5,
  // 6) to (6, -5). Hand side 1 negates the across part before the turn.
  const Case cases[] = {{0xFFFFC000, 0, 5.0f, 6.0f},
                        {0xFFFFC000, 1, -5.0f, 6.0f},
                        {0x00000000, 0, 6.0f, -5.0f},  // a quarter turn: theta = -pi/2
                        {0x00004000, 0, -5.0f, -6.0f},
                        {0x0000C000, 0, 5.0f, 6.0f}};  // h = -0x10000: a whole turn back
  for (const Case& c : cases) {
    CharacterState& cs = posed(2, 300, 3);
    cs.start_facing = c.start_facing;
    cs.hand_side = c.hand;
    // With the start at the origin, the output is the turned offset alone.
    cs.start_position = {0.0f, 0.0f, 0.0f};
    EXPECT_EQ(point(2), 1u);
    EXPECT_NEAR(out().x.get(), c.x, 1e-4) << std::hex << c.start_facing << int(c.hand);
    EXPECT_NEAR(out().z.get(), c.z, 1e-4) << std::hex << c.start_facing << int(c.hand);
  }
}

TEST_F(PlayerContactPointTest, TurnMotionsFoldTheStartPositionOrThePoint) {
  kSideWord(base) = 0;
  // Team 0 plays on the negative side: |z| less the margin 1.5, negated.
  posed(0, 817, 7);
  EXPECT_EQ(point(0), 1u);
  EXPECT_EQ(out().x.get(), 10.0f);
  EXPECT_EQ(out().y.get(), 11.0f);
  EXPECT_EQ(out().z.get(), -(12.0f - kActionUnit));
  posed(0, 838, 7);
  entry(838).next = 837;  // goes on with a turn motion: the point is folded
  EXPECT_EQ(point(0), 1u);
  EXPECT_NEAR(out().x.get(), 15.0f, 1e-5);
  EXPECT_EQ(out().y.get(), kActionZero);
  EXPECT_NEAR(out().z.get(), -(18.0f - kActionUnit), 1e-5);
  posed(1, 816, 7);
  // Player 1 is on the positive side here, so a fold would have given 18 - 1.5 = 16.5.
  entry(816).next = 838;
  EXPECT_EQ(point(1), 1u);
  EXPECT_NEAR(out().z.get(), 18.0f, 1e-5);  // not folded
}

TEST_F(PlayerContactPointTest, FoldKeepsTheLeastDistanceOnThePlayersSide) {
  struct Case {
    uint32_t player, side_word;
    float z, after;
  };
  // The result is the larger of |z| - 1.5 and 0.5, signed by the player's side, which depends on
  // the player's team and the side word. The sign of the input does not matter: -3 becomes 1.5 for
  // player 2 with side word 1.
  const Case cases[] = {
      {0, 0, 0.0f, -0.5f},  // at the net: pushed out
      {1, 0, 0.0f, 0.5f},  {1, 1, -3.0f, -1.5f},
      {2, 1, -3.0f, 1.5f}, {0, 0, 2.0f, -0.5f},  // 2 - 1.5 is below the least distance
      {3, 0, 2.0f, 0.5f},
  };
  for (const Case& c : cases) {
    kSideWord(base) = c.side_word;
    guest::at<VolleyVec3>(base, kOut) = {4.0f, 5.0f, c.z};
    fold(c.player, kOut, kOut);
    EXPECT_EQ(out().x.get(), 4.0f);
    EXPECT_EQ(out().y.get(), 5.0f);
    EXPECT_EQ(out().z.get(), c.after) << c.player << " " << c.z;
  }
}

TEST_F(PlayerContactPointTest, LookUpLeavesTheOutputWhenThePoseIsMissing) {
  // Calls the lookup directly. On a miss it answers 0 and writes nothing, so the fallback to the
  // player's position is not its work.
  posed(3, 300, 3).action_52 = 0x0777;
  put_f32(kOut, 99.0f);
  ctx.r3 = 3;
  ctx.r4 = kActionOffsets;
  ctx.r5 = kOut;
  sub_8268C618(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), 0u);
  EXPECT_EQ(out().x.get(), 99.0f);
}

}  // namespace
}  // namespace velra::test
