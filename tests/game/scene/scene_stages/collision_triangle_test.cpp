// The collision triangle shape: construction, assignment and the set-up of
// normal, centre and radius from three corners.
#include <algorithm>
#include <bit>
#include <cmath>

#include "game_test.h"
#include "scene/soft_body/vector_math.h"

namespace velra::test {
namespace {

constexpr uint32_t kShape = 0x83E00000, kOther = 0x83E00100, kCorners = 0x83E00200;

class CollisionTriangleTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x823E9434, 0.0f);
    put_f32(0x82063DE0, 1.0f);
    put_f32(0x823FB984, 1.0f / 3.0f);
    for (uint32_t i = 0; i < 200; i += 4) put_u32(kShape + i, 0xA5A5A5A5);
  }
  void put_vec(uint32_t a, float x, float y, float z) {
    put_f32(a, x), put_f32(a + 4, y), put_f32(a + 8, z), put_f32(a + 12, 0.0f);
  }
  void set(const float (&c)[3][3]) {
    for (uint32_t i = 0; i < 3; ++i) put_vec(kCorners + 16 * i, c[i][0], c[i][1], c[i][2]);
    ctx.r3 = kShape, ctx.r4 = kCorners, ctx.r5 = kCorners + 16, ctx.r6 = kCorners + 32;
    sub_825BB0A8(ctx, base);
  }
};

TEST_F(CollisionTriangleTest, ConstructorWritesTheDefaultsAndKeepsTheRest) {
  ctx.r3 = kShape;
  sub_825BB2A8(ctx, base);
  EXPECT_EQ(ctx.r3, kShape);
  EXPECT_EQ(u32(kShape), 0x823BFD78u);
  EXPECT_EQ(u32(kShape + 16), 3u);
  for (uint32_t i = 112; i < 160; i += 4) EXPECT_EQ(f32(kShape + i), 0.0f) << i;
  EXPECT_EQ(f32(kShape + 160), 0.0f);
  EXPECT_EQ(f32(kShape + 164), 1.0f);
  EXPECT_EQ(f32(kShape + 168), 0.0f);
  EXPECT_EQ(f32(kShape + 172), 0.0f);
  EXPECT_EQ(f32(kShape + 192), 0.0f);
  for (uint32_t i : {4u, 12u, 32u, 108u, 176u, 188u}) EXPECT_EQ(u32(kShape + i), 0xA5A5A5A5u) << i;
}

TEST_F(CollisionTriangleTest, ConstructInPlaceLeavesNullMemoryAlone) {
  ctx.r3 = 0x1234, ctx.r4 = 0;
  sub_825BB208(ctx, base);
  EXPECT_EQ(ctx.r3, 0u);
  ctx.r3 = 0x1234, ctx.r4 = kShape;
  sub_825BB208(ctx, base);
  EXPECT_EQ(ctx.r3, kShape);
  EXPECT_EQ(u32(kShape), 0x823BFD78u);
}

TEST_F(CollisionTriangleTest, AssignmentKeepsTheTablePointerAndFirstWords) {
  for (uint32_t i = 0; i < 200; i += 4) put_u32(kOther + i, 0x1000 + i);
  ctx.r3 = kShape, ctx.r4 = kOther;
  sub_825BB220(ctx, base);
  EXPECT_EQ(ctx.r3, kShape);
  for (uint32_t i = 0; i < 196; i += 4) {
    const bool copied = i == 16 || i >= 32;
    EXPECT_EQ(u32(kShape + i), copied ? 0x1000 + i : 0xA5A5A5A5u) << i;
  }
}

TEST_F(CollisionTriangleTest, SetUpDerivesNormalCentreAndRadius) {
  set({{0, 0, 0}, {2, 0, 0}, {0, 0, 2}});
  EXPECT_EQ(f32(kShape + 112 + 16), 2.0f);  // corner B stored
  EXPECT_NEAR(f32(kShape + 160), 0.0f, 1e-6);
  EXPECT_NEAR(f32(kShape + 164), -1.0f, 1e-6);  // (B - A) x (C - A)
  EXPECT_NEAR(f32(kShape + 168), 0.0f, 1e-6);
  EXPECT_NEAR(f32(kShape + 176), 2.0f / 3.0f, 1e-6);
  EXPECT_NEAR(f32(kShape + 184), 2.0f / 3.0f, 1e-6);
  EXPECT_NEAR(f32(kShape + 192), std::sqrt(20.0f / 9.0f), 1e-6);  // B and C are farthest

  // Collinear corners: zero normal, centre and radius still computed.
  set({{0, 0, 0}, {1, 1, 1}, {3, 3, 3}});
  for (uint32_t i = 160; i < 176; i += 4) EXPECT_EQ(f32(kShape + i), 0.0f) << i;
  EXPECT_NEAR(f32(kShape + 180), 4.0f / 3.0f, 1e-6);
  EXPECT_NEAR(f32(kShape + 192), std::sqrt(3.0f) * 5.0f / 3.0f, 1e-5);
}

// The set-up gives, bit for bit, what the vector unit's steps give one lane
// at a time: corners whose differences, products and sums reach denormals
// (flushed to zeros of their sign), a negative-zero w lane of the normal,
// and a zero-length normal.
TEST_F(CollisionTriangleTest, SetUpMatchesTheLaneByLaneStepsBitForBit) {
  namespace sb = game::soft_body;
  const float tiny = 0x1p-70f;  // its squares are denormal
  const float corners[][3][3] = {
      {{0.3f, -1.7f, 2.9f}, {4.1f, 0.25f, -3.3f}, {-2.2f, 5.5f, 1.125f}},
      {{tiny, 0, 0}, {0, tiny, 0}, {0, 0, tiny}},
      {{1, 1, 1}, {1 + 0x1p-23f, 1, 1}, {1, 1, 1 + 0x1p-23f}},
      {{0x1p-130f, 2, -0x1p-131f}, {3, -0x1p-129f, 1}, {-1, 0.5f, 0x1p-128f}},
  };
  const auto word = [](float v) { return std::bit_cast<uint32_t>(v); };
  for (const auto& c : corners) {
    set(c);
    const sb::Vec4 a{c[0][0], c[0][1], c[0][2], 0}, b{c[1][0], c[1][1], c[1][2], 0},
        cc{c[2][0], c[2][1], c[2][2], 0};
    const sb::Vec4 normal = sb::normalized(sb::negate(sb::cross3(sb::sub(cc, a), sb::sub(b, a))));
    const sb::Vec4 centre = sb::scale(sb::add(cc, sb::add(b, a)), 1.0f / 3.0f);
    float q = 0;
    for (const sb::Vec4& v : {a, b, cc}) {
      const sb::Vec4 d = sb::sub(v, centre);
      q = std::max(q, sb::dot3(d, d));
    }
    for (uint32_t l = 0; l < 4; ++l) {
      SCOPED_TRACE(l);
      EXPECT_EQ(u32(kShape + 160 + 4 * l), word(normal[l]));
      EXPECT_EQ(u32(kShape + 176 + 4 * l), word(centre[l]));
    }
    EXPECT_EQ(u32(kShape + 192), word(sb::flush(std::sqrt(q))));
  }
}

}  // namespace
}  // namespace velra::test
