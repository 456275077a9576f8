// Hand point against the ball's path, the net window between the hands and
// the hand point of the running motion, over small point, joint and matrix
// fixtures.
#include <cmath>
#include <numbers>

#include "core/system_services/system_services.h"
#include "game_test.h"
#include "minigames/volleyball/volleyball_records.h"

namespace velra::test {
namespace {

using namespace velra::game::volleyball;
namespace services = velra::game::services;

constexpr uint32_t kP = 0x40001000, kA = 0x40001010, kB = 0x40001020;
constexpr uint32_t kPathStart = 0x823EB800, kPathEnd = 0x823EB870;
constexpr uint32_t kWindowTop = 0x821CE554, kWindowFloor = 0x821CE4A4;
constexpr uint32_t kMotionReach = 0x823EBE9C, kPlayerBase = 0x833B7460;
constexpr uint32_t kSavedMatrices = 0x40002000;

class HandNetTestsTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(kUnitFloat, 1.0f);
    put_f64(kPathStart, 0.0);
    put_f64(kPathEnd, 1.0);
    put_f32(kGravityFactor, 0.5f);
    put_f32(kWindowTop, 0.25f);
    put_f32(kWindowFloor, 1.0f);
  }
  void point(uint32_t at, float x, float y, float z) {
    guest::at<VolleyVec3>(base, at) = {x, y, z};
  }
  uint32_t hand_test(double radius) {
    ctx.r3 = kP;
    ctx.r4 = kA;
    ctx.r5 = kB;
    ctx.f1 = radius;
    sub_8268DCF8(ctx, base);
    return guest::r32(ctx.r3);
  }
  uint32_t net_window(uint32_t p) {
    ctx.r3 = p;
    ctx.r4 = kA;
    ctx.r5 = kB;
    sub_8268DBF8(ctx, base);
    return guest::r32(ctx.r3);
  }
  void joint(uint32_t p, uint32_t j, float x, float y) {
    point(kJointMatrices + 2048 * p + 64 * j + 48, x, y, 0.0f);
  }
};

TEST_F(HandNetTestsTest, HandTestMeasuresToTheClampedClosestPoint) {
  struct Case {
    const char* name;
    float px, py;
    double radius;
    uint32_t hit;
  };
  // The path runs from (0, 0, 0) to (4, 0, 0).
  const Case cases[] = {
      {"beside the middle, at the radius", 2, 3, 3.0, 0},
      {"beside the middle, inside", 2, 3, 3.001, 1},
      {"on the path, radius 0", 1, 0, 0.0, 0},
      {"past the end: to B, sqrt 5", 6, 1, 2.0, 0},  // unclamped it would be 1 away
      {"past the end, inside", 6, 1, 2.25, 1},
      {"before the start: to A, sqrt 5", -2, 1, 2.0, 0},
      {"before the start, inside", -2, 1, 2.25, 1},
  };
  point(kA, 0, 0, 0);
  point(kB, 4, 0, 0);
  for (const Case& c : cases) {
    point(kP, c.px, c.py, 0);
    EXPECT_EQ(hand_test(c.radius), c.hit) << c.name;
  }
  // A path of no length touches nothing, however large the radius; a
  // movement in one axis alone is a path.
  point(kP, 0, 0, 0);
  point(kB, 0, 0, 0);
  EXPECT_EQ(hand_test(100.0), 0u);
  point(kB, 0, 0, 0.5f);
  EXPECT_EQ(hand_test(0.01), 1u);
}

TEST_F(HandNetTestsTest, NetWindowLiesBetweenTheRaisedHands) {
  // Player 1's hands at (1, 2) and (3, 4): x from 1.5 to 2.5 (mean 2, half
  // width the factor 0.5), height from the floor 1 to 3 + 0.25. Player 0's
  // hands are elsewhere.
  joint(1, 5, 1.0f, 2.0f);
  joint(1, 11, 3.0f, 4.0f);
  joint(0, 5, 20.0f, 2.0f);
  joint(0, 11, 20.0f, 4.0f);
  struct Case {
    const char* name;
    float ax, ay, az, bx, by, bz;
    uint32_t hit;
  };
  const Case cases[] = {
      {"crossing a quarter of the way", 0, 2, -1, 8, 2, 3, 1},
      {"left edge", 1.5f, 2, -1, 1.5f, 2, 1, 1},
      {"right edge", 2.5f, 2, -1, 2.5f, 2, 1, 1},
      {"left of it", 1.49f, 2, -1, 1.49f, 2, 1, 0},
      {"right of it", 2.51f, 2, -1, 2.51f, 2, 1, 0},
      {"top edge", 2, 3.25f, 1, 2, 3.25f, -1, 1},
      {"above", 2, 3.3f, 1, 2, 3.3f, -1, 0},
      {"floor edge", 2, 0.0f, -1, 2, 2.0f, 1, 1},
      {"below the floor", 2, 0.9f, -1, 2, 0.9f, 1, 0},
      {"ends on the plane", 9, 9, -1, 2, 2, 0, 1},
      {"starts on the plane", 2, 2, 0, 9, 9, 1, 0},
      {"stays on the plane", 2, 2, 0, 2, 2, 0, 0},
      {"stays on one side", 2, 2, -1, 2, 2, -0.5f, 0},
  };
  for (const Case& c : cases) {
    point(kA, c.ax, c.ay, c.az);
    point(kB, c.bx, c.by, c.bz);
    EXPECT_EQ(net_window(1), c.hit) << c.name;
  }
  point(kA, 2, 2, -1);
  point(kB, 2, 2, 1);
  EXPECT_EQ(net_window(0), 0u);  // the other player's hands
}

TEST_F(HandNetTestsTest, MotionHandPointIsPlacedAtTheReferencePointAndTurnedByTheFacing) {
  put_f32(0x820021E4, 1.0f);  // translation matrices' w
  put_f32(services::kAngleUnitToRadians, static_cast<float>(2 * std::numbers::pi / 65536.0));
  put_f32(kMotionReach, 0.01f);
  for (uint32_t r = 0; r < 4; ++r) put_f32(kPlayerBase + 20 * r, 1.0f);  // identity
  put_u32(services::kMatrixStackHeader, kSavedMatrices);
  put_u32(services::kMatrixStackHeader + 4, 4);
  put_u32(services::kMatrixStackHeader + 8, 4);
  for (uint32_t k = 0; k < 16; ++k) put_f32(services::kCurrentMatrix + 4 * k, 7.0f + k);
  // Player 1 plays motion 7, whose contact point (1, 0.5, 0) plus her
  // contact offset (0.5, 0, 0) is 1.5 ahead; her reference point is
  // (10, 1, 5). Facing 0 turns by a quarter: the hand is at (10, 1.5, 3.5).
  CharacterState& cs = character(base, 1);
  cs.action = 7;
  cs.aim_point = {0.5f, 0.0f, 0.0f};
  guest::at<VolleyActionTiming>(base, kActionTiming + 24 * 7).contact = {1.0f, 0.5f, 0.0f};
  point(kPositionSnapshots + 12, 10.0f, 1.0f, 5.0f);
  // The ball runs from (9, 1.5, 3.5) to its still flight's origin, (11, 1.5, 3.5).
  VolleyBallState& b = ball(base);
  b.origin = {11.0f, 1.5f, 3.5f};
  const auto run = [&](uint32_t p) {
    ctx.r3 = p;
    sub_8268DDC8(ctx, base);
    return guest::r32(ctx.r3);
  };
  struct Case {
    const char* name;
    uint32_t facing;
    float player_z;
    uint32_t hit;
  };
  // The side test takes the player's own z, not her reference point's.
  const Case cases[] = {
      {"turned onto the path", 0, 2.0f, 1},
      {"another facing misses", 0x4000, 2.0f, 0},
      {"the player across the net", 0, -2.0f, 0},
      {"the player on the net plane", 0, 0.0f, 1},
  };
  b.pos = {9.0f, 1.5f, 3.5f};
  for (const Case& c : cases) {
    cs.facing = c.facing;
    cs.position.z = c.player_z;
    EXPECT_EQ(run(1), c.hit) << c.name;
    EXPECT_EQ(u32(services::kMatrixStackHeader + 8), 4u) << c.name;
    for (uint32_t k = 0; k < 16; ++k) {
      EXPECT_EQ(f32(services::kCurrentMatrix + 4 * k), 7.0f + k) << c.name << " " << k;
    }
  }
}

}  // namespace
}  // namespace velra::test
