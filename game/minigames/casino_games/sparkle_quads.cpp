// The quads of the sparkle effect: four 24-byte vertices {x, y, z, ARGB, u,
// v} per live sparkle, turned by its angle, spread by its size (wider or
// narrower in x by the display mode), coloured between its two colours by
// age and faded out towards its lifetime. x and y are screen positions; z is
// a constant. The scene's render callback reserves the vertices and hands
// them over once per pool.
#include <immintrin.h>

#include "core/engine/vector_lanes.h"
#include "fused_inline.h"
#include "minigames/casino_games/colour_blend.h"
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
constexpr uint32_t kDepth = 0x823E9434;  // the quads' z, local z, the turn's rest entries
constexpr uint32_t kAlphaScale = 0x82289470;
constexpr uint32_t kTexelCentre = 0x820BD90C;

constexpr uint32_t kFrameSize = 112;
constexpr uint32_t kScratch = 80;  // the sine, then the cosine

float single_of(int32_t v) { return static_cast<float>(static_cast<double>(v)); }

// Alpha of a sparkle: opaque until its fade start, then falling linearly
// to 0 at its lifetime (the scale times one minus the fraction, in one
// rounding; truncated, saturating).
uint32_t alpha_of(float scale, int32_t age, int32_t lifetime, int32_t fade_start) {
  if (age <= fade_start) return 255;
  const float fraction = single_of(static_cast<int32_t>(static_cast<uint32_t>(age) -
                                                        static_cast<uint32_t>(fade_start))) /
                         single_of(static_cast<int32_t>(static_cast<uint32_t>(lifetime) -
                                                        static_cast<uint32_t>(fade_start)));
  return static_cast<uint32_t>(guest::to_s32(guest::fma_inline(-scale, fraction, scale)));
}

// Columns 0 and 1 of R x diag(sx, one, one, 1) as the matrix product forms
// them (the quads read no other): lane i of column j is ((r_i0 s_0j + r_i1
// s_1j) + r_i2 s_2j) + r_i3 s_3j, rounded at every step and flushed at the end.
struct SpreadColumns {
  engine::Vec4 x, y;
};
SpreadColumns times_spread(const engine::Mat4& r, float sx, float one) {
  const auto column_of = [&](int k) {
    return _mm_setr_ps(r.m[0][k], r.m[1][k], r.m[2][k], r.m[3][k]);
  };
  const __m128 r0 = column_of(0), r1 = column_of(1), r2 = column_of(2), r3 = column_of(3);
  const auto column = [&](float s0, float s1, float s2, float s3) {
    __m128 e = _mm_mul_ps(r0, _mm_set1_ps(s0));
    e = _mm_add_ps(e, _mm_mul_ps(r1, _mm_set1_ps(s1)));
    e = _mm_add_ps(e, _mm_mul_ps(r2, _mm_set1_ps(s2)));
    e = _mm_add_ps(e, _mm_mul_ps(r3, _mm_set1_ps(s3)));
    return lanes::vec(lanes::flush(e));
  };
  return {column(sx, 0.0f, 0.0f, 0.0f), column(0.0f, one, 0.0f, 0.0f)};
}

// The image's values every quad of a draw reads (nothing a quad writes
// reaches them), read once per draw.
struct QuadConstants {
  float angle_scale, spread, one, depth, centre, alpha_scale;
  float cx[kCornerCount], cy[kCornerCount];  // corner i in lane i
  float u[kCornerCount], v[kCornerCount];
};

QuadConstants quad_constants(const uint8_t* base) {
  QuadConstants k;
  k.angle_scale = load_f32(base, kAngleScale);
  k.spread = load_f32(base, (load_u32(base, kDisplayFlags) & 1) ? kWideSpread : kNarrowSpread);
  k.one = load_f32(base, kOne);
  k.depth = load_f32(base, kDepth);
  k.centre = load_f32(base, kTexelCentre);
  k.alpha_scale = load_f32(base, kAlphaScale);
  for (uint32_t i = 0; i < kCornerCount; ++i) {
    k.cx[i] = load_f32(base, kCorners + 16 * i);
    k.cy[i] = load_f32(base, kCorners + 16 * i + 4);
    k.u[i] = k.cx[i] + k.centre;
    k.v[i] = k.centre - k.cy[i];
  }
  return k;
}

// The four vertices of the sparkle at `sparkle` from `out` on. `scratch`
// holds two words of the caller's frame for the sine and the cosine.
void write_quad(PPCContext& ctx, uint8_t* base, const QuadConstants& k, uint32_t scratch,
                uint32_t sparkle, uint32_t out) {
  namespace na = cg::node_access;
  const float angle = load_f32(base, sparkle + P::kAngle);
  const float size = load_f32(base, sparkle + P::kSize);
  const auto lifetime = static_cast<int32_t>(load_u32(base, sparkle + P::kLifetime));
  const auto fade_start = static_cast<int32_t>(load_u32(base, sparkle + P::kFadeStart));
  const auto age = static_cast<int32_t>(load_u32(base, sparkle + P::kAge));
  const uint32_t colour_a = load_u32(base, sparkle + P::kColourA);
  const uint32_t colour_b = load_u32(base, sparkle + P::kColourB);
  const __m128 position = lanes::load_vec(base, sparkle + P::kPosition);

  // The turn about z, {c, s, K, K}, {-s, c, K, K}, {0, 0, 1, 0}, {0, 0, 0, 1}
  // from the shared sine and cosine, then the x spread of the display mode:
  // M = R x S.
  ctx.r3 = scratch;
  ctx.r4 = scratch + 4;
  ctx.f1 = angle * k.angle_scale;
  sub_82417BF8(ctx, base);
  const float s = load_f32(base, scratch), c = load_f32(base, scratch + 4);
  const engine::Mat4 rotation = {{{c, s, k.depth, k.depth},
                                  {-s, c, k.depth, k.depth},
                                  {0.0f, 0.0f, 1.0f, 0.0f},
                                  {0.0f, 0.0f, 0.0f, 1.0f}}};
  const SpreadColumns m = times_spread(rotation, k.spread, k.one);

  // The corners share one colour: the blend by age, under the fade's alpha.
  const uint32_t blended =
      cg::blend_colours(colour_a, colour_b, single_of(age) / single_of(lifetime));
  const uint32_t colour =
      (blended & 0x00FFFFFF) | (alpha_of(k.alpha_scale, age, lifetime, fade_start) << 24);

  // Corner i's point (c_x size, c_y size, depth, 1) x M + position in lane
  // i of each coordinate, every step rounded and flushed in the order of the
  // row form: x term, y term, z term, row 3, position.
  const engine::Vec4 at = lanes::vec(position);
  const __m128 size4 = lanes::splat(size);
  const __m128 cxs = _mm_mul_ps(_mm_loadu_ps(k.cx), size4);
  const __m128 cys = _mm_mul_ps(_mm_loadu_ps(k.cy), size4);
  const auto coordinate = [&](const engine::Vec4& column, int j) {
    const float z_term = guest::flush_denormal(k.depth * column[2]);
    __m128 e = lanes::mul(cxs, lanes::splat(column[0]));
    e = lanes::add(e, lanes::mul(cys, lanes::splat(column[1])));
    e = lanes::add(e, lanes::splat(z_term));
    e = lanes::add(e, lanes::splat(column[3]));
    return lanes::add(e, lanes::splat(at[j]));
  };
  na::put_quad(base, out, coordinate(m.x, 0), coordinate(m.y, 1), lanes::splat(k.depth), colour,
               k.u, k.v);
}

}  // namespace

// r3 = sparkle, r4 = its first vertex: writes its four vertices (96 bytes).
PPC_FUNC_IMPL(__imp__sub_824435D8) {
  const uint32_t sparkle = r32(ctx.r3), out = r32(ctx.r4);
  guest::Frame frame(ctx, base, kFrameSize);
  write_quad(ctx, base, quad_constants(base), frame.local(kScratch), sparkle, out);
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
  if (node == 0 || used == 0) return;
  guest::Frame frame(ctx, base, kFrameSize);
  const QuadConstants k = quad_constants(base);
  for (uint32_t n = 0; node != 0 && n < used && n < Pool::kNodes; ++n) {
    const uint32_t next = load_u32(base, node + cg::kNodeNext);
    write_quad(ctx, base, k, frame.local(kScratch), node + cg::kNodePayload, out);
    out += kQuadSize;
    node = next;
  }
}
