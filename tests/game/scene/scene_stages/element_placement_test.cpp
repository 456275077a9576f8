// Element placement matrices: the two camera-facing builders against the
// products they stand for, and the oriented builder's rows from the element
// angles and the camera's depth axis, with and without scales, including a
// zero depth axis and an up axis along the depth axis.
#include <cmath>

#include "core/engine/shader_state.h"
#include "game_test.h"
#include "scene/scene_stages/row_matrices.h"
#include "trig_constants.h"

namespace velra::test {
namespace {

using game::engine::Mat4;
using namespace row_matrices;

// The set record holds the addresses of three arrays: positions at +8, scales at +12 and angles at
// +20, each with 16 bytes per element. The camera vectors lie at fixed guest addresses outside the
// set, so a test changes the camera by writing there.
constexpr uint32_t kSet = 0x83E30000;
constexpr uint32_t kPositions = 0x83E30100;
constexpr uint32_t kScales = 0x83E30200;
constexpr uint32_t kAngles = 0x83E30300;
constexpr uint32_t kResult = 0x83E30400;
constexpr uint32_t kCameraFrom = 0x839BC290, kCameraTo = 0x839BC2A0, kCameraAngles = 0x839BC2B0;
// With a nonzero index the 16-byte stride matters: element 2 starts at offset 32, and the fixture
// writes nothing to elements 0 and 1.
constexpr uint32_t kIndex = 2;
constexpr float kUnit = 0.01f;  // element angle units to radians

using V3 = std::array<float, 3>;
// A zero vector stays zero here. Dividing by its length would put NaN in the expected rows, and a
// comparison with NaN fails whatever the builder returns.
V3 normalized(const V3& v) {
  const float l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if (l == 0.0f) return {0, 0, 0};
  return {v[0] / l, v[1] / l, v[2] / l};
}
V3 cross(const V3& a, const V3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

class ElementPlacementTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    place_scalar_sine_cosine(base);
    put_f32(0x823E9434, 0.0f);
    put_f32(0x823EB8DC, kUnit);
    put_u32(kSet + 8, kPositions);
    put_u32(kSet + 12, 0);
    put_u32(kSet + 20, kAngles);
    // Element 2; the fourth floats are not read.
    put_vec(kPositions + 16 * kIndex, 1.5f, -2.0f, 3.25f, NAN);
    put_vec(kScales + 16 * kIndex, 2.0f, 3.0f, 0.5f, NAN);
    // The third angle, 7.0, appears in no expected matrix, so a builder that turned by it would
    // miss the wanted values.
    put_vec(kCameraAngles, 0.3f, 1.1f, 7.0f, 0);
  }
  void put_vec(uint32_t a, float x, float y, float z, float w) {
    put_f32(a, x), put_f32(a + 4, y), put_f32(a + 8, z), put_f32(a + 12, w);
  }
  // Runs one builder with the result address in r3, the set in r4 and the element index in r5,
  // then loads the matrix it wrote. The builder must hand the result address back in r3 and leave
  // the stack pointer r1 as it was.
  Mat4 build(PPCFunc* builder, bool scaled) {
    // A scale array address of 0 selects the unscaled path. It is written on each call, so no case
    // inherits the choice of the one before.
    put_u32(kSet + 12, scaled ? kScales : 0);
    // All 16 floats start at -99, which no case expects, so a cell the builder leaves unwritten
    // shows up as a mismatch.
    for (uint32_t i = 0; i < 64; i += 4) put_f32(kResult + i, -99.0f);
    const uint32_t sp = static_cast<uint32_t>(ctx.r1);
    ctx.r3 = kResult;
    ctx.r4 = kSet;
    ctx.r5 = kIndex;
    builder(ctx, base);
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), kResult);
    EXPECT_EQ(static_cast<uint32_t>(ctx.r1), sp);
    return game::engine::load_mat4(base, kResult);
  }
  static void expect_near(const Mat4& got, const Mat4& want) {
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) EXPECT_NEAR(got.m[i][j], want.m[i][j], 2e-5f) << i << j;
  }
  // The oriented rows for element angles (in units) and depth axis d.
  static Mat4 oriented(const V3& angles, const V3& d, const V3& p) {
    // Angles {30, 50, 70} become 0.3, 0.5 and 0.7 radians, applied about axes 0, 1 and 2 in that
    // order.
    const Mat4 r = times(times(rotation(0, kUnit * angles[0]), rotation(1, kUnit * angles[1])),
                         rotation(2, kUnit * angles[2]));
    // The up axis is row 1 of the element's rotation and is used unchanged. It need not be
    // perpendicular to the depth axis, so the three rows may form a skewed frame.
    const V3 u{r.m[1][0], r.m[1][1], r.m[1][2]};
    const V3 n = normalized(d);
    // The order of the cross product fixes the sign of the side axis. If either the depth axis or
    // the product is zero, the side row is zero too.
    const V3 s = normalized(cross(u, n));
    return Mat4{{{s[0], s[1], s[2], 0},
                 {u[0], u[1], u[2], 0},
                 {n[0], n[1], n[2], 0},
                 {p[0], p[1], p[2], 1}}};
  }
};

TEST_F(ElementPlacementTest, CameraFacingBuildersTurnByTheCameraAngles) {
  const Mat4 place = translated(1.5f, -2.0f, 3.25f);
  // The first camera angle enters negated and the second as it is; the upright variant leaves the
  // first out.
  const Mat4 both = times(times(rotation(0, -0.3f), rotation(1, 1.1f)), place);
  const Mat4 upright = times(rotation(1, 1.1f), place);
  // The scale is the leftmost factor, so it acts along the element's own axes before the turn and
  // the placement.
  const Mat4 scale = diagonal(2.0f, 3.0f, 0.5f);
  struct Case {
    const char* name;
    PPCFunc* builder;
    bool scaled;
    Mat4 want;
  } const cases[] = {
      {"both angles", sub_825C8000, false, both},
      {"both angles, scaled", sub_825C8000, true, times(scale, both)},
      {"upright", sub_825C8670, false, upright},
      {"upright, scaled", sub_825C8670, true, times(scale, upright)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    expect_near(build(c.builder, c.scaled), c.want);
  }
}

// The depth axis is `from` minus `to`: {1, 2, 3} - {2, 0, -1} = {-1, 2, 4}. In the last case {0,
// 9, 0} - {0, 4, 0} normalizes to {0, 1, 0}, which equals the up row of an unturned element, so
// their cross product vanishes.
TEST_F(ElementPlacementTest, OrientedBuilderTakesTheCameraDepthAxis) {
  const V3 p{1.5f, -2.0f, 3.25f};
  struct Case {
    const char* name;
    V3 angles, from, to;
    bool scaled;
    Mat4 want;
  } const cases[] = {
      {"tilted element",
       {30, 50, 70},
       {1, 2, 3},
       {2, 0, -1},
       false,
       oriented({30, 50, 70}, {-1, 2, 4}, p)},
      {"scaled",
       {30, 50, 70},
       {1, 2, 3},
       {2, 0, -1},
       true,
       times(diagonal(2.0f, 3.0f, 0.5f), oriented({30, 50, 70}, {-1, 2, 4}, p))},
      // Equal camera vectors: no depth axis and so no side axis either.
      {"zero depth axis",
       {30, 50, 70},
       {4, 4, 4},
       {4, 4, 4},
       false,
       oriented({30, 50, 70}, {0, 0, 0}, p)},
      // Upright element, camera looking straight down: zero side row.
      {"up along the depth axis",
       {0, 0, 0},
       {0, 9, 0},
       {0, 4, 0},
       false,
       Mat4{{{0, 0, 0, 0}, {0, 1, 0, 0}, {0, 1, 0, 0}, {p[0], p[1], p[2], 1}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    put_vec(kAngles + 16 * kIndex, c.angles[0], c.angles[1], c.angles[2], NAN);
    put_vec(kCameraFrom, c.from[0], c.from[1], c.from[2], 0);
    put_vec(kCameraTo, c.to[0], c.to[1], c.to[2], 0);
    expect_near(build(sub_825C8A80, c.scaled), c.want);
  }
}

}  // namespace
}  // namespace velra::test
