// The splash rings of the water-slide location: effect counts and ids, the
// turn of each effect, the ring radius of the start points (after the aim is
// carried into the slide record's frame and back), velocities and
// parameters of the four spawners, a zero aim and a radius changed between
// calls.
#include <cmath>
#include <vector>

#include "core/engine/shader_state.h"
#include "game_test.h"
#include "trig_constants.h"

namespace velra::test {
namespace {

namespace engine = game::engine;
using engine::Vec4;

struct Spawn {
  uint32_t id;
  float parameter;
  Vec4 start, velocity;
};

float distance3(const Vec4& a, const Vec4& b) {
  const float x = a[0] - b[0], y = a[1] - b[1], z = a[2] - b[2];
  return std::sqrt(x * x + y * y + z * z);
}

class WaterSlideRingSplashTest : public GameTest {
 protected:
  std::vector<float> turns;
  std::vector<Spawn> spawns;
  const Vec4 centre{1.0f, 2.0f, 3.0f, 0.0f};
  const Vec4 origin{11.0f, 2.0f, 3.0f, 0.0f};  // the centre moved by the frame's translation

  void SetUp() override {
    GameTest::SetUp();
    const std::pair<uint32_t, float> constants[] = {
        {0x82063DE0, 1.0f},   {0x821CE4A4, 0.25f}, {0x823EC4AC, 0.1f},    {0x82E3C250, 0.5f},
        {0x82E3C258, 2.0f},   {0x82064320, 0.2f},  {0x821CD6D4, 3.0f},    {0x821CE348, 1.5f},
        {0x820BD90C, 0.5f},   {0x821CE114, 2.0f},  {0x82194838, 0.75f},   {0x8228B9A4, 2.0f},
        {0x823EB9D4, 0.125f}, {0x82E3C25C, 0.3f},  {0x821E0810, 0.0625f}, {0x82064494, 4.0f}};
    for (const auto& [address, value] : constants) put_f32(address, value);
    engine::store_vec4(base, 0x83957DC0, {0.0f, 8.0f, 0.0f, 0.0f});
    // The rider frame's orientation: heading (0, 0, 1) on the up vector above,
    // no turn, so the rows are the identity's over the constant last row, a
    // translation by (10, 0, 0).
    place_scalar_sine_cosine(base);
    engine::store_vec4(base, 0x83957DD0, {0.0f, 0.0f, 1.0f, 0.0f});
    engine::store_vec4(base, 0x8219AAC0, {10.0f, 0.0f, 0.0f, 1.0f});
    fake(0x82417A58, [this](PPCContext& c, uint8_t* b) {
      const float a = static_cast<float>(c.f1);
      turns.push_back(a);
      const float co = std::cos(a), si = std::sin(a);
      engine::Mat4 m{{{co, 0, -si, 0}, {0, 1, 0, 0}, {si, 0, co, 0}, {0, 0, 0, 1}}};
      engine::store_mat4(b, guest::r32(c.r3), m);
    });
    fake(0x82672E40, [this](PPCContext& c, uint8_t*) {
      spawns.push_back(
          {guest::r32(c.r3), static_cast<float>(c.f1), engine::vreg(c, 1), engine::vreg(c, 2)});
    });
  }
  void run(void (*routine)(PPCContext&, uint8_t*), const Vec4& aim) {
    turns.clear();
    spawns.clear();
    engine::set_vreg(ctx, 1, centre);
    engine::set_vreg(ctx, 2, aim);
    routine(ctx, base);
  }
  static float turn(float scale, float e) { return scale * guest::fma(-e, 0.25f, 1.0f); }
  static float sine(float e) { return static_cast<float>(std::sin(double{e * 0.2f})); }
};

const Vec4 kAim{13.0f, 4.0f, 0.0f, 0.0f};  // (3, 4, 0) in the frame

TEST_F(WaterSlideRingSplashTest, WideRingStartsOnTheScaledRadiusAndMovesAlongTheRing) {
  run(sub_825F7138, kAim);
  ASSERT_EQ(spawns.size(), 32u);
  ASSERT_EQ(turns.size(), 32u);
  EXPECT_FLOAT_EQ(turns[0], 0.5f);  // U * c0
  for (uint32_t i = 0; i < 32; ++i) {
    const float e = static_cast<float>(i) * 0.1f;
    EXPECT_EQ(spawns[i].id, 77u);
    EXPECT_FLOAT_EQ(turns[i], turn(0.5f, e));
    EXPECT_FLOAT_EQ(spawns[i].parameter, sine(e) + 0.75f);
    EXPECT_NEAR(distance3(spawns[i].start, origin), 3.0f, 1e-5f);  // rho * kB
    EXPECT_NEAR(spawns[i].start[1], 2.0f + 2.4f, 1e-5f);           // the turn keeps the height
    const Vec4 ring = engine::Vec4{spawns[i].velocity[0] / 3.0f, spawns[i].velocity[1] / 3.0f,
                                   spawns[i].velocity[2] / 3.0f, 0.0f};
    EXPECT_NEAR(distance3(ring, {10.0f, 0.0f, 0.0f, 0.0f}), 2.0f, 1e-5f);  // kA * (ring of rho)
  }
  EXPECT_FLOAT_EQ(spawns[0].parameter, 0.75f);  // sin 0
}

TEST_F(WaterSlideRingSplashTest, AimedRingStartsOnTheRingAndTakesTheNextRadius) {
  run(sub_825F6BA8, kAim);
  ASSERT_EQ(spawns.size(), 32u);
  EXPECT_EQ(spawns[31].id, 77u);
  EXPECT_FLOAT_EQ(spawns[0].parameter, 1.0f);  // sin 0 + c0
  for (const Spawn& s : spawns) EXPECT_NEAR(distance3(s.start, origin), 2.0f, 1e-5f);
  // Emitter 0: kC q + the unturned ring point (t = 0 at sin 0).
  const Vec4 q{spawns[0].start[0] - 1.0f, spawns[0].start[1] - 2.0f, spawns[0].start[2] - 3.0f};
  const Vec4 unturned{10.0f + 1.2f, 1.6f, 0.0f};
  for (int l = 0; l < 3; ++l) EXPECT_NEAR(spawns[0].velocity[l], 0.5f * q[l] + unturned[l], 1e-5f);
  // Emitter 1 adds t = kC ((|D| kC) kD sin) to every lane.
  const float t = 0.5f * (((std::sqrt(185.0f) * 0.5f) * 2.0f) * sine(0.1f));
  const Vec4 q1{spawns[1].start[0] - 1.0f, spawns[1].start[1] - 2.0f, spawns[1].start[2] - 3.0f};
  EXPECT_NEAR(spawns[1].velocity[1], 0.5f * q1[1] + 1.6f + t, 1e-4f);

  put_f32(0x82E3C258, 4.0f);
  run(sub_825F6BA8, kAim);
  for (const Spawn& s : spawns) EXPECT_NEAR(distance3(s.start, origin), 4.0f, 1e-5f);
}

TEST_F(WaterSlideRingSplashTest, ZeroAimStillGivesARingFromTheFramesOrigin) {
  run(sub_825F6BA8, {0.0f, 0.0f, 0.0f, 0.0f});
  ASSERT_EQ(spawns.size(), 32u);
  for (const Spawn& s : spawns) EXPECT_NEAR(distance3(s.start, origin), 2.0f, 1e-5f);
  // No length, no lean: emitter 1 has no term in every lane.
  const Vec4 q1{spawns[1].start[0] - 1.0f, spawns[1].start[1] - 2.0f, spawns[1].start[2] - 3.0f};
  EXPECT_NEAR(spawns[1].velocity[1], 0.5f * q1[1], 1e-5f);
}

TEST_F(WaterSlideRingSplashTest, SpraysAndFanKeepTheirCountsIdsAndAngles) {
  run(sub_825F75A0, kAim);
  ASSERT_EQ(spawns.size(), 2u);
  EXPECT_EQ(turns, (std::vector<float>{2.0f, 1.5f}));  // c1 c3, (c1 - c2) c3
  for (const Spawn& s : spawns) {
    EXPECT_EQ(s.id, 78u);
    EXPECT_EQ(s.parameter, 0.75f);
    EXPECT_EQ(s.velocity, (Vec4{0.0f, 0.0f, 0.0f, 0.0f}));
    EXPECT_NEAR(distance3(s.start, origin), 2.0f, 1e-5f);
  }

  run(sub_825F7960, kAim);
  ASSERT_EQ(spawns.size(), 8u);
  const Vec4 behind{1.0f - 10.0f, 2.0f, 3.0f, 0.0f};  // P minus the frame's translation
  for (uint32_t k = 0; k < 8; ++k) {
    const float e = static_cast<float>(k) * 0.125f;
    EXPECT_EQ(spawns[k].id, 92u);
    EXPECT_FLOAT_EQ(turns[k], turn(0.3f, e));
    EXPECT_FLOAT_EQ(spawns[k].parameter, sine(e) + 1.0f);
    EXPECT_NEAR(distance3(spawns[k].start, behind), 8.0f, 1e-5f);  // k3 * rho behind P
  }
  // The lean along the record's vector: ((k1 |D|) b) k2 W in y.
  const float lean = ((0.0625f * std::sqrt(185.0f)) * sine(0.125f)) * 0.5f * 8.0f;
  const float q_y = 1.6f;  // the turn keeps the height of the ring point
  EXPECT_NEAR(spawns[1].velocity[1], lean + 1.6f + 0.5f * q_y, 1e-4f);
}

}  // namespace
}  // namespace velra::test
