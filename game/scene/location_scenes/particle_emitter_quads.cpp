// The particle emitter's quad builder: one textured, coloured quad for every
// visible live particle into the emitter's current vertex buffer and, with a
// streak buffer, a second quad stretched along the particle's last movement;
// then the quad count of that buffer and the flip of the buffer index.
#include <bit>
#include <cmath>

#include "core/engine/matrix_lanes.h"
#include "core/engine/shader_state.h"
#include "guest.h"
#include "velra_pch.h"

namespace {

using guest::load_f32;
using guest::load_u32;
using guest::r32;
using guest::store_f32;
using guest::store_u32;
using velra::game::engine::Mat4;
using velra::game::engine::Vec4;
namespace engine = velra::game::engine;
namespace lanes = velra::game::engine::lanes;

constexpr uint32_t kZero = 0x823E9434;  // c0
constexpr uint32_t kOne = 0x82063DE0;   // c1
constexpr uint32_t kCellEighth = 0x820021F0;
constexpr uint32_t kCellHalf = 0x820BD90C;  // also the streak's texture start
constexpr uint32_t kCellQuarter = 0x821CE554;
constexpr uint32_t kColourScale = 0x823EBF2C;
constexpr uint32_t kBlueScale = 0x82289470;

constexpr uint32_t kCamera = 0x839BC0F0;
constexpr uint32_t kOrientationA = 0x83CAB790;
constexpr uint32_t kOrientationB = 0x83CAB7D0;

constexpr uint32_t kQuadBytes = 96;  // four vertices of 24 bytes
constexpr uint32_t kVertexBytes = 24;

// One lane of the vector unit: denormal inputs and results are signed zeros.
inline float lane(float v) { return guest::flush_denormal(v); }
inline float mul(float a, float b) { return lane(lane(a) * lane(b)); }
inline float sub(float a, float b) { return lane(lane(a) - lane(b)); }
inline float add(float a, float b) { return lane(lane(a) + lane(b)); }

// 1 / sqrt(x) refined once: r - r (0.5 x r^2 - 0.5).
float refined_rsqrt(float x) {
  const float r = lane(1.0f / std::sqrt(lane(x)));
  return sub(r, mul(r, sub(mul(mul(x, 0.5f), mul(r, r)), 0.5f)));
}
float dot3(const Vec4& a, const Vec4& b) {
  return add(add(mul(a[0], b[0]), mul(a[1], b[1])), mul(a[2], b[2]));
}
// v scaled to unit length over its first three lanes; all lanes 0 when its
// squared length is 0.
Vec4 normalised(const Vec4& v, float* length = nullptr) {
  const float x = dot3(v, v);
  if (x == 0.0f) {
    if (length) *length = 0.0f;
    return {0.0f, 0.0f, 0.0f, 0.0f};
  }
  const float r = refined_rsqrt(x);
  if (length) *length = mul(x, r);
  return {mul(v[0], r), mul(v[1], r), mul(v[2], r), mul(v[3], r)};
}
Vec4 cross(const Vec4& a, const Vec4& b, float w) {
  return {sub(mul(a[1], b[2]), mul(a[2], b[1])), sub(mul(a[2], b[0]), mul(a[0], b[2])),
          sub(mul(a[0], b[1]), mul(a[1], b[0])), w};
}
Mat4 identity() {
  return Mat4{{{1.0f, 0.0f, 0.0f, 0.0f},
               {0.0f, 1.0f, 0.0f, 0.0f},
               {0.0f, 0.0f, 1.0f, 0.0f},
               {0.0f, 0.0f, 0.0f, 1.0f}}};
}

float atlas_width(uint8_t* base, uint32_t frames) {
  if (frames <= 1) return load_f32(base, kOne);
  if (frames == 2) return load_f32(base, kCellHalf);
  if (frames <= 4) return load_f32(base, kCellQuarter);
  return load_f32(base, kCellEighth);
}
float atlas_height(uint8_t* base, uint32_t frames) {
  if (frames <= 8) return load_f32(base, kOne);
  if (frames <= 16) return load_f32(base, kCellHalf);
  if (frames <= 32) return load_f32(base, kCellQuarter);
  return load_f32(base, kCellEighth);
}

struct Corner {
  float x, y;
};

// The four corners (x, y, c0) through M, each divided by its w, into the
// quad's vertices, each with the colour word and its texture coordinates.
// Every vertex is written whole: its position and colour as one 16-byte
// store, then its texture coordinates.
void write_quad(uint8_t* base, uint32_t quad, const Mat4& matrix, const Corner (&corners)[4],
                float c0, uint32_t colour, const Corner (&uv)[4]) {
  // Inputs flushed once; every product and sum flushed as it is formed, four
  // lanes of a row at a time.
  const __m128 m0 = lanes::flush(lanes::lanes_of(matrix, 0)),
               m1 = lanes::flush(lanes::lanes_of(matrix, 1));
  const __m128 m2 = lanes::flush(lanes::lanes_of(matrix, 2)),
               m3 = lanes::flush(lanes::lanes_of(matrix, 3));
  const __m128 z = _mm_set1_ps(lane(c0));
  const __m128 zm2 = lanes::flush(_mm_mul_ps(z, m2));
  __m128 p[4];
  alignas(16) float w[4];
  for (uint32_t k = 0; k < 4; ++k) {
    const __m128 x = _mm_set1_ps(lane(corners[k].x)), y = _mm_set1_ps(lane(corners[k].y));
    const __m128 xy =
        lanes::flush(_mm_add_ps(lanes::flush(_mm_mul_ps(x, m0)), lanes::flush(_mm_mul_ps(y, m1))));
    p[k] = lanes::flush(_mm_add_ps(lanes::flush(_mm_add_ps(xy, zm2)), m3));
    w[k] = _mm_cvtss_f32(_mm_shuffle_ps(p[k], p[k], 0xFF));
  }
  // The four reciprocals at once, each lane as refined_reciprocal gives it.
  alignas(16) float inverse[4];
  _mm_store_ps(inverse, lanes::flush(lanes::refined_reciprocal(_mm_load_ps(w))));
  // The colour word in the w lane, as raw bits.
  const __m128 colour_lane = _mm_castsi128_ps(_mm_setr_epi32(0, 0, 0, static_cast<int>(colour)));
  const __m128 xyz = _mm_castsi128_ps(_mm_setr_epi32(-1, -1, -1, 0));
  for (uint32_t k = 0; k < 4; ++k) {
    const uint32_t vertex = quad + kVertexBytes * k;
    const __m128 out = lanes::flush(_mm_mul_ps(p[k], _mm_set1_ps(inverse[k])));
    lanes::store_vec(base, vertex, _mm_or_ps(_mm_and_ps(out, xyz), colour_lane));
    store_f32(base, vertex + 16, uv[k].x);
    store_f32(base, vertex + 20, uv[k].y);
  }
}

int64_t truncated(float product) { return guest::to_s64(static_cast<double>(product)); }

}  // namespace

// Quad builder: r3 = the emitter. Writes at most as many quads as the pool
// holds particles.
PPC_FUNC_IMPL(__imp__sub_82628628) {
  const uint32_t emitter = r32(ctx.r3);
  const uint32_t index = load_u32(base, emitter + 40);
  uint32_t quads = 0;
  uint32_t particle = load_u32(base, emitter + 4);
  if (particle != 0) {
    const float c0 = load_f32(base, kZero), c1 = load_f32(base, kOne);
    const Vec4 a = engine::load_vec4(base, kCamera + 768),
               b = engine::load_vec4(base, kCamera + 784);
    const Vec4 d = normalised({sub(a[0], b[0]), sub(a[1], b[1]), sub(a[2], b[2]), sub(a[3], b[3])});
    const uint32_t frames = load_u32(base, emitter + 80);
    const float uw = atlas_width(base, frames), vh = atlas_height(base, frames);
    const uint32_t mode = load_u32(base, emitter + 60);

    guest::Frame frame(ctx, base, 0x100);
    const uint32_t scratch = frame.local(0x50);
    Mat4 orientation = identity();
    if (mode == 1) {
      ctx.r3 = scratch;
      ctx.f1 = -load_f32(base, kCamera + 800);
      guest::call_indirect(ctx, base, 0x82417988);
      orientation = lanes::load_mat4(base, scratch);
    } else if (mode == 2) {
      orientation = lanes::load_mat4(base, kOrientationA);
    } else if (mode == 3) {
      orientation = lanes::load_mat4(base, kOrientationB);
    }
    uint32_t quad = load_u32(base, emitter + 16 + 4 * index);
    uint32_t streak = load_u32(base, emitter + 24 + 4 * index);
    const float left = load_f32(base, emitter + 64), top = load_f32(base, emitter + 68);
    const float right = load_f32(base, emitter + 72), bottom = load_f32(base, emitter + 76);
    const uint32_t capacity = load_u32(base, emitter + 48);
    const float colour_scale = load_f32(base, kColourScale);
    const float blue_scale = load_f32(base, kBlueScale);
    const float streak_start = load_f32(base, kCellHalf);

    for (; particle != 0 && quads < capacity;) {
      const uint32_t p = particle;
      particle = load_u32(base, p + 108);
      if (load_f32(base, p + 100) > c0 || load_f32(base, p + 92) < c0) continue;
      const Vec4 position = engine::load_vec4(base, p);
      const float sx = load_f32(base, p + 84), sy = load_f32(base, p + 88);
      Corner corners[4] = {{left, bottom}, {left, top}, {right, top}, {right, bottom}};
      Mat4 m;
      if (mode == 4) {
        for (Corner& corner : corners) corner = {mul(corner.x, sx), mul(corner.y, sy)};
        ctx.r3 = scratch;
        ctx.v[1] = guest::load_v128(base, p + 48);
        guest::call_indirect(ctx, base, 0x82440050);
        const Mat4 e = lanes::load_mat4(base, scratch);
        Vec4 up;
        for (int j = 0; j < 4; ++j)
          up[j] =
              add(add(add(mul(c0, e.m[0][j]), mul(c1, e.m[1][j])), mul(c0, e.m[2][j])), e.m[3][j]);
        const Vec4 r0 = cross(up, d, c0);
        m = Mat4{{{r0[0], r0[1], r0[2], c0},
                  {up[0], up[1], up[2], c0},
                  {d[0], d[1], d[2], c0},
                  {position[0], position[1], position[2], c1}}};
      } else {
        const Mat4 scale{{{sx, 0.0f, 0.0f, 0.0f},
                          {0.0f, sy, 0.0f, 0.0f},
                          {0.0f, 0.0f, sy, 0.0f},
                          {0.0f, 0.0f, 0.0f, 1.0f}}};
        ctx.r3 = scratch;
        ctx.f1 = load_f32(base, p + 80);
        guest::call_indirect(ctx, base, 0x82417B28);
        Mat4 translate = identity();
        for (int j = 0; j < 3; ++j) translate.m[3][j] = position[j];
        m = lanes::multiply(
            lanes::multiply(lanes::multiply(scale, lanes::load_mat4(base, scratch)), orientation),
            translate);
      }
      const float r = load_f32(base, p + 64), g = load_f32(base, p + 68);
      const float bl = load_f32(base, p + 72), al = load_f32(base, p + 76);
      const int64_t packed =
          ((truncated(al * colour_scale) * 256 + truncated(r * colour_scale)) * 256 +
           truncated(g * colour_scale)) *
          256;
      const uint32_t colour = static_cast<uint32_t>(truncated(bl * blue_scale) - packed);
      const uint32_t atlas = load_u32(base, p + 116);
      const float u_min = static_cast<float>(atlas & 7) * uw;
      const float v_min = static_cast<float>((atlas >> 3) & 0x1FFFFFFF) * vh;
      const float u_max = u_min + uw, v_max = v_min + vh;
      write_quad(base, quad, m, corners, c0, colour,
                 {{u_min, v_min}, {u_min, v_max}, {u_max, v_max}, {u_max, v_min}});
      ++quads;
      quad += kQuadBytes;

      if (streak != 0) {
        const Vec4 previous = engine::load_vec4(base, p + 16);
        const Vec4 moved{sub(position[0], previous[0]), sub(position[1], previous[1]),
                         sub(position[2], previous[2]), sub(position[3], previous[3])};
        float length = 0.0f;
        normalised({sub(previous[0], position[0]), sub(previous[1], position[1]),
                    sub(previous[2], position[2]), sub(previous[3], position[3])},
                   &length);
        const Vec4 r1 = normalised(moved);
        const Vec4 r0 = cross(r1, d, c0);
        const Mat4 s{{{r0[0], r0[1], r0[2], c0},
                      {r1[0], r1[1], r1[2], c0},
                      {d[0], d[1], d[2], c0},
                      {previous[0], previous[1], previous[2], c1}}};
        const Corner along[4] = {{left, length}, {left, top}, {right, top}, {right, length}};
        const float v_start = v_min + vh * streak_start, v_end = v_min + vh;
        write_quad(base, streak, s, along, c0, colour,
                   {{u_min, v_start}, {u_min, v_end}, {u_max, v_end}, {u_max, v_start}});
        streak += kQuadBytes;
      }
    }
  }
  store_u32(base, emitter + 32 + 4 * index, quads);
  store_u32(base, emitter + 40, index ^ 1);
}
