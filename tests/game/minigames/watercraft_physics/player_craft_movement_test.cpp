// The movement of a path-driven craft: the planned step at the racer's speed
// as the command velocity, the craft turned along it, and the detour around
// the player's craft.
#include <cmath>

#include "route_fixture.h"
#include "trig_constants.h"

namespace velra::test {
namespace {

// The orientation target stores its turn at the racer command's +80; from an
// upright craft with a gain of 1 and no limit its y lane is sin(yaw / 2).
constexpr float kSpeed = 10.0f;

class PlayerCraftMovementTest : public RouteFixture {
 protected:
  void SetUp() override {
    RouteFixture::SetUp();
    place_scalar_sine_cosine(base);
    put_f32(0x821E0820, 1.0f);  // half-width of the forward cone
    put_f32(0x821CE4A4, 2.0f);  // clearance
    put_f32(0x8228B9A4, kPiF / 2);
    put_f32(0x823EB9B8, -kPiF / 2);
    put_f32(0x8228B9B0, 1.0f);    // gain of the orientation target
    put_f32(0x823E9438, 100.0f);  // its length limit, out of reach here
    for (uint32_t a = 0; a < 4; ++a) put_f32(rig_address(a) + 416 + 12, 1.0f);  // upright
  }
  // Craft a from `from` to the planned `to`, the player's craft at `player`.
  Vec4 move(uint32_t a, const Vec4& from, const Vec4& to, const Vec4& player) {
    if (a != 0) vec(rig_address(0) + 208, player);
    vec(rig_address(a) + 208, from);
    vec(route_state_address(a), to);
    put_u32(kCraftCommands + 96 * a + 64, 0xC0FFEE);
    for (uint32_t n = 0; n < 4; ++n) vec(kCraftCommands + 96 * n + 80, {9.0f, 9.0f, 9.0f, 9.0f});
    ctx.r3 = a;
    ctx.r4 = a;
    ctx.f1 = kSpeed;
    sub_8262DF30(ctx, base);
    // Which command took a turn, and the yaw that turn stands for.
    oriented = 99;
    for (uint32_t n = 0; n < 4; ++n)
      if (vec(kCraftCommands + 96 * n + 80)[3] != 9.0f) oriented = n;
    const Vec4 t = vec(kCraftCommands + 96 * a + 80);
    turn = {t[0], 2.0f * std::asin(t[1]), t[2], t[3]};
    return vec(kCraftCommands + 96 * a + 64);
  }

  // Lengths come from a refined reciprocal square root: a few units in the
  // last place.
  static void expect_near(const Vec4& got, const Vec4& want) {
    for (int n = 0; n < 4; ++n) EXPECT_NEAR(got[n], want[n], 1e-5f) << n;
  }

  uint32_t oriented = 99;
  Vec4 turn{};
};

TEST_F(PlayerCraftMovementTest, ThePlayersCraftMovesWithoutAvoiding) {
  // Avoidance would see craft 0 itself in the way.
  const Vec4 v = move(0, {1.0f, 2.0f, 3.0f, 0.0f}, {4.0f, 2.0f, 7.0f, 0.0f}, {});
  expect_near(v, {6.0f, 0.0f, 8.0f, 0.0f});
  EXPECT_EQ(oriented, 0u);
  EXPECT_NEAR(turn[1], std::atan2(3.0f, 4.0f), 1e-5);
  EXPECT_EQ(turn[0], 0.0f);
  EXPECT_EQ(turn[2], 0.0f);

  // No movement: the command keeps its velocity, the heading is atan2(0, 0).
  move(0, {1.0f, 2.0f, 3.0f, 0.0f}, {1.0f, 2.0f, 3.0f, 0.0f}, {});
  EXPECT_EQ(u32(kCraftCommands + 64), 0xC0FFEEu);
  EXPECT_EQ(turn[1], 0.0f);
}

TEST_F(PlayerCraftMovementTest, AvoidsThePlayerAheadByTheSmallerTurn) {
  const Vec4 from{0.0f, 0.0f, 0.0f, 0.0f}, to{0.0f, 0.0f, 10.0f, 0.0f};
  // Behind, or ahead but farther than the clearance from the movement: the
  // movement stands.
  expect_near(move(1, from, to, {0.0f, 0.0f, -5.0f, 0.0f}), {0.0f, 0.0f, 10.0f, 0.0f});
  expect_near(move(1, from, to, {5.0f, 0.0f, 5.0f, 0.0f}), {0.0f, 0.0f, 10.0f, 0.0f});

  // Just right of the line: the detour to the left turns less. The detour
  // point is the player plus the player-to-craft direction at the clearance,
  // turned a quarter turn.
  const double len = std::sqrt(25.25);
  const double dx = 0.5 - 10.0 / len, dz = 5.0 + 1.0 / len;
  const double dl = std::hypot(dx, dz);
  const Vec4 left = move(1, from, to, {0.5f, 0.0f, 5.0f, 0.0f});
  EXPECT_NEAR(left[0], kSpeed * dx / dl, 1e-4);
  EXPECT_NEAR(left[2], kSpeed * dz / dl, 1e-4);
  EXPECT_NEAR(left[1], 0.0f, 1e-6);
  EXPECT_EQ(oriented, 1u);
  EXPECT_NEAR(turn[1], std::atan2(left[0], left[2]), 1e-5);

  // Straight ahead both detours turn alike: the second one, to the right.
  const Vec4 tie = move(1, from, to, {0.0f, 0.0f, 5.0f, 0.0f});
  EXPECT_NEAR(tie[0], kSpeed * 2.0 / std::sqrt(29.0), 1e-3);
  EXPECT_NEAR(tie[2], kSpeed * 5.0 / std::sqrt(29.0), 1e-3);
}

}  // namespace
}  // namespace velra::test
