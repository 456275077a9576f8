// Packed curve keys: the key value and its sign, the terminal key, the split
// tangents of form 0, the 16-bit tangents of form 3, and the coefficients of
// the constant, linear, quadratic and cubic forms (the cubic ones checked
// against the Hermite coefficients of the segment).
#include "curve_keys_test.h"

namespace velra::test {
namespace {

// The cubic kernels write c0..c3 only.
class CubicKernelTest : public CurveKeysTest {
 protected:
  void SetUp() override {
    CurveKeysTest::SetUp();
    for (uint32_t offset = 0; offset < 0x14; offset += 4) put_u32(kCursor + offset, 0xA5A5A5A5);
  }
  void run(uint32_t kernel_form) {
    ctx.r3 = kCursor;
    ctx.r4 = kStream;
    if (kernel_form == 0) {
      sub_8275D5A8(ctx, base);
    } else {
      sub_8275D708(ctx, base);
    }
    for (uint32_t offset = 0; offset < 0x14; offset += 4) {
      EXPECT_EQ(u32(kCursor + offset), 0xA5A5A5A5u) << "field +" << offset;
    }
  }
};

// Hermite coefficients of a segment from p0 to p1 over e units with end
// tangents m0 and m1 expressed per segment.
struct Hermite {
  float c0, c1, c2, c3;
};
Hermite hermite(float p0, float p1, float m0, float m1, float e) {
  return {p0, m0 / e, (3 * (p1 - p0) - 2 * m0 - m1) / (e * e),
          (2 * (p0 - p1) + m0 + m1) / (e * e * e)};
}

TEST_F(CubicKernelTest, FormZeroBuildsItsTangentsFromTheSplitThirdWord) {
  // h2 = 0xFFFF with the low byte 0xFF of h3 gives A = -1; h4 = 1 with the
  // high byte 0x00 of h3 gives B = 256.
  const uint32_t next = put_words(kStream, {key_word0(0, 4, 0), 0, 0xFFFF, 0x00FF, 0x0001});
  put_words(next, {0, 0});
  run(0);
  const Hermite h = hermite(0, 0, -1 * kTangentScale, 256 * kTangentScale, 4);
  expect_coefficients(kCursor, h.c0, h.c1, h.c2, h.c3);
  EXPECT_EQ(coefficient(kCursor, 1), -0.0625f);
  EXPECT_EQ(coefficient(kCursor, 3), 63.75f / 64);
}

TEST_F(CubicKernelTest, FormZeroTangentHighPartsComeFromTheSecondAndFourthWords) {
  // A = 0x0001 * 256 + 0x34, B = 0xFFFE * 256 + 0x12 = -512 + 18.
  const uint32_t next = put_words(kStream, {key_word0(0, 2, 0), 6, 0x0001, 0x1234, 0xFFFE});
  put_words(next, {0, 10});
  run(0);
  const Hermite h = hermite(3, 5, (256 + 0x34) * kTangentScale, (-512 + 0x12) * kTangentScale, 2);
  expect_coefficients(kCursor, h.c0, h.c1, h.c2, h.c3);
}

TEST_F(CubicKernelTest, FormThreeTangentsAreSignedWordsWithoutExtension) {
  // h2 = 0x8000 is A = -32,768; h3 = 0x7FFF is B = 32,767.
  const uint32_t next = put_words(kStream, {key_word0(0, 8, 3), 10, 0x8000, 0x7FFF});
  put_words(next, {0, 2});
  run(3);
  const Hermite h = hermite(5, 1, -32768 * kFineScale, 32767 * kFineScale, 8);
  expect_coefficients(kCursor, h.c0, h.c1, h.c2, h.c3);
  EXPECT_EQ(coefficient(kCursor, 1), -512.0f);
}

TEST_F(CubicKernelTest, CubicFormsUseTheEndWeightConstant) {
  // With end weight 1 the kernel's formulas give v = a + b + c - d.
  put_f32(game::kCurveEndWeight, 1.0f);
  const uint32_t next = put_words(kStream, {key_word0(0, 2, 3), 4, 8, 16});
  put_words(next, {0, 12});
  run(3);
  const float c = 2, d = 6, a = 1, b = 2;
  const float v = a + b + c - d;
  expect_coefficients(kCursor, c, a / 2, (d - (a + v + c)) / 4, v / 8);
}

TEST_F(CubicKernelTest, CubicKernelsReadTheNextKeysNegativeValue) {
  // The next key's value -2,097,152 (high bits 100000, low word 0).
  const uint32_t next = put_words(kStream, {key_word0(0, 1, 3), 0, 0, 0});
  put_words(next, {0x8000, 0});
  run(3);
  const Hermite h = hermite(0, -2097152 * kValueScale, 0, 0, 1);
  expect_coefficients(kCursor, h.c0, h.c1, h.c2, h.c3);
}

TEST_F(CurveKeysTest, KeyValueIsTwentyTwoBitsSigned) {
  struct Case {
    uint16_t h0, h1;
    int32_t value;
  };
  for (const Case& c :
       {Case{0x0000, 0x0000, 0}, Case{0x0000, 0x8000, 32768}, Case{0x0000, 0xFFFF, 65535},
        Case{0x0400, 0x0001, 65537}, Case{0xFC00, 0xFFFF, -1}, Case{0xFC00, 0x0000, -65536},
        Case{0x8000, 0x0000, -2097152}, Case{0x7C00, 0xFFFF, 2097151},
        Case{0x83FF, 0x0000, -2097152}}) {
    put_words(kStream, {c.h0, c.h1});
    EXPECT_EQ(game::key_value(base, kStream), c.value) << std::hex << c.h0 << " " << c.h1;
  }
}

TEST_F(CurveKeysTest, KeySizeFollowsTheForm) {
  struct Case {
    uint32_t form, size;
  };
  for (const Case& c : {Case{0, 10}, Case{1, 4}, Case{2, 6}, Case{3, 8}}) {
    put_words(kStream, {key_word0(0, 3, c.form)});
    EXPECT_EQ(game::next_key(base, kStream), kStream + c.size) << "form " << c.form;
  }
}

// The forms computed inline are loaded by the cursor's construction.
class SegmentFormTest : public CurveKeysTest {
 protected:
  void construct() {
    ctx.r3 = kCursor;
    ctx.r4 = kStream;
    sub_8275D298(ctx, base);
  }
};

TEST_F(SegmentFormTest, ZeroFirstWordIsTerminalAndNothingBehindItIsUsed) {
  put_f32(game::kCurveZeroCoefficient, -7.5f);
  // Words after h1 that would make a cubic or a line if they were read.
  put_words(kStream, {0x0000, 0x0006, 0x1111, 0x2222, 0x3333, 0x4444});
  construct();
  expect_coefficients(kCursor, 3.0f, -7.5f, -7.5f, -7.5f);
}

TEST_F(SegmentFormTest, TerminalKeyKeepsItsValueBits) {
  struct Case {
    uint16_t h0, h1;
    float c0;
  };
  for (const Case& c :
       {Case{0x8000, 0, -2097152 * kValueScale}, Case{0x7C00, 0xFFFF, 2097151 * kValueScale},
        Case{0xFC00, 0xFFFE, -2 * kValueScale}}) {
    put_words(kStream, {c.h0, c.h1});
    construct();
    expect_coefficients(kCursor, c.c0, kZero, kZero, kZero);
  }
}

TEST_F(SegmentFormTest, LinearFormRunsToTheNextKey) {
  put_f32(game::kCurveZeroCoefficient, -7.5f);
  const uint32_t next = put_words(kStream, {key_word0(0, 4, 1), 4});
  put_words(next, {0, 12});
  construct();
  // From 2 to 6 over 4 units.
  expect_coefficients(kCursor, 2.0f, 1.0f, -7.5f, -7.5f);
}

TEST_F(SegmentFormTest, LinearFormFusesTheDifferenceOfTheEnds) {
  // With a scale of 0.1 the difference 3 s - s is 2 s exactly only when the
  // product is not rounded before the subtraction.
  const float s = 0.1f;
  put_f32(game::kCurveValueScale, s);
  const uint32_t next = put_words(kStream, {key_word0(0, 1, 1), 1});
  put_words(next, {0, 3});
  construct();
  EXPECT_EQ(coefficient(kCursor, 1), 2 * s);
  EXPECT_EQ(coefficient(kCursor, 0), s);
}

TEST_F(SegmentFormTest, QuadraticFormReachesTheNextKeyWithItsCurvature) {
  put_f32(game::kCurveZeroCoefficient, -7.5f);
  // q = -16 x 0.125 = -2; from 0 to 4 over 2 units.
  const uint32_t next = put_words(kStream, {key_word0(0, 2, 2), 0, static_cast<uint16_t>(-16)});
  put_words(next, {0, 8});
  construct();
  expect_coefficients(kCursor, 0.0f, 6.0f, -2.0f, -7.5f);
  EXPECT_EQ(6.0f * 2 + -2.0f * 4, 4.0f);
}

TEST_F(SegmentFormTest, ZeroLengthSegmentGivesNonFiniteCoefficients) {
  const uint32_t next = put_words(kStream, {key_word0(0, 0, 1), 0});
  put_words(next, {0, 2});
  construct();
  EXPECT_EQ(coefficient(kCursor, 0), 0.0f);
  EXPECT_TRUE(std::isinf(coefficient(kCursor, 1)));
}

}  // namespace
}  // namespace velra::test
