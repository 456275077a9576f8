// Matrix inverse of the platform library: the product with the source is the
// identity, the determinant is reported, and a singular matrix is refused.
#include "game_test.h"

namespace {

constexpr uint32_t kIn = 0x83500000, kOut = 0x83500100, kDet = 0x83500200, kProduct = 0x83500300;

class MatrixInverseTest : public velra::test::GameTest {
 protected:
  void put_matrix(uint32_t at, const float (&m)[16]) {
    for (uint32_t i = 0; i < 16; ++i) put_f32(at + 4 * i, m[i]);
  }
};

TEST_F(MatrixInverseTest, InverseTimesSourceIsTheIdentity) {
  const float m[16] = {2, 1, 0, 0, 0, 3, 1, 0, 1, 0, 4, 0, 5, -2, 7, 1};
  put_matrix(kIn, m);
  ctx.r3 = kOut;
  ctx.r4 = kDet;
  ctx.r5 = kIn;
  sub_8278DDC0(ctx, base);
  EXPECT_EQ(ctx.r3, kOut);
  EXPECT_FLOAT_EQ(f32(kDet), 25.0f);
  ctx.r3 = kProduct;
  ctx.r4 = kIn;
  ctx.r5 = kOut;
  sub_8278DBE0(ctx, base);
  for (uint32_t i = 0; i < 16; ++i)
    EXPECT_NEAR(f32(kProduct + 4 * i), i % 5 == 0 ? 1.0f : 0.0f, 1e-5f) << i;
  // In place, without a determinant.
  ctx.r3 = kIn;
  ctx.r4 = 0;
  ctx.r5 = kIn;
  sub_8278DDC0(ctx, base);
  EXPECT_EQ(bytes(kIn, 64), bytes(kOut, 64));
}

TEST_F(MatrixInverseTest, SingularMatrixLeavesTheDestination) {
  const float m[16] = {1, 2, 3, 0, 2, 4, 6, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  put_matrix(kIn, m);
  put_f32(kOut, 9.0f);
  ctx.r3 = kOut;
  ctx.r4 = kDet;
  ctx.r5 = kIn;
  sub_8278DDC0(ctx, base);
  EXPECT_EQ(ctx.r3, 0u);
  EXPECT_EQ(f32(kDet), 0.0f);
  EXPECT_EQ(f32(kOut), 9.0f);
}

}  // namespace
