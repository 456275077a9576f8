// Inertia tensor of a solid box from two opposite corners and a mass: the
// diagonal moments with their cross terms, the products of inertia in their
// places, and none for a box centred on the origin.
#include "core/engine/shader_state.h"
#include "game_test.h"

namespace velra::test {
namespace {

namespace engine = velra::game::engine;

constexpr uint32_t kOut = 0x83500000, kA = 0x83500100, kB = 0x83500110;

class BoxInertiaTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x823E9434, 0.0f);
    put_f32(0x82063DE0, 1.0f);
    put_f32(0x823EB984, 0.5f);    // k1
    put_f32(0x823EBD68, -0.25f);  // k2
  }
  engine::Mat4 inertia(const engine::Vec4& a, const engine::Vec4& b, double mass) {
    engine::store_vec4(base, kA, a);
    engine::store_vec4(base, kB, b);
    ctx.r3 = kOut, ctx.r4 = 0, ctx.r5 = kA, ctx.r6 = kB;
    ctx.f1 = mass;
    sub_826537A0(ctx, base);
    return engine::load_mat4(base, kOut);
  }
};

TEST_F(BoxInertiaTest, MomentsAndProductsStandInTheirPlaces) {
  struct Case {
    engine::Vec4 a, b;
    double mass;
    float expected[4][4];
  } cases[] = {
      // k1 m = 2: S = 2 (1, 4, 9); k2 m = -1, P = (1, 2, 3).
      {{0, 0, 0, 0},
       {1, 2, 3, 0},
       4.0,
       {{26, -2, -3, 0}, {-2, 20, -6, 0}, {-3, -6, 10, 0}, {0, 0, 0, 1}}},
      // The cross term A·B counts: S_x = 0.5 (1 + 2 + 4) = 3.5 and so on;
      // P = (3, 5, 7), k2 m = -0.25. w of the corners is not read.
      {{1, 2, 3, 9},
       {2, 3, 4, 9},
       1.0,
       {{0.5f * (19 + 37), -3.75f, -5.25f, 0},
        {-3.75f, 0.5f * (7 + 37), -8.75f, 0},
        {-5.25f, -8.75f, 0.5f * (7 + 19), 0},
        {0, 0, 0, 1}}},
      // Centred (A = -B): S = 0.5 · 12 · (1, 4, 9), no products at all.
      {{-1, -2, -3, 0},
       {1, 2, 3, 0},
       12.0,
       {{78, 0, 0, 0}, {0, 60, 0, 0}, {0, 0, 30, 0}, {0, 0, 0, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mass " << c.mass);
    const engine::Mat4 m = inertia(c.a, c.b, c.mass);
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) EXPECT_EQ(m.m[i][j], c.expected[i][j]) << i << j;
  }
}

TEST_F(BoxInertiaTest, TheLastRowAndColumnComeFromTheImage) {
  put_f32(0x823E9434, 0.125f);
  put_f32(0x82063DE0, 3.0f);
  const engine::Mat4 m = inertia({-1, -1, -1, 0}, {1, 1, 1, 0}, 1.0);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(m.m[i][3], 0.125f) << i;
    EXPECT_EQ(m.m[3][i], 0.125f) << i;
  }
  EXPECT_EQ(m.m[3][3], 3.0f);
}

}  // namespace
}  // namespace velra::test
