// The ground objects' short methods and the height query.
#include <cmath>
#include <limits>

#include "game_test.h"

namespace velra::test {
namespace {

// The object's first word points to its method table at kClass, and the two code addresses stand
// for the methods that the height query calls through it.
constexpr uint32_t kGround = 0x83E00000, kClass = 0x83E00400;
constexpr uint32_t kQueryCode = 0x82A79600, kDefaultCode = 0x82A79604;

class GroundObjectTest : public GameTest {
 protected:
  // The smaller corner is stored at +48 and the larger at +64, each as x, y, z.
  void put_box(float x0, float y0, float z0, float x1, float y1, float z1) {
    put_f32(kGround + 48, x0), put_f32(kGround + 52, y0), put_f32(kGround + 56, z0);
    put_f32(kGround + 64, x1), put_f32(kGround + 68, y1), put_f32(kGround + 72, z1);
  }
  uint32_t outside(double x, double z) {
    ctx.r3 = kGround;
    ctx.f1 = x;
    ctx.f2 = z;
    sub_825BAF98(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
  }
};

// Only a coordinate strictly beyond a border counts as outside. A comparison with NaN is false, so
// NaN is never found beyond one.
TEST_F(GroundObjectTest, APointIsOutsideOnlyBeyondTheBoxInXOrZ) {
  put_box(-2.0f, 100.0f, 1.0f, 4.0f, 200.0f, 3.0f);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    double x, z;
    uint32_t expected;
  } rows[] = {
      {0.0, 2.0, 0},  {-2.0, 1.0, 0}, {4.0, 3.0, 0},  // borders are inside; y plays no part
      {-2.5, 2.0, 1}, {4.5, 2.0, 1},  {0.0, 0.5, 1},
      {0.0, 3.5, 1},  {nan, 2.0, 0},  {0.0, nan, 0},  // NaN counts as inside
  };
  for (const auto& row : rows)
    EXPECT_EQ(outside(row.x, row.z), row.expected) << row.x << " " << row.z;
}

// r3 is set once for the first calls, so each of these short methods must leave the object address
// in place for the next, until the last one returns 208 there.
TEST_F(GroundObjectTest, ParametersSizeAndCornerSpread) {
  ctx.r3 = kGround;
  ctx.f1 = 1.0 / 3.0;
  sub_825BAFE0(ctx, base);
  // Clears the register so that the getter has to load the stored value.
  ctx.f1 = 0;
  sub_825BAFD8(ctx, base);
  EXPECT_EQ(ctx.f1, static_cast<double>(1.0f / 3.0f)) << "stored in single precision";
  put_f32(kGround + 192, -6.5f);
  sub_825BB0A0(ctx, base);
  EXPECT_EQ(ctx.f1, -6.5);
  sub_825BB200(ctx, base);
  EXPECT_EQ(ctx.r3, 208u);

  const float inf = std::numeric_limits<float>::infinity();
  // The corners lie at +112, +128 and +144. Their x values 1, 2 and 0 differ, yet the x result is
  // 0; the infinite z of the second corner makes the z result NaN.
  const float corners[3][4] = {{1, -5, 3, 1}, {2, 7, inf, 1}, {0, 4, 1, 1}};
  for (uint32_t k = 0; k < 3; ++k) {
    for (uint32_t l = 0; l < 4; ++l) put_f32(kGround + 112 + 16 * k + 4 * l, corners[k][l]);
  }
  constexpr uint32_t kOut = 0x83E00800;
  // Nonzero start values show that the zeros below were really written.
  for (uint32_t l = 0; l < 3; ++l) put_f32(kOut + 4 * l, 9.0f);
  // Here the output address comes first and the object second.
  ctx.r3 = kOut;
  ctx.r4 = kGround;
  sub_825BAFE8(ctx, base);
  EXPECT_EQ(f32(kOut), 0.0f);
  EXPECT_EQ(f32(kOut + 4), 0.0f);
  EXPECT_TRUE(std::isnan(f32(kOut + 8))) << "an infinite corner gives no finite spread";
}

// Word 10 gets the frame's slot arrays and the point; its hit answers with
// slot 3's y, no hit falls back to word 7.
TEST_F(GroundObjectTest, TheHeightIsSlotThreesYOrTheDefaultHeight) {
  put_u32(kGround, kClass);
  put_u32(kClass + 40, kQueryCode);
  put_u32(kClass + 28, kDefaultCode);
  uint32_t hit = 1;
  uint32_t r[5] = {};
  double f[3] = {};
  fake(kQueryCode, [&](PPCContext& c, uint8_t* b) {
    r[0] = static_cast<uint32_t>(c.r3), r[1] = static_cast<uint32_t>(c.r4);
    r[2] = static_cast<uint32_t>(c.r5), r[3] = static_cast<uint32_t>(c.r6);
    r[4] = static_cast<uint32_t>(c.r7);
    f[0] = c.f1, f[1] = c.f2, f[2] = c.f3;
    // Each slot gets its own y, 10 to 13, so the result 13 can come only from slot 3.
    for (uint32_t k = 0; k < 4; ++k) guest::store_f32(b, r[2] + 16 * k + 4, 10.0f + k);
    c.r3 = hit;
  });
  fake(
      kDefaultCode, +[](PPCContext& c, uint8_t*) {
        EXPECT_EQ(c.r3, kGround);
        c.f1 = -42.0;
      });
  // The four arrays handed to the query must lie in the 0xD0 bytes below this stack pointer, which
  // has to be restored on return.
  const uint32_t sp = static_cast<uint32_t>(ctx.r1);
  ctx.r3 = kGround;
  ctx.f1 = 1.5, ctx.f2 = -2.5, ctx.f3 = 0.75;
  sub_825BF000(ctx, base);
  EXPECT_EQ(ctx.f1, 13.0);
  EXPECT_EQ(r[0], kGround);
  EXPECT_EQ(r[2] % 16, 0u) << "the point array is 16-byte aligned";
  for (uint32_t k = 1; k < 5; ++k) {
    EXPECT_LT(r[k], sp) << "in the routine's own frame";
    EXPECT_GE(r[k], sp - 0xD0);
  }
  EXPECT_EQ(f[0], 1.5);
  EXPECT_EQ(f[1], -2.5);
  EXPECT_EQ(f[2], 0.75);
  EXPECT_EQ(static_cast<uint32_t>(ctx.r1), sp);

  // The fake still writes 13 into slot 3, so the default height shows that the returned flag
  // decides, not the slot's content.
  hit = 0;
  ctx.r3 = kGround;
  sub_825BF000(ctx, base);
  EXPECT_EQ(ctx.f1, -42.0);
}

}  // namespace
}  // namespace velra::test
