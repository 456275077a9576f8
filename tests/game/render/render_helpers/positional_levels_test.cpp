// Positional output levels: the emitter's place in the listener's frame and
// the thirteen levels from the distance curves and the directional cone,
// against values worked out here from the geometry.
#include <cmath>
#include <limits>

#include "core/engine_audio/audio_records.h"
#include "game_test.h"
#include "trig_constants.h"

namespace velra::test {
namespace {

using namespace velra::game::audio;

constexpr uint32_t kListener = 0x83700000, kEmitter = 0x83710000, kOut = 0x83720000;
constexpr uint32_t kPositionOut = 0x83730000, kFrontOut = 0x83730010, kDistanceOut = 0x83730020;
constexpr uint32_t kPoints = 0x83740000;  // four curves of two points
constexpr float kA = 0.5f, kB = 2.0f;

struct V3 {
  double x, y, z;
};
double distance(V3 a, V3 b) { return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z); }

// The test's curves: straight lines between two points.
struct Line {
  float x0, y0, x1, y1;
  double at(double x) const {
    if (x < x0) return 0.0;
    if (x >= x1) return y1;
    return y0 + (y1 - y0) * (x - x0) / (x1 - x0);
  }
};
constexpr Line kCurves[4] = {
    {0, 1, 10, 0}, {0, 0.2f, 10, 0.8f}, {0, 1, 20, 0.5f}, {0, 0.9f, 20, 0.1f}};

class PositionalLevelsTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(kLevelRest, 0.0f);
    put_f32(kLevelFull, 1.0f);
    put_f32(kLevelHalf, 0.5f);
    put_f32(0x821CE034, kA);
    put_f32(0x821CE610, kB);
    put_f32(0x82064320, 100.0f);  // open-cone marker
    put_f64(0x823EB800, 0.0);
    put_f64(0x823EB870, 1.0);
    place_scalar_sine_cosine(base);
    place_linear_arc_cosine(base);
    for (uint32_t k = 0; k < 4; ++k) {
      const uint32_t points = kPoints + 16 * k;
      put_f32(points, kCurves[k].x0);
      put_f32(points + 4, kCurves[k].y0);
      put_f32(points + 8, kCurves[k].x1);
      put_f32(points + 12, kCurves[k].y1);
      put_u32(kEmitter + 108 + 8 * k, points);
      put_u32(kEmitter + 112 + 8 * k, 2);
    }
    put_f32(kEmitter + 468, 1.0f);
    cone(0.0f, 0.0f, 0.5f, 1.0f);
    put_f32(kOut + 36, 123.0f);
  }
  void put3(uint32_t at, V3 v) {
    put_f32(at, static_cast<float>(v.x));
    put_f32(at + 4, static_cast<float>(v.y));
    put_f32(at + 8, static_cast<float>(v.z));
  }
  float f32(uint32_t a) const { return guest::load_f32(base, a); }
  void listener(V3 position, double fx, double fz, float roll = 0.0f) {
    put3(kListener, {fx, 7.0, fz});  // the front's y is not read
    put3(kListener + 24, position);
    put_f32(kListener + 48, roll);
  }
  void emitter(V3 position, V3 front) {
    put3(kEmitter + 64, position);
    put3(kEmitter + 32, front);
  }
  void cone(float inner, float outer, float g0, float g1) {
    put_f32(kEmitter + 0, inner);
    put_f32(kEmitter + 4, outer);
    put_f32(kEmitter + 8, g0);
    put_f32(kEmitter + 12, g1);
  }
  void relative() {
    ctx.r4 = kListener;
    ctx.r5 = kEmitter;
    ctx.r6 = kPositionOut;
    ctx.r7 = kFrontOut;
    ctx.r8 = kDistanceOut;
    sub_82752E08(ctx, base);
  }
  void levels() {
    ctx.r4 = kListener;
    ctx.r5 = kEmitter;
    ctx.r6 = kOut;
    sub_82753488(ctx, base);
  }
  // The record expected for an emitter at p in the listener's frame, at
  // distance d, with gain g and the listener's roll.
  void expect_levels(V3 p, double d, double g, double roll = 0.0) {
    const V3 corners[4] = {{kA, 0, kB}, {kB, 0, kB}, {kA, 0, kA}, {kB, 0, kA}};
    double x[4];
    for (int k = 0; k < 4; ++k) {
      const V3 c = corners[k];
      const V3 t{c.x * std::cos(roll) - c.y * std::sin(roll),
                 c.x * std::sin(roll) + c.y * std::cos(roll), c.z};
      x[k] = distance(p, t);
    }
    double e[13];
    const int slots[4] = {0, 1, 4, 5};
    for (int k = 0; k < 4; ++k) {
      e[slots[k]] = kCurves[0].at(x[k]) * g;
      e[6 + slots[k]] = kCurves[1].at(x[k]) * g;
    }
    e[2] = (e[0] + e[1]) * 0.5;
    e[8] = (e[6] + e[7]) * 0.5;
    e[3] = kCurves[2].at(d) * g;
    e[12] = kCurves[3].at(d);
    for (int i = 0; i < 13; ++i) {
      if (i == 9) continue;
      EXPECT_NEAR(f32(kOut + 4 * i), e[i], 2e-5) << "+" << 4 * i;
    }
    EXPECT_EQ(f32(kOut + 36), 123.0f) << "+36 is not written";
  }
};

TEST_F(PositionalLevelsTest, RelativePositionFrontAndDistance) {
  const struct {
    const char* name;
    V3 listener;
    double fx, fz;
    V3 emitter, front;
    V3 position, front_out;  // in the listener's frame
  } cases[] = {
      {"world frame", {0, 0, 0}, 0, 1, {3, 0, 4}, {0.25, 0.5, 1}, {3, 0, 4}, {0.25, 0.5, 1}},
      {"moved together", {10, 5, -7}, 0, 1, {13, 5, -3}, {0.25, 0.5, 1}, {3, 0, 4}, {0.25, 0.5, 1}},
      {"facing +x", {0, 0, 0}, 2, 0, {4, 1, -3}, {0, 0, 1}, {3, 1, 4}, {-1, 0, 0}},
      {"facing -x", {1, 0, 1}, -0.5, 0, {-3, 0, 4}, {1, 0, 0}, {3, 0, 4}, {0, 0, -1}},
      {"facing -z", {0, 0, 0}, 0, -3, {-3, 0, -4}, {1, 0, 0}, {3, 0, 4}, {-1, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    listener(c.listener, c.fx, c.fz);
    emitter(c.emitter, c.front);
    relative();
    EXPECT_NEAR(f32(kDistanceOut), distance(c.emitter, c.listener), 1e-6);
    const double expected[8] = {c.position.x,  c.position.y,  c.position.z,  1.0,
                                c.front_out.x, c.front_out.y, c.front_out.z, 1.0};
    for (uint32_t i = 0; i < 8; ++i) EXPECT_NEAR(f32(kPositionOut + 4 * i), expected[i], 2e-6) << i;
  }
  // Emitter (3, 0, 4) from a listener at the origin: the distance is exactly 5.
  listener({0, 0, 0}, 0, 1);
  emitter({3, 0, 4}, {0, 0, 1});
  relative();
  EXPECT_EQ(f32(kDistanceOut), 5.0f);
}

TEST_F(PositionalLevelsTest, LevelsFollowTheDistancesToTheReferencePoints) {
  const struct {
    const char* name;
    V3 listener;
    double fx, fz;
    float roll;
    V3 emitter, position;  // position: the emitter in the listener's frame
  } cases[] = {
      {"origin", {0, 0, 0}, 0, 1, 0.0f, {3, 0, 4}, {3, 0, 4}},
      {"moved together", {-20, 3, 11}, 0, 1, 0.0f, {-17, 3, 15}, {3, 0, 4}},
      {"turned listener", {0, 0, 0}, 1, 0, 0.0f, {4, 0, -3}, {3, 0, 4}},
      {"near", {0, 0, 0}, 0, 1, 0.0f, {0.5, 0, 1}, {0.5, 0, 1}},
      {"beyond the curves", {0, 0, 0}, 0, 1, 0.0f, {0, 0, 30}, {0, 0, 30}},
      {"rolled listener", {0, 0, 0}, 0, 1, static_cast<float>(kPi / 2), {3, 0, 4}, {3, 0, 4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    listener(c.listener, c.fx, c.fz, c.roll);
    emitter(c.emitter, {0, 0, 1});
    levels();
    // The default cone (no inner angle, outer angle 0) gives the second gain.
    expect_levels(c.position, distance(c.emitter, c.listener), 1.0, c.roll);
  }
  // a = 0.5, b = 2, emitter (3, 0, 4): the first row's corners at sqrt(10.25),
  // sqrt(5), sqrt(18.5), sqrt(13.25).
  listener({0, 0, 0}, 0, 1);
  emitter({3, 0, 4}, {0, 0, 1});
  levels();
  EXPECT_NEAR(f32(kOut + 0), 1 - std::sqrt(10.25) / 10, 1e-5);
  EXPECT_NEAR(f32(kOut + 4), 1 - std::sqrt(5.0) / 10, 1e-5);
  EXPECT_NEAR(f32(kOut + 16), 1 - std::sqrt(18.5) / 10, 1e-5);
  EXPECT_NEAR(f32(kOut + 20), 1 - std::sqrt(13.25) / 10, 1e-5);
}

TEST_F(PositionalLevelsTest, DirectionalGainOfTheCone) {
  const double c60 = std::cos(kPi / 3), s60 = std::sin(kPi / 3);
  const double inner = std::cos(kPi / 6), outer = std::cos(kPi / 2);
  // Between the cone angles the gain follows the angle; the test's arc cosine
  // is linear in the cosine.
  const auto between = [&](double g0, double g1) {
    return g0 + (inner - c60) / (inner - outer) * (g1 - g0);
  };
  const struct {
    const char* name;
    V3 front;
    float g0, g1;
    double gain;
  } cases[] = {
      {"facing the listener", {0, 0, -1}, 0.9f, 0.25f, 0.9},
      {"60 degrees off", {s60, 0, -c60}, 0.9f, 0.25f, between(0.9, 0.25)},
      {"60 degrees the other way", {-s60, 0, -c60}, 0.9f, 0.25f, between(0.9, 0.25)},
      {"turned away", {0, 0, 1}, 0.9f, 0.25f, 0.25},
      {"outright gains are not held", {0, 0, -1}, 1.5f, 0.25f, 1.5},
      {"interpolated gain held at the ceiling", {s60, 0, -c60}, 1.5f, 1.2f, 1.0},
      {"interpolated gain held at the floor", {s60, 0, -c60}, -0.5f, -1.0f, 0.0},
  };
  listener({0, 0, 0}, 0, 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    cone(static_cast<float>(kPi / 6), static_cast<float>(kPi / 2), c.g0, c.g1);
    emitter({0, 0, 5}, c.front);
    levels();
    expect_levels({0, 0, 5}, 5.0, c.gain);
  }
  // With no gain at all the fourth curve's value still reaches +48.
  EXPECT_NEAR(f32(kOut + 48), 0.7, 1e-6);
  EXPECT_EQ(f32(kOut + 0), 0.0f);
}

TEST_F(PositionalLevelsTest, DisabledConeAnglesSkipTheirOutrightGain) {
  listener({0, 0, 0}, 0, 1);
  emitter({0, 0, 5}, {0, 0, -1});
  // The default cone (both angles 0): an emitter facing the listener exactly
  // lies on the outer boundary and gets the second gain, not a 0/0 blend.
  emitter({0, 0, 1}, {0, 0, -1});
  levels();
  expect_levels({0, 0, 1}, 1.0, 1.0);
  emitter({0, 0, 5}, {0, 0, -1});
  // No inner angle: facing the listener no longer picks the first gain; the
  // interpolation from the (zero) inner angle starts at it.
  cone(0.0f, static_cast<float>(kPi / 2), 0.9f, 0.25f);
  levels();
  expect_levels({0, 0, 5}, 5.0, 0.9);
  // An open outer angle: turned away, the gain is interpolated (and held) instead.
  cone(static_cast<float>(kPi / 6), 100.0f, 0.9f, 0.25f);
  emitter({0, 0, 5}, {0, 0, 1});
  levels();
  const double inner = std::cos(kPi / 6), open = std::cos(100.0);
  const double t = (inner - -1.0) / (inner - open);
  expect_levels({0, 0, 5}, 5.0, std::max(0.0, 0.9 + t * (0.25 - 0.9)));
}

// ---- The curve look-up the levels are read from.

TEST_F(PositionalLevelsTest, CurveLookUp) {
  constexpr uint32_t kCurve = 0x83750000, kKeys = 0x83750100;
  put_f32(kLevelRest, -7.0f);  // the value below the first key
  const float keys[] = {1, 10, 2, 20, 4, 0};
  for (uint32_t i = 0; i < 6; ++i) put_f32(kKeys + 4 * i, keys[i]);
  put_u32(kCurve, kKeys);
  const auto look_up = [&](uint32_t count, float scale, float x) {
    put_u32(kCurve + 4, count);
    ctx.r4 = kCurve;
    ctx.f1 = scale;
    ctx.f2 = x;
    sub_82753288(ctx, base);
    return static_cast<float>(ctx.f1);
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    uint32_t count;
    float scale, x, value;
  } cases[] = {
      {3, 1, 0.5f, -7}, {3, 1, 1, 10}, {3, 1, 1.5f, 15}, {3, 1, 2, 20},  {3, 1, 3, 10},
      {3, 1, 4, 0},     {3, 1, 9, 0},  {3, 2, 3, 15},    {3, 1, nan, 0}, {3, 0, 0, 0},
      {3, 0, -1, -7},   {1, 1, 1, 10}, {1, 1, 0.5f, -7}, {0, 1, 5, -7},
  };
  for (const auto& c : cases)
    EXPECT_EQ(look_up(c.count, c.scale, c.x), c.value)
        << c.count << " keys, scale " << c.scale << ", x " << c.x;
}

}  // namespace
}  // namespace velra::test
