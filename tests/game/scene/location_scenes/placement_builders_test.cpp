// The placement builders of the static placement tables.
#include <array>
#include <bit>
#include <cmath>

#include "game_test.h"

namespace velra::test {
namespace {

// Runs routines that turn a position, three angles and a scale into a record, and compares it with
// values worked out here. Expected matrices are composed in double precision for row vectors, so
// the leftmost factor applies first. Their rotations come from the scene's own axis builders, so
// both sides share the short series set up in the fixture. One table describes the three matrix
// builders and two tests walk it; a fourth routine, which stores angles instead of a matrix, has
// its own test.
constexpr uint32_t kW = 0x823E9434;
constexpr uint32_t kAngleFactor = 0x823EB8DC;
constexpr uint32_t kUnit = 0x82063DE0;
constexpr uint32_t kSineCoefficients = 0x820502A0;
constexpr uint32_t kCosineCoefficients = 0x820502D0;
constexpr uint32_t kRecord = 0x83E00100;
constexpr uint32_t kScratch = 0x83E00400;

using Matrix = std::array<std::array<double, 4>, 4>;

Matrix product(const Matrix& a, const Matrix& b) {
  Matrix p{};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      for (int k = 0; k < 4; ++k) p[i][j] += a[i][k] * b[k][j];
  return p;
}
Matrix diagonal(double x, double y, double z) {
  return {{{x, 0, 0, 0}, {0, y, 0, 0}, {0, 0, z, 0}, {0, 0, 0, 1}}};
}
// Row vectors put the translation in the last row.
Matrix translation(double x, double y, double z) {
  return {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {x, y, z, 1}}};
}

class PlacementBuildersTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // A factor other than 1, so a builder that skipped it would fail.
    put_f32(kAngleFactor, 0.5f);
    // The rotation builders' series: sine r, cosine 1 - r^2 / 2.
    put_f32(kUnit, 1.0f);
    put_f32(kSineCoefficients, 1.0f);
    put_f32(kCosineCoefficients, 1.0f);
    put_f32(kCosineCoefficients + 4, -0.5f);
    // Covers +0 to +95, so a word that still holds the pattern was not written.
    for (uint32_t i = 0; i < 24; ++i) put_u32(kRecord + 4 * i, 0xABABABAB);
  }
  // The axis rotation that the scene's builder makes for angle a.
  Matrix rotation(PPCFunc* builder, float a) {
    // The builders share one scratch matrix, so each result is copied out before the next call
    // overwrites it.
    ctx.r3 = kScratch;
    ctx.f1 = a;
    builder(ctx, base);
    Matrix m;
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) m[i][j] = f32(kScratch + 16 * i + 4 * j);
    return m;
  }
  // Position 1, 2, 3; angles f4-f6; scale 2, 3, 4.
  void arguments(double a, double b, double c) {
    ctx.r3 = kRecord;
    ctx.f1 = 1;
    ctx.f2 = 2;
    ctx.f3 = 3;
    ctx.f4 = a;
    ctx.f5 = b;
    ctx.f6 = c;
    ctx.f7 = 2;
    ctx.f8 = 3;
    ctx.f9 = 4;
  }
};

struct Builder {
  const char* name;
  PPCFunc* routine;
  // `tagged` also decides whether the translation is composed in: the untagged builder leaves the
  // last row at 0, 0, 0, 1 and stores the position at +64 only.
  bool scaled, tagged;
  uint32_t tag_offset, flag_offset;  // in the caller's frame; 0: tag in r10
};
const Builder kBuilders[] = {
    {"sub_825D0988", sub_825D0988, true, false, 0, 0},
    {"sub_825D0F08", sub_825D0F08, false, true, 0, 0x54},
    {"sub_825D55D0", sub_825D55D0, true, true, 0x64, 0x6C},
};

// M = [S] Rx Ry Rz [T] for angles 0.25, 0.5, 0.75 (x the factor), the
// position repeated at +64, tag and flag from their argument places, and
// +88..+95 left alone.
TEST_F(PlacementBuildersTest, MatrixBuildersComposeScaleRotationsAndTranslationInOrder) {
  for (const Builder& b : kBuilders) {
    SCOPED_TRACE(b.name);
    // The angles are already multiplied by the factor: 0.25 * 0.5 = 0.125, for which the series
    // gives sine 0.125 and cosine 1 - 0.0078125 = 0.9921875.
    Matrix expected =
        product(product(rotation(sub_82417988, 0.125f), rotation(sub_82417A58, 0.25f)),
                rotation(sub_82417B28, 0.375f));
    if (b.scaled) expected = product(diagonal(2, 3, 4), expected);
    if (b.tagged) expected = product(expected, translation(1, 2, 3));
    // Loaded only after the expected matrix is built, because rotation() overwrites r3 and f1.
    arguments(0.25, 0.5, 0.75);
    const uint32_t sp = guest::r32(ctx.r1);
    if (b.tagged) {
      if (b.tag_offset == 0) {
        ctx.r10 = 0xFFFFFFFFu;
      } else {
        put_u32(b.tag_offset + sp, 0xFFFFFFFFu);
      }
      put_u32(sp + b.flag_offset, 1);
    }
    b.routine(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), kRecord);
    // The record holds floats and the expectation doubles, so the elements are compared with a
    // tolerance.
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j)
        EXPECT_NEAR(f32(kRecord + 16 * i + 4 * j), expected[i][j], 1e-5) << i << j;
    if (b.tagged) {
      // The translation is neither rotated nor scaled.
      for (int j = 0; j < 4; ++j) EXPECT_EQ(f32(kRecord + 48 + 4 * j), j == 3 ? 1.0f : j + 1.0f);
      EXPECT_EQ(u32(kRecord + 80), 0xFFFFFFFFu);
      EXPECT_EQ(u32(kRecord + 84), 1u);
      EXPECT_EQ(u32(kRecord + 88), 0xABABABABu);
      EXPECT_EQ(u32(kRecord + 92), 0xABABABABu);
    }
    for (int j = 0; j < 3; ++j) EXPECT_EQ(f32(kRecord + 64 + 4 * j), j + 1.0f);
    EXPECT_EQ(u32(kRecord + 76), 0u);  // the image's fourth component
  }
}

// At angle 0 the series gives sine 0 and cosine 1 exactly, so this comparison needs no tolerance.
// Tag and flag are not set here, and only the matrix is checked.
TEST_F(PlacementBuildersTest, ZeroAnglesLeaveScaleAndTranslationOnly) {
  for (const Builder& b : kBuilders) {
    SCOPED_TRACE(b.name);
    Matrix expected = diagonal(1, 1, 1);
    if (b.scaled) expected = diagonal(2, 3, 4);
    if (b.tagged) expected = product(expected, translation(1, 2, 3));
    arguments(0, 0, 0);
    b.routine(ctx, base);
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j)
        EXPECT_EQ(f32(kRecord + 16 * i + 4 * j), expected[i][j]) << i << j;
  }
}

// Position, angles and scale take four words each, and the fourth word of each group comes from
// kW, set to 7 to make it visible.
TEST_F(PlacementBuildersTest, PlacementRecordStoresPositionRadiansAndScale) {
  put_f32(kW, 7.0f);
  arguments(1.0, -3.0, 0.1);
  sub_825D0890(ctx, base);
  // The last angle is multiplied in double and rounded to float once, as the exact comparison
  // requires.
  const float angles[] = {0.5f, -1.5f, static_cast<float>(0.1 * 0.5f)};
  for (int j = 0; j < 3; ++j) {
    EXPECT_EQ(f32(kRecord + 4 * j), j + 1.0f);
    EXPECT_EQ(f32(kRecord + 16 + 4 * j), angles[j]);
    EXPECT_EQ(f32(kRecord + 32 + 4 * j), j + 2.0f);
  }
  for (uint32_t w : {12u, 28u, 44u}) EXPECT_EQ(f32(kRecord + w), 7.0f);
  EXPECT_EQ(u32(kRecord + 48), 0xABABABABu);
}

}  // namespace
}  // namespace velra::test
