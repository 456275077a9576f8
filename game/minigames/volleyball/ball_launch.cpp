// The ball launch of contact action 8: the player-action code leaves the
// launch direction in `VolleyLaunchVector`; the ball steps once along it,
// lengthened by KL, and flies on in that direction at the incoming speed
// scaled by KF and bounded by two thresholds. The answer tells the ball frame
// whether the launch turned the ball back or was fast (ball event 12).
#include <cmath>

#include "hooked_calls.h"
#include "minigames/volleyball/volleyball_records.h"
#include "velra_pch.h"

using namespace velra::game::volleyball;

namespace {

constexpr uint32_t kFirstStep = 0x821CB0B8;    // KL
constexpr uint32_t kSpeedFactor = 0x8228BBA8;  // KF
constexpr uint32_t kLowSpeed = 0x821CB190;     // KLO
constexpr uint32_t kLowValue = 0x823EBEB0;     // KLV, a double
constexpr uint32_t kHighSpeed = 0x821CE4B8;    // KHI
constexpr uint32_t kHighValue = 0x823EBB10;    // KHV, a double
constexpr uint32_t kSoftSpeed = 0x821CE4D0;    // KR

float image(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

}  // namespace

// Launches the ball along `VolleyLaunchVector`; r3 = 0 for a soft forward
// launch, 1 when it turns the ball back or is fast.
PPC_FUNC_IMPL(__imp__sub_826836F8) {
  const guest::CallsFrom calls(ctx, 0x826836F8);
  const float k0 = image(base, kNeutralFloat);
  float x = guest::load_f32(base, kLaunchVector);
  float y = guest::load_f32(base, kLaunchVector + 4);
  float z = guest::load_f32(base, kLaunchVector + 8);
  const float s = std::sqrt((x * x + y * y) + z * z);
  if (s > k0) {
    const float f = (s + image(base, kFirstStep)) / s;
    x *= f;
    y *= f;
    z *= f;
  }
  VolleyBallState& b = ball(base);
  b.pos.x = b.pos.x.get() + x;
  b.pos.y = b.pos.y.get() + y;
  b.pos.z = b.pos.z.get() + z;

  // The bounds are doubles, used at full width until the next single step.
  const float scaled = image(base, kSpeedFactor) * b.speed.get();
  double sp = scaled;
  if (!(scaled - image(base, kLowSpeed) >= 0.0f)) sp = guest::load_f64(base, kLowValue);
  const float ux = b.velocity.x, uy = b.velocity.y, uz = b.velocity.z;
  const float length = std::sqrt(guest::fma(x, x, guest::fma(z, z, y * y)));
  if (static_cast<float>(sp - image(base, kHighSpeed)) >= 0.0f) {
    sp = guest::load_f64(base, kHighValue);
  }
  if (length > k0) {
    const auto f = static_cast<float>(sp / length);
    x *= f;
    y *= f;
    z *= f;
  }
  ctx.f1 = x;
  ctx.f2 = y;
  ctx.f3 = z;
  sub_82684D80(ctx, base);
  b.whole_frames = 0;
  guest::store_u32(base, ball_field(offsetof(VolleyBallState, ball_t)),
                   guest::load_u32(base, kNeutralFloat));
  const float d = guest::fma(ux, x, guest::fma(uz, z, uy * y));
  ctx.r3 = d > k0 && sp < image(base, kSoftSpeed) ? 0 : 1;
}
