// Shot placement from a shot description: anchors, mirrors, rectangle clamps,
// the direction sector and the move of the second point; with the anchor
// point selectors and the rectangle clamp it calls.
#include <cmath>
#include <limits>

#include "game_test.h"
#include "trig_constants.h"

namespace velra::test {
namespace {

constexpr uint32_t kOut = 0x83E32000, kShot = 0x83E32100;
constexpr uint32_t kBallFirst = 0x8394E878, kBallSecond = 0x8394E890;
constexpr uint32_t kCharacter = 0x833B852C, kSideWord = 0x839528C0;
constexpr float kPiF = static_cast<float>(kPi), kTurnF = static_cast<float>(2 * kPi);
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// SetUp builds a complete shot description whose plain result is easy to follow: first point (1,
// 5, 2), second anchor (4, 3, 6), hence a direction of (3, 4) in x and z. Tests then override
// single fields.
class ShotPlacementTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x82063DE0, 1.0f);   // unit
    put_f32(0x823E9434, 0.0f);   // fixed height and fourth lane
    put_f32(0x8228B9B0, -1.0f);  // mirror factor
    put_f32(0x820BD90C, 0.5f);   // half
    put_f32(0x823EB8DC, 1.0f);   // angle scale
    put_f32(0x82E71B24, 1.0f);   // the middle is mirrored about it
    put_f32(0x82064320, kPiF);   // upper wrap
    put_f32(0x823EB8E8, -kPiF);  // lower wrap
    put_f32(0x821E0854, kTurnF);
    put_u32(kSideWord, 0);
    vec(kBallFirst, 0.0f, 9.0f, 0.0f);
    vec(kBallSecond, 4.0f, 3.0f, 6.0f);
    vec(kCharacter, -7.0f, -8.0f, -9.0f);
    // First anchor: ball point 1, height forced, offset (1, 5, 2, 0).
    put_u32(kShot + 0x1C, 1);
    // Zero here replaces the anchor's height 9 with the fixed height 0, so the offset gives y = 5,
    // not 14. The second anchor has 1 and keeps its own height 3.
    put_u32(kShot + 0x20, 0);
    vec(kShot + 0x30, 1.0f, 5.0f, 2.0f, 0.0f);
    bounds(kShot + 0x40, -100.0f, 100.0f, 100.0f, -100.0f);
    // Second anchor: ball point 2, height kept, no offset.
    put_u32(kShot + 0x50, 2);
    put_u32(kShot + 0x54, 1);
    vec(kShot + 0x60, 0.0f, 0.0f, 0.0f, 0.0f);
    bounds(kShot + 0x70, -100.0f, 100.0f, -100.0f, 100.0f);
    put_f32(kShot + 0x84, 0.5f);  // elevation
    sector(-3.0f, 3.0f);
    put_f32(kShot + 0x90, 2.0f);  // distance
  }

  void vec(uint32_t a, float x, float y, float z, float w = 0.0f) {
    put_f32(a, x), put_f32(a + 4, y), put_f32(a + 8, z), put_f32(a + 12, w);
  }
  // Stored as x pair, then z pair. Either order within a pair is valid, and the default
  // description deliberately passes the first anchor's z bounds reversed.
  void bounds(uint32_t a, float x0, float x1, float z0, float z1) { vec(a, x0, x1, z0, z1); }
  void sector(float lo, float hi) { put_f32(kShot + 0x88, lo), put_f32(kShot + 0x8C, hi); }

  // The z mirror comes before the x mirror in the registers, and the case table keeps the same
  // order.
  void run(uint32_t mirror_z, uint32_t mirror_x) {
    ctx.r3 = kOut;
    ctx.r4 = kShot;
    ctx.r5 = mirror_z;
    ctx.r6 = mirror_x;
    sub_8242F250(ctx, base);
  }
};

// These helpers compute in double and round once to float, because the results are compared for
// exact equality.
float single_sin(float x) { return static_cast<float>(std::sin(static_cast<double>(x))); }
float single_cos(float x) { return static_cast<float>(std::cos(static_cast<double>(x))); }
float single_atan2(float y, float x) {
  return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
}

TEST_F(ShotPlacementTest, PlacesBothPointsAndLimitsTheDirection) {
  const float wide = single_atan2(3.0f, 4.0f);
  // Mid 3, half 1: the direction behind wraps up by one turn.
  const float behind = single_atan2(-3.0f, -4.0f);
  // With points (1, 2) and (-2, -2) the direction is about -2.50. Less the middle 3 that is -5.50,
  // below -pi, so a turn is added: 0.79, inside the half width, and the yaw is about 3.79. The
  // steps stay in this order since regrouping could change the float rounding.
  const float wrapped_up = ((behind - 3.0f) + kTurnF) + 3.0f;
  struct Case {
    const char* what;
    // The z mirror is in effect when exactly one of mirror_z and side is 1. It reflects the
    // sector's middle about 1, so 0.25 becomes 0.75; the x mirror negates the middle first.
    uint32_t mirror_z, mirror_x, side;
    float lo, hi;
    float second_x, second_z;  // ball point 2
    float px, pz;              // the first point after offset and clamp
    float yaw;
  } cases[] = {
      {"direction inside a wide sector", 0, 0, 0, -3.0f, 3.0f, 4.0f, 6.0f, 1.0f, 2.0f, wide},
      {"zero half width gives the middle", 0, 0, 0, 0.5f, 0.5f, 4.0f, 6.0f, 1.0f, 2.0f, 0.5f},
      {"clamped to the high side", 0, 0, 0, 0.0f, 0.2f, 4.0f, 6.0f, 1.0f, 2.0f, 0.2f},
      {"wrapped up by a turn", 0, 0, 0, 2.0f, 4.0f, -2.0f, -2.0f, 1.0f, 2.0f, wrapped_up},
      // d = 0.64 + 3 > pi: down a turn to -2.64, then clamped to -1.
      {"wrapped down, clamped low", 0, 0, 0, -4.0f, -2.0f, 4.0f, 6.0f, 1.0f, 2.0f, -4.0f},
      // sx = sz = -1: P = (-1, 5, -2), x bounds become [-0.5, 100]; mid 1 - (-1) = 2,
      // half 0.5; the direction (4.5, 8) is clamped to d = -0.5.
      {"both mirrors", 1, 1, 0, 0.5f, 1.5f, 4.0f, 6.0f, -0.5f, -2.0f, 1.5f},
      {"side word turns the z mirror on", 0, 0, 1, 0.25f, 0.25f, 4.0f, 6.0f, 1.0f, -2.0f, 0.75f},
      {"side word turns the z mirror off", 1, 0, 1, 0.25f, 0.25f, 4.0f, 6.0f, 1.0f, 2.0f, 0.25f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Restores the whole description, since an earlier case may have changed the sector, second
    // point or x bounds. It has to precede the overrides below, which it would otherwise erase.
    SetUp();
    put_u32(kSideWord, c.side);
    sector(c.lo, c.hi);
    vec(kBallSecond, c.second_x, 3.0f, c.second_z);
    // The mirrored x of -1 would fit the default bounds either way. Narrowing to [-100, 0.5],
    // which mirrors to [-0.5, 100], makes the clamp show that the bounds were mirrored too.
    if (c.mirror_x) bounds(kShot + 0x40, -100.0f, 0.5f, 100.0f, -100.0f);
    // Cleared first so that the 1 expected afterwards must come from this call.
    put_u32(kOut + 0x20, 0);
    run(c.mirror_z, c.mirror_x);
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), kOut);
    EXPECT_EQ(f32(kOut + 0x00), c.px);
    EXPECT_EQ(f32(kOut + 0x04), 5.0f) << "height forced to the fixed value, then offset";
    EXPECT_EQ(f32(kOut + 0x08), c.pz);
    EXPECT_EQ(f32(kOut + 0x0C), 0.0f);
    // The second point moves from its anchor by the distance 2 along the yaw. Elevation affects
    // only the height: x and z use the full distance, not one shortened by the elevation's cosine.
    EXPECT_EQ(f32(kOut + 0x10), guest::fma(single_sin(c.yaw), 2.0f, c.second_x));
    EXPECT_EQ(f32(kOut + 0x14), guest::fma(single_sin(0.5f), 2.0f, 3.0f));
    EXPECT_EQ(f32(kOut + 0x18), guest::fma(single_cos(c.yaw), 2.0f, c.second_z));
    EXPECT_EQ(u32(kOut + 0x20), 1u);
  }
}

TEST_F(ShotPlacementTest, NaNAnchorGivesANaNYaw) {
  vec(kBallFirst, kNaN, 9.0f, 0.0f);
  // Both x bounds must be NaN as well: with finite bounds the clamp would turn a NaN x into the
  // smaller bound and the yaw would be an ordinary number. The height depends only on elevation
  // and stays finite.
  bounds(kShot + 0x40, kNaN, kNaN, -100.0f, 100.0f);  // the clamp leaves x a NaN
  run(0, 0);
  EXPECT_TRUE(std::isnan(f32(kOut + 0x00)));
  EXPECT_TRUE(std::isnan(f32(kOut + 0x10)));
  EXPECT_TRUE(std::isnan(f32(kOut + 0x18)));
  EXPECT_EQ(f32(kOut + 0x14), guest::fma(single_sin(0.5f), 2.0f, 3.0f));
  EXPECT_EQ(u32(kOut + 0x20), 1u);
}

TEST_F(ShotPlacementTest, AnchorSelectors) {
  struct Case {
    uint32_t selector;
    float x, y, z, w;
  } cases[] = {
      {1, 0.0f, 9.0f, 0.0f, 0.0f}, {2, 4.0f, 3.0f, 6.0f, 0.0f}, {3, -7.0f, -8.0f, -9.0f, 42.0f},
      {0, 0.0f, 0.0f, 0.0f, 0.0f}, {4, 0.0f, 0.0f, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.selector);
    // A nonzero fill separates a lane left alone from one written as zero. The character's fourth
    // float in memory is 0, so 42 after selector 3 can only be the old register value. Selectors 0
    // and 4 must clear all four lanes.
    for (int i = 0; i < 4; ++i) guest::v128_set_element(ctx.v[1], i, 42.0f);
    ctx.r3 = c.selector;
    sub_8242F0D0(ctx, base);
    EXPECT_EQ(guest::v128_element(ctx.v[1], 0), c.x);
    EXPECT_EQ(guest::v128_element(ctx.v[1], 1), c.y);
    EXPECT_EQ(guest::v128_element(ctx.v[1], 2), c.z);
    EXPECT_EQ(guest::v128_element(ctx.v[1], 3), c.w) << "selector 3 leaves the fourth lane";
  }
}

// Each pair is ordered before clamping: with bounds 5 and 0, -1 becomes 0 and 9 becomes 5. A NaN
// coordinate ends at the smaller bound, 1 for the pair 3 and 1.
TEST_F(ShotPlacementTest, RectangleClampTakesBoundsInEitherOrder) {
  struct Case {
    const char* what;
    float x, z, x0, x1, z0, z1, ex, ez;
  } cases[] = {
      {"inside", 1.0f, 2.0f, 0.0f, 5.0f, 0.0f, 5.0f, 1.0f, 2.0f},
      {"below, reversed bounds", -1.0f, 9.0f, 5.0f, 0.0f, 5.0f, 0.0f, 0.0f, 5.0f},
      {"above", 7.0f, -3.0f, 0.0f, 5.0f, -1.0f, -2.0f, 5.0f, -2.0f},
      {"NaN takes the smaller bound", kNaN, kNaN, 3.0f, 1.0f, 4.0f, 8.0f, 1.0f, 4.0f},
  };
  constexpr uint32_t kPoint = 0x83E32200;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The 11 and 12 are markers in the height and fourth lane, which the clamp must not touch.
    vec(kPoint, c.x, 11.0f, c.z, 12.0f);
    ctx.r3 = kPoint;
    ctx.f1 = c.x0, ctx.f2 = c.x1, ctx.f3 = c.z0, ctx.f4 = c.z1;
    sub_8242F1E0(ctx, base);
    EXPECT_EQ(f32(kPoint), c.ex);
    EXPECT_EQ(f32(kPoint + 4), 11.0f);
    EXPECT_EQ(f32(kPoint + 8), c.ez);
    EXPECT_EQ(f32(kPoint + 12), 12.0f);
  }
}

}  // namespace
}  // namespace velra::test
