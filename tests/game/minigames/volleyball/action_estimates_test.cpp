// The frame estimators: action lengths, the time left of an action chain,
// the approach to a point, the partner's time, and the frames until a
// player can play at a point, with ids past the tables read as no action.
#include <cmath>
#include <cstdint>
#include <limits>

#include "game_test.h"
#include "minigames/volleyball/volleyball_records.h"

namespace velra::test {
namespace {

using namespace velra::game::volleyball;

constexpr uint32_t kLimitD = 0x821CE4A4;
constexpr uint32_t kRunRate = 0x823EC0EC;
constexpr uint32_t kWalkScale = 0x823EBD8C;
constexpr uint32_t kShortest = 0x821E2790;
constexpr uint32_t kPlayReach = 0x823EBBA8;
constexpr uint32_t kFramesPerDistance = 0x821CE7D4;
constexpr uint32_t kPlayAction = 0x82B1D7D8;
constexpr uint32_t kParamsFirst = 0x82ADE03C;
constexpr uint32_t kPoint = 0x40002000;
const float kNaN = std::numeric_limits<float>::quiet_NaN();

class ActionEstimatesTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(kNeutralFloat, 0.25f);
    put_f32(kUnitFloat, 1.0f);
    put_f32(kLimitD, 4.0f);
    put_f32(kRunRate, 0.25f);
    put_f32(kWalkScale, 1.0f);
    put_u16(kParamsFirst, 542);
    put_f32(kParamsFirst + 8, 0.5f);
    timing(540).contact_frames = 8;
    timing(541).contact_frames = 10;
  }
  VolleyActionTiming& timing(uint32_t id) {
    return guest::at<VolleyActionTiming>(base, kActionTiming + 24 * id);
  }
  VolleyActionTable& entry(uint32_t id) {
    return guest::at<VolleyActionTable>(base, kActionTable + 32 * id);
  }
  float estimate(void (*routine)(PPCContext&, uint8_t*), uint32_t p, uint32_t point = 0) {
    ctx.r3 = p;
    ctx.r4 = point;
    routine(ctx, base);
    return static_cast<float>(ctx.f1);
  }
  // Places the point at `to` so that the ground measure from `from` to it
  // is m (an offset along x only, which the measure takes as it stands).
  void place_measure(uint32_t to, const VolleyVec3& from, float m) {
    guest::at<VolleyVec3>(base, to) = {from.x.get() + m, 0.0f, from.z.get()};
  }
};

TEST_F(ActionEstimatesTest, ActionLengthIsTheFixedLengthOrThePhasesTo16Bits) {
  struct Case {
    uint64_t r3;
    uint16_t c0, c2, c4, fixed;
    uint32_t length;
  };
  const Case cases[] = {
      {5, 3, 4, 5, 0, 12},      {6, 3, 4, 5, 9, 10}, {7, 3, 4, 5, 0xFFFF, 0},  // fixed + 1 wraps
      {8, 0xFFFF, 2, 0, 0, 1},                                                 // the sum wraps
      {0x10009, 1, 1, 1, 0, 3},  // only the low 16 bits name the id
  };
  for (const Case& c : cases) {
    const auto id = static_cast<uint16_t>(c.r3);
    timing(id).contact_frames = c.c0;
    timing(id).contact_mark = c.c2;
    timing(id).third_mark = c.c4;
    timing(id).fixed_length = c.fixed;
    ctx.r3 = c.r3;
    sub_8267C340(ctx, base);
    EXPECT_EQ(ctx.r3, c.length) << id;
  }
  // None and past the table: no action, length 0 (the words past the table
  // are the position snapshots).
  put_u16(kActionTiming + 24 * 978, 50);
  put_u16(kActionTiming + 24u * 0xFFFF, 50);
  for (uint32_t id : {978u, 0xFFFFu}) {
    ctx.r3 = id;
    sub_8267C340(ctx, base);
    EXPECT_EQ(ctx.r3, 0u) << id;
  }
}

TEST_F(ActionEstimatesTest, TimeLeftOfTheActionAndItsClassedChain) {
  // 100 (10 frames) → 101 (class 1, 4 frames) → 102 (class 0) → 103.
  timing(100).contact_frames = 10;
  timing(101).contact_frames = 4;
  timing(102).contact_frames = 100;
  entry(100).next = 101;
  entry(101).action_class = 1;
  entry(101).next = 102;
  entry(102).next = 103;
  entry(103).action_class = 1;
  // 200 (class 1, 3 frames) follows itself.
  timing(200).contact_frames = 3;
  entry(200).action_class = 1;
  entry(200).next = 200;
  // 300 (5 frames) → 0xFFFF; what an unchecked lookup past the table finds.
  timing(300).contact_frames = 5;
  entry(300).next = 0xFFFF;
  put_u16(kActionTable + 32u * 0xFFFF + 6, 101);
  put_u16(kActionTiming + 24u * 0xFFFF, 50);

  struct Case {
    uint8_t state;
    uint16_t action;
    float played;
    float left;
  };
  const Case cases[] = {
      {0, 100, 3.5f, 0.25f},     // idle: the neutral float, nothing read
      {1, 100, 3.5f, 11.5f},     // 10 − (3.5 − 1) + 4; class 0 ends the chain
      {2, 300, 1.5f, 4.5f},      //
      {1, 200, 1.0f, 39.0f},     // 3 and at most 12 followers
      {1, 0xFFFF, 3.0f, -2.0f},  // no action: length 0, no follower
  };
  for (const Case& c : cases) {
    CharacterState& s = character(base, 1);
    s.action_state = c.state;
    s.action = c.action;
    s.played = c.played;
    EXPECT_EQ(estimate(sub_8267C200, 0x301), c.left) << c.action;  // player 1
  }
}

TEST_F(ActionEstimatesTest, ApproachFramesFromWhereTheActionLeads) {
  // Player 2 is idle at (1, 0, 2): her action leads to her own position.
  // The others stand at the origin, where the measure to the point would
  // not run along one axis. The walk time is the measure less the rate:
  // 0.25 running up, 1 walking up.
  character(base, 2).position = {1.0f, 0.0f, 2.0f};
  struct Case {
    float measure;
    float frames;
  };
  const Case cases[] = {
      {5.0f, 16.0f},  // the run-up: ceil(10 + 0.5 + 4.75)
      {4.0f, 12.0f},  // exactly D: walk up, ceil(8 + 0.5 + 3)
  };
  for (const Case& c : cases) {
    // Measured from where player 2's action leads (the low byte of r3
    // names her).
    place_measure(kPoint, character(base, 2).position, c.measure);
    EXPECT_EQ(estimate(sub_8267C110, 0x202, kPoint), c.frames) << c.measure;
  }
  place_measure(kPoint, character(base, 2).position, kNaN);  // walks up; the time is unordered
  EXPECT_TRUE(std::isnan(estimate(sub_8267C110, 2, kPoint)));
}

TEST_F(ActionEstimatesTest, PartnerTimeIsAtLeastTheShortest) {
  // Player 1's partner 3 is idle (0.25 left) and walks up to player 1's
  // contact target in ceil(8 + 0.5 + 0.25) = 9 frames: D + (0.25 + 9).
  // Measured from partner 3's position (player 1 stands off the line).
  constexpr uint32_t kTarget = kPlayerRecords + 92 + 76;  // player 1's contact target
  character(base, 1).position = {-5.0f, 0.0f, 3.0f};
  character(base, 3).position = {5.0f, 0.0f, -2.0f};
  place_measure(kTarget, character(base, 3).position, 1.0f);
  struct Case {
    float shortest, time;
  };
  const Case cases[] = {{13.0f, 13.25f}, {14.0f, 14.0f}, {13.25f, 13.25f}};
  for (const Case& c : cases) {
    put_f32(kShortest, c.shortest);
    EXPECT_EQ(estimate(sub_8267C3A0, 1), c.time) << c.shortest;
  }
  place_measure(kTarget, character(base, 3).position, kNaN);
  EXPECT_TRUE(std::isnan(estimate(sub_8267C3A0, 1)));
}

TEST_F(ActionEstimatesTest, FramesUntilThePlayerCanPlayAtAPoint) {
  CharacterState& s = character(base, 0);
  put_u16(kPlayAction, 610);
  timing(610).contact_frames = 7;
  // Playing (state 3): what is left of the contact phase.
  s.action_state = 3;
  s.action = 600;
  s.played = 5.5f;
  timing(600).contact_frames = 20;
  EXPECT_EQ(estimate(sub_8267C928, 0, kPoint), 14.5f);
  s.action = 0xFFFF;  // no action: no contact phase
  put_u16(kActionTiming + 24u * 0xFFFF, 50);
  EXPECT_EQ(estimate(sub_8267C928, 0, kPoint), -5.5f);

  // Otherwise from (x, Z, z) of the player, whatever its height.
  put_f32(kNeutralFloat, 0.0f);
  s.action_state = 1;
  s.position = {2.0f, 9.0f, 0.0f};
  put_f32(kFramesPerDistance, 2.5f);
  struct Case {
    float reach;
    float frames;
  };
  // Distance 5 to (−1, −4, 0): ceil((5 − reach) · 2.5) + 7, at least 7.
  const Case cases[] = {{1.0f, 17.0f}, {1.1f, 17.0f}, {6.0f, 7.0f}};
  guest::at<VolleyVec3>(base, kPoint) = {-1.0f, -4.0f, 0.0f};
  for (const Case& c : cases) {
    put_f32(kPlayReach, c.reach);
    EXPECT_EQ(estimate(sub_8267C928, 0, kPoint), c.frames) << c.reach;
  }

  // The inner sum is dz·dz fused onto the rounded dy·dy: with these
  // offsets its square root is one unit larger than with dy·dy fused or
  // with both products rounded; 2^22 frames per unit of distance show it.
  const float dz = std::ldexp(float(0x147CD7), -20);  // 0x1.47cd7p+0
  const float dy = std::ldexp(float(0x1B5FD7), -20);  // 0x1.b5fd7p+0
  s.position = {2.0f, 9.0f, 0.0f};
  guest::at<VolleyVec3>(base, kPoint) = {2.0f, -dy, -dz};
  put_f32(kPlayReach, 0.0f);
  put_f32(kFramesPerDistance, std::ldexp(1.0f, 22));
  timing(610).contact_frames = 0;
  EXPECT_EQ(estimate(sub_8267C928, 0, kPoint), float(0x88C4B9));
}

}  // namespace
}  // namespace velra::test
