// Net crossing tests of the ball. The net stands in the plane where z equals
// K0; these routines tell whether the ball passed that plane during the last
// frame, where a segment meets it, and how the ball passed: through the net,
// down through the tape band, up through the low band, above the net or below
// it (crossing classes 1 to 5, 0 for no crossing).
#include "minigames/volleyball/volleyball_records.h"
#include "velra_pch.h"

using namespace velra::game::volleyball;

namespace {

constexpr uint32_t kLeftPost = 0x82200274;   // XL
constexpr uint32_t kRightPost = 0x821CB16C;  // XR
constexpr uint32_t kClearTop = 0x823EBA68;   // HTOP: clear above the net
constexpr uint32_t kNetTop = 0x821CE4A4;     // H1: bottom of the tape band
constexpr uint32_t kLowTop = 0x82063DE0;     // H2: top of the low band
constexpr uint32_t kLowBottom = 0x821CD7A4;  // H3: bottom of the low band

enum CrossingClass : uint32_t { kNone, kNet, kTape, kLowBand, kAbove, kBelow };

float image(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

// Two z values, the earlier a and the later b, lie on both sides of the
// plane, or b arrives on it from off it. Leaving the plane is no crossing.
bool crosses_plane(const uint8_t* base, float a, float b) {
  const float k0 = image(base, kNeutralFloat);
  return a * b < k0 || (a != k0 && b == k0);
}

bool in_rally(uint8_t* base) {
  const uint8_t phase = kMatchPhase(base);
  return phase == 3 || phase == 4;
}

// The class of a crossing at (x, y) for the vertical velocity vy.
uint32_t crossing_class(const uint8_t* base, float x, float y, float vy) {
  const float k0 = image(base, kNeutralFloat);
  if (!(image(base, kLeftPost) < x && x < image(base, kRightPost))) {
    return y < image(base, kNetTop) ? kBelow : kAbove;
  }
  if (!(y < image(base, kClearTop))) return kAbove;
  if (!(y < image(base, kNetTop))) return vy > k0 ? kNet : kTape;
  if (!(y < image(base, kLowTop))) return kNet;
  if (y < image(base, kLowBottom)) return kBelow;
  return vy < k0 ? kNet : kLowBand;
}

}  // namespace

// r3 = 1 when the ball passed the net plane since the previous frame, in the
// rally and movement phases only.
PPC_FUNC_IMPL(__imp__sub_82685A60) {
  const VolleyBallState& b = ball(base);
  ctx.r3 = in_rally(base) && crosses_plane(base, b.previous.z, b.pos.z);
}

// r3 = 1 when the segment from point r3 to point r4 meets the net plane. The
// output r5 (when non-zero) takes the meeting point, or a copy of r4's three
// words when there is none.
PPC_FUNC_IMPL(__imp__sub_82685AC0) {
  const auto& a = guest::at<VolleyVec3>(base, guest::r32(ctx.r3));
  const uint32_t to = guest::r32(ctx.r4);
  const uint32_t out = guest::r32(ctx.r5);
  const auto& b = guest::at<VolleyVec3>(base, to);
  const bool crossed = crosses_plane(base, a.z, b.z);
  if (out != 0) {
    if (crossed) {
      const float s = a.z.get() / (a.z.get() - b.z.get());
      const float x = guest::fma(b.x.get() - a.x.get(), s, a.x.get());
      const float y = guest::fma(b.y.get() - a.y.get(), s, a.y.get());
      auto& p = guest::at<VolleyVec3>(base, out);
      p.x = x;
      p.y = y;
      guest::store_u32(base, out + 8, guest::load_u32(base, kNeutralFloat));
    } else {
      guest::copy_guest(base, out, to, sizeof(VolleyVec3));
    }
  }
  ctx.r3 = crossed;
}

// r3 = the crossing class of this frame's ball movement (0 when the ball is
// not flying or falling freely, or did not pass the net plane).
PPC_FUNC_IMPL(__imp__sub_826853D0) {
  const VolleyBallState& b = ball(base);
  const uint8_t state = b.ball_state;
  if (state != 1 && state != 2 && state != 3 && state != 5) {
    ctx.r3 = kNone;
    return;
  }
  sub_82685A60(ctx, base);
  if (static_cast<uint32_t>(ctx.r3) == 0) {
    ctx.r3 = kNone;
    return;
  }
  const VolleyVec3& p = b.previous;
  const VolleyVec3& c = b.pos;
  float s = p.z.get() / (c.z.get() - p.z.get());
  if (s < image(base, kNeutralFloat)) s = -s;
  const float x = guest::fma(c.x.get() - p.x.get(), s, p.x.get());
  const float y = guest::fma(c.y.get() - p.y.get(), s, p.y.get());
  ctx.r3 = crossing_class(base, x, y, b.velocity.y);
}
