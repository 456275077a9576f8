// What a live particle does each frame: Update moves, slows, grows, turns,
// fades and ages it and kills it once it is faded out or too old; WriteQuad
// turns it into one camera-facing, rotated, scaled and coloured quad through
// the frame's billboard matrix.
#include "core/engine/matrix_lanes.h"
#include "core/engine/shader_state.h"
#include "scene/effect_emitters/effect_records.h"
#include "velra_pch.h"

using namespace velra::game::effects;
namespace engine = velra::game::engine;
namespace lanes = velra::game::engine::lanes;
using guest::load_f32;
using guest::r32;
using guest::store_f32;

namespace {

constexpr uint32_t kCornerLow = 0x8228B9B0;     // the near corner's local coordinate
constexpr uint32_t kMinimumAlpha = 0x82E72078;  // a fading particle below it dies
constexpr uint32_t kAlphaLow = 0x823EB800;      // double: the alpha of a negative opacity
constexpr uint32_t kAlphaHigh = 0x823EB870;     // double: the alpha of an opacity from one
constexpr uint32_t kAlphaScale = 0x82289470;    // opacity to colour byte
constexpr uint32_t kTimeStep = 0x82E2DD44;      // SceneStageBlock +52
constexpr uint32_t kBillboardMatrix = 0x83CAB7D0;

// v + w * s lane by lane, as the vector unit's multiply-add forms it.
__m128 add_scaled(__m128 v, __m128 w, float s) {
  return lanes::flush(lanes::fused(w, _mm_set1_ps(s), v));
}

// keep + (ONE - keep) * (ONE - dt): the share of a value kept over one step.
float kept_share(float keep, float one, float dt) { return guest::fma(one - keep, one - dt, keep); }

void kill(PPCContext& ctx, uint8_t* base, uint32_t particle) {
  guest::call_virtual(ctx, base, particle, kClassKill);
}

}  // namespace

// Update (class slot +4), r3 = the particle: integrates position (with the
// velocity from before the step), velocity (drag, acceleration and the class
// gravity), size and angle over the frame's time step; once older than its
// fade start the opacity decays, and a particle faded below the minimum
// opacity is killed without ageing. Otherwise it ages and is killed when its
// age reaches its lifetime. A free record is left alone.
PPC_FUNC_IMPL(__imp__sub_826719C8) {
  const uint32_t p = r32(ctx.r3);
  if (static_cast<int32_t>(guest::load_u32(base, p + kParticleKind)) == kFreeKind) return;
  const float dt = load_f32(base, kTimeStep);
  const float one = load_f32(base, kOne);

  // Position and velocity in registers; both stored before the class's
  // gravity is asked for.
  const __m128 velocity = lanes::load_vec(base, p + kParticleVelocity);
  lanes::store_vec(base, p + kParticlePosition,
                   add_scaled(lanes::load_vec(base, p + kParticlePosition), velocity, dt));
  const float drag = kept_share(load_f32(base, p + kParticleDrag), one, dt);
  const __m128 dragged = lanes::flush(_mm_mul_ps(velocity, _mm_set1_ps(drag)));
  lanes::store_vec(base, p + kParticleVelocity,
                   add_scaled(dragged, lanes::load_vec(base, p + kParticleAcceleration), dt));
  guest::call_virtual(ctx, base, p, kClassGravity);
  const float g = static_cast<float>(ctx.f1);
  const uint32_t vy = p + kParticleVelocity + 4;
  store_f32(base, vy, guest::fma(g, dt, load_f32(base, vy)));
  lanes::store_vec(base, p + kParticleSize4,
                   add_scaled(lanes::load_vec(base, p + kParticleSize4),
                              lanes::load_vec(base, p + kParticleSizeRate), dt));
  store_f32(base, p + kParticleAngle,
            guest::fma(load_f32(base, p + kParticleSpin), dt, load_f32(base, p + kParticleAngle)));

  if (load_f32(base, p + kParticleAge) > load_f32(base, p + kParticleFadeStart)) {
    const float alpha =
        load_f32(base, p + kParticleAlpha) * kept_share(load_f32(base, p + kParticleFade), one, dt);
    store_f32(base, p + kParticleAlpha, alpha);
    if (load_f32(base, kMinimumAlpha) > alpha) {
      kill(ctx, base, p);
      return;
    }
  }
  const float age = load_f32(base, p + kParticleAge) + dt;
  store_f32(base, p + kParticleAge, age);
  if (load_f32(base, p + kParticleLifetime) > age) return;
  kill(ctx, base, p);
}

// WriteQuad (class slot +8), r3 = the particle, r4 = the 96-byte destination,
// r5 = its kind: the four corners of the particle's quad, turned about the
// viewing axis by its angle, scaled by its size, faced to the camera by the
// billboard matrix and placed at its position, each with the colour word of
// the clamped opacity over the class colour and the corner's texture
// coordinates.
PPC_FUNC_IMPL(__imp__sub_82671B60) {
  const uint32_t p = r32(ctx.r3);
  const uint32_t dest = r32(ctx.r4);
  const uint32_t kind = r32(ctx.r5);
  const float zero = load_f32(base, kZero);
  const float one = load_f32(base, kOne);
  const float low = load_f32(base, kCornerLow);

  engine::Mat4 rz;
  {
    guest::Frame frame(ctx, base, 0x90);
    ctx.r3 = frame.local(0x50);
    ctx.f1 = load_f32(base, p + kParticleAngle);
    sub_82417B28(ctx, base);
    rz = lanes::load_mat4(base, frame.local(0x50));
  }
  engine::Mat4 t{};
  for (int i = 0; i < 4; ++i) t.m[i][i] = 1.0f;
  for (uint32_t l = 0; l < 3; ++l) t.m[3][l] = load_f32(base, p + kParticlePosition + 4 * l);
  const engine::Mat4 m =
      lanes::multiply(lanes::multiply(rz, lanes::load_mat4(base, kBillboardMatrix)), t);

  double a = load_f32(base, p + kParticleAlpha);
  if (!(a >= 0.0)) a = guest::load_f64(base, kAlphaLow);
  if (a - one >= 0.0) a = guest::load_f64(base, kAlphaHigh);
  const uint32_t alpha_byte =
      static_cast<uint32_t>(guest::to_s32(a * load_f32(base, kAlphaScale))) & 0xFF;
  ctx.r4 = kind;
  guest::call_virtual(ctx, base, p, kClassColour);
  const uint32_t colour = (alpha_byte << 24) | r32(ctx.r3);

  const float sx = load_f32(base, p + kParticleSize4);
  const float sy = load_f32(base, p + kParticleSize4 + 4);
  const float corners[4][2] = {{low, low}, {one, low}, {one, one}, {low, one}};
  const float uv[4][2] = {{zero, zero}, {one, zero}, {one, one}, {zero, one}};
  float xs[4], ys[4];
  for (int i = 0; i < 4; ++i) xs[i] = corners[i][0] * sx, ys[i] = corners[i][1] * sy;
  __m128 points[4];
  lanes::transform_points(m, xs, ys, 0.0f, points);
  // Each vertex whole: its position with the colour word (raw bits in the w
  // lane) as one 16-byte store, then its texture coordinates.
  const __m128 colour_lane = _mm_castsi128_ps(_mm_setr_epi32(0, 0, 0, static_cast<int>(colour)));
  const __m128 xyz = _mm_castsi128_ps(_mm_setr_epi32(-1, -1, -1, 0));
  for (uint32_t i = 0; i < 4; ++i) {
    const uint32_t v = dest + 24 * i;
    lanes::store_vec(base, v, _mm_or_ps(_mm_and_ps(points[i], xyz), colour_lane));
    store_f32(base, v + 16, uv[i][0]);
    store_f32(base, v + 20, uv[i][1]);
  }
}
