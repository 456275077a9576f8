// Four-lane arc cosine of the scene camera code (used all over the game on
// normalised dot products): a polynomial in |x| with a square-root term,
// each product and sum rounded to single precision.
#include <cmath>

#include "core/engine/vector_lanes.h"
#include "scene/scene_timeline/camera_math.h"

namespace {

constexpr uint32_t kP0 = 0x82050300, kP1 = 0x82050310, kP2 = 0x82050320, kP3 = 0x82050330;
constexpr uint32_t kLimit = 0x822A7660;  // |x| above it gives NaN

float element(const uint8_t* base, uint32_t vector, int i) {
  return guest::load_f32(base, vector + 4 * i);
}

constexpr auto vmul = velra::game::scene_timeline::lane_mul;

// The four lanes of a register in host order (host lane j is guest element
// 3 - j), and the vector at `vector` in the same order.
using Lanes = velra::game::engine::lanes::Lanes;
Lanes lanes_of(const guest::v128& v) { return _mm_loadu_ps(v.f32); }
void put(guest::v128& v, Lanes x) { _mm_storeu_ps(v.f32, x); }
Lanes load_reversed(const uint8_t* base, uint32_t vector) {
  const Lanes v = velra::game::engine::lanes::load_vec(base, vector);
  return _mm_shuffle_ps(v, v, _MM_SHUFFLE(0, 1, 2, 3));
}
// Element i of a vector in every lane.
template <int i>
Lanes spread(Lanes v) {
  return _mm_shuffle_ps(v, v, _MM_SHUFFLE(i, i, i, i));
}

}  // namespace

// v1 = four cosines; v1 = four angles. Also leaves the intermediate values
// its callers may find in v2..v13 and v28..v31, and r11 = the address of the
// last constant vector.
PPC_FUNC_IMPL(__imp__sub_8242A518) {
  namespace lanes = velra::game::engine::lanes;
  using lanes::add;
  using lanes::flush;
  using lanes::mul;
  using lanes::sub;
  // The coefficient vectors, element k in host lane k, each element flushed
  // once as each operation of the unit would flush it.
  const Lanes p0 = flush(lanes::load_vec(base, kP0)), p1 = flush(lanes::load_vec(base, kP1));
  const Lanes p2 = flush(lanes::load_vec(base, kP2));
  const float half_p3 = vmul(element(base, kP3, 0), 0.5f);
  // All four cosines at once; every input is flushed once here.
  const Lanes x = flush(lanes_of(ctx.v[1]));
  const Lanes a = _mm_andnot_ps(_mm_set1_ps(-0.0f), x);
  const auto term = [&](Lanes c0, Lanes c1, Lanes c2) {
    return add(mul(add(mul(c0, a), c1), a), c2);
  };
  const Lanes s[4] = {term(spread<0>(p0), spread<0>(p1), spread<0>(p2)),
                      term(spread<1>(p0), spread<1>(p1), spread<1>(p2)),
                      term(spread<2>(p0), spread<2>(p1), spread<2>(p2)),
                      term(spread<3>(p0), spread<3>(p1), spread<3>(p2))};
  const Lanes half = lanes::splat(0.5f);
  const Lanes g = mul(mul(x, x), a);
  const Lanes q = flush(load_reversed(base, kLimit));
  const Lanes d = sub(q, a);
  const Lanes r = flush(_mm_div_ps(lanes::splat(1.0f), _mm_sqrt_ps(d)));
  const Lanes h = mul(d, half);
  const Lanes rr = mul(r, r);
  const Lanes rrh = mul(rr, h);
  const Lanes correction = sub(half, rrh);
  const Lanes refined = sub(r, mul(r, sub(rrh, half)));
  const Lanes u = add(mul(s[2], g), s[3]);
  const Lanes xa = mul(x, a);
  const Lanes e = mul(add(mul(s[0], g), s[1]), sub(xa, x));
  const Lanes ux = mul(u, x);
  const Lanes v0 = sub(ux, mul(refined, e));
  put(ctx.v[1], sub(flush(lanes::splat(half_p3)), v0));
  put(ctx.v[3], s[2]);
  put(ctx.v[4], h);
  put(ctx.v[6], rr);
  put(ctx.v[8], s[1]);
  put(ctx.v[9], u);
  put(ctx.v[10], ux);
  put(ctx.v[11], sub(x, xa));
  put(ctx.v[12], correction);
  put(ctx.v[13], refined);
  put(ctx.v[31], q);
  put(ctx.v[2], spread<0>(p1));
  put(ctx.v[5], spread<0>(p2));
  put(ctx.v[7], flush(lanes::splat(half_p3)));
  put(ctx.v[28], spread<2>(p2));
  put(ctx.v[29], spread<1>(p2));
  put(ctx.v[30], spread<3>(p2));
  ctx.r11 = kP3;
}
