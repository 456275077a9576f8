// The ball trail's per-frame step: while the match and the ball are in a
// state that carries a trail, one sample of the ball per frame goes into the
// rings, and the trail transforms are rebuilt along a curve through the
// samples, shrinking towards the tail, with one draw factor per transform.
#include <algorithm>

#include "core/engine/shader_state.h"
#include "scene/animation_evaluators/ball_trail.h"
#include "velra_pch.h"

using namespace velra::game::animation_evaluators;
namespace engine = velra::game::engine;

namespace {

// Match and ball state codes (bytes) the gate compares.
constexpr uint32_t kMatchHalt = 0x833B4C68;         // 1: no trail
constexpr uint32_t kSceneStage = 0x833B745D;        // 5: no trail
constexpr uint32_t kBallPhase = 0x8395054C;         // a
constexpr uint32_t kBallCode = 0x83950549;          // b
constexpr uint32_t kServeCodeA = 0x8394E7FA;        // 2 with (a, b) = (1, 2)
constexpr uint32_t kServeCodeB = 0x8394E7FB;        // 3 with (a, b) = (1, 2)
constexpr uint32_t kFlightCode = 0x83950594;        // 3 with (a, b) = (4, 5)
constexpr uint32_t kPauseWord = 0x82E2DD10 + 0x2C;  // FrameTimingBlock: non-zero while paused

// True while the state codes admit a trail.
bool trail_admitted(const uint8_t* base) {
  if (guest::load_u8(base, kMatchHalt) == 1 || guest::load_u8(base, kSceneStage) == 5) return false;
  const uint8_t a = guest::load_u8(base, kBallPhase);
  const uint8_t b = guest::load_u8(base, kBallCode);
  if (a == 1 && b == 2) {
    return guest::load_u8(base, kServeCodeA) == 2 && guest::load_u8(base, kServeCodeB) == 3;
  }
  return a == 4 && b == 5 && guest::load_u8(base, kFlightCode) == 3;
}

engine::Mat4 diagonal(float x, float y, float z, float w) {
  engine::Mat4 m{};
  m.m[0][0] = x, m.m[1][1] = y, m.m[2][2] = z, m.m[3][3] = w;
  return m;
}

engine::Mat4 translation(float x, float y, float z, float w) {
  engine::Mat4 m = diagonal(1.0f, 1.0f, 1.0f, 1.0f);
  m.m[3][0] = x, m.m[3][1] = y, m.m[3][2] = z, m.m[3][3] = w;
  return m;
}

float vector_product(float a, float b) { return guest::flush_denormal(a * b); }

// Three signed integer units of the ball block as a vector scaled by K: the
// integers go into the first three elements of the ring entry, then the whole
// entry is multiplied by K (its fourth element keeps no meaning).
void sample_scaled(uint8_t* base, TrailVector& entry, uint32_t source, float k) {
  for (uint32_t i = 0; i < 3; ++i) {
    entry.e[i] = static_cast<float>(static_cast<int32_t>(guest::load_u32(base, source + 4 * i)));
  }
  for (auto& e : entry.e) e = vector_product(e, k);
}

// A point sample (x, y, z from the ball block, w = c0).
void sample_point(const uint8_t* base, TrailVector& entry, uint32_t source, float c0) {
  for (uint32_t i = 0; i < 3; ++i) entry.e[i] = guest::load_f32(base, source + 4 * i);
  entry.e[3] = c0;
}

// M = M x R, R built by a rotation builder into `scratch`.
void rotate(PPCContext& ctx, uint8_t* base, engine::Mat4& m, PPCFunc* builder, uint32_t scratch,
            float angle) {
  ctx.r3 = scratch;
  ctx.f1 = angle;
  builder(ctx, base);
  m = engine::multiply(m, engine::load_mat4(base, scratch));
}

// Rebuilds the trail transforms: for every interval from the newest sample
// backwards, N steps along the curve from sample j + 1 towards sample j, each
// a scaled and rotated placement; transforms are numbered in build order.
// The record holds nine transforms: the build ends with the ninth, however
// large N is (an infinite N would never finish its first interval).
void rebuild_transforms(PPCContext& ctx, uint8_t* base, uint32_t record, uint32_t scratch) {
  auto& trail = guest::at<BallTrail>(base, record);
  const float c0 = image_float(base, kZeroFloat);
  const float fa = image_float(base, kCurveFactor);
  const float fb = image_float(base, kUnitFloat);
  const float h = image_float(base, kCurveScale);
  uint32_t m = 0;
  for (uint32_t j = 0; j + 1 < trail.sample_count; ++j) {
    const TrailVector& p0 = trail.positions[j];
    const TrailVector& p1 = trail.positions[j + 1];
    const TrailVector& v1 = trail.steps[j + 1];
    float d[4];
    for (uint32_t e = 0; e < 4; ++e) {
      const float gap = guest::flush_denormal(guest::flush_denormal(p0.e[e] - p1.e[e]) - v1.e[e]);
      d[e] = vector_product(h, gap);
    }
    const float n = trail.steps_per_interval;
    if (!(n > c0)) continue;
    float t = c0;
    uint32_t done = 0;
    do {
      const float s = fb - t / n;
      float p[3];
      for (uint32_t e = 0; e < 3; ++e) {
        const float curve = vector_product(s, vector_product(s, vector_product(fa, d[e])));
        p[e] = guest::flush_denormal(guest::flush_denormal(p1.e[e] + vector_product(s, v1.e[e])) +
                                     curve);
      }
      float angle[3];
      for (uint32_t e = 0; e < 3; ++e) {
        angle[e] = guest::flush_denormal(trail.angles[j + 1].e[e] +
                                         vector_product(s, trail.rates[j + 1].e[e]));
      }
      const float capacity = static_cast<float>(static_cast<uint32_t>(trail.capacity));
      const float spread = (capacity * (fb + capacity)) / (capacity * fa);
      const float g = fb - static_cast<float>(m) / spread;
      engine::Mat4 out = diagonal(g * fb, g * fb, g * fb, 1.0f);
      rotate(ctx, base, out, sub_82417988, scratch, angle[0]);
      rotate(ctx, base, out, sub_82417A58, scratch, angle[1]);
      rotate(ctx, base, out, sub_82417B28, scratch, angle[2]);
      out = engine::multiply(out, translation(p[0], p[1], p[2], 1.0f));
      engine::store_mat4(base, record + kTransforms + 64 * m, out);
      ++m;
      if (m == kTrailTransformSlots) return;
      ++done;
      t = static_cast<float>(done);
    } while (t < n);
  }
}

}  // namespace

// Clears a ball trail's state: r3 = BallTrail. The C transforms become the
// unit placement at the ball (factor c0 each), the S position samples the
// ball's position and the other rings zero; no samples are counted and the
// trail is marked not started. r3 is left as it is.
PPC_FUNC_IMPL(__imp__sub_825B94B8) {
  auto& trail = guest::at<BallTrail>(base, guest::r32(ctx.r3));
  const float c0 = image_float(base, kZeroFloat);
  const float fb = image_float(base, kUnitFloat);
  const float x = guest::load_f32(base, kBallPosition);
  const float y = guest::load_f32(base, kBallPosition + 4);
  const float z = guest::load_f32(base, kBallPosition + 8);
  const engine::Mat4 at_ball =
      engine::multiply(diagonal(fb, fb, fb, 1.0f), translation(x, y, z, fb));
  const uint32_t record = guest::r32(ctx.r3);
  for (uint32_t i = 0; i < trail.capacity; ++i) {
    engine::store_mat4(base, record + kTransforms + 64 * i, at_ball);
    trail.factors[i] = c0;
  }
  for (uint32_t j = 0; j < trail.sample_count; ++j) {
    trail.positions[j] = TrailVector{{x, y, z, c0}};
    trail.angles[j] = TrailVector{{0.0f, 0.0f, 0.0f, 0.0f}};
    trail.steps[j] = trail.angles[j];
    trail.rates[j] = trail.angles[j];
  }
  trail.filled = 0;
  trail.started = 0;
}

// Per-frame step of a ball trail: r3 = BallTrail. Outside the two state
// combinations that carry a trail (serve: codes 1, 2 with 2 and 3; flight:
// codes 4, 5 with 3) the trail is cleared. Otherwise a cleared trail is
// cleared afresh and marked started, and then, unless the game is paused,
// the rings move up by one, the ball is sampled into entry 0, the transforms
// are rebuilt and the first v = trunc(min(filled, S - 1) x N) (at most C)
// factors become Fb / (i + Fb). The configuration (N, C, S) keeps the
// transforms built per frame within C.
PPC_FUNC_IMPL(__imp__sub_825B9830) {
  const uint32_t record = guest::r32(ctx.r3);
  auto& trail = guest::at<BallTrail>(base, record);
  if (!trail_admitted(base)) {
    sub_825B94B8(ctx, base);
    trail.started = 0;
    return;
  }
  if (trail.started == 0) {
    sub_825B94B8(ctx, base);
    trail.started = 1;
  }
  if (guest::load_u32(base, kPauseWord) != 0) return;

  guest::Frame frame(ctx, base, 0x90);
  const uint32_t s = trail.sample_count;
  for (uint32_t k = s; k-- > 1;) {
    trail.positions[k] = trail.positions[k - 1];
    trail.angles[k] = trail.angles[k - 1];
    trail.steps[k] = trail.steps[k - 1];
    trail.rates[k] = trail.rates[k - 1];
  }
  const float c0 = image_float(base, kZeroFloat);
  const float k = image_float(base, kAngleUnit);
  sample_point(base, trail.positions[0], kBallPosition, c0);
  sample_scaled(base, trail.angles[0], kBallAngles, k);
  sample_point(base, trail.steps[0], kBallDisplacement, c0);
  sample_scaled(base, trail.rates[0], kBallRates, k);
  const uint32_t filled = trail.filled + 1;
  trail.filled = filled > s ? s : filled;

  rebuild_transforms(ctx, base, record, frame.local(0x50));

  const float fb = image_float(base, kUnitFloat);
  const uint32_t v = std::min(visible_count(trail), kTrailTransformSlots);
  for (uint32_t i = 0; i < v; ++i) trail.factors[i] = fb / (static_cast<float>(i) + fb);
}
