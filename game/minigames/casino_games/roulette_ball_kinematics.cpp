// The roulette ball's small kinematic routines, shared by the frame update
// and the flight step: the triple integrator, the angle wrap and the turning
// of the ball about its spin axis (done on the matrix stack's current matrix,
// which is borrowed and restored).
#include <cstdint>

#include "minigames/casino_games/roulette_ball.h"
#include "velra_pch.h"

namespace velra::game::casino_games::ball_sim {

using guest::load_f32;
using guest::store_f32;

namespace {

#if defined(__x86_64__) || defined(__i386__)
struct Stepped {
  float value, rate;
};
// The two fused steps with the processor's instruction compiled in place.
__attribute__((target("fma"))) Stepped fused_step_by_processor(float value, float rate,
                                                               float acceleration, float dt) {
  return {guest::detail::fma_by_processor(rate, dt, value),
          guest::detail::fma_by_processor(acceleration, dt, rate)};
}
#endif

}  // namespace

void integrate_triple(uint8_t* base, uint32_t triple, float dt) {
  if (dt == load_f32(base, kZero)) return;
  const float value = load_f32(base, triple), rate = load_f32(base, triple + 4);
  const float acceleration = load_f32(base, triple + 8);
  if (dt == load_f32(base, kUnitStep)) {
    store_f32(base, triple, value + rate);
    store_f32(base, triple + 4, rate + acceleration);
    return;
  }
  float next_rate, next_value;
#if defined(__x86_64__) || defined(__i386__)
  if (guest::detail::processor_has_fma) {
    const Stepped next = fused_step_by_processor(value, rate, acceleration, dt);
    next_value = next.value;
    next_rate = next.rate;
  } else
#endif
  {
    next_rate = guest::fma(acceleration, dt, rate);
    next_value = guest::fma(rate, dt, value);
  }
  store_f32(base, triple + 4, next_rate);
  store_f32(base, triple, next_value);
}

float wrap_turn(PPCContext& ctx, uint8_t* base, float angle) {
  ctx.f1 = angle;
  ctx.f2 = guest::load_f64(base, kFullTurnF64);
  sub_829EDD80(ctx, base);
  float v = static_cast<float>(ctx.f1);
  if (load_f32(base, kZero) > v) v = v + load_f32(base, kFullTurn);
  return v;
}

float crt_sin(PPCContext& ctx, uint8_t* base, float angle) {
  ctx.f1 = angle;
  sub_829ECE48(ctx, base);
  return static_cast<float>(ctx.f1);
}

float crt_cos(PPCContext& ctx, uint8_t* base, float angle) {
  ctx.f1 = angle;
  sub_829ECF20(ctx, base);
  return static_cast<float>(ctx.f1);
}

}  // namespace velra::game::casino_games::ball_sim

namespace {

namespace cg = velra::game::casino_games::ball_sim;

constexpr uint32_t kCurrentMatrix = 0x834C1230;
constexpr uint32_t kIdentity = 0x82B77110;
constexpr uint32_t kMatrixBytes = 64;

constexpr uint32_t kFrameSize = 0xD0;
constexpr uint32_t kRotation = 0x50, kSine = 0x90, kCosine = 0x94;

}  // namespace

// r3 = a {value, rate, acceleration} triple, f1 = step length.
PPC_FUNC_IMPL(__imp__sub_824502A0) {
  cg::integrate_triple(base, guest::r32(ctx.r3), static_cast<float>(ctx.f1));
}

// r3 = address of an f32 angle; wraps it into [0, one turn).
PPC_FUNC_IMPL(__imp__sub_824502F8) {
  const uint32_t angle = guest::r32(ctx.r3);
  guest::store_f32(base, angle, cg::wrap_turn(ctx, base, guest::load_f32(base, angle)));
}

// r3 = the ball's spin block (axis +0, orientation angles +16..+24, rate
// +28), f1 = step length. The orientation is rebuilt as a matrix on the
// stack's current matrix, turned by rate x dt about the axis and read back.
PPC_FUNC_IMPL(__imp__sub_82450358) {
  using guest::load_f32;
  const uint32_t spin = guest::r32(ctx.r3);
  const float dt = static_cast<float>(ctx.f1);
  if (dt == load_f32(base, cg::kZero)) return;
  const float rate = load_f32(base, spin + 28);
  const float angle = dt == load_f32(base, cg::kUnitStep) ? rate : rate * dt;
  guest::Frame frame(ctx, base, kFrameSize);
  ctx.r3 = 0;
  sub_8262CC10(ctx, base);
  guest::copy_guest(base, kCurrentMatrix, kIdentity, kMatrixBytes);
  struct Turn {
    uint32_t offset;
    void (*rotation)(PPCContext&, uint8_t*);
  };
  const Turn turns[] = {{24, sub_8278E728}, {20, sub_8278E4A0}, {16, sub_8278E218}};
  for (const Turn& turn : turns) {
    ctx.r3 = frame.local(kRotation);
    ctx.f1 = load_f32(base, spin + turn.offset);
    turn.rotation(ctx, base);
    ctx.r3 = kCurrentMatrix;
    ctx.r4 = frame.local(kRotation);
    ctx.r5 = kCurrentMatrix;
    sub_8278DBE0(ctx, base);
  }
  ctx.f1 = angle;
  ctx.r4 = frame.local(kSine);
  ctx.r5 = frame.local(kCosine);
  sub_8262C240(ctx, base);
  ctx.r4 = spin;
  ctx.f1 = load_f32(base, frame.local(kSine));
  ctx.f2 = load_f32(base, frame.local(kCosine));
  sub_8262C600(ctx, base);
  ctx.r3 = 0;
  ctx.r4 = spin + 16;
  sub_8262CB70(ctx, base);
  ctx.r3 = 1;
  sub_8262CC70(ctx, base);
}
