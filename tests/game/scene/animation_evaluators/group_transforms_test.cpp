// The instance matrix of a key: key offset, part scale, rotations about x, y
// and z, then the part position.
#include <array>
#include <cmath>

#include "game_test.h"
#include "trig_constants.h"

namespace velra::test {
namespace {

// Each test fills a group of two parts in fixture memory, has sub_825AD988 build the matrix of one
// key and checks the floats it leaves at kResult. SetUp links the transform, track and key offset
// arrays first; part() and the tests then only fill in values, and evaluate() passes the part and
// key numbers and reads the matrix back. The layout is for row vectors, so the placed key offset
// stands in floats 12 to 14.
class GroupTransformTest : public GameTest {
 protected:
  static constexpr uint32_t kGroup = 0x83E00000;
  static constexpr uint32_t kTransforms = 0x83E00100;  // 48 bytes per part
  static constexpr uint32_t kTrackWords = 0x83E00200;
  static constexpr uint32_t kTracks = 0x83E00300;   // 16 bytes per part
  static constexpr uint32_t kOffsets = 0x83E00400;  // 64 bytes of keys per part
  static constexpr uint32_t kResult = 0x83E01000;

  void SetUp() override {
    GameTest::SetUp();
    place_scalar_sine_cosine(base);
    put_f32(0x823E9434, 0.0f);
    put_u32(kGroup, kTransforms);
    put_u32(kGroup + 4, 2);
    put_u32(kGroup + 8, kTrackWords);
    for (uint32_t p = 0; p < 2; ++p) {
      put_u32(kTrackWords + 4 * p, kTracks + 16 * p);
      // Keys are 16 bytes and each part has four, so key k of part p lies at kOffsets + 64 p + 16
      // k.
      put_u32(kTracks + 16 * p, kOffsets + 64 * p);
      put_u32(kTracks + 16 * p + 4, 4);
    }
  }
  void vec(uint32_t a, std::array<float, 4> v) {
    for (uint32_t i = 0; i < 4; ++i) put_f32(a + 4 * i, v[i]);
  }
  void part(uint32_t p, std::array<float, 4> position, std::array<float, 4> angles,
            std::array<float, 4> scale) {
    vec(kTransforms + 48 * p, position);
    vec(kTransforms + 48 * p + 16, angles);
    vec(kTransforms + 48 * p + 32, scale);
  }
  std::array<float, 16> evaluate(uint32_t p, uint32_t k) {
    ctx.r3 = kResult;
    ctx.r4 = kGroup;
    ctx.r5 = p;
    ctx.r6 = k;
    sub_825AD988(ctx, base);
    // The routine hands back the result address it was given. EXPECT is needed here because a
    // fatal ASSERT cannot be used in a function that returns a value.
    EXPECT_EQ(guest::r32(ctx.r3), kResult);
    std::array<float, 16> m;
    for (uint32_t i = 0; i < 16; ++i) m[i] = f32(kResult + 4 * i);
    return m;
  }
};

// In the per-axis case (1, 1, 1) times (2, 3, 4) plus (5, 6, 7) gives (7, 9, 11); scaling the
// position too would give (12, 21, 32).
TEST_F(GroupTransformTest, KeyOffsetIsScaledThenThePositionAddedUnscaled) {
  struct Case {
    const char* what;
    std::array<float, 4> offset, position, scale;
    std::array<float, 16> expected;
  } cases[] = {
      {"offset scaled",
       {1, 0, 0, 0},
       {0, 0, 0, 0},
       {2, 2, 2, 0},
       {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 2, 0, 0, 1}},
      {"per-axis scale and position",
       {1, 1, 1, 0},
       {5, 6, 7, 0},
       {2, 3, 4, 0},
       {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 7, 9, 11, 1}},
      {"fourth components unused",
       {1, 1, 1, 9},
       {5, 6, 7, 6},
       {2, 3, 4, 5},
       {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 7, 9, 11, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The fourth angle is 3 in every case and must not show in the matrix.
    part(1, c.position, {0, 0, 0, 3}, c.scale);
    vec(kOffsets + 64 + 32, c.offset);  // key 2 of part 1
    EXPECT_EQ(evaluate(1, 2), c.expected);
  }
}

// The second case settles the order of x and y: turned about y first, (0, 1, 0) would stay put,
// then go to (0, 0, 1) about x and end at (10, 20, 31).
TEST_F(GroupTransformTest, RotationsApplyAboutXThenYThenZBeforeThePosition) {
  const float q = static_cast<float>(kPi / 2);
  struct Case {
    const char* what;
    std::array<float, 4> offset, angles;
    std::array<float, 3> placed;  // row 3 = offset placed, + position (10, 20, 30)
  } cases[] = {
      {"z quarter turn", {1, 0, 0, 0}, {0, 0, q, 0}, {10, 21, 30}},
      // (0, 1, 0) about x goes to (0, 0, 1), then about y to (1, 0, 0).
      {"x then y", {0, 1, 0, 0}, {q, q, 0, 0}, {11, 20, 30}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    part(0, {10, 20, 30, 0}, c.angles, {1, 1, 1, 1});
    vec(kOffsets + 16, c.offset);  // key 1 of part 0
    const auto m = evaluate(0, 1);
    // q is a rounded quarter turn, so its cosine is not exactly 0 and the placed offset needs a
    // tolerance.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(m[12 + i], c.placed[i], 1e-4) << i;
    EXPECT_EQ(m[15], 1.0f);
  }
}

}  // namespace
}  // namespace velra::test
