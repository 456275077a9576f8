// Responses to a contact at the net plane (contact action 6). The contact
// argument that the player's action left in the ball record picks the
// response: the ball is first put where its current flight crosses the net
// plane, then flies off with a velocity drawn around the incoming one, back
// from the net (A, B), on across it (C, E) or in a fixed direction (D). A
// ball that A or the later net checks find heading into the net is re-aimed
// over it. The four velocity responses are rows of one engine; D scales a
// fixed direction by the ball speed and has its own routine.
#include <cmath>

#include "hooked_calls.h"
#include "minigames/volleyball/ball_contact_calls.h"
#include "minigames/volleyball/volleyball_records.h"
#include "velra_pch.h"

using namespace velra::game::volleyball;

namespace {

constexpr uint32_t kArgumentB = 0x821CE4A4;  // also the x of D's direction
constexpr uint32_t kArgumentE = 0x8228B9B0;
constexpr uint32_t kArgumentC = 0x821CB124;
constexpr uint32_t kArgumentD = 0x82200274;
constexpr uint32_t kNetHitLimit = 0x823EBEA4;
constexpr uint32_t kWideBase = 0x8228BBA8;
constexpr uint32_t kWideSpread = 0x82064494;  // also the shortest length of B and C
constexpr uint32_t kNarrowBase = 0x821CE85C;
constexpr uint32_t kNarrowSpread = 0x8228A5C0;  // also the top vertical speed and longest length
constexpr uint32_t kLowestRise = 0x820B8E8C;
constexpr uint32_t kFixedRise = 0x823EC438;
constexpr uint32_t kDirectionZ = 0x82200B40;
constexpr uint32_t kDirectionSquare = 0x823EC430;  // a double
constexpr uint32_t kReaimHeight = 0x82C09C4C;      // a variable of the game

// The frame and the stack vector that holds the model position and then the
// new velocity.
constexpr uint32_t kFrameSize = 0x70;
constexpr uint32_t kVector = 0x50;

// base + draw · spread, rounded once.
float factor(const uint8_t* base, float draw, uint32_t base_at, uint32_t spread_at) {
  return guest::fma(draw, image_float(base, spread_at), image_float(base, base_at));
}

// Puts the ball where the flight from `pos` to the current model position
// crosses the net plane, or at that model position when it does not cross.
void clip_to_net_plane(PPCContext& ctx, uint8_t* base, uint32_t vector) {
  ctx.f1 = image_float(base, kUnitFloat);
  ctx.r4 = vector;
  sub_826852B0(ctx, base);
  ctx.r3 = kBallState;
  ctx.r4 = vector;
  ctx.r5 = kBallState;
  sub_82685AC0(ctx, base);
}

// One horizontal component: v · (base + draw · spread), negated for a ball
// sent back from the net.
struct Component {
  uint8_t draw;  // 0 the routine's first draw, 1 its second
  uint32_t base, spread;
  bool back;
};

// The vertical speed: a fixed value, or v.y raised to a floor and lowered to
// a ceiling (an address 0 is no bound).
struct Rise {
  uint32_t fixed, floor, ceiling;
};

struct VelocityResponse {
  Component x, z;
  Rise y;
  bool clamp_length;  // between the wide spread and the narrow spread
};

constexpr VelocityResponse kResponseA{{1, kWideBase, kWideSpread, false},
                                      {0, kWideBase, kWideSpread, true},
                                      {0, kLowestRise, kNarrowSpread},
                                      false};
constexpr VelocityResponse kResponseB{{0, kNarrowBase, kNarrowSpread, false},
                                      {1, kNarrowBase, kNarrowSpread, true},
                                      {kFixedRise, 0, 0},
                                      true};
constexpr VelocityResponse kResponseC{{0, kNarrowBase, kNarrowSpread, false},
                                      {1, kNarrowBase, kNarrowSpread, false},
                                      {kFixedRise, 0, 0},
                                      true};
constexpr VelocityResponse kResponseE{{1, kNarrowBase, kNarrowSpread, false},
                                      {0, kNarrowBase, kNarrowSpread, false},
                                      {0, 0, kNarrowSpread},
                                      false};

float component(const uint8_t* base, const Component& c, float v, const float draws[2]) {
  const float w = v * factor(base, draws[c.draw], c.base, c.spread);
  return c.back ? -w : w;
}

float rise(const uint8_t* base, const Rise& r, float vy) {
  if (r.fixed != 0) return image_float(base, r.fixed);
  if (r.floor != 0 && vy < image_float(base, r.floor)) return image_float(base, r.floor);
  if (r.ceiling != 0 && vy > image_float(base, r.ceiling)) return image_float(base, r.ceiling);
  return vy;
}

void length_clamp(PPCContext& ctx, uint8_t* base, uint32_t vector, float shortest, float longest) {
  ctx.r3 = vector;
  ctx.f1 = shortest;
  ctx.f2 = longest;
  sub_82684EF0(ctx, base);
}

// Clips the ball to the net plane and relaunches it with the row's velocity.
void velocity_response(PPCContext& ctx, uint8_t* base, const VelocityResponse& row) {
  guest::Frame frame(ctx, base, kFrameSize);
  const uint32_t p = frame.local(kVector);
  clip_to_net_plane(ctx, base, p);
  const VolleyVec3 v = ball(base).velocity;
  const float draws[2] = {random_unit(ctx, base), random_unit(ctx, base)};
  auto& out = guest::at<VolleyVec3>(base, p);
  out.x = component(base, row.x, v.x, draws);
  out.y = rise(base, row.y, v.y);
  out.z = component(base, row.z, v.z, draws);
  if (row.clamp_length) {
    length_clamp(ctx, base, p, image_float(base, kWideSpread), image_float(base, kNarrowSpread));
  }
  relaunch(ctx, base, out.x, out.y, out.z);
}

// The vertical speed of the re-aim: the one that passes the net plane at the
// re-aim height when the ball moves toward it, else the ball's own.
float reaim_rise(PPCContext& ctx, uint8_t* base) {
  if (towards_net(base)) return clear_height(ctx, base, guest::load_f32(base, kReaimHeight));
  return ball(base).velocity.y;
}

// After response A: a flight that would meet the net below KN is re-aimed
// over it, its horizontal speed drawn again when it has to rise.
void reaim_over_net(PPCContext& ctx, uint8_t* base) {
  if (!would_hit_net(ctx, base, image_float(base, kNetHitLimit))) return;
  VolleyBallState& b = ball(base);
  float vy = reaim_rise(ctx, base);
  if (vy > image_float(base, kNeutralFloat)) {
    const float r1 = random_unit(ctx, base);
    b.velocity.x = b.velocity.x.get() * factor(base, r1, kNarrowBase, kNarrowSpread);
    const float r2 = random_unit(ctx, base);
    b.velocity.z = b.velocity.z.get() * factor(base, r2, kNarrowBase, kNarrowSpread);
    vy = reaim_rise(ctx, base);
  }
  relaunch(ctx, base, b.velocity.x, vy, b.velocity.z);
}

}  // namespace

// Contact response dispatcher: picks the response by the contact argument.
PPC_FUNC_IMPL(__imp__sub_826831A0) {
  const guest::CallsFrom calls(ctx, 0x826831A0);
  const float x = ball(base).contact_argument;
  if (x > image_float(base, kNeutralFloat)) {
    if (x == image_float(base, kArgumentB)) {
      sub_82683450(ctx, base);
      sub_82685B60(ctx, base);
      return;
    }
    sub_82683388(ctx, base);
    reaim_over_net(ctx, base);
    return;
  }
  if (x == image_float(base, kArgumentE)) {
    velocity_response(ctx, base, kResponseE);
  } else if (x == image_float(base, kArgumentC)) {
    sub_82683520(ctx, base);
  } else if (x == image_float(base, kArgumentD)) {
    sub_826835E8(ctx, base);
  } else {
    const VolleyVec3 v = ball(base).velocity;
    relaunch(ctx, base, v.x, v.y, v.z);
  }
}

// Response A: back from the net, the vertical speed bounded.
PPC_FUNC_IMPL(__imp__sub_82683388) {
  const guest::CallsFrom calls(ctx, 0x82683388);
  velocity_response(ctx, base, kResponseA);
}

// Response B: back from the net at a fixed vertical speed, length bounded.
PPC_FUNC_IMPL(__imp__sub_82683450) {
  const guest::CallsFrom calls(ctx, 0x82683450);
  velocity_response(ctx, base, kResponseB);
}

// Response C: on across the net at a fixed vertical speed, length bounded.
PPC_FUNC_IMPL(__imp__sub_82683520) {
  const guest::CallsFrom calls(ctx, 0x82683520);
  velocity_response(ctx, base, kResponseC);
}

// Response D: the fixed direction (XB, DZ) at the ball speed times a drawn
// factor, turned toward the ball's x motion and toward the far side of the
// contact player's team, then the net re-check.
PPC_FUNC_IMPL(__imp__sub_826835E8) {
  {
    guest::Frame frame(ctx, base, kFrameSize);
    clip_to_net_plane(ctx, base, frame.local(kVector));
  }
  const guest::CallsFrom calls(ctx, 0x826835E8);
  const VolleyBallState& b = ball(base);
  const float k0 = image_float(base, kNeutralFloat);
  float a = image_float(base, kArgumentB);
  float c = image_float(base, kDirectionZ);
  const float r1 = random_unit(ctx, base);
  const auto length = static_cast<float>(std::sqrt(guest::load_f64(base, kDirectionSquare)));
  if (length > k0) {
    const float f = (b.speed.get() * factor(base, r1, kWideBase, kWideSpread)) / length;
    a = a * f;
    c = c * f;
  }
  const float r2 = random_unit(ctx, base);
  const float vy = -(b.velocity.y.get() * factor(base, r2, kWideBase, kWideSpread));
  if (b.velocity.x.get() < k0) a = -a;
  if ((kSideWord(base).get() ^ (b.contact_player & 1u)) == 0) c = -c;
  relaunch(ctx, base, a, vy, c);
  sub_82685B60(ctx, base);
}

// Scales the vector (x, y, z, w) at r3 so that the length of (x, y, z) lies
// between f1 and f2; a length of K0 or NaN, or one within the bounds, leaves
// it as it is.
PPC_FUNC_IMPL(__imp__sub_82684EF0) {
  auto& v = guest::at<VolleyVec3>(base, guest::r32(ctx.r3));
  const float x = v.x, y = v.y, z = v.z;
  const float len = std::sqrt(guest::fma(z, z, guest::fma(x, x, y * y)));
  if (len == image_float(base, kNeutralFloat)) return;
  float s;
  if (len > static_cast<float>(ctx.f2)) {
    s = static_cast<float>(ctx.f2) / len;
  } else if (len < static_cast<float>(ctx.f1)) {
    s = static_cast<float>(ctx.f1) / len;
  } else {
    return;
  }
  auto& w = guest::at<be<float>>(base, guest::r32(ctx.r3) + 12);
  v.x = x * s;
  v.y = y * s;
  v.z = z * s;
  w = w.get() * s;
}
