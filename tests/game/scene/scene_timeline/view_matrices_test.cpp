// The look-at view and perspective projection builders over test-placed
// constants.
#include <cmath>

#include "game_test.h"
#include "trig_constants.h"

namespace velra::test {
namespace {

// Runs the look-at and projection builders and compares the sixteen floats they write at kOut with
// expected matrices. A test calls constants() first, because the builders read those words from
// guest memory, then passes vectors in v1 and v2 and scalars from f1 on; at() reads the result
// back by row and column. Translation sits in the last row.
class ViewMatricesTest : public GameTest {
 protected:
  static constexpr uint32_t kOut = 0x83E30000;

  void constants(float rest, float unit, float half, float mirror) {
    place_scalar_sine_cosine(base);
    put_f32(0x823E9434, rest);
    put_f32(0x82063DE0, unit);
    put_f32(0x820BD90C, half);
    put_f32(0x8228B9B0, mirror);
  }
  void set_v(int n, float x, float y, float z, float w = 1.0f) {
    const float e[4] = {x, y, z, w};
    for (int i = 0; i < 4; ++i) guest::v128_set_element(ctx.v[n], i, e[i]);
  }
  float at(int row, int column) const { return f32(kOut + 16 * row + 4 * column); }
  void view(const float (&eye)[3], const float (&target)[3]) {
    ctx.r3 = kOut;
    set_v(1, eye[0], eye[1], eye[2]);
    set_v(2, target[0], target[1], target[2]);
    ctx.f1 = 0.0;
    sub_824199B0(ctx, base);
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), kOut);
  }
};

// The last row holds minus the eye's dot product with each axis column: eye (1, 2, 3) against (1,
// 0, 0), (0, 1, 0) and (0, 0, -1) gives (-1, -2, 3).
TEST_F(ViewMatricesTest, LookAtEdgeTable) {
  constants(0.0f, 1.0f, 0.5f, -1.0f);
  struct Case {
    const char* what;
    float eye[3], target[3];
    float m[4][4];
  } cases[] = {
      {"looking down -z from the origin",
       {0, 0, 0},
       {0, 0, -1},
       {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, -1, 0}, {0, 0, 0, 1}}},
      {"eye equal to target: forward (0, 0, 1)",
       {1, 2, 3},
       {1, 2, 3},
       {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, -1, 0}, {-1, -2, 3, 1}}},
      {"forward along up: right and up are zero",
       {0, 0, 0},
       {0, 2, 0},
       {{0, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 0}, {0, 0, 0, 1}}},
  };
  for (const Case& c : cases) {
    view(c.eye, c.target);
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) EXPECT_EQ(at(i, j), c.m[i][j]) << c.what << " " << i << j;
  }
}

TEST_F(ViewMatricesTest, ProjectionEntries) {
  // Rest and unit differ from the usual 0 and 1, so an entry shows which constant filled it.
  constants(0.25f, 2.0f, 0.5f, -1.0f);
  ctx.r3 = kOut;
  set_v(1, 0.1f, 0.2f, 9.0f, 9.0f);
  set_v(2, 2.0f, 3.0f, 4.0f, 9.0f);
  ctx.f1 = 1.0;
  ctx.f2 = 1.5;
  ctx.f3 = 1.0;
  ctx.f4 = 11.0;
  sub_82419DF0(ctx, base);
  const float t = static_cast<float>(std::tan(static_cast<double>(0.5f * 1.0f)));
  // zs is 11 / 10 = 1.1. The z scale of 4 applies to row 2 but not to the -1.1 in row 3.
  const float xs = 2.0f / (t * 1.5f), ys = 2.0f / t, zs = 11.0f / (11.0f - 1.0f);
  const float r = 0.25f;
  const float expected[4][4] = {{2.0f * xs, r, r, r},
                                {r, 3.0f * ys, r, r},
                                {0.1f, -0.2f, 4.0f * zs, 2.0f},
                                {r, r, -1.0f * (zs * 1.0f), r}};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_EQ(at(i, j), expected[i][j]) << i << j;
}

}  // namespace
}  // namespace velra::test
