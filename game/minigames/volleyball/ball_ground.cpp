// Ground contact of the ball: the test whether the flying ball has come
// down to the ground, and the bounce that relaunches it with its velocity
// scaled or stops it when the rebound is too small. The ground height at
// the ball's (x, z) comes from the current scene object.
#include <cmath>

#include "hooked_calls.h"
#include "minigames/volleyball/volleyball_records.h"
#include "velra_pch.h"

using namespace velra::game::volleyball;

namespace {

constexpr uint32_t kClearance = 0x82064494;         // GC
constexpr uint32_t kHorizontalFactor = 0x82200B40;  // BH
constexpr uint32_t kVerticalFactor = 0x823EC314;    // BV
constexpr uint32_t kSmallestRebound = 0x823EC724;   // BS
constexpr uint32_t kBounceEvent = 11;
constexpr uint8_t kBouncedState = 5;

float image(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

// The scene object's ground height at the ball's (x, z).
float ground_height(PPCContext& ctx, uint8_t* base) {
  const VolleyBallState& b = ball(base);
  return scene_ground_height(ctx, base, b.pos.x.get(), b.pos.z.get());
}

}  // namespace

// Ground test: r3 = 1 when the ball is no higher than the ground plus the
// clearance and moves down, else 0.
PPC_FUNC_IMPL(__imp__sub_82683A90) {
  const float h = ground_height(ctx, base);
  const VolleyBallState& b = ball(base);
  if (b.pos.y.get() > h + image(base, kClearance)) {
    ctx.r3 = 0;
    return;
  }
  ctx.r3 = image(base, kNeutralFloat) > b.velocity.y.get() ? 1 : 0;
}

// Ground bounce: the ball is put on the ground and relaunched with its
// velocity scaled; a rebound below the smallest one stops it where it was a
// frame ago. A ball that still moves plays the bounce event. The ball is
// left in state 5.
PPC_FUNC_IMPL(__imp__sub_82683B20) {
  const guest::CallsFrom calls(ctx, 0x82683B20);
  VolleyBallState& b = ball(base);
  const float bh = image(base, kHorizontalFactor);
  float nx = bh * b.velocity.x.get();
  float ny = image(base, kVerticalFactor) * b.velocity.y.get();
  float nz = b.velocity.z.get() * bh;
  const float h = ground_height(ctx, base);
  b.pos.y = h + image(base, kClearance);
  if (std::fabs(ny) < image(base, kSmallestRebound)) {
    b.pos = b.previous;
    const float zero = image(base, kNeutralFloat);
    nx = ny = nz = zero;
  }
  ctx.f1 = nx;
  ctx.f2 = ny;
  ctx.f3 = nz;
  sub_82684D80(ctx, base);
  guest::store_u32(base, ball_field(offsetof(VolleyBallState, ball_t)),
                   guest::load_u32(base, kNeutralFloat));
  b.whole_frames = 0;
  if (!(b.speed.get() == image(base, kNeutralFloat))) {
    ctx.r3 = kBounceEvent;
    sub_82686338(ctx, base);
  }
  b.ball_state = kBouncedState;
}
