// The two routines that write a contestant's displacement of the frame
// (P+128), which the contact step later adds into the character's position:
// the push response, which shares the separation of two overlapping bodies
// out (along the overlap, or along a braced contestant's push direction), and
// the ring limit, which keeps the farther support joint inside the ring.
#include "minigames/pushing_contests/contact_geometry.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::push_contest;
using namespace velra::game::push_contest::contact;

constexpr uint32_t kRingRadius = 0x821CB090;

// to += s * d, lane by lane.
void add_scaled(PushContestVec4& to, const Vec4& d, float s) { put(to, add(vec(to), scale(d, s))); }

}  // namespace

// Push response: r3 = the contest record, f1 = share w0, f2 = share w1,
// v1 = separation u0 (it moves contestant 1), v2 = separation u1 (it moves
// contestant 0). A braced contestant recoils backwards along its own push
// direction; a free opponent of a braced one is driven along the braced
// contestant's push direction. The separations then only give magnitudes.
PPC_FUNC_IMPL(__imp__sub_8269D118) {
  auto& contest = guest::at<PushContestState>(base, guest::r32(ctx.r3));
  auto& p0 = contest.players[0];
  auto& p1 = contest.players[1];
  const auto w0 = static_cast<float>(ctx.f1), w1 = static_cast<float>(ctx.f2);
  Vec4 u0, u1;
  for (int l = 0; l < 4; ++l) {
    u0[l] = guest::v128_element(ctx.v[1], l);
    u1[l] = guest::v128_element(ctx.v[2], l);
  }
  const bool braced0 = p0.braced.get() != 0, braced1 = p1.braced.get() != 0;
  if (!braced0 && !braced1) {
    add_scaled(p0.displacement, u1, w1);
    add_scaled(p1.displacement, u0, w0);
    return;
  }
  const float s0 = flush(w0 * length3(u0)), s1 = flush(w1 * length3(u1));
  const Vec4 d0 = vec(p0.push_direction), d1 = vec(p1.push_direction);
  if (braced1) {
    add_scaled(p1.displacement, d1, -s0);
    if (braced0)
      add_scaled(p0.displacement, d0, -s1);
    else
      add_scaled(p0.displacement, d1, s1);
  } else {
    add_scaled(p1.displacement, d0, s0);
    add_scaled(p0.displacement, d0, -s1);
  }
}

// Ring limit: r3 = the contest record, r4 = contestant. Where the support
// joints would stand after this frame's displacement, the farther of the two
// from the platform centre (three-dimensional lengths) is brought back onto
// the ring's sphere along the line to the centre by shifting the
// displacement; a joint on the sphere or inside it changes nothing. The
// joint table is not refreshed, so a second call in the frame measures from
// the same joint rows.
PPC_FUNC_IMPL(__imp__sub_8269D430) {
  auto& contest = guest::at<PushContestState>(base, guest::r32(ctx.r3));
  const uint32_t i = guest::r32(ctx.r4);
  auto& p = contest.players[i & 1];
  const Vec4 centre = vec(contest.platform_centre), shift = vec(p.displacement);
  const Vec4 at = vec(p.joint_base);
  const Vec4 a = add(add(at, joint(base, i, kJointSupportA)), shift);
  const Vec4 b = add(add(at, joint(base, i, kJointSupportB)), shift);
  const float da = length3(sub(centre, a)), db = length3(sub(centre, b));
  const bool farther_b = db >= da;
  const Vec4& point = farther_b ? b : a;
  const float d = farther_b ? db : da;
  const float radius = image_float(base, kRingRadius);
  if (radius < d) {
    const float k = flush(image_float(base, kConstOne) - flush(radius / d));
    put(p.displacement, sub(shift, scale(sub(point, centre), k)));
  }
}
