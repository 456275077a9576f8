// The procedural manager's matrices: the two-wave sway, the node output matrix
// and the group matrix with its sway about x.
#include <array>
#include <bit>
#include <cmath>

#include "game_test.h"
#include "trig_constants.h"

namespace velra::test {
namespace {

using Matrix = std::array<float, 16>;

// Builds the manager and the tables its routines reach through it in guest memory. Each test fills
// in the entry it needs, calls a routine with the destination in r3, and reads back sixteen floats
// from kResult.
class ProceduralMatrixTest : public GameTest {
 protected:
  static constexpr uint32_t kManager = 0x83E00000;
  static constexpr uint32_t kParameters = 0x83E00100;
  static constexpr uint32_t kHeader = 0x83E00140;
  // Entries are 48 bytes: position, rotation quaternion and scale, four floats each.
  static constexpr uint32_t kTransforms = 0x83E00200;
  // Entries are 80 bytes: a 4x4 matrix, then the pivot at +64.
  static constexpr uint32_t kPoses = 0x83E00400;
  static constexpr uint32_t kResult = 0x83E01000;

  void SetUp() override {
    GameTest::SetUp();
    place_scalar_sine_cosine(base);
    put_f32(0x823E9434, 0.0f);
    put_f32(0x82063DE0, 1.0f);
    put_f32(0x820BD90C, 0.5f);
    put_f32(0x821CE4A4, 1.0f);
    put_u32(kManager + 12, kPoses);
    put_u32(kManager + 20, kHeader);
    put_u32(kManager + 24, kParameters);
    put_u32(kHeader, kTransforms);
    put_u32(kHeader + 4, 2);
    // No expected matrix contains 99, so an element the routine leaves unwritten makes the
    // comparison fail.
    for (uint32_t i = 0; i < 16; ++i) put_f32(kResult + 4 * i, 99.0f);
  }
  void matrix(uint32_t a, const Matrix& m) {
    for (uint32_t i = 0; i < 16; ++i) put_f32(a + 4 * i, m[i]);
  }
  void vec(uint32_t a, std::array<float, 4> v) {
    for (uint32_t i = 0; i < 4; ++i) put_f32(a + 4 * i, v[i]);
  }
  Matrix result() const {
    Matrix m;
    for (uint32_t i = 0; i < 16; ++i) m[i] = f32(kResult + 4 * i);
    return m;
  }
  // A matrix by value from r6: five doublewords in r6 to r10, three at the
  // caller's +88, +96 and +104.
  void pass_from_r6(const Matrix& m) {
    // Two neighbouring floats share a doubleword, the earlier one in the upper half, which matches
    // their order in big-endian memory. Elements 0 to 9 thus travel in registers and 10 to 15 on
    // the stack.
    for (uint32_t k = 0; k < 8; ++k) {
      const uint64_t d = (uint64_t{std::bit_cast<uint32_t>(m[2 * k])} << 32) |
                         std::bit_cast<uint32_t>(m[2 * k + 1]);
      if (k < 5) {
        (&ctx.r6)[k] = d;
      } else {
        put_u64(guest::r32(ctx.r1) + 88 + 8 * (k - 5), d);
      }
    }
  }
};

constexpr Matrix kIdentity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

TEST_F(ProceduralMatrixTest, SwayIsTheIdentityWithTwoWavesInRowOne) {
  struct Case {
    const char* what;
    float phase, f0, f1, a0, a1;
  } cases[] = {
      {"phase 0: B H (a0 + a1)", 0.0f, 0.5f, 0.25f, 2.0f, 4.0f},
      {"zero amplitudes", 1.3f, 0.5f, 0.25f, 0.0f, 0.0f},
      {"zero frequencies", 5.0f, 0.0f, 0.0f, 2.0f, 4.0f},
      {"two waves", 1.0f, 0.5f, 3.0f, 2.0f, 4.0f},
  };
  // Differs from the 0 of SetUp, so the test shows that [1][0] comes from this constant while the
  // other zeros of the matrix do not.
  put_f32(0x823E9434, 0.25f);  // copied into [1][0] as it stands
  put_f32(0x821CE4A4, 2.0f);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    put_f32(kParameters + 12, c.f0), put_f32(kParameters + 16, c.f1);
    put_f32(kParameters + 20, c.a0), put_f32(kParameters + 24, c.a1);
    ctx.r3 = kResult;
    ctx.r4 = kParameters;
    ctx.f1 = c.phase;
    sub_825B0E70(ctx, base);
    // The product of frequency and phase is rounded to float before it is doubled; the comparison
    // below is exact, so the rounding steps matter.
    const float sa =
        static_cast<float>(std::sin(double{static_cast<float>(c.f0 * c.phase) * 2.0f}));
    const float sb =
        static_cast<float>(std::sin(double{static_cast<float>(c.f1 * c.phase) * 2.0f}));
    Matrix expected = kIdentity;
    expected[4] = 0.25f;
    // Each wave is moved from -1..1 to 0..1 before its amplitude scales it. At phase 0 both sines
    // are 0, giving 0.5 * 2 + 0.5 * 4 = 3. The fused multiply-add rounds once, where a separate
    // product and sum could differ in the last bit.
    expected[6] = guest::fma((sb + 1.0f) * 0.5f, c.a1, ((sa + 1.0f) * 0.5f) * c.a0);
    EXPECT_EQ(result(), expected);
    if (c.phase == 0.0f) {
      EXPECT_EQ(f32(kResult + 24), 1.0f * 0.5f * (2.0f + 4.0f));
    }
    if (c.a0 == 0.0f) {
      EXPECT_EQ(f32(kResult + 24), 0.0f);
    }
    EXPECT_EQ(guest::r32(ctx.r3), kResult);
  }
}

// With row vectors, the pivot becomes the translation row of the pose and the result is multiplied
// by w. In the second case the pivot (1, 2, 3) is not scaled by the pose: x is 1 + 10 = 11, and y
// is 1 * 2 + 2 + 20 = 24, the first term coming from the shear in w.
TEST_F(ProceduralMatrixTest, NodeOutputIsPoseThenPivotThenW) {
  struct Case {
    const char* what;
    Matrix pose;
    std::array<float, 4> pivot;
    Matrix expected;
  } cases[] = {
      {"identity pose, zero pivot",
       kIdentity,
       {0, 0, 0, 0},
       {1, 2, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 20, 30, 1}},
      {"scaled pose and pivot (w unused)",
       {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1},
       {1, 2, 3, 9},
       {2, 4, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 11, 24, 33, 1}},
  };
  const Matrix w{1, 2, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 20, 30, 1};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Entry 1 is used, so a wrong stride or an ignored index in r5 would miss this data.
    matrix(kPoses + 80, c.pose);
    vec(kPoses + 80 + 64, c.pivot);
    ctx.r3 = kResult;
    ctx.r4 = kManager;
    ctx.r5 = 1;
    pass_from_r6(w);
    sub_825AF460(ctx, base);
    EXPECT_EQ(result(), c.expected);
    EXPECT_EQ(guest::r32(ctx.r3), kResult);
  }
}

TEST_F(ProceduralMatrixTest, GroupMatrixSwaysAboutXBeforeTheGroupTransform) {
  // Group 1: scale (2, 3, 4), no rotation, position (5, 6, 7); fourth lanes set.
  vec(kTransforms + 48, {5, 6, 7, 8});
  vec(kTransforms + 48 + 16, {0, 0, 0, 1});
  // The 8 and 5 in the fourth lanes must not reach the matrix, whose last column stays 0, 0, 0, 1.
  vec(kTransforms + 48 + 32, {2, 3, 4, 5});
  const float q = static_cast<float>(kPi / 2);
  // The wave's argument is phase * by_phase - value * by_value. Both swayed cases make it pi/2, as
  // in (pi/2 + 0.5) - 0.5, where a sine is 1, so the amplitude of pi/2 is itself the angle.
  struct Case {
    const char* what;
    float phase, value, by_phase, by_value, amplitude;
    bool swayed;  // a quarter turn about x, else none
  } cases[] = {
      {"amplitude 0", 1.0f, 0.5f, 1.0f, 1.0f, 0.0f, false},
      {"phase alone", q, 0.0f, 1.0f, 0.0f, q, true},
      {"value subtracted", q + 0.5f, 0.5f, 1.0f, 1.0f, q, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    put_f32(kParameters, c.by_phase), put_f32(kParameters + 4, c.by_value);
    put_f32(kParameters + 8, c.amplitude);
    ctx.r3 = kResult;
    ctx.r4 = kManager;
    ctx.r5 = 1;
    ctx.f1 = c.phase;
    ctx.f2 = c.value;
    sub_825AF698(ctx, base);
    const Matrix m = result();
    // Row 0 stays the x scale; rows 1 and 2 are y and z scaled, or turned
    // to z and -y before the scale: (0, 0, 4) and (0, -3, 0).
    const Matrix expected = c.swayed ? Matrix{2, 0, 0, 0, 0, 0, 4, 0, 0, -3, 0, 0, 5, 6, 7, 1}
                                     : Matrix{2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 5, 6, 7, 1};
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(m[i], expected[i], 1e-5) << i;
    // Without sway no rounded quarter turn is involved, so the result must match exactly.
    if (!c.swayed) {
      EXPECT_EQ(m, expected);
    }
    EXPECT_EQ(guest::r32(ctx.r3), kResult);
  }
}

}  // namespace
}  // namespace velra::test
