// The four-lane matrix load and product against the engine's own on sums
// whose order matters: the same bits for ordinary values, denormal results,
// signed zeros, NaNs and infinities.
#include <bit>
#include <cmath>
#include <limits>

#include "guest_test.h"
#include "core/engine/matrix_lanes.h"

namespace velra::test {
namespace {

namespace lanes = game::engine::lanes;
using game::engine::Mat4;

class MatrixLanesOrderTest : public GuestTest {};

void expect_same_bits(const Mat4& got, const Mat4& want) {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      EXPECT_EQ(std::bit_cast<uint32_t>(got.m[i][j]), std::bit_cast<uint32_t>(want.m[i][j]))
          << "element " << i << ", " << j;
}

TEST_F(MatrixLanesOrderTest, ProductAndLoadMatchTheEngineBitForBit) {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Row 0 sums to a positive denormal, row 1 to a negative one, row 2 to
  // -0 (every product -0), row 3 carries an infinity times a zero and a
  // NaN lane. No sum meets two NaNs: which of two an x86 sum keeps depends
  // on the operand order the compiler picks for the scalar engine.
  const Mat4 a{{{1e-20f, 0.0f, 0.0f, 0.0f},
                {-1e-20f, 0.0f, 0.0f, 0.0f},
                {-0.0f, -0.0f, -0.0f, -0.0f},
                {kInf, 3.0f, -2.5f, 1.0f / 3.0f}}};
  const Mat4 b{{{1e-20f, 2.0f, 1.0f, 0.0f},
                {0.0f, nan, 1e-30f, 1.0f},
                {0.0f, 7.0f, 1e-10f, 5.0f},
                {0.0f, 0.1f, 0.2f, 0.3f}}};
  expect_same_bits(lanes::multiply(a, b), game::engine::multiply(a, b));
  expect_same_bits(lanes::multiply(b, a), game::engine::multiply(b, a));

  // Rounding of each step: a product whose sum order matters.
  const Mat4 c{{{1e8f, 1.0f, -1e8f, 1.0f},
                {0.1f, 0.2f, 0.3f, 0.4f},
                {1.0f / 7.0f, -3.0f, 1e-3f, 2.0f},
                {5.0f, 6.0f, 7.0f, 8.0f}}};
  expect_same_bits(lanes::multiply(c, c), game::engine::multiply(c, c));

  constexpr uint32_t kAt = 0x83E10000;
  game::engine::store_mat4(base, kAt, a);
  put_f32(kAt + 36, nan);
  expect_same_bits(lanes::load_mat4(base, kAt), game::engine::load_mat4(base, kAt));
}

}  // namespace
}  // namespace velra::test
