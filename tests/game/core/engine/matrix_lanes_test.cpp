// The four-lane matrix helpers give bit for bit what the one-float helpers of
// shader_state.h give: products, reciprocals and points over denormals,
// signed zeros, infinities and NaNs; guest loads and stores, also across the
// high region's start; matrices passed by value from every first slot.
#include <bit>
#include <cmath>
#include <limits>

#include "core/engine/matrix_lanes.h"
#include "core/engine/shader_state.h"
#include "game_test.h"

namespace velra::test {
namespace {

namespace engine = game::engine;
namespace lanes = game::engine::lanes;
using engine::Mat4;

// Values whose handling differs between a correct and a careless lane: the
// smallest normal and denormals of both signs, zeros of both signs, values
// whose products underflow or overflow, infinities and NaNs.
const float kSpecial[] = {std::bit_cast<float>(0x00800000u),
                          std::bit_cast<float>(0x007FFFFFu),
                          std::bit_cast<float>(0x80000001u),
                          0.0f,
                          -0.0f,
                          1.0f,
                          -1.5f,
                          3.0e-20f,
                          -7.0e-21f,
                          2.5e19f,
                          -3.0e38f,
                          std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity(),
                          std::bit_cast<float>(0x7FC00123u),
                          0.3f,
                          -123.25f};
constexpr int kSpecialCount = sizeof(kSpecial) / sizeof(kSpecial[0]);

Mat4 special_matrix(int seed) {
  Mat4 m;
  for (int i = 0; i < 16; ++i)
    m.m[i / 4][i % 4] = kSpecial[(seed * 7 + i * 5 + i / 3) % kSpecialCount];
  return m;
}

uint32_t bits(float v) { return std::bit_cast<uint32_t>(v); }

void expect_same(const Mat4& want, const Mat4& got) {
  for (int i = 0; i < 16; ++i)
    EXPECT_EQ(bits(want.m[i / 4][i % 4]), bits(got.m[i / 4][i % 4])) << "element " << i;
}

std::array<float, 4> lanes_of(__m128 v) {
  std::array<float, 4> out;
  _mm_storeu_ps(out.data(), v);
  return out;
}

TEST(MatrixLanesTest, ArithmeticMatchesTheOneFloatHelpersBitForBit) {
  for (int seed = 0; seed < 2 * kSpecialCount; ++seed) {
    SCOPED_TRACE(seed);
    const Mat4 a = special_matrix(seed), b = special_matrix(seed + 3);
    expect_same(engine::multiply(a, b), lanes::multiply(a, b));

    const auto row = lanes_of(lanes::lanes_of(a, 1));
    const auto flushed = lanes_of(lanes::flush(lanes::lanes_of(a, 1)));
    const auto inverse = lanes_of(lanes::refined_reciprocal(lanes::lanes_of(a, 1)));
    for (int l = 0; l < 4; ++l) {
      EXPECT_EQ(bits(guest::flush_denormal(row[l])), bits(flushed[l])) << l;
      EXPECT_EQ(bits(engine::refined_reciprocal(row[l])), bits(inverse[l])) << l;
    }

    const float x = kSpecial[seed % kSpecialCount], y = kSpecial[(seed + 5) % kSpecialCount];
    const float z = kSpecial[(seed + 9) % kSpecialCount];
    const engine::Vec4 want = engine::transform_point(
        engine::row(a, 0), engine::row(a, 1), engine::row(a, 2), engine::row(a, 3), x, y, z);
    const auto got = lanes_of(lanes::transform_point(a, x, y, z));
    for (int l = 0; l < 4; ++l) EXPECT_EQ(bits(want[l]), bits(got[l])) << l;
    // Four points at once, each as transform_point gives it.
    float xs[4], ys[4];
    for (int k = 0; k < 4; ++k) xs[k] = kSpecial[(seed + k) % kSpecialCount], ys[k] = a.m[k][k];
    __m128 points[4];
    lanes::transform_points(b, xs, ys, z, points);
    for (int k = 0; k < 4; ++k) {
      const engine::Vec4 one =
          engine::transform_point(engine::row(b, 0), engine::row(b, 1), engine::row(b, 2),
                                  engine::row(b, 3), xs[k], ys[k], z);
      const auto four = lanes_of(points[k]);
      for (int l = 0; l < 4; ++l) EXPECT_EQ(bits(one[l]), bits(four[l])) << k << " " << l;
    }
  }
}

class MatrixLanesMemoryTest : public GameTest {};

TEST_F(MatrixLanesMemoryTest, LoadsAndStoresMatchTheFloatByFloatOnes) {
  const Mat4 m = special_matrix(4);
  // A plain address and one whose matrix straddles the high region's start.
  for (const uint32_t at : {0x40001000u, guest::kHighRegionStart - 24}) {
    SCOPED_TRACE(at);
    engine::store_mat4(base, at, m);
    expect_same(engine::load_mat4(base, at), lanes::load_mat4(base, at));
    const Mat4 other = special_matrix(9);
    lanes::store_mat4(base, at, other);
    expect_same(other, engine::load_mat4(base, at));

    const uint32_t vec = at + 4;  // crosses for the second address
    const auto got = lanes_of(lanes::load_vec(base, vec));
    const engine::Vec4 want = engine::load_vec4(base, vec);
    for (int l = 0; l < 4; ++l) EXPECT_EQ(bits(want[l]), bits(got[l])) << l;
    lanes::store_vec(base, vec, lanes::lanes_of(m, 2));
    for (uint32_t l = 0; l < 4; ++l)
      EXPECT_EQ(guest::load_u32(base, vec + 4 * l), bits(m.m[2][l])) << l;
  }
}

TEST_F(MatrixLanesMemoryTest, MatricesByValueTakeTheSameSlotsFromEveryFirstSlot) {
  const Mat4 m = special_matrix(2);
  const uint32_t sp = kStackTop - 0x1000;
  ctx.r1 = sp;
  for (int first = 0; first <= 7; ++first) {
    SCOPED_TRACE(first);
    PPCContext want = ctx;
    guest::fill_guest(base, sp, 0xEE, 256);
    engine::pass_matrix(want, base, m, first);
    std::array<uint8_t, 256> area;
    guest::copy_from_guest(base, sp, area.data(), area.size());

    guest::fill_guest(base, sp, 0xEE, 256);
    PPCContext got = ctx;
    lanes::pass_matrix(got, base, m, first);
    for (int r = 3; r <= 10; ++r) EXPECT_EQ(want.gpr(r), got.gpr(r)) << r;
    std::array<uint8_t, 256> got_area;
    guest::copy_from_guest(base, sp, got_area.data(), got_area.size());
    EXPECT_EQ(area, got_area);
    expect_same(m, lanes::matrix_argument(got, base, first));
  }
}

}  // namespace
}  // namespace velra::test
