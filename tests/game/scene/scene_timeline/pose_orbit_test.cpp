// The orbit evaluation of a camera view: the rounding of each step, the
// angle wrap and the mode-1 substitutes.
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "game_test.h"
#include "scene/scene_timeline/camera_math.h"

namespace velra::test {
namespace {

namespace timeline = velra::game::scene_timeline;

constexpr uint32_t kView = 0x83E00000;
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

class PoseOrbitTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x823E9434, 0.0f);  // K0
    put_f32(0x82063DE0, 1.0f);  // K1
    set_wrap(kTwoPi, 1.0f / kTwoPi);
  }
  void set_wrap(float period, float reciprocal) {
    put_f32(0x82050330, 99.0f);  // lanes 0 and 2 are not the wrap's
    put_f32(0x82050334, period);
    put_f32(0x82050338, 99.0f);
    put_f32(0x8205033C, reciprocal);
  }
  void put_vec(uint32_t a, float x, float y, float z, float w) {
    put_f32(a, x), put_f32(a + 4, y), put_f32(a + 8, z), put_f32(a + 12, w);
  }
  void orbit(float pitch, float yaw, float extra, float distance) {
    put_f32(kView + 32, pitch), put_f32(kView + 36, yaw), put_f32(kView + 40, extra);
    put_f32(kView + 44, distance);
  }
  void run(uint32_t mode) {
    ctx.r3 = kView;
    ctx.r4 = mode;
    sub_8241D278(ctx, base);
  }
  static uint32_t bits(float v) {
    uint32_t b;
    std::memcpy(&b, &v, 4);
    return b;
  }
  // The C runtime's results, taken to single as the routine takes them.
  static float sin_s(float x) { return static_cast<float>(std::sin(static_cast<double>(x))); }
  static float cos_s(float x) { return static_cast<float>(std::cos(static_cast<double>(x))); }
  static float atan2_s(float y, float x) {
    return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
  }
  // The refined length r' s, each step in single precision.
  static float refined_length(float s) {
    const float r = 1.0f / std::sqrt(s);
    const float rr = r * r, half_s = s * 0.5f;
    return (r - r * (rr * half_s - 0.5f)) * s;
  }
  static float wrapped(float x, float period, float reciprocal) {
    const float n = std::nearbyint(reciprocal * x);
    return x - n * period;
  }
};

// Orbits whose fused and unfused results differ in the last bit for at least
// one coordinate, so the rounding order shows.
struct OrbitCase {
  float pitch, yaw, distance;
  float point[3];
};
constexpr OrbitCase kOrbits[] = {
    {0.62f, -0.32f, 13.7f, {1.1f, -2.3f, 3.7f}},
    {-1.2345f, 2.9876f, 0.3f, {-100.25f, 7.125f, 0.001f}},
    {0.001f, 6.0f, 1234.5f, {0.5f, 0.25f, -0.75f}},
};

TEST_F(PoseOrbitTest, EyeFromOrbitRoundsEachTermAndFusesXAndY) {
  int fused_cases = 0;
  for (const OrbitCase& c : kOrbits) {
    put_vec(kView, 0, 0, 0, 42.0f);
    put_vec(kView + 16, c.point[0], c.point[1], c.point[2], 0.0f);
    orbit(c.pitch, c.yaw, 5.0f, c.distance);
    run(0);
    const float h = c.distance * cos_s(c.pitch);
    EXPECT_EQ(bits(f32(kView)), bits(guest::fma(sin_s(c.yaw), h, c.point[0]))) << c.pitch;
    EXPECT_EQ(bits(f32(kView + 4)), bits(guest::fma(c.distance, sin_s(c.pitch), c.point[1])))
        << c.pitch;
    EXPECT_EQ(bits(f32(kView + 8)), bits(c.point[2] + cos_s(c.yaw) * h)) << c.pitch;
    EXPECT_EQ(f32(kView + 12), 42.0f);  // w carried
    // The target, the orbit words and the rest of the view are left.
    EXPECT_EQ(f32(kView + 16), c.point[0]);
    EXPECT_EQ(f32(kView + 40), 5.0f);
    EXPECT_EQ(f32(kView + 44), c.distance);
    const bool fused_shows =
        guest::fma(sin_s(c.yaw), h, c.point[0]) != c.point[0] + sin_s(c.yaw) * h ||
        guest::fma(c.distance, sin_s(c.pitch), c.point[1]) !=
            c.point[1] + c.distance * sin_s(c.pitch);
    fused_cases += fused_shows ? 1 : 0;
  }
  EXPECT_GT(fused_cases, 0);  // the data tells a fused step from a rounded one
}

TEST_F(PoseOrbitTest, TargetFromOrbitSubtractsTheSameTerms) {
  for (const OrbitCase& c : kOrbits) {
    put_vec(kView, c.point[0], c.point[1], c.point[2], 0.0f);
    put_vec(kView + 16, 0, 0, 0, 9.0f);
    orbit(c.pitch, c.yaw, 5.0f, c.distance);
    run(2);
    const float h = c.distance * cos_s(c.pitch);
    EXPECT_EQ(bits(f32(kView + 16)), bits(-guest::fma(sin_s(c.yaw), h, -c.point[0])));
    EXPECT_EQ(bits(f32(kView + 20)), bits(-guest::fma(c.distance, sin_s(c.pitch), -c.point[1])));
    EXPECT_EQ(bits(f32(kView + 24)), bits(c.point[2] - cos_s(c.yaw) * h));
    EXPECT_EQ(f32(kView + 28), 9.0f);
    EXPECT_EQ(f32(kView), c.point[0]);
  }
}

TEST_F(PoseOrbitTest, OrbitFromEyeMeasuresWrapsAndRefinesTheLength) {
  // A period of 2 makes the wrap of both angles visible.
  set_wrap(2.0f, 0.5f);
  put_f32(0x823E9434, 9.0f);                  // K0, written to +40 and wrapped there
  put_vec(kView, 2.5f, 7.25f, -1.5f, 1e30f);  // w takes no part in the length
  put_vec(kView + 16, -0.5f, 1.0f, 2.5f, -3.0f);
  orbit(0.1f, 0.2f, 0.3f, 77.0f);
  run(1);

  const float dx = 3.0f, dy = 6.25f, dz = -4.0f;
  const float yaw = atan2_s(dx, dz), pitch = atan2_s(dy, 5.0f);
  ASSERT_GT(yaw, 1.0f);  // wrapped by one period
  EXPECT_EQ(bits(f32(kView + 36)), bits(wrapped(yaw, 2.0f, 0.5f)));
  EXPECT_EQ(bits(f32(kView + 32)), bits(wrapped(pitch, 2.0f, 0.5f)));
  EXPECT_EQ(f32(kView + 40), 1.0f);  // 9 - 4 x 2
  const float s = (dx * dx + dy * dy) + dz * dz;
  EXPECT_EQ(bits(f32(kView + 44)), bits(refined_length(s)));
  EXPECT_NEAR(f32(kView + 44), std::sqrt(s), 1e-5f);
}

TEST_F(PoseOrbitTest, WrapRoundsTiesToEven) {
  // The +40 lane carries K0 through the wrap: with period 2 the values at
  // an odd number of half periods round to the even count.
  set_wrap(2.0f, 0.5f);
  const struct {
    float k0, wrapped;
  } cases[] = {{1.0f, 1.0f}, {3.0f, -1.0f}, {-5.0f, -1.0f}, {-3.0f, 1.0f}, {0.75f, 0.75f}};
  for (const auto& c : cases) {
    put_f32(0x823E9434, c.k0);
    put_vec(kView, 1, 0, 1, 0);
    put_vec(kView + 16, 0, 0, 0, 0);
    orbit(0, 0, 0, 0);
    run(1);
    EXPECT_EQ(f32(kView + 40), c.wrapped) << c.k0;
  }
}

TEST_F(PoseOrbitTest, HorizontalLengthEqualToK0TakesK1) {
  struct Case {
    const char* what;
    float k0;
    float eye[3];
    float s;  // the squared length
  };
  const Case cases[] = {
      // Eye straight above the target: the zero horizontal length becomes
      // K1 = 4 (root 2).
      {"above", 0.0f, {0.0f, 3.0f, 0.0f}, 9.0f},
      // K0 placed at 25: a horizontal square of exactly 25 is replaced too.
      {"equal to K0", 25.0f, {3.0f, 1.0f, 4.0f}, 26.0f},
      // Eye on the target: both lengths zero, distance 0 without a division.
      {"coincident", 0.0f, {0.0f, 0.0f, 0.0f}, 0.0f},
  };
  for (const Case& c : cases) {
    put_f32(0x823E9434, c.k0);
    put_f32(0x82063DE0, 4.0f);
    put_vec(kView, c.eye[0], c.eye[1], c.eye[2], 0);
    put_vec(kView + 16, 0, 0, 0, 0);
    orbit(0, 0, 0, 8.0f);
    run(1);
    EXPECT_EQ(bits(f32(kView + 32)), bits(wrapped(atan2_s(c.eye[1], 2.0f), kTwoPi, 1 / kTwoPi)))
        << c.what;
    EXPECT_EQ(bits(f32(kView + 44)), bits(c.s == 0.0f ? 0.0f : refined_length(c.s))) << c.what;
  }
}

TEST_F(PoseOrbitTest, EyeOnTargetGivesZeroDistance) {
  put_vec(kView, 1.5f, 2.5f, 3.5f, 0);
  put_vec(kView + 16, 1.5f, 2.5f, 3.5f, 0);
  orbit(0.7f, 0.8f, 0.9f, 6.0f);
  run(1);
  EXPECT_EQ(f32(kView + 36), atan2_s(0.0f, 0.0f));
  EXPECT_EQ(f32(kView + 32), atan2_s(0.0f, 1.0f));
  EXPECT_EQ(bits(f32(kView + 44)), 0u);
  EXPECT_EQ(f32(kView + 40), 0.0f);
}

TEST_F(PoseOrbitTest, OrbitThenMeasureGivesTheOrbitBack) {
  put_vec(kView + 16, 2.0f, 1.0f, -3.0f, 0);
  orbit(0.4f, -2.2f, 0.0f, 12.5f);
  run(0);
  run(1);
  EXPECT_NEAR(f32(kView + 32), 0.4f, 1e-5f);
  EXPECT_NEAR(f32(kView + 36), -2.2f, 1e-5f);
  EXPECT_NEAR(f32(kView + 44), 12.5f, 1e-4f);
}

TEST_F(PoseOrbitTest, ModesThreeAndAboveChangeNothing) {
  for (uint32_t i = 0; i < 16; ++i) put_f32(kView + 4 * i, 0.5f + i);
  const std::vector<uint8_t> before = bytes(kView, 64);
  for (const uint32_t mode : {3u, 4u, 0x80000000u, 0xFFFFFFFFu}) {
    run(mode);
    EXPECT_EQ(bytes(kView, 64), before) << mode;
  }
  // Only the low word of r4 is the mode.
  ctx.r3 = kView;
  ctx.r4 = 0x100000003ull;
  sub_8241D278(ctx, base);
  EXPECT_EQ(bytes(kView, 64), before);
}

}  // namespace
}  // namespace velra::test
