// Matrix stack, current-matrix operations and the shared rotation math,
// against host references. Image constants are placed by the tests.
#include <cmath>
#include <numbers>

#include "core/system_services/system_services.h"
#include "game_test.h"

namespace velra::test {
namespace {

using namespace velra::game::services;

constexpr uint32_t kSlots = 0x834C0C30;
constexpr uint32_t kOut = 0x83100000;

// Guest routines take their arguments in ctx registers (r3 upwards for addresses and integers, f1
// upwards for floats) and leave results in guest memory, r3 or f1. A test therefore stores its
// inputs, calls the routine and compares what it reads back with a matrix computed on the host.
// Matrices are sixteen consecutive floats, row by row, for row vectors: the translation sits in
// elements 12 to 14.
class MatrixMathTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // The first header word is the address of the slots and the third counts the free ones. It
    // must start at 8 here, since the stack test expects the first push to report 7 left.
    put_u32(kMatrixStackHeader, kSlots);
    put_u32(kMatrixStackHeader + 4, 8);
    put_u32(kMatrixStackHeader + 8, 8);
    put_f32(kFloatK, 1.0f);
    put_f32(kFloatZ, 0.0f);
    // 32768 units make half a turn, so 16384 units are pi / 2. The two reciprocals below turn
    // radians back into units.
    put_f32(kAngleUnitToRadians, static_cast<float>(std::numbers::pi / 32768.0));
    put_f32(0x823EBB2C, 1e-5f);
    put_f32(0x821CE4A4, 2.0f);
    put_f32(0x823EB94C, static_cast<float>(32768.0 / std::numbers::pi));
    put_f32(0x823EBD88, static_cast<float>(32768.0 / std::numbers::pi));
    put_matrix(kBaseMatrix, identity());
  }
  using M = std::array<float, 16>;
  static M identity() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }
  void put_matrix(uint32_t a, const M& m) {
    for (int i = 0; i < 16; ++i) put_f32(a + 4 * i, m[i]);
  }
  M matrix(uint32_t a) const {
    M m;
    for (int i = 0; i < 16; ++i) m[i] = f32(a + 4 * i);
    return m;
  }
  // With row vectors, a * b applies a first and b second. The sum accumulates in place, so r has
  // to start zeroed.
  static M mul(const M& a, const M& b) {
    M r{};
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j)
        for (int k = 0; k < 4; ++k) r[4 * i + j] += a[4 * i + k] * b[4 * k + j];
    return r;
  }
  // Row 1 is where the y axis goes: at a quarter turn it becomes (0, 0, 1). Likewise ry takes z
  // towards x and rz takes x towards y.
  static M rx(float a) {
    float c = std::cos(a), s = std::sin(a);
    return {1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1};
  }
  static M ry(float a) {
    float c = std::cos(a), s = std::sin(a);
    return {c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1};
  }
  static M rz(float a) {
    float c = std::cos(a), s = std::sin(a);
    return {c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  }
  void expect_near(const M& a, const M& b, float eps = 1e-5f) {
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(a[i], b[i], eps) << "element " << i;
  }
  int32_t r3() const { return static_cast<int32_t>(ctx.r3); }
};

TEST_F(MatrixMathTest, EightPushesAndPopsRestoreInReverseOrder) {
  for (int n = 0; n < 8; ++n) {
    // Only the first element marks each matrix, which is enough to tell the pops apart.
    put_f32(kCurrentMatrix, float(n));
    sub_8262CC10(ctx, base);
    // A push reports the slots still free (7 after the first), while a pop below reports the
    // matrices still held (7 after the first pop).
    EXPECT_EQ(r3(), 7 - n);
  }
  // The ninth push must fail with -1 and store nothing. Slot 0 still holds 7.0, the eighth push,
  // so the last free slot is the one at the lowest address.
  put_f32(kCurrentMatrix, 99.0f);
  sub_8262CC10(ctx, base);
  EXPECT_EQ(r3(), -1);
  EXPECT_EQ(u32(kMatrixStackHeader + 8), 0u);
  EXPECT_EQ(f32(kSlots), 7.0f) << "a full stack keeps its slots";
  for (int n = 7; n >= 0; --n) {
    sub_8262CC70(ctx, base);
    EXPECT_EQ(r3(), n);
    EXPECT_EQ(f32(kCurrentMatrix), float(n));
  }
  // A pop from the empty stack also gives -1 and must not raise the free count above 8.
  sub_8262CC70(ctx, base);
  EXPECT_EQ(r3(), -1);
  EXPECT_EQ(u32(kMatrixStackHeader + 8), 8u);
}

TEST_F(MatrixMathTest, IntegerRotationsAndTheAngleBuilder) {
  // The rows are neither orthogonal nor free of translation, so multiplying in the wrong order
  // would give a different matrix.
  const M start = {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 10, 0, 1, 1, 1, 1};
  const int32_t units = 8192;  // a quarter of a half turn
  const float angle = float(units) * float(std::numbers::pi / 32768.0);
  struct Case {
    PPCFunc* fn;
    M (*r)(float);
  } cases[] = {{sub_8262C4E0, rx}, {sub_8262C540, ry}, {sub_8262C5A0, rz}};
  for (const auto& c : cases) {
    put_matrix(kCurrentMatrix, start);
    ctx.r3 = kCurrentMatrix, ctx.r4 = units;
    c.fn(ctx, base);
    // The rotation goes on the left, so it acts before what the matrix already held. The tolerance
    // is wider because elements reach 10.
    expect_near(matrix(kCurrentMatrix), mul(c.r(angle), start), 1e-4f);
  }
  const float a[3] = {0.3f, -0.7f, 1.1f};
  for (int i = 0; i < 3; ++i) put_f32(0x83100100 + 4 * i, a[i]);
  // A zero in r3 selects the current matrix, which is why the result is read from there.
  ctx.r3 = 0, ctx.r4 = 0x83100100;
  sub_8262C9E0(ctx, base);
  expect_near(matrix(kCurrentMatrix), mul(mul(rx(a[0]), ry(a[1])), rz(a[2])));

  // The angles come back from the float extraction.
  ctx.r3 = 0, ctx.r4 = kOut;
  sub_8262CB70(ctx, base);
  // The round trip needs the middle angle within a quarter turn either way, as -0.7 is; beyond
  // that another triple describes the same rotation.
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(f32(kOut + 4 * i), a[i], 1e-5f);
}

TEST_F(MatrixMathTest, BlockProductLeavesTheFourthColumnUnlessAliased) {
  const M a = {1, 2, 3, 41, 4, 5, 6, 42, 7, 8, 9, 43, 0, 0, 0, 1};
  const M b = {2, 0, 1, 51, 0, 1, 0, 52, 1, 0, 3, 53, 0, 0, 0, 1};
  put_matrix(0x83100100, a);
  put_matrix(0x83100200, b);
  // The sevens and nines are markers: whatever the product does not write must still show them
  // afterwards.
  put_matrix(kOut, M{0, 0, 0, 7, 0, 0, 0, 7, 0, 0, 0, 7, 9, 9, 9, 9});
  ctx.r3 = kOut, ctx.r4 = 0x83100100, ctx.r5 = 0x83100200;
  sub_8262C358(ctx, base);
  // The routine computes r5 times r4, not r4 times r5. Element 0 is 2 * 1 + 0 * 4 + 1 * 7 = 9.
  // Small integers keep the sums exact, so equality can be tested.
  const M ba = mul(b, a);
  const M d = matrix(kOut);
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) EXPECT_EQ(d[4 * i + j], ba[4 * i + j]);
    EXPECT_EQ(d[4 * i + 3], 7.0f);
  }
  EXPECT_EQ(d[12], 9.0f);
  // When the destination is also an operand, the product is built in the scratch and copied over
  // with whole rows, so the marker planted in the scratch's fourth word reaches the destination.
  put_f32(kProductScratch + 12, 123.0f);
  ctx.r3 = 0x83100100, ctx.r4 = 0x83100100, ctx.r5 = 0x83100200;
  sub_8262C358(ctx, base);
  EXPECT_EQ(f32(0x83100100 + 12), 123.0f) << "the scratch's fourth word is copied";
  EXPECT_EQ(f32(0x83100100), ba[0]);
}

// With B's rows all ones each element is A(0, j) + A(1, j) + A(2, j) summed
// in the chain's order: column 0 takes rows 1, 2, 0 and columns 1 and 2 rows
// 0, 2, 1, each step rounded once. 2^-24, then 1 + 2^-24 (rounding to 1),
// then -1 gives 0; the other order ends on 2^-24.
TEST_F(MatrixMathTest, BlockProductChainsSumInTheirOwnOrder) {
  constexpr float e = 0x1p-24f;
  const M a = {-1, e, e, 0, e, -1, -1, 0, 1, 1, 1, 0, 0, 0, 0, 1};
  const M ones = {1, 1, 1, 5, 1, 1, 1, 5, 1, 1, 1, 5, 0, 0, 0, 1};
  // The in-place pass aliases the second operand (r5), where the test above aliased the first
  // (r4). Inputs are stored anew in each pass because that one overwrites them.
  for (bool in_place : {false, true}) {
    put_matrix(0x83100100, a);
    put_matrix(0x83100200, ones);
    ctx.r3 = in_place ? 0x83100200 : kOut, ctx.r4 = 0x83100100, ctx.r5 = 0x83100200;
    sub_8262C358(ctx, base);
    const uint32_t d = in_place ? 0x83100200 : kOut;
    // These are the words of the 3 x 3 block. Comparing bits instead of floats also rejects a
    // negative zero.
    for (uint32_t w : {0u, 1u, 2u, 4u, 5u, 6u, 8u, 9u, 10u})
      EXPECT_EQ(u32(d + 4 * w), 0u) << "element " << w << (in_place ? " in place" : "");
  }
}

TEST_F(MatrixMathTest, TransformsThroughTheCurrentMatrix) {
  put_matrix(kCurrentMatrix, M{1, 0, 0, 0, 0, 2, 0, 0, 0, 0, 3, 0, 10, 20, 30, 1});
  put_f32(kFloatZ, 0.0f);
  // The zero vector isolates the translation: this routine treats its input as a point and writes
  // 1 as the fourth component.
  ctx.f1 = 0, ctx.f2 = 0, ctx.f3 = 0, ctx.r7 = kOut;
  sub_8262C850(ctx, base);
  EXPECT_EQ(f32(kOut), 10.0f);
  EXPECT_EQ(f32(kOut + 8), 30.0f);
  EXPECT_EQ(f32(kOut + 12), 1.0f);
  // The same matrix now gives only its scale, with 0 as the fourth component: a direction ignores
  // the translation.
  ctx.f1 = 1, ctx.f2 = 1, ctx.f3 = 1, ctx.r7 = kOut;
  sub_8262C7E0(ctx, base);
  EXPECT_EQ(f32(kOut), 1.0f);
  EXPECT_EQ(f32(kOut + 4), 2.0f);
  EXPECT_EQ(f32(kOut + 8), 3.0f);
  EXPECT_EQ(f32(kOut + 12), 0.0f);
}

TEST_F(MatrixMathTest, SineCosineOverATableOfAngles) {
  const int32_t units[] = {0, 16384, 32768, -16384, 49152, 65536, 12345, -32768};
  for (int32_t u : units) {
    ctx.r3 = static_cast<uint32_t>(u), ctx.r4 = kOut, ctx.r5 = kOut + 4;
    sub_8262C1B8(ctx, base);
    // The angle is rounded to float before the double sine is taken, so exact equality holds only
    // if the reference does the same. At 32768 units theta is the float nearest pi, whose sine is
    // about -8.7e-8 and not 0.
    const float theta = float(double(u)) * float(std::numbers::pi / 32768.0);
    EXPECT_EQ(f32(kOut), static_cast<float>(std::sin(double(theta)))) << u;
    EXPECT_EQ(f32(kOut + 4), static_cast<float>(std::cos(double(theta)))) << u;
  }
  ctx.f1 = std::numbers::pi / 2, ctx.r4 = kOut, ctx.r5 = kOut + 4;
  sub_8262C240(ctx, base);
  EXPECT_EQ(f32(kOut), 1.0f);
}

TEST_F(MatrixMathTest, LengthRoutinesScaleAllFourComponents) {
  const float v[4] = {3, 0, 4, 1};
  for (int i = 0; i < 4; ++i) put_f32(kOut + 4 * i, v[i]);
  ctx.r3 = kOut;
  sub_8262C2F8(ctx, base);
  // The length comes from the first three components alone, sqrt(9 + 0 + 16) = 5, yet the fourth
  // is divided too: 1 / 5 = 0.2.
  EXPECT_EQ(ctx.f1, 5.0);
  EXPECT_EQ(f32(kOut), 0.6f);
  EXPECT_EQ(f32(kOut + 12), 0.2f);
  for (int i = 0; i < 4; ++i) put_f32(kOut + 4 * i, 0.0f);
  ctx.r3 = kOut;
  sub_8262C2F8(ctx, base);
  EXPECT_EQ(ctx.f1, 0.0);
  for (int i = 0; i < 4; ++i) put_f32(kOut + 4 * i, v[i]);
  // f1 carries the wanted length in: 10 / 5 scales by 2, so 4 becomes 8 and the fourth component
  // 2.
  ctx.r3 = kOut, ctx.f1 = 10.0;
  sub_8262C2A0(ctx, base);
  EXPECT_EQ(ctx.f1, 10.0);
  EXPECT_EQ(f32(kOut + 8), 8.0f);
  EXPECT_EQ(f32(kOut + 12), 2.0f);
}

TEST_F(MatrixMathTest, DirectionToDirectionRotation) {
  const uint32_t a = 0x83100100, b = 0x83100110;
  const float ax[3] = {1, 0, 0}, by[3] = {0, 1, 0};
  for (int i = 0; i < 3; ++i) put_f32(a + 4 * i, ax[i]), put_f32(b + 4 * i, by[i]);
  ctx.r3 = 0, ctx.r4 = a, ctx.r5 = b;
  sub_8262C6A8(ctx, base);
  EXPECT_EQ(ctx.r3, 1u);
  const M m = matrix(kCurrentMatrix);
  EXPECT_NEAR(m[0], 0.0f, 1e-6f);  // row 0 is where a goes: b
  EXPECT_NEAR(m[1], 1.0f, 1e-6f);
  for (int i = 0; i < 3; ++i) put_f32(b + 4 * i, -ax[i]);
  // A half turn has no unique axis, so the routine returns 0 and falls back to the base matrix.
  // The fives distinguish that copy from the identity stored by SetUp.
  put_matrix(kBaseMatrix, M{5, 0, 0, 0, 0, 5, 0, 0, 0, 0, 5, 0, 0, 0, 0, 5});
  ctx.r3 = kOut, ctx.r4 = a, ctx.r5 = b;
  sub_8262C6A8(ctx, base);
  EXPECT_EQ(ctx.r3, 0u);
  EXPECT_EQ(f32(kOut), 5.0f) << "opposite directions give the base matrix";
}

TEST_F(MatrixMathTest, IntegerAnglesSaturateNotANumber) {
  M m = identity();
  m[6] = std::nanf("");
  put_matrix(kOut, m);
  ctx.r3 = kOut, ctx.r4 = 0x83100100;
  sub_8262CAA0(ctx, base);
  // Converting a NaN to a signed word gives the most negative integer, as the PowerPC conversion
  // does, while the third angle is unaffected.
  EXPECT_EQ(u32(0x83100100), 0x80000000u);
  EXPECT_EQ(u32(0x83100108), 0u);
}

TEST_F(MatrixMathTest, RotationBlendKeepsTheTranslationRow) {
  put_matrix(0x83100100, identity());
  put_matrix(0x83100200, rz(1.0f));
  put_matrix(kOut, M{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7, 8, 9, 1});
  ctx.r3 = kOut, ctx.r4 = 0x83100100, ctx.r5 = 0x83100200, ctx.f1 = 0.5;
  sub_8262C8C0(ctx, base);
  // Halfway from no rotation to one radian is half a radian. The translation is expected from the
  // destination's old contents, since both sources have a zero one.
  M want = rz(0.5f);
  want[12] = 7, want[13] = 8, want[14] = 9, want[15] = 1;
  expect_near(matrix(kOut), want, 1e-5f);
}

}  // namespace
}  // namespace velra::test
