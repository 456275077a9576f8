// The quads of the sparkle effect: four 24-byte vertices {x, y, z, ARGB, u,
// v} per live sparkle, turned by its angle, spread by its size (wider or
// narrower in x by the display mode), coloured between its two colours by
// age and faded out towards its lifetime. x and y are screen positions; z is
// a constant. The scene's render callback reserves the vertices and hands
// them over once per pool.
#include <immintrin.h>

#include "core/engine/vector_lanes.h"
#include "minigames/casino_games/node_access.h"
#include "core/engine/shader_state.h"
#include "minigames/casino_games/particle_pools.h"
#include "minigames/casino_games/sparkle_particles.h"
#include "velra_pch.h"

namespace {

namespace cg = velra::game::casino_games;
namespace engine = velra::game::engine;
namespace lanes = velra::game::engine::lanes;
using guest::load_f32;
using guest::load_u32;
using guest::r32;
using P = cg::SparkleParticle;

constexpr uint32_t kCorners = 0x82E718D0;  // 4 x {f32 x, f32 y, 8 unread bytes}
constexpr uint32_t kCornerCount = 4;
constexpr uint32_t kVertexSize = 24;
constexpr uint32_t kQuadSize = kCornerCount * kVertexSize;

constexpr uint32_t kDisplayFlags = 0x834A3250;  // bit 0: the wide display mode

constexpr uint32_t kAngleScale = 0x823EB8F8;
constexpr uint32_t kWideSpread = 0x823EBE58;
constexpr uint32_t kNarrowSpread = 0x821CD814;
constexpr uint32_t kOne = 0x82063DE0;
constexpr uint32_t kDepth = 0x823E9434;  // the quads' z, also local z
constexpr uint32_t kAlphaScale = 0x82289470;
constexpr uint32_t kTexelCentre = 0x820BD90C;

constexpr uint32_t kFrameSize = 176;
constexpr uint32_t kRotation = 96;  // 64-byte matrix, 16-byte aligned in the frame

float single_of(int32_t v) { return static_cast<float>(static_cast<double>(v)); }

// Alpha of a sparkle: opaque until its fade start, then falling linearly
// to 0 at its lifetime (the scale times one minus the fraction, in one
// rounding; truncated, saturating).
uint32_t alpha_of(const uint8_t* base, int32_t age, int32_t lifetime, int32_t fade_start) {
  if (age <= fade_start) return 255;
  const float fraction = single_of(static_cast<int32_t>(static_cast<uint32_t>(age) -
                                                        static_cast<uint32_t>(fade_start))) /
                         single_of(static_cast<int32_t>(static_cast<uint32_t>(lifetime) -
                                                        static_cast<uint32_t>(fade_start)));
  const float scale = load_f32(base, kAlphaScale);
  return static_cast<uint32_t>(guest::to_s32(guest::fma(-scale, fraction, scale)));
}

// R x diag(sx, one, one, 1) as the matrix product forms it: element (i, j)
// is ((r_i0 s_0j + r_i1 s_1j) + r_i2 s_2j) + r_i3 s_3j, rounded at every step
// and flushed at the end.
engine::Mat4 times_spread(const engine::Mat4& r, float sx, float one) {
  const __m128 s0 = _mm_setr_ps(sx, 0.0f, 0.0f, 0.0f), s1 = _mm_setr_ps(0.0f, one, 0.0f, 0.0f);
  const __m128 s2 = _mm_setr_ps(0.0f, 0.0f, one, 0.0f), s3 = _mm_setr_ps(0.0f, 0.0f, 0.0f, 1.0f);
  engine::Mat4 out;
  for (int i = 0; i < 4; ++i) {
    __m128 e = _mm_mul_ps(_mm_set1_ps(r.m[i][0]), s0);
    e = _mm_add_ps(e, _mm_mul_ps(_mm_set1_ps(r.m[i][1]), s1));
    e = _mm_add_ps(e, _mm_mul_ps(_mm_set1_ps(r.m[i][2]), s2));
    e = _mm_add_ps(e, _mm_mul_ps(_mm_set1_ps(r.m[i][3]), s3));
    lanes::set_lanes(out, i, lanes::flush(e));
  }
  return out;
}

}  // namespace

// r3 = sparkle, r4 = its first vertex: writes its four vertices (96 bytes).
PPC_FUNC_IMPL(__imp__sub_824435D8) {
  const uint32_t sparkle = r32(ctx.r3), out = r32(ctx.r4);
  const float angle = load_f32(base, sparkle + P::kAngle);
  const float size = load_f32(base, sparkle + P::kSize);
  const auto lifetime = static_cast<int32_t>(load_u32(base, sparkle + P::kLifetime));
  const auto fade_start = static_cast<int32_t>(load_u32(base, sparkle + P::kFadeStart));
  const auto age = static_cast<int32_t>(load_u32(base, sparkle + P::kAge));
  const uint32_t colour_a = load_u32(base, sparkle + P::kColourA);
  const uint32_t colour_b = load_u32(base, sparkle + P::kColourB);
  const __m128 position = lanes::load_vec(base, sparkle + P::kPosition);

  // The turn, then the x spread of the display mode: M = R x S.
  engine::Mat4 rotation;
  {
    guest::Frame frame(ctx, base, kFrameSize);
    ctx.r3 = frame.local(kRotation);
    ctx.f1 = angle * load_f32(base, kAngleScale);
    sub_82417B28(ctx, base);
    rotation = lanes::load_mat4(base, frame.local(kRotation));
  }
  const float one = load_f32(base, kOne);
  const float sx =
      load_f32(base, (load_u32(base, kDisplayFlags) & 1) ? kWideSpread : kNarrowSpread);
  const engine::Mat4 m = times_spread(rotation, sx, one);

  // The corners share one colour: the blend by age, under the fade's alpha.
  ctx.r3 = colour_a;
  ctx.r4 = colour_b;
  ctx.f1 = single_of(age) / single_of(lifetime);
  sub_82445430(ctx, base);
  const uint32_t colour =
      (r32(ctx.r3) & 0x00FFFFFF) | (alpha_of(base, age, lifetime, fade_start) << 24);

  const float depth = load_f32(base, kDepth);
  const float centre = load_f32(base, kTexelCentre);
  const __m128 z_term = lanes::mul(lanes::splat(depth), lanes::lanes_of(m, 2));
  for (uint32_t i = 0; i < kCornerCount; ++i) {
    const float cx = load_f32(base, kCorners + 16 * i);
    const float cy = load_f32(base, kCorners + 16 * i + 4);
    __m128 p = lanes::mul(lanes::splat(cx * size), lanes::lanes_of(m, 0));
    p = lanes::add(p, lanes::mul(lanes::splat(cy * size), lanes::lanes_of(m, 1)));
    p = lanes::add(p, z_term);
    p = lanes::add(p, lanes::lanes_of(m, 3));
    p = lanes::add(p, position);
    velra::game::casino_games::node_access::put_vertex(base, out + kVertexSize * i, p, depth,
                                                       colour, cx + centre, centre - cy);
  }
}

// r3 = sparkle pool, r4 = vertex memory for usedCount quads: the quads of
// the live sparkles, newest first. No more quads are written than the used
// count says (what the caller reserved), whatever the list holds.
PPC_FUNC_IMPL(__imp__sub_82446F58) {
  using Pool = cg::ParticlePool;
  const uint32_t pool = r32(ctx.r3);
  uint32_t out = r32(ctx.r4);
  const uint32_t used = load_u32(base, pool + Pool::kUsedCount);
  uint32_t node = load_u32(base, pool + Pool::kUsedHead);
  for (uint32_t n = 0; node != 0 && n < used && n < Pool::kNodes; ++n) {
    const uint32_t next = load_u32(base, node + cg::kNodeNext);
    ctx.r3 = node + cg::kNodePayload;
    ctx.r4 = out;
    sub_824435D8(ctx, base);
    out += kQuadSize;
    node = next;
  }
}
