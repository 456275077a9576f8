// Determinant and inverse of a 4x4 matrix passed by value: exact results on
// small matrices, the signs of the identity's zero cofactors, singular
// matrices and the registers and homes the routines leave behind.
#include <bit>
#include <cmath>

#include "core/engine/shader_state.h"
#include "game_test.h"

namespace velra::test {
namespace {

namespace engine = game::engine;
using engine::Mat4;

class SceneMatrixInverseTest : public GameTest {
 protected:
  static constexpr uint32_t kResult = 0x83E00000;
  static constexpr uint32_t kDeterminant = 0x83E00100;

  // Determinant through sub_8241EA40 (lane 0 of v1; all four lanes agree).
  float determinant(const Mat4& m) {
    engine::pass_matrix(ctx, base, m, 0);
    sub_8241EA40(ctx, base);
    const engine::Vec4 v = engine::vreg(ctx, 1);
    for (int i = 1; i < 4; ++i)
      EXPECT_EQ(std::bit_cast<uint32_t>(v[i]), std::bit_cast<uint32_t>(v[0]));
    return v[0];
  }
  // Inverse through sub_8241E808 into kResult, the determinant into r4.
  Mat4 inverse(const Mat4& m, uint32_t det_at = kDeterminant) {
    engine::pass_matrix(ctx, base, m, 2);
    ctx.r3 = kResult;
    ctx.r4 = det_at;
    sub_8241E808(ctx, base);
    return engine::load_mat4(base, kResult);
  }
  static bool negative_zero(float x) { return x == 0.0f && std::signbit(x); }
};

Mat4 identity() { return {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}}; }

// Cofactor (i, j) of m in double: exact for small integer matrices.
double cofactor(const Mat4& m, int i, int j) {
  double v[3][3];
  for (int r = 0, a = 0; r < 4; ++r) {
    if (r == i) continue;
    for (int c = 0, b = 0; c < 4; ++c)
      if (c != j) v[a][b++] = m.m[r][c];
    ++a;
  }
  const double minor = v[0][0] * (v[1][1] * v[2][2] - v[1][2] * v[2][1]) -
                       v[0][1] * (v[1][0] * v[2][2] - v[1][2] * v[2][0]) +
                       v[0][2] * (v[1][0] * v[2][1] - v[1][1] * v[2][0]);
  return (i + j) % 2 == 0 ? minor : -minor;
}

TEST_F(SceneMatrixInverseTest, IdentityInvertsWithTheSignsOfItsZeroCofactors) {
  EXPECT_EQ(determinant(identity()), 1.0f);
  const Mat4 r = inverse(identity());
  const bool negative[4][4] = {{false, true, true, false},
                               {true, false, false, true},
                               {true, false, false, false},
                               {false, true, false, false}};
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      if (i == j) {
        EXPECT_EQ(r.m[i][j], 1.0f) << i;
      } else {
        EXPECT_EQ(r.m[i][j], 0.0f) << i << j;
        EXPECT_EQ(negative_zero(r.m[i][j]), negative[i][j]) << i << j;
      }
    }
  }
  for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(f32(kDeterminant + 4 * k), 1.0f) << k;
}

TEST_F(SceneMatrixInverseTest, ExactInversesOfSmallMatrices) {
  struct Case {
    Mat4 m;
    float det;
    Mat4 inverse;
  } cases[] = {
      {{{{2, 0, 0, 0}, {0, 4, 0, 0}, {0, 0, 8, 0}, {1, 2, 3, 1}}},
       64.0f,
       {{{0.5f, 0, 0, 0}, {0, 0.25f, 0, 0}, {0, 0, 0.125f, 0}, {-0.5f, -0.5f, -0.375f, 1}}}},
      // A quarter turn about z with a translation: the transpose of the turn
      // and the translation carried back through it.
      {{{{0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}, {3, 5, 7, 1}}},
       1.0f,
       {{{0, -1, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, 0}, {-5, 3, -7, 1}}}},
      // Scale by -1 in x: determinant -1.
      {{{{-1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}},
       -1.0f,
       {{{-1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(determinant(c.m), c.det);
    const Mat4 r = inverse(c.m);
    EXPECT_EQ(f32(kDeterminant), c.det);
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) EXPECT_EQ(r.m[i][j], c.inverse.m[i][j]) << c.det << i << j;
  }
}

TEST_F(SceneMatrixInverseTest, GeneralMatrixGivesItsIntegerDeterminantAndAnInverse) {
  const Mat4 m = {{{2, -1, 0, 3}, {1, 3, -2, 0}, {0, 1, 4, -1}, {5, 0, 1, 2}}};
  double exact = 0.0;
  for (int j = 0; j < 4; ++j) exact += m.m[0][j] * cofactor(m, 0, j);
  EXPECT_EQ(determinant(m), static_cast<float>(exact));
  const Mat4 r = inverse(m);
  EXPECT_EQ(f32(kDeterminant), static_cast<float>(exact));
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      EXPECT_NEAR(r.m[i][j], cofactor(m, j, i) / exact, 1e-6) << i << j;
      double product = 0.0;
      for (int k = 0; k < 4; ++k) product += double(m.m[i][k]) * r.m[k][j];
      EXPECT_NEAR(product, i == j ? 1.0 : 0.0, 1e-6) << i << j;
    }
  }
}

TEST_F(SceneMatrixInverseTest, SingularMatricesGiveInfinityOrNaN) {
  const Mat4 zero = {};
  EXPECT_EQ(determinant(zero), 0.0f);
  Mat4 r = inverse(zero);
  EXPECT_EQ(f32(kDeterminant), 0.0f);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_TRUE(std::isnan(r.m[i][j])) << i << j;

  // Row 1 twice row 0: only the cofactors of rows 0 and 1 are non-zero, and
  // they land in columns 0 and 1 of the adjugate.
  const Mat4 m = {{{1, 2, 0, 1}, {2, 4, 0, 2}, {0, 1, 3, 0}, {1, 0, 2, 5}}};
  EXPECT_EQ(determinant(m), 0.0f);
  r = inverse(m);
  EXPECT_EQ(f32(kDeterminant), 0.0f);
  const float infinity = std::signbit(f32(kDeterminant)) ? -INFINITY : INFINITY;
  int infinite = 0;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      const double c = cofactor(m, j, i);
      if (c == 0.0) {
        EXPECT_TRUE(std::isnan(r.m[i][j])) << i << j;
      } else {
        ++infinite;
        EXPECT_EQ(r.m[i][j], c > 0 ? infinity : -infinity) << i << j;
      }
    }
  }
  EXPECT_GT(infinite, 0);

  // A NaN anywhere spoils everything.
  Mat4 n = identity();
  n.m[2][3] = NAN;
  EXPECT_TRUE(std::isnan(determinant(n)));
  r = inverse(n);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_TRUE(std::isnan(r.m[i][j])) << i << j;
}

TEST_F(SceneMatrixInverseTest, DenormalElementsCountAsZero) {
  Mat4 m = identity();
  m.m[0][1] = m.m[3][2] = 1e-40f;
  EXPECT_EQ(determinant(m), 1.0f);
  const Mat4 r = inverse(m);
  const Mat4 plain = inverse(identity());
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      EXPECT_EQ(std::bit_cast<uint32_t>(r.m[i][j]), std::bit_cast<uint32_t>(plain.m[i][j]))
          << i << j;
}

TEST_F(SceneMatrixInverseTest, DenormalProductsCountAsZero) {
  // Normal elements, a = 1e-20, and a normal determinant a; but cofactor
  // (1, 0) is -a^2, whose last product is a denormal, taken as zero, so
  // element (0, 1) of the inverse is a zero where the exact inverse has -a.
  const float a = 1e-20f;
  const Mat4 m = {{{1, a, 0, 0}, {0, 1, 0, 0}, {0, 0, a, 0}, {0, 0, 0, 1}}};
  const Mat4 r = inverse(m);
  EXPECT_EQ(f32(kDeterminant), a);
  EXPECT_EQ(r.m[0][1], 0.0f);
  EXPECT_EQ(r.m[0][0], 1.0f);
  EXPECT_FLOAT_EQ(r.m[2][2], 1.0f / a);
  // A determinant of -a^2 is a denormal product too.
  const Mat4 swap = {{{0, a, 0, 0}, {a, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
  EXPECT_EQ(determinant(swap), 0.0f);
}

TEST_F(SceneMatrixInverseTest, RegistersHomesAndAlignment) {
  const Mat4 m = {{{2, 0, 0, 0}, {0, 4, 0, 0}, {0, 0, 8, 0}, {1, 2, 3, 1}}};
  const uint32_t sp = guest::r32(ctx.r1);

  // The determinant's registers r3..r10 go to r1 + 16 .. r1 + 79, and no
  // further: r11 is no part of the matrix.
  engine::pass_matrix(ctx, base, m, 0);
  ctx.r11 = 0x1111;
  put_u64(sp + 80, 0x5A5A5A5A5A5A5A5Aull);
  sub_8241EA40(ctx, base);
  EXPECT_EQ(engine::load_mat4(base, sp + 16).m[3][0], 1.0f);
  EXPECT_EQ(engine::load_mat4(base, sp + 16).m[2][2], 8.0f);
  EXPECT_EQ(u64(sp + 80), 0x5A5A5A5A5A5A5A5Aull);

  // The inverse: r4 at r1 + 28, r5..r10 at r1 + 32 .. r1 + 79; an unaligned
  // determinant address is taken down to 16 bytes.
  inverse(m, kDeterminant + 9);
  EXPECT_EQ(u32(sp + 28), kDeterminant + 9);
  EXPECT_EQ(f32(sp + 32 + 40), 8.0f);
  for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(f32(kDeterminant + 4 * k), 64.0f) << k;
  EXPECT_EQ(guest::r32(ctx.r3), kResult);
  EXPECT_EQ(guest::r32(ctx.r11), kResult + 16);
  EXPECT_EQ(guest::r32(ctx.r10), kResult + 32);
  EXPECT_EQ(guest::r32(ctx.r9), kResult + 48);

  // The determinant is stored before the rows: aimed at row 2 of the
  // result, it is overwritten by the inverse.
  inverse(m, kResult + 32);
  EXPECT_EQ(f32(kResult + 40), 0.125f);
  EXPECT_EQ(f32(kResult + 32), 0.0f);
}

}  // namespace
}  // namespace velra::test
