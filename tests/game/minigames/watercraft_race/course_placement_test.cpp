// The course's world matrix from the course placement table.
#include <array>

#include "game_test.h"

namespace velra::test {
namespace {

// Start of 19 entries of 48 bytes each: position at +16, a fourth value at +28, heading at +32.
constexpr uint32_t kPlacements = 0x82B49360;
constexpr uint32_t kOut = 0x83E00000;
constexpr uint32_t kScratch = 0x83E00100;

class CoursePlacementTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // The rotation builder's series: sine r, cosine 1 - r^2 / 2.
    put_f32(0x82063DE0, 1.0f);
    put_f32(0x820502A0, 1.0f);
    put_f32(0x820502D0, 1.0f);
    put_f32(0x820502D4, -0.5f);
    put_f32(0x823EB8F8, 0.5f);  // heading unit
    // The water level, added to each entry's height: 2 + 0.25 gives the 2.25 in the expected
    // fourth row.
    put_f32(0x834F7ECC, 0.25f);
    for (uint32_t c = 0; c < 19; ++c) {
      const uint32_t e = kPlacements + 48 * c;
      // x equals the entry's number, so the resulting matrix shows which entry was read.
      put_f32(e + 16, static_cast<float>(c));
      put_f32(e + 20, 2.0f);
      put_f32(e + 24, -3.0f);
      put_f32(e + 28, 9.0f);  // ignored: the fourth row ends in 1
      put_f32(e + 32, 0.1f * static_cast<float>(c));
    }
  }
  std::array<float, 16> matrix(uint32_t at) const {
    std::array<float, 16> m;
    for (uint32_t i = 0; i < 16; ++i) m[i] = f32(at + 4 * i);
    return m;
  }
  std::array<float, 16> place(int32_t course) {
    ctx.r3 = kOut;
    // Sign extension keeps a course of -2 negative in the 64-bit register, which the lower clamp
    // case depends on.
    ctx.r4 = guest::sign_extend(course);
    sub_82640770(ctx, base);
    return matrix(kOut);
  }
  // The rotation about y by `angle` with its fourth row replaced.
  std::array<float, 16> expected(float angle, float x) {
    ctx.r3 = kScratch;
    ctx.f1 = angle;
    // Calling the rotation builder itself yields the same rounding as the code under test, so the
    // matrices can be compared exactly.
    sub_82417A58(ctx, base);
    std::array<float, 16> m = matrix(kScratch);
    m[12] = x;
    m[13] = 2.25f;
    m[14] = -3.0f;
    m[15] = 1.0f;
    return m;
  }
};

TEST_F(CoursePlacementTest, HeadingZeroGivesTheIdentityRotationAndTheRaisedPosition) {
  EXPECT_EQ(place(0), (std::array<float, 16>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 2.25f, -3, 1}));
}

TEST_F(CoursePlacementTest, CourseNumbersOutsideTheTableUseTheNearestCourse) {
  // 18 is the last entry, so 19 and 40 fall back to it, and -2 to entry 0.
  const struct { int32_t course, entry; } cases[] = {{5, 5}, {18, 18}, {19, 18}, {40, 18}, {-2, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.course);
    // Stored heading times heading unit: entry 5 holds 0.5, giving an angle of 0.25.
    const float angle = 0.5f * (0.1f * static_cast<float>(c.entry));
    EXPECT_EQ(place(c.course), expected(angle, static_cast<float>(c.entry)));
  }
}

}  // namespace
}  // namespace velra::test
