// What the lobby particle draws share: the live count, the colour word, the
// camera's view vector, the bundle's texture lookup, the untextured route's
// transform and booleans, the textured route's loop over texture groups and
// the two vertex writers.
//
// The vector steps are the vector unit's: single-precision lanes, dot
// products and multiply-adds fused, denormal results flushed. Lengths and
// unit vectors take the reciprocal square root estimate refined by one Newton
// step. Both writers place a vertex by one corner transform: the point
// (x, y, T) through the rows of a matrix, ((T r2 + r3) + y r1) + x r0 with
// each step fused, then divided by its w through the reciprocal estimate
// refined by one Newton step (the estimate itself where the step gives a
// NaN). The writers run the fused steps on the processor's own instruction
// where it has one (the same bits as guest::fma).
#include <bit>
#include <cmath>

#include "core/engine/vector_lanes.h"
#include "online/lobby_scene/lobby_particles.h"
#include "render/model_slots/model_slot_math.h"
#include "render/render_helpers/render_helpers.h"
#include "scene/scene_timeline/sine_cosine.h"
#include "velra_pch.h"

namespace velra::game::online {

namespace {

namespace lanes = engine::lanes;
namespace rh = render_helpers;
namespace math = model_slots;
using engine::Mat4;
using engine::Vec4;
using math::flush;

Vec4 load_vec(const uint8_t* base, uint32_t address) {
  return lanes::vec(lanes::load_vec(base, address));
}

// a x b over x, y and z: each lane a product less a product, the second
// subtracted in a fused step; w is 0.
template <typename Fma>
[[gnu::always_inline]] inline Vec4 cross_with(const Vec4& a, const Vec4& b) {
  const auto lane = [](float p, float q, float r, float s) {
    return flush(Fma::fma(-r, s, flush(p * q)));
  };
  return {lane(a[1], b[2], a[2], b[1]), lane(a[2], b[0], a[0], b[2]), lane(a[0], b[1], a[1], b[0]),
          0.0f};
}

// The vertex position of the point (x, y, z) through m.
struct Placed {
  float x, y, z;
};
template <typename Fma>
[[gnu::always_inline]] inline Placed place_with(const Mat4& m, float x, float y, float z) {
  float h[4];
  for (int l = 0; l < 4; ++l) {
    float e = Fma::fma(z, m.m[2][l], m.m[3][l]);
    e = Fma::fma(y, m.m[1][l], e);
    h[l] = flush(Fma::fma(x, m.m[0][l], e));
  }
  const float e = flush(1.0f / h[3]);
  const float refined = flush(Fma::fma(e, flush(Fma::fma(-e, h[3], 1.0f)), e));
  const float r = std::isnan(refined) ? e : refined;
  return {flush(h[0] * r), flush(h[1] * r), flush(h[2] * r)};
}

// The colour word of lobby_particle_colour.
[[gnu::always_inline]] inline uint32_t colour_word(const LobbyParticle& p,
                                                   const LobbyParticleConstants& k) {
  const auto channel = [](float value, float scale) {
    return static_cast<uint32_t>(guest::to_s32(static_cast<float>(value * scale)));
  };
  const uint32_t r = channel(p.colour[0], k.colour_scale);
  const uint32_t g = channel(p.colour[1], k.colour_scale);
  const uint32_t b = channel(p.colour[2], k.blue_scale);
  const uint32_t a = channel(p.colour[3], k.colour_scale);
  return b - (((a * 256 + r) * 256 + g) * 256);
}

// Four points (x[k], y[k], z) through m at once, as place_with places each:
// the transforms lane by lane, then the four w divided out together.
#if !defined(_WIN32)
__attribute__((target("fma"))) void place4_by_processor(const Mat4& m, const float* x,
                                                        const float* y, float z, Placed* out) {
  const __m128 r0 = lanes::lanes_of(m, 0), r1 = lanes::lanes_of(m, 1);
  const __m128 zr = _mm_fmadd_ps(_mm_set1_ps(z), lanes::lanes_of(m, 2), lanes::lanes_of(m, 3));
  __m128 h[4];
  for (int k = 0; k < 4; ++k) {
    h[k] =
        lanes::flush(_mm_fmadd_ps(_mm_set1_ps(x[k]), r0, _mm_fmadd_ps(_mm_set1_ps(y[k]), r1, zr)));
  }
  _MM_TRANSPOSE4_PS(h[0], h[1], h[2], h[3]);
  const __m128 one = _mm_set1_ps(1.0f);
  const __m128 e = lanes::flush(_mm_div_ps(one, h[3]));
  const __m128 refined =
      lanes::flush(_mm_fmadd_ps(e, lanes::flush(_mm_fnmadd_ps(e, h[3], one)), e));
  const __m128 r = _mm_blendv_ps(refined, e, _mm_cmpunord_ps(refined, refined));
  alignas(16) float px[4], py[4], pz[4];
  _mm_store_ps(px, lanes::flush(_mm_mul_ps(h[0], r)));
  _mm_store_ps(py, lanes::flush(_mm_mul_ps(h[1], r)));
  _mm_store_ps(pz, lanes::flush(_mm_mul_ps(h[2], r)));
  for (int k = 0; k < 4; ++k) out[k] = {px[k], py[k], pz[k]};
}
#endif

// Up to eight rolled quads of the modes other than 4, held until their
// sines and cosines are formed together: the particles, their write
// addresses, and what the group gives all of them.
struct HeldQuad {
  uint32_t address, at;
};
struct RolledQuads {
  const HeldQuad* held;
  uint32_t count;
  const scene_timeline::SineCosine* turns;
  const Mat4* group;
  float rest, zero;
  const float *corner_x, *corner_y, *corner_u, *corner_v;
  const LobbyParticleConstants* k;
};
// Up to eight streaks held the same way, and what the group and the camera
// give all of them.
struct HeldStreaks {
  const HeldQuad* held;
  uint32_t count;
  const float* view;  // x, y, z
  float left, right, start, cap, band_v;
  const LobbyParticleConstants* k;
};

#if !defined(_WIN32)
// The rolled quads of a batch with one particle a lane of the eight-lane
// registers: the same products, sums, fused steps and flushes as the quad
// writer forms one particle at a time (the matrix products of
// lanes::multiply, the corners of place4_by_processor), so the same bits.
namespace eight {

using V = __m256;

__attribute__((target("avx,fma"))) inline V flush(V v) {
  const V exponent = _mm256_and_ps(v, _mm256_castsi256_ps(_mm256_set1_epi32(0x7F800000)));
  const V tiny = _mm256_cmp_ps(exponent, _mm256_setzero_ps(), _CMP_EQ_OQ);
  return _mm256_andnot_ps(_mm256_and_ps(tiny, _mm256_castsi256_ps(_mm256_set1_epi32(0x7FFFFFFF))),
                          v);
}

struct M8 {
  V m[4][4];
};

// Element (i, j) is ((a_i0 b_0j + a_i1 b_1j) + a_i2 b_2j) + a_i3 b_3j,
// rounded at every step and flushed once.
__attribute__((target("avx,fma"))) inline M8 multiply(const M8& a, const M8& b) {
  M8 out;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      V s = _mm256_mul_ps(a.m[i][0], b.m[0][j]);
      s = _mm256_add_ps(s, _mm256_mul_ps(a.m[i][1], b.m[1][j]));
      s = _mm256_add_ps(s, _mm256_mul_ps(a.m[i][2], b.m[2][j]));
      s = _mm256_add_ps(s, _mm256_mul_ps(a.m[i][3], b.m[3][j]));
      out.m[i][j] = flush(s);
    }
  }
  return out;
}

__attribute__((target("avx,fma"))) bool write_rolled(uint8_t* base, const RolledQuads& q) {
  alignas(32) float scale_x[8] = {}, scale_y[8] = {}, px[8] = {}, py[8] = {}, pz[8] = {};
  alignas(32) float sine[8] = {}, cosine[8] = {};
  uint32_t colour[8] = {};
  for (uint32_t i = 0; i < q.count; ++i) {
    const LobbyParticle& p = lobby_particle(base, q.held[i].address);
    scale_x[i] = p.scale_x, scale_y[i] = p.scale_y;
    px[i] = p.position[0], py[i] = p.position[1], pz[i] = p.position[2];
    sine[i] = q.turns[i].sine, cosine[i] = q.turns[i].cosine;
    colour[i] = colour_word(p, *q.k);
  }
  const V zero = _mm256_setzero_ps(), one = _mm256_set1_ps(1.0f);
  const V rest = _mm256_set1_ps(q.rest);
  const V sx = _mm256_load_ps(scale_x), sy = _mm256_load_ps(scale_y);
  const V s = _mm256_load_ps(sine), c = _mm256_load_ps(cosine);
  const V minus_s = _mm256_xor_ps(s, _mm256_set1_ps(-0.0f));
  const M8 scale = {{{sx, zero, zero, zero},
                     {zero, sy, zero, zero},
                     {zero, zero, sy, zero},
                     {zero, zero, zero, one}}};
  const M8 turn = {{{c, s, rest, rest},
                    {minus_s, c, rest, rest},
                    {zero, zero, one, zero},
                    {zero, zero, zero, one}}};
  M8 group;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) group.m[i][j] = _mm256_set1_ps(q.group->m[i][j]);
  const M8 move = {{{one, zero, zero, zero},
                    {zero, one, zero, zero},
                    {zero, zero, one, zero},
                    {_mm256_load_ps(px), _mm256_load_ps(py), _mm256_load_ps(pz), one}}};
  const M8 w = multiply(multiply(multiply(scale, turn), group), move);
  // The corners: ((z r2 + r3) + y r1) + x r0 fused, flushed, divided by w.
  const V z = _mm256_set1_ps(q.zero);
  V zr[4];
  for (int l = 0; l < 4; ++l) zr[l] = _mm256_fmadd_ps(z, w.m[2][l], w.m[3][l]);
  alignas(32) float placed[4][3][8];
  V nan = _mm256_setzero_ps();
  for (int k = 0; k < 4; ++k) {
    const V x = _mm256_set1_ps(q.corner_x[k]), y = _mm256_set1_ps(q.corner_y[k]);
    V h[4];
    for (int l = 0; l < 4; ++l)
      h[l] = flush(_mm256_fmadd_ps(x, w.m[0][l], _mm256_fmadd_ps(y, w.m[1][l], zr[l])));
    const V e = flush(_mm256_div_ps(one, h[3]));
    const V refined = flush(_mm256_fmadd_ps(e, flush(_mm256_fnmadd_ps(e, h[3], one)), e));
    const V r = _mm256_blendv_ps(refined, e, _mm256_cmp_ps(refined, refined, _CMP_UNORD_Q));
    for (int l = 0; l < 3; ++l) {
      const V at = flush(_mm256_mul_ps(h[l], r));
      nan = _mm256_or_ps(nan, _mm256_cmp_ps(at, at, _CMP_UNORD_Q));
      _mm256_store_ps(placed[k][l], at);
    }
  }
  // Where two NaNs meet, which one a step passes on follows the order the
  // compiler gave its operands; a batch with a NaN in a position is left to
  // the one-at-a-time form, so that its NaNs are that form's.
  if ((_mm256_movemask_ps(nan) & ((1u << q.count) - 1)) != 0) return false;
  for (uint32_t i = 0; i < q.count; ++i) {
    for (uint32_t k = 0; k < 4; ++k) {
      const __m128i first = _mm_castps_si128(_mm_setr_ps(
          placed[k][0][i], placed[k][1][i], placed[k][2][i], std::bit_cast<float>(colour[i])));
      const uint32_t at = q.held[i].at + kLobbyParticleVertexBytes * k;
      lanes::store_vec(base, at, _mm_castsi128_ps(first));
      guest::store_f32(base, at + 16, q.corner_u[k]);
      guest::store_f32(base, at + 20, q.corner_v[k]);
    }
  }
  return true;
}

// Up to eight streaks, one particle a lane, as write_streaks_with forms each
// (the band's frame, the six points, the repeated first and last vertex);
// false, with nothing written, when a position came out a NaN.
// A lane of a x b: a product less a product, the second in a fused step.
__attribute__((target("avx,fma"))) inline V cross_lane(V a, V b, V c, V d) {
  return flush(
      _mm256_fmadd_ps(_mm256_xor_ps(c, _mm256_set1_ps(-0.0f)), d, flush(_mm256_mul_ps(a, b))));
}

__attribute__((target("avx,fma"))) bool write_streaks(uint8_t* base, const HeldStreaks& q) {
  alignas(32) float p0[3][8] = {}, p1[3][8] = {};
  uint32_t colour[8] = {};
  for (uint32_t i = 0; i < q.count; ++i) {
    const LobbyParticle& p = lobby_particle(base, q.held[i].address);
    for (int l = 0; l < 3; ++l) p0[l][i] = p.position[l], p1[l][i] = p.origin[l];
    colour[i] = colour_word(p, *q.k);
  }
  const V zero = _mm256_set1_ps(q.k->zero), one = _mm256_set1_ps(q.k->one);
  const V unit = _mm256_set1_ps(1.0f);
  V origin[3], along[3];
  for (int l = 0; l < 3; ++l) {
    origin[l] = _mm256_load_ps(p1[l]);
    along[l] = flush(_mm256_sub_ps(_mm256_load_ps(p0[l]), origin[l]));
  }
  V d = flush(_mm256_mul_ps(along[0], along[0]));
  d = flush(_mm256_fmadd_ps(along[1], along[1], d));
  d = flush(_mm256_fmadd_ps(along[2], along[2], d));
  const V e = flush(_mm256_div_ps(unit, _mm256_sqrt_ps(d)));
  const V t = flush(_mm256_fmadd_ps(flush(_mm256_mul_ps(_mm256_set1_ps(0.5f), d)),
                                    flush(_mm256_mul_ps(e, e)), _mm256_set1_ps(-0.5f)));
  const V r = flush(_mm256_fmadd_ps(_mm256_xor_ps(e, _mm256_set1_ps(-0.0f)), t, e));
  // A zero length leaves the Y axis and the length zero.
  const V some = _mm256_cmp_ps(d, _mm256_setzero_ps(), _CMP_NEQ_UQ);
  V y_axis[3];
  for (int l = 0; l < 3; ++l) y_axis[l] = _mm256_and_ps(some, flush(_mm256_mul_ps(along[l], r)));
  const V length = _mm256_and_ps(some, flush(_mm256_mul_ps(d, r)));
  const V view[3] = {_mm256_set1_ps(q.view[0]), _mm256_set1_ps(q.view[1]),
                     _mm256_set1_ps(q.view[2])};
  const V x_axis[3] = {cross_lane(y_axis[1], view[2], y_axis[2], view[1]),
                       cross_lane(y_axis[2], view[0], y_axis[0], view[2]),
                       cross_lane(y_axis[0], view[1], y_axis[1], view[0])};
  // Rows X, Y, V (w = T) and P1 (w = K1); the points (x, y, T).
  const V row0[4] = {x_axis[0], x_axis[1], x_axis[2], zero};
  const V row1[4] = {y_axis[0], y_axis[1], y_axis[2], zero};
  const V row2[4] = {view[0], view[1], view[2], zero};
  const V row3[4] = {origin[0], origin[1], origin[2], one};
  V zr[4];
  for (int l = 0; l < 4; ++l) zr[l] = _mm256_fmadd_ps(zero, row2[l], row3[l]);
  const V far = _mm256_add_ps(length, _mm256_set1_ps(q.cap));
  const V right = _mm256_set1_ps(q.right), left = _mm256_set1_ps(q.left);
  const V start = _mm256_set1_ps(q.start);
  const V xs[6] = {right, left, right, left, right, left};
  const V ys[6] = {far, far, length, length, start, start};
  alignas(32) float placed[6][3][8];
  V nan = _mm256_setzero_ps();
  for (int k = 0; k < 6; ++k) {
    V h[4];
    for (int l = 0; l < 4; ++l)
      h[l] = flush(_mm256_fmadd_ps(xs[k], row0[l], _mm256_fmadd_ps(ys[k], row1[l], zr[l])));
    const V w = flush(_mm256_div_ps(unit, h[3]));
    const V refined = flush(_mm256_fmadd_ps(w, flush(_mm256_fnmadd_ps(w, h[3], unit)), w));
    const V rw = _mm256_blendv_ps(refined, w, _mm256_cmp_ps(refined, refined, _CMP_UNORD_Q));
    for (int l = 0; l < 3; ++l) {
      const V at = flush(_mm256_mul_ps(h[l], rw));
      nan = _mm256_or_ps(nan, _mm256_cmp_ps(at, at, _CMP_UNORD_Q));
      _mm256_store_ps(placed[k][l], at);
    }
  }
  if ((_mm256_movemask_ps(nan) & ((1u << q.count) - 1)) != 0) return false;
  const float one_s = q.k->one, zero_s = q.k->zero;
  const float us[6] = {one_s, zero_s, one_s, zero_s, one_s, zero_s};
  const float vs[6] = {zero_s, zero_s, q.band_v, q.band_v, one_s, one_s};
  for (uint32_t i = 0; i < q.count; ++i) {
    for (uint32_t j = 0; j < 8; ++j) {
      const uint32_t k = j == 0 ? 0 : j == 7 ? 5 : j - 1;
      const uint32_t at = q.held[i].at + kLobbyParticleVertexBytes * j;
      lanes::store_vec(base, at,
                       _mm_setr_ps(placed[k][0][i], placed[k][1][i], placed[k][2][i],
                                   std::bit_cast<float>(colour[i])));
      guest::store_f32(base, at + 16, us[k]);
      guest::store_f32(base, at + 20, vs[k]);
    }
  }
  return true;
}

}  // namespace eight
#endif

// The fused steps of the writers: guest::fma, or the processor's own
// instruction.
struct LibrarySteps : math::LibraryFma {
  static void place4(const Mat4& m, const float* x, const float* y, float z, Placed* out) {
    for (int k = 0; k < 4; ++k) out[k] = place_with<math::LibraryFma>(m, x[k], y[k], z);
  }
  static constexpr bool kRollsEight = false;
  static bool write_rolled(uint8_t*, const RolledQuads&) { return false; }
  static bool write_streaks(uint8_t*, const HeldStreaks&) { return false; }
};
#if !defined(_WIN32)
struct ProcessorSteps : math::ProcessorFma {
  static void place4(const Mat4& m, const float* x, const float* y, float z, Placed* out) {
    place4_by_processor(m, x, y, z, out);
  }
  static constexpr bool kRollsEight = true;
  static bool write_rolled(uint8_t* base, const RolledQuads& q) {
    return eight::write_rolled(base, q);
  }
  static bool write_streaks(uint8_t* base, const HeldStreaks& q) {
    return eight::write_streaks(base, q);
  }
};
#endif

[[gnu::always_inline]] inline void put_vertex(uint8_t* base, uint32_t at, const Placed& p,
                                              uint32_t colour, float u, float v) {
  guest::store_f32(base, at, p.x);
  guest::store_f32(base, at + 4, p.y);
  guest::store_f32(base, at + 8, p.z);
  guest::store_u32(base, at + 12, colour);
  guest::store_f32(base, at + 16, u);
  guest::store_f32(base, at + 20, v);
}

// The room from `at` to `end` that no particle filled: copies of the vertex
// before it, or zeros when nothing was written.
void close_room(uint8_t* base, uint32_t start, uint32_t at, uint32_t end) {
  if (at == start) {
    guest::fill_guest(base, at, 0, end - at);
    return;
  }
  for (; at != end; at += kLobbyParticleVertexBytes)
    guest::copy_guest(base, at, at - kLobbyParticleVertexBytes, kLobbyParticleVertexBytes);
}

bool drawn(const LobbyParticle& p, float zero, std::optional<uint32_t> texture_group) {
  return lobby_particle_live(p, zero) &&
         (!texture_group || static_cast<uint32_t>(p.texture_group) == *texture_group);
}

// The writers' walk: `write` (particle address, particle, write address)
// fills `bytes` for each drawn particle in list order until the room from
// out to end is full; `finish` then completes any writes held back, and the
// rest of the room is closed.
template <typename Write, typename Finish>
[[gnu::always_inline]] inline void fill_room(uint8_t* base, const LobbyParticleGroup& g, float zero,
                                             std::optional<uint32_t> texture_group, uint32_t out,
                                             uint32_t end, uint32_t bytes, Write&& write,
                                             Finish&& finish) {
  uint32_t at = out;
  for (uint32_t p = g.first; p != 0 && at != end;) {
    const uint32_t address = p;
    const LobbyParticle& particle = lobby_particle(base, address);
    p = particle.next;
    if (!drawn(particle, zero, texture_group)) continue;
    write(address, particle, at);
    at += bytes;
  }
  finish();
  close_room(base, out, at, end);
}

// A matrix with rows (a.xyz, w012), (b.xyz, w012), (c.xyz, w012), (d.xyz, w3).
Mat4 rows(const Vec4& a, const Vec4& b, const Vec4& c, const Vec4& d, float w012, float w3) {
  return {{{a[0], a[1], a[2], w012},
           {b[0], b[1], b[2], w012},
           {c[0], c[1], c[2], w012},
           {d[0], d[1], d[2], w3}}};
}

// The streak writer's and the quad writer's loops (see the header), with the
// fused steps of Fma.
template <typename Fma>
[[gnu::always_inline]] inline void write_streaks_with(uint8_t* base, uint32_t group, uint32_t out,
                                                      uint32_t particles,
                                                      std::optional<uint32_t> texture_group,
                                                      const Vec4& view) {
  const LobbyParticleConstants k = lobby_particle_constants(base);
  const float zero = k.zero, one = k.one;
  const float band_v = guest::load_f32(base, kLobbyStreakBandV);
  const auto& g = lobby_particle_group(base, group);
  const float left = g.left, right = g.right, start = g.bottom, cap = g.top;
  constexpr uint32_t kVertex = kLobbyParticleVertexBytes;
  constexpr uint32_t kBytes = kLobbyStreakVertices * kVertex;
  const auto write = [&](uint32_t address, const LobbyParticle& particle, uint32_t at)
      __attribute__((always_inline)) {
    // The band's frame: Y along P1 -> P0, X = Y x V across it, V towards the
    // eye, placed at P1.
    const Vec4 origin = load_vec(base, address + offsetof(LobbyParticle, origin));
    const Vec4 along = math::sub(load_vec(base, address), origin);
    const float q = math::dot3_with<Fma>(along, along);
    Vec4 y_axis{};
    float length = 0.0f;
    if (q != 0.0f) {
      const float r = math::refined_rsqrt_with<Fma>(q);
      y_axis = math::scale(along, r);
      length = flush(q * r);
    }
    const Mat4 basis = rows(cross_with<Fma>(y_axis, view), y_axis, view, origin, zero, one);
    const float far = length + cap;
    const struct {
      float x, y, u, v;
    } points[6] = {{right, far, one, zero},      {left, far, zero, zero},
                   {right, length, one, band_v}, {left, length, zero, band_v},
                   {right, start, one, one},     {left, start, zero, one}};
    const uint32_t colour = colour_word(particle, k);
    // Vertices 1 to 6 from the table, 0 and 7 repeat their neighbours so
    // that consecutive streaks join through degenerate triangles.
    Placed placed[8];
    const float xs[8] = {right, left, right, left, right, left, right, left};
    const float ys[8] = {far, far, length, length, start, start, start, start};
    Fma::place4(basis, xs, ys, zero, placed);
    Fma::place4(basis, xs + 4, ys + 4, zero, placed + 4);
    for (uint32_t i = 0; i < 8; ++i) {
      const uint32_t k = i == 0 ? 0 : i == 7 ? 5 : i - 1;
      put_vertex(base, at + kVertex * i, placed[k], colour, points[k].u, points[k].v);
    }
  };
  // The processor's form takes its streaks eight at a time, one a lane.
  HeldQuad held[8];
  uint32_t holding = 0;
  const float view_xyz[3] = {view[0], view[1], view[2]};
  const auto write_held = [&]() __attribute__((always_inline)) {
    if (!Fma::kRollsEight ||
        !Fma::write_streaks(base, {held, holding, view_xyz, left, right, start, cap, band_v, &k})) {
      for (uint32_t i = 0; i < holding; ++i)
        write(held[i].address, lobby_particle(base, held[i].address), held[i].at);
    }
    holding = 0;
  };
  const auto take = [&](uint32_t address, const LobbyParticle& particle, uint32_t at)
      __attribute__((always_inline)) {
    if constexpr (!Fma::kRollsEight) return write(address, particle, at);
    held[holding] = {address, at};
    if (++holding == 8) write_held();
  };
  fill_room(base, g, zero, texture_group, out, out + particles * kBytes, kBytes, take, [&] {
    if (holding != 0) write_held();
  });
}

template <typename Fma>
[[gnu::always_inline]] inline void write_quads_with(PPCContext& ctx, uint8_t* base, uint32_t group,
                                                    uint32_t out, uint32_t particles,
                                                    std::optional<uint32_t> texture_group,
                                                    const LobbyQuadOrientation& orientation,
                                                    uint32_t scratch) {
  const LobbyParticleConstants k = lobby_particle_constants(base);
  const float zero = k.zero, one = k.one;
  const auto& g = lobby_particle_group(base, group);
  // The corners left-top, left-bottom, right-bottom, right-top.
  const float corner_x[4] = {g.left, g.left, g.right, g.right};
  const float corner_y[4] = {g.top, g.bottom, g.bottom, g.top};
  const float corner_u[4] = {zero, zero, one, one};
  const float corner_v[4] = {zero, one, one, zero};
  const bool facing = orientation.mode == kLobbyQuadFacingMode;
  // The rest entries of the roll rows.
  const float rest = guest::load_f32(base, kLobbyParticleZero);
  constexpr uint32_t kVertex = kLobbyParticleVertexBytes;
  constexpr uint32_t kBytes = kLobbyQuadVertices * kVertex;
  const auto write = [&](uint32_t address, const LobbyParticle& particle, uint32_t at,
                         const scene_timeline::SineCosine& sc) __attribute__((always_inline)) {
    const Vec4 position = load_vec(base, address);
    const float scale_x = particle.scale_x, scale_y = particle.scale_y;
    Mat4 w;
    float x[4], y[4];
    if (facing) {
      // The particle's rotation gives the up axis U = (T, K1, T) through R;
      // the quad spans U x V across and U up, facing V. Neither is made unit
      // length or perpendicular to V.
      engine::set_vreg(ctx, 1, load_vec(base, address + offsetof(LobbyParticle, angles)));
      ctx.r3 = scratch;
      sub_82440050(ctx, base);
      const Vec4 up =
          lanes::vec(lanes::transform_point(lanes::load_mat4(base, scratch), zero, one, zero));
      w = rows(cross_with<Fma>(up, orientation.view), up, orientation.view, position, zero, one);
      for (int c = 0; c < 4; ++c) {
        x[c] = flush(corner_x[c] * scale_x);
        y[c] = flush(corner_y[c] * scale_y);
      }
    } else {
      // Scaled, rolled about Z, turned by the group matrix, moved to P0. The
      // roll is the Z rotation the scene's builder makes, (c, s, K, K),
      // (-s, c, K, K), (0, 0, 1, 0), (0, 0, 0, 1), from its sine and cosine.
      const Mat4 turn = {{{sc.cosine, sc.sine, rest, rest},
                          {-sc.sine, sc.cosine, rest, rest},
                          {0, 0, 1, 0},
                          {0, 0, 0, 1}}};
      const Mat4 scale = {
          {{scale_x, 0, 0, 0}, {0, scale_y, 0, 0}, {0, 0, scale_y, 0}, {0, 0, 0, 1}}};
      Mat4 move = lobby_identity();
      move.m[3][0] = position[0], move.m[3][1] = position[1], move.m[3][2] = position[2];
      w = lanes::multiply(lanes::multiply(lanes::multiply(scale, turn), orientation.group), move);
      for (int c = 0; c < 4; ++c) x[c] = corner_x[c], y[c] = corner_y[c];
    }
    const uint32_t colour = colour_word(particle, k);
    Placed placed[4];
    Fma::place4(w, x, y, zero, placed);
    for (uint32_t c = 0; c < 4; ++c) {
      put_vertex(base, at + kVertex * c, placed[c], colour, corner_u[c], corner_v[c]);
    }
  };
  // The other modes roll each particle by the scene's Z rotation builder,
  // called through its table entry so that its hook sees every call (it
  // leaves its matrix in the scratch, r3 and f1 as its last call leaves
  // them), and write the rolled quads eight at a time: each drawn particle is
  // held (its address and write address) until eight are, or the walk ends.
  HeldQuad held[8];
  scene_timeline::SineCosine sc[8];
  uint32_t holding = 0;
  const auto write_held = [&]() __attribute__((always_inline)) {
    if (!Fma::kRollsEight ||
        !Fma::write_rolled(base, {held, holding, sc, &orientation.group, rest, zero, corner_x,
                                  corner_y, corner_u, corner_v, &k})) {
      for (uint32_t i = 0; i < holding; ++i)
        write(held[i].address, lobby_particle(base, held[i].address), held[i].at, sc[i]);
    }
    holding = 0;
  };
  const auto take = [&](uint32_t address, const LobbyParticle& particle, uint32_t at)
      __attribute__((always_inline)) {
    if (facing) return write(address, particle, at, {});
    ctx.r3 = scratch;
    ctx.f1 = particle.roll;
    sub_82417B28(ctx, base);
    // Row 0 of the rotation: the cosine, then the sine.
    const uint32_t row = scratch & ~15u;
    sc[holding] = {guest::load_f32(base, row + 4), guest::load_f32(base, row)};
    held[holding] = {address, at};
    if (++holding == 8) write_held();
  };
  fill_room(base, g, zero, texture_group, out, out + particles * kBytes, kBytes, take, [&] {
    if (holding != 0) write_held();
  });
}

#if !defined(_WIN32)
__attribute__((target("fma"))) void write_streaks_by_processor(
    uint8_t* base, uint32_t group, uint32_t out, uint32_t particles,
    std::optional<uint32_t> texture_group, const Vec4& view) {
  write_streaks_with<ProcessorSteps>(base, group, out, particles, texture_group, view);
}
__attribute__((target("fma"))) void write_quads_by_processor(
    PPCContext& ctx, uint8_t* base, uint32_t group, uint32_t out, uint32_t particles,
    std::optional<uint32_t> texture_group, const LobbyQuadOrientation& orientation,
    uint32_t scratch) {
  write_quads_with<ProcessorSteps>(ctx, base, group, out, particles, texture_group, orientation,
                                   scratch);
}
#endif

}  // namespace

LobbyParticleConstants lobby_particle_constants(const uint8_t* base) {
  return {guest::load_f32(base, kLobbyParticleZero), guest::load_f32(base, kLobbyParticleOne),
          guest::load_f32(base, kLobbyParticleColourScale),
          guest::load_f32(base, kLobbyParticleBlueScale)};
}

uint32_t count_lobby_particles(const uint8_t* base, uint32_t group,
                               std::optional<uint32_t> texture_group) {
  const float zero = guest::load_f32(base, kLobbyParticleZero);
  uint32_t n = 0;
  for (uint32_t p = guest::load_u32(base, group + offsetof(LobbyParticleGroup, first)); p != 0;) {
    const LobbyParticle& particle = lobby_particle(base, p);
    n += drawn(particle, zero, texture_group);
    p = particle.next;
  }
  return n;
}

uint32_t lobby_particle_colour(const LobbyParticle& p, const LobbyParticleConstants& k) {
  return colour_word(p, k);
}

LobbyParticleCamera lobby_particle_camera(const uint8_t* base) {
  const uint32_t number = guest::load_u32(base, kLobbyCameraSlotNumber);
  const uint32_t slot = guest::load_u32(base, kLobbyCameraSlots) + kLobbyCameraSlotBytes * number;
  if (number >= kLobbyCameraSlotCount ||
      guest::load_u32(base, slot + kLobbyCameraSlotActive) == 0) {
    // No camera: E = C = A = (T, T, T, T), so V is the zero vector.
    const float t = guest::load_f32(base, kLobbyParticleZero);
    return {math::normalize3(math::sub(math::splat(t), math::splat(t))), math::splat(t)};
  }
  const Vec4 eye = load_vec(base, slot + kLobbyCameraEye);
  const Vec4 target = load_vec(base, slot + kLobbyCameraTarget);
  return {math::normalize3(math::sub(eye, target)), load_vec(base, slot + kLobbyCameraAngles)};
}

std::optional<uint32_t> lobby_particle_texture(const uint8_t* base, uint32_t bundle_ref,
                                               uint32_t number) {
  // Bundle B: its resource count at +12, 16-byte resource entries from +16
  // whose +4 is the resource's offset from B + 12. Resource 0's +12 holds
  // the entry of texture 0.
  if (bundle_ref == 0) return std::nullopt;
  const uint32_t holder = guest::load_u32(base, bundle_ref);
  if (holder == 0) return std::nullopt;
  const uint32_t bundle = guest::load_u32(base, holder);
  if (bundle == 0) return std::nullopt;
  const uint32_t resources = guest::load_u32(base, bundle + 12);
  if (resources == 0) return std::nullopt;
  const uint32_t first = guest::load_u32(base, bundle + guest::load_u32(base, bundle + 20) + 24);
  const uint64_t entry = uint64_t{first} + number;
  if (entry >= resources) return std::nullopt;
  return bundle + 12 + guest::load_u32(base, bundle + 16 * static_cast<uint32_t>(entry) + 20);
}

void bind_lobby_particle_texture(PPCContext& ctx, uint8_t* base, uint32_t bundle_ref,
                                 uint32_t number) {
  const std::optional<uint32_t> texture = lobby_particle_texture(base, bundle_ref, number);
  if (!texture) return;
  rh::set_sampler_texture(ctx, base, rh::gpu_device(base), 0, *texture);
}

Mat4 lobby_identity() { return {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}}; }

void prepare_untextured_lobby_draw(PPCContext& ctx, uint8_t* base) {
  {
    guest::Frame frame(ctx, base, 0x70);
    lanes::pass_matrix(ctx, base, lobby_identity(), 2);
    ctx.r3 = engine::kTransformSlots;
    ctx.r4 = kLobbyWorldTransform;
    sub_82740E08(ctx, base);
  }
  if (guest::load_u32(base, kLobbyBooleanModeWord) != 0) {
    const uint32_t ones[3] = {1, 1, 1};
    engine::send_vertex_booleans(ctx, base, 16, ones, 3);
    guest::store_u32(base, kLobbyBooleanModeWord, 0);
  }
}

void draw_lobby_texture_groups(PPCContext& ctx, uint8_t* base, uint32_t group, uint32_t bundle_ref,
                               uint32_t primitive, uint32_t per_particle,
                               const std::function<void(uint32_t, uint32_t, uint32_t)>& write) {
  auto& g = lobby_particle_group(base, group);
  for (uint32_t j = 0; j < g.texture_groups; ++j) {
    const uint32_t live = count_lobby_particles(base, group, j);
    if (live == 0) continue;
    bind_lobby_particle_texture(ctx, base, bundle_ref,
                                guest::load_u32(base, g.texture_numbers + 4 * j));
    const uint32_t device = rh::gpu_device(base);
    const uint32_t vertices = per_particle * live;
    const uint32_t out = rh::begin_inline_vertices(ctx, base, device, primitive, vertices,
                                                   kLobbyParticleVertexBytes);
    if (out == 0) return;
    write(out, vertices / per_particle, j);
    rh::end_inline_vertices(base, device);
  }
}

void write_lobby_streaks(uint8_t* base, uint32_t group, uint32_t out, uint32_t particles,
                         std::optional<uint32_t> texture_group, const Vec4& view) {
#if !defined(_WIN32)
  if (lanes::processor_fuses())
    return write_streaks_by_processor(base, group, out, particles, texture_group, view);
#endif
  write_streaks_with<LibrarySteps>(base, group, out, particles, texture_group, view);
}

void write_lobby_quads(PPCContext& ctx, uint8_t* base, uint32_t group, uint32_t out,
                       uint32_t particles, std::optional<uint32_t> texture_group,
                       const LobbyQuadOrientation& orientation, uint32_t scratch) {
#if !defined(_WIN32)
  if (lanes::processor_fuses()) {
    return write_quads_by_processor(ctx, base, group, out, particles, texture_group, orientation,
                                    scratch);
  }
#endif
  write_quads_with<LibrarySteps>(ctx, base, group, out, particles, texture_group, orientation,
                                 scratch);
}

}  // namespace velra::game::online
