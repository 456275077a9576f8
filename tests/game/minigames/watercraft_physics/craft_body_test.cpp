// The body matrix from a rigid body's quaternion and position, and the length
// limit that rescales a vector longer than a threshold.
#include <bit>
#include <cmath>
#include <limits>

#include "game_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kBody = 0x83E40000;
constexpr uint32_t kOut = 0x83E41000;
constexpr uint32_t kRescaleLength = 0x82063DE0;
// Results holding this value are compared as bits, since as a float it would not equal even
// itself.
constexpr uint32_t kOddW = 0x7FC12345;  // a not-a-number with a payload

// The matrix routine works through guest memory, so body() must run before build() and row() reads
// after it. The length limit works in place on register v1, which limit() loads and lane() reads
// back.
class CraftBodyTest : public GameTest {
 protected:
  void body(const float (&q)[4]) {
    for (uint32_t i = 0; i < 4; ++i) put_f32(kBody + 64 + 4 * i, q[i]);
    put_f32(kBody + 32, 1.5f);
    put_f32(kBody + 36, -2.25f);
    put_f32(kBody + 40, 1e-40f);  // a denormal, kept as stored
    put_u32(kBody + 44, kOddW);
  }
  void build() {
    ctx.r3 = kOut;
    ctx.r4 = kBody;
    sub_826320E0(ctx, base);
  }
  float row(uint32_t r, uint32_t e) const { return f32(kOut + 16 * r + 4 * e); }

  void limit(const float (&v)[4], float threshold) {
    // The register's lanes lie in reverse order in the host array: x is at index 3 and w at index
    // 0.
    for (int i = 0; i < 4; ++i) ctx.v[1].f32[3 - i] = v[i];
    // This replaces the fourth value just stored. If w entered the length, the sum would be not a
    // number and the cases that expect a rescale would fail.
    ctx.v[1].u32[0] = kOddW;  // lane w
    ctx.f1 = threshold;
    sub_826321E8(ctx, base);
  }
  float lane(int i) const { return ctx.v[1].f32[3 - i]; }
};

TEST_F(CraftBodyTest, MatrixRowsFromTheQuaternionAsItStandsAndThePositionBitForBit) {
  struct Case {
    const char* what;
    float q[4];
    float rows[3][3];
  } cases[] = {
      {"identity", {0, 0, 0, 1}, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
      // Not of unit length and not normalised: x2 = 2, y2 = 4, z2 = 6.
      {"(1, 2, 3, 4)", {1, 2, 3, 4}, {{-25, 28, -10}, {-20, -19, 20}, {22, 4, -9}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // 16 guard bytes, the 64 of the matrix and 16 more guard bytes.
    put_bytes(kOut - 16, std::vector<uint8_t>(96, 0xAB).data(), 96);
    body(c.q);
    build();
    for (uint32_t r = 0; r < 3; ++r) {
      // Small integers are exact in a float, so plain equality holds. For (1, 2, 3, 4), row 0
      // starts with 1 - (2 * 4 + 3 * 6) = -25, then 1 * 4 + 4 * 6 = 28.
      for (uint32_t e = 0; e < 3; ++e) EXPECT_EQ(row(r, e), c.rows[r][e]) << r << "," << e;
      EXPECT_EQ(u32(kOut + 16 * r + 12), 0u) << r;
    }
    // The last row takes all four position words, w included, rather than a fixed 1.
    EXPECT_EQ(bytes(kOut + 48, 16), bytes(kBody + 32, 16));
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), kOut);
    // Nothing around the 64 bytes is written.
    EXPECT_EQ(bytes(kOut - 16, 16), std::vector<uint8_t>(16, 0xAB));
    EXPECT_EQ(bytes(kOut + 64, 16), std::vector<uint8_t>(16, 0xAB));
  }
}

TEST_F(CraftBodyTest, LimitRescalesOnlyVectorsLongerThanTheThreshold) {
  // Differs from every threshold below, so scaling to the threshold would show: (3, 4, 0) over
  // 4.875 becomes about (1.2, 1.6, 0).
  put_f32(kRescaleLength, 2.0f);  // the length a limited vector gets
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    float v[3];
    float threshold;
    bool rescaled;
  } cases[] = {
      {"length equal to the threshold", {3, 4, 0}, 5.0f, false},
      {"just longer", {3, 4, 0}, 4.875f, true},
      {"a negative threshold counts by its square", {3, 4, 0}, -4.875f, true},
      {"w takes no part in the length", {0.6f, 0.8f, 0}, 1.0f, false},
      {"threshold 0 rescales a tiny vector", {0, 0, -1e-3f}, 0.0f, true},
      {"threshold 0 keeps the zero vector", {0, 0, 0}, 0.0f, false},
      {"a threshold that is not a number", {30, 40, 0}, nan, false},
      {"a lane that is not a number", {nan, 40, 0}, 1.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    limit({c.v[0], c.v[1], c.v[2], 0.0f}, c.threshold);
    const float squared = c.v[0] * c.v[0] + c.v[1] * c.v[1] + c.v[2] * c.v[2];
    // Infinite for the zero vector and not a number for the lane case, but neither of those uses
    // it.
    const float s = 2.0f / std::sqrt(squared);
    for (int i = 0; i < 3; ++i) {
      const float want = c.rescaled ? c.v[i] * s : c.v[i];
      // Bits let the unchanged not-a-number lane compare equal.
      EXPECT_EQ(std::bit_cast<uint32_t>(lane(i)), std::bit_cast<uint32_t>(want)) << i;
    }
    EXPECT_EQ(ctx.v[1].u32[0], kOddW);
  }
}

}  // namespace
}  // namespace velra::test
