// Particle Setup: a taken particle gets its kind, position, aimed velocity and
// acceleration, spread sizes, angle, spin, opacity, fade and lifetime from an
// effect template and the spawn arguments. Two forms differ in the initial
// angle and the spin scale; the particle class table names the one in use.
#include <cmath>

#include "core/engine/shader_state.h"
#include "scene/effect_emitters/effect_records.h"
#include "velra_pch.h"

using namespace velra::game::effects;
namespace engine = velra::game::engine;
using guest::load_f32;
using guest::r32;
using guest::store_f32;
using guest::store_u32;
using guest::v128_element;

namespace {

// These are guest addresses, not values: every use loads the number through load_f32 or load_f64,
// or hands the address on to a guest routine.
constexpr uint32_t kSpreadScale = 0x821CE4A4;  // S
constexpr uint32_t kAngleRange = 0x821E0854;   // A
constexpr uint32_t kHalfTurn = 0x82064320;     // P
constexpr uint32_t kSpinDivisor = 0x823EB928;  // Q, a double
constexpr uint32_t kSpinFactor = 0x823EB8DC;   // F
constexpr uint32_t kBillboardMatrix = 0x83CAB7D0;

// Selects both the source of the initial angle and the scale applied to the spin, so the two
// always change together.
enum class AngleRule { Random, ByKind };

using Vec4 = engine::Vec4;

// The range is passed as the guest address of a float, not as a number. The call overwrites r3 and
// f1, so a caller must have saved anything it needs from them.
float uniform_below(PPCContext& ctx, uint8_t* base, uint32_t range) {
  ctx.r3 = range;
  sub_8273F890(ctx, base);
  return static_cast<float>(ctx.f1);
}

// A spread draw: uniform in [0, S) less one.
float spread_draw(PPCContext& ctx, uint8_t* base) {
  return uniform_below(ctx, base, kSpreadScale) - load_f32(base, kOne);
}

float uniform_unit(PPCContext& ctx, uint8_t* base) {
  sub_8273F948(ctx, base);
  return static_cast<float>(ctx.f1);
}

// Returns field + r * spread. With field 2, spread 0.5 and r = -0.5 the result is 1.75.
float spread(const uint8_t* base, uint32_t tmpl, uint32_t field, uint32_t spread_field, float r) {
  return guest::fma(r, load_f32(base, tmpl + spread_field), load_f32(base, tmpl + field));
}

// m * (base + r * spread) lane by lane over `lanes` lanes.
Vec4 scaled_spread(const uint8_t* base, uint32_t tmpl, uint32_t field, uint32_t spread_field,
                   float r, float m, int lanes, float rest) {
  // Lanes from `lanes` upward keep `rest` and are not multiplied by m. The single r serves all
  // computed lanes, so they vary together rather than independently.
  Vec4 out{rest, rest, rest, rest};
  for (int l = 0; l < lanes; ++l)
    out[l] = m * spread(base, tmpl, field + 4 * l, spread_field + 4 * l, r);
  return out;
}

// v[3] is not passed on, so the w lane a caller fills in has no effect on the result.
Vec4 through(const engine::Mat4& m, const Vec4& v) {
  return engine::transform_point(engine::row(m, 0), engine::row(m, 1), engine::row(m, 2),
                                 engine::row(m, 3), v[0], v[1], v[2]);
}

void store_vec4(uint8_t* base, uint32_t address, const Vec4& v) {
  for (int l = 0; l < 4; ++l) store_f32(base, address + 4 * l, v[l]);
}

// The builder writes its matrix to guest memory at `out`, which must be writable guest storage for
// 64 bytes; the matrix is then copied out, so it outlives that storage.
engine::Mat4 rotation(PPCContext& ctx, uint8_t* base, uint32_t out, float angle,
                      void (*builder)(PPCContext&, uint8_t*)) {
  ctx.r3 = out;
  ctx.f1 = angle;
  builder(ctx, base);
  return engine::load_mat4(base, out);
}

// The angle of a kind-3 quad: the on-screen direction of the spawn velocity.
float screen_direction_angle(const uint8_t* base, const Vec4& v) {
  const engine::Mat4 b = engine::load_mat4(base, kBillboardMatrix);
  const Vec4 q = through(b, v);
  float px = q[0] / q[3];
  float py = q[1] / q[3];
  const float length2 = guest::fma(px, px, py * py);
  // A velocity that projects to the screen origin has no direction, and dividing by its zero
  // length would yield NaN.
  if (length2 != 0.0f) {
    const float length = std::sqrt(length2);
    px /= length;
    py /= length;
  }
  // Angle zero points along negative py: (0, -1) gives 0 and (1, 0) gives a quarter turn.
  return static_cast<float>(std::atan2(static_cast<double>(px), static_cast<double>(-py)));
}

void setup_particle(PPCContext& ctx, uint8_t* base, AngleRule rule) {
  // All arguments are copied out first, because the draws and matrix builders below reuse r3 and
  // f1.
  const uint32_t particle = r32(ctx.r3);
  const uint32_t kind = r32(ctx.r4);
  const uint32_t tmpl = r32(ctx.r5);
  const guest::v128 position = ctx.v[1];
  const Vec4 v{v128_element(ctx.v[2], 0), v128_element(ctx.v[2], 1), v128_element(ctx.v[2], 2),
               v128_element(ctx.v[2], 3)};
  const float m = static_cast<float>(ctx.f1);
  const float zero = load_f32(base, kZero);
  const float one = load_f32(base, kOne);
  const float half_turn = load_f32(base, kHalfTurn);

  // Aim the template's local axes along the spawn velocity.
  engine::Mat4 aim{};
  // The identity remains in force when the velocity has no horizontal part or its z is zero. For
  // example, (3, 4, 0) has h = 3 but still leaves the template axes unrotated.
  for (int i = 0; i < 4; ++i) aim.m[i][i] = 1.0f;
  const float h = std::sqrt(guest::fma(v[0], v[0], v[2] * v[2]));
  if (h != zero && v[2] != zero) {
    const float pitch = static_cast<float>(std::atan(static_cast<double>(v[1] * (1.0f / h))));
    float yaw = static_cast<float>(std::atan(static_cast<double>((1.0f / v[2]) * v[0])));
    // The arctangent of x / z cannot tell opposite directions apart: (1, 0, 1) and (-1, 0, -1)
    // both give an eighth turn. Adding the half-turn for positive z separates them.
    if (zero < v[2]) yaw += half_turn;
    // The two 64-byte matrices occupy 0x10 to 0x4F and 0x50 to 0x8F of this frame, so they do not
    // overlap.
    guest::Frame frame(ctx, base, 0xA0);
    const engine::Mat4 x = rotation(ctx, base, frame.local(0x10), pitch, sub_82417988);
    const engine::Mat4 y = rotation(ctx, base, frame.local(0x50), yaw, sub_82417A58);
    // The order matters, since swapping the factors would give a different rotation.
    aim = engine::multiply(x, y);
  }

  store_f32(base, particle + kParticleAge, zero);
  store_u32(base, particle + kParticleKind, kind);
  store_u32(base, particle + kParticleNext, 0);
  guest::store_v128(base, particle + kParticlePosition, position);

  // Each draw has its own statement, which fixes the sequence of generator calls. Reordering them
  // would give the fields different random values.
  const float r0 = spread_draw(ctx, base);
  Vec4 velocity = through(
      aim, scaled_spread(base, tmpl, kTemplateVelocity, kTemplateVelocitySpread, r0, m, 3, one));
  // The spawn velocity is added after the rotation and is not scaled by m; only the template's
  // share is.
  for (int l = 0; l < 4; ++l) velocity[l] += v[l];
  store_vec4(base, particle + kParticleVelocity, velocity);

  const float r1 = spread_draw(ctx, base);
  // Drag, like fade and lifetime below, is not scaled by m.
  store_f32(base, particle + kParticleDrag,
            spread(base, tmpl, kTemplateDrag, kTemplateDragSpread, r1));

  const float r2 = spread_draw(ctx, base);
  store_vec4(base, particle + kParticleAcceleration,
             through(aim, scaled_spread(base, tmpl, kTemplateAcceleration,
                                        kTemplateAccelerationSpread, r2, m, 3, one)));

  const float r3 = spread_draw(ctx, base);
  store_vec4(base, particle + kParticleSize4,
             scaled_spread(base, tmpl, kTemplateSize, kTemplateSizeSpread, r3, m, 4, zero));
  const float r4 = spread_draw(ctx, base);
  store_vec4(base, particle + kParticleSizeRate,
             scaled_spread(base, tmpl, kTemplateSizeRate, kTemplateSizeRateSpread, r4, m, 4, zero));

  const float spin_base = load_f32(base, tmpl + kTemplateSpin);
  const float spin_spread = load_f32(base, tmpl + kTemplateSpinSpread);
  const float angle_range = load_f32(base, kAngleRange);
  float angle;
  if (rule == AngleRule::Random) {
    angle = angle_range * uniform_unit(ctx, base);
  } else if (kind == 3) {
    angle = screen_direction_angle(base, {v[0], v[1], v[2], one});
  } else if (kind == 12) {
    angle = half_turn;
  } else if (spin_base == zero && spin_spread == zero) {
    // Reached only when both spin fields are exactly zero; a template with either one set gets a
    // random angle instead.
    angle = zero;
  } else {
    angle = angle_range * uniform_unit(ctx, base);
  }
  store_f32(base, particle + kParticleAngle, angle);

  const float r5 = spread_draw(ctx, base);
  float spin = guest::fma(r5, spin_spread, spin_base) * m;
  if (rule == AngleRule::Random) {
    // The product is formed in single precision and only the division runs in double, so
    // regrouping the expression could change the rounding.
    spin = static_cast<float>(static_cast<double>(spin * half_turn) /
                              guest::load_f64(base, kSpinDivisor));
  } else {
    spin *= load_f32(base, kSpinFactor);
  }
  store_f32(base, particle + kParticleSpin, spin);

  const float r6 = spread_draw(ctx, base);
  const float alpha = spread(base, tmpl, kTemplateAlpha, kTemplateAlphaSpread, r6);
  // The particle must already carry its class table, as setup never writes it. The method runs
  // after position, velocity, sizes, angle and spin are stored, but before opacity, fade and
  // lifetime.
  guest::call_virtual(ctx, base, particle, kClassOpacityScale);
  store_f32(base, particle + kParticleAlpha, alpha * static_cast<float>(ctx.f1));

  const float r7 = spread_draw(ctx, base);
  store_f32(base, particle + kParticleFade,
            spread(base, tmpl, kTemplateFade, kTemplateFadeSpread, r7));
  store_f32(base, particle + kParticleFadeStart, load_f32(base, tmpl + kTemplateFadeStart));
  // This draw is not shifted by one, so it can only lengthen the life when the extra is positive:
  // 30 with an extra of 10 gives a value from 30 up to 40.
  store_f32(base, particle + kParticleLifetime,
            load_f32(base, tmpl + kTemplateLifetime) +
                uniform_below(ctx, base, tmpl + kTemplateLifetimeExtra));
}

}  // namespace

// Setup with a random initial angle and the spin in half-turn units.
PPC_FUNC_IMPL(__imp__sub_82672088) { setup_particle(ctx, base, AngleRule::Random); }

// Setup with the initial angle by kind (kind 3 along the on-screen velocity,
// kind 12 a half-turn, spin-free kinds none) and the spin by its factor.
PPC_FUNC_IMPL(__imp__sub_82673B78) { setup_particle(ctx, base, AngleRule::ByKind); }
