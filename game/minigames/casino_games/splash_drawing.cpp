// The splash particles' drawing: queued as a callback of the CPU render
// queue while the scene is submitted, then drawn when the queue runs as one
// quad list of camera-facing quads in world space, four 24-byte vertices
// {x, y, z, ARGB, u, v} per live particle, fading out over its lifetime.
#include <immintrin.h>

#include "core/engine/orientation_matrices.h"
#include "core/engine/shader_state.h"
#include "fused_inline.h"
#include "core/engine/vector_lanes.h"
#include "minigames/casino_games/node_access.h"
#include "minigames/casino_games/particle_pools.h"
#include "minigames/casino_games/splash_particles.h"
#include "render/render_helpers/render_helpers.h"
#include "render/render_helpers/render_queue.h"
#include "velra_pch.h"

namespace {

namespace cg = velra::game::casino_games;
namespace engine = velra::game::engine;
namespace lanes = velra::game::engine::lanes;
namespace rh = velra::game::render_helpers;
namespace na = velra::game::casino_games::node_access;
using guest::load_f32;
using guest::load_u32;
using guest::r32;
using P = cg::SplashParticle;
using Pool = cg::SplashParticlePool;

constexpr uint32_t kDrawEntry = 0x824444E8;
constexpr uint32_t kQueueList = 5;  // the list of 16-byte entries at 0x83DC87D0
constexpr uint16_t kEveryPass = 0xFFFF;

constexpr uint32_t kCorners = 0x82E71910;  // 4 x {f32 x, y, z, unread word}
constexpr uint32_t kCornerCount = 4;
constexpr uint32_t kVertexSize = 24;
constexpr uint32_t kQuadSize = kCornerCount * kVertexSize;
constexpr uint32_t kQuadList = 13;

constexpr uint32_t kEyePoint = 0x839BC290;  // of the camera block 0x839BC0F0
constexpr uint32_t kTexture = 0x832D4790;
constexpr uint32_t kShaderMode = 1;
constexpr uint32_t kStateCullMode = 40;
constexpr uint32_t kOne = 0x82063DE0;
constexpr uint32_t kAlphaScale = 0x823EC098;
constexpr uint32_t kTexelCentre = 0x820BD90C;
constexpr uint32_t kRgb = 0x00F0F0F0;

constexpr uint32_t kDrawFrame = 112;
float single_of(int32_t v) { return static_cast<float>(static_cast<double>(v)); }

// The image's values every quad of a draw reads (nothing a quad writes
// reaches them), read once per draw.
struct QuadConstants {
  engine::Vec4 eye;
  float one, alpha_scale, centre;
  float cx[kCornerCount], cy[kCornerCount], cz[kCornerCount];  // corner i in lane i
  float u[kCornerCount], v[kCornerCount];
};

QuadConstants quad_constants(const uint8_t* base) {
  QuadConstants k;
  k.eye = engine::load_vec4(base, kEyePoint);
  k.one = load_f32(base, kOne);
  k.alpha_scale = load_f32(base, kAlphaScale);
  k.centre = load_f32(base, kTexelCentre);
  for (uint32_t i = 0; i < kCornerCount; ++i) {
    k.cx[i] = load_f32(base, kCorners + 16 * i);
    k.cy[i] = load_f32(base, kCorners + 16 * i + 4);
    k.cz[i] = load_f32(base, kCorners + 16 * i + 8);
    k.u[i] = k.cx[i] + k.centre;
    k.v[i] = k.centre - k.cy[i];
  }
  return k;
}

// The four vertices of the particle at `particle` from `out` on, facing the
// eye point.
void write_quad(uint8_t* base, const QuadConstants& k, uint32_t particle, uint32_t out) {
  const engine::Vec4 at = engine::load_vec4(base, particle + P::kPosition);
  const float size = load_f32(base, particle + P::kSize);
  const auto lifetime = static_cast<int32_t>(load_u32(base, particle + P::kLifetime));
  const auto age = static_cast<int32_t>(load_u32(base, particle + P::kAge));

  // The basis facing the eye point (the same for every corner), without its
  // translation.
  const engine::Mat4 basis = engine::facing_matrix(base, k.eye, at);
  const engine::Vec4 row3 = {0.0f, 0.0f, 0.0f, k.one};

  const float fraction = single_of(age) / single_of(lifetime);
  const auto alpha = static_cast<uint32_t>(
      guest::to_s32(guest::fma_inline(-k.alpha_scale, fraction, k.alpha_scale)));
  const uint32_t colour = kRgb | (alpha << 24);

  // Corner i's point (c size, 1) x the basis + position in lane i of each
  // coordinate, every step rounded and flushed in the order of the row form:
  // x, y and z terms, row 3, position.
  const __m128 size4 = lanes::splat(size);
  const __m128 cxs = _mm_mul_ps(_mm_loadu_ps(k.cx), size4);
  const __m128 cys = _mm_mul_ps(_mm_loadu_ps(k.cy), size4);
  const __m128 czs = _mm_mul_ps(_mm_loadu_ps(k.cz), size4);
  const auto coordinate = [&](int j) {
    __m128 e = lanes::mul(cxs, lanes::splat(basis.m[0][j]));
    e = lanes::add(e, lanes::mul(cys, lanes::splat(basis.m[1][j])));
    e = lanes::add(e, lanes::mul(czs, lanes::splat(basis.m[2][j])));
    e = lanes::add(e, lanes::splat(row3[j]));
    return lanes::add(e, lanes::splat(at[j]));
  };
  na::put_quad(base, out, coordinate(0), coordinate(1), coordinate(2), colour, k.u, k.v);
}

}  // namespace

// r3 = splash pool: queues the draw entry with the pool as its argument in
// the render queue's list at 0x83DC87D0. A full command buffer or list
// queues nothing; the bytes requested grow by 16 in every case.
PPC_FUNC_IMPL(__imp__sub_82444410) {
  rh::QueuedEntry entry;
  entry.callback = kDrawEntry;
  entry.argument = r32(ctx.r3);
  entry.flags = kEveryPass;
  entry.word14 = 0;
  entry.key = 0;
  rh::add_render_queue_entry(ctx, base, rh::kRenderQueue, kQueueList, entry);
}

// Render-queue entry: r3 = pass number, r4 = the pool; draws the pool.
PPC_FUNC_IMPL(__imp__sub_824444E8) {
  ctx.r3 = ctx.r4;
  sub_824447E8(ctx, base);
}

// r3 = splash pool: one quad list of the live particles under the identity
// transform with the splash texture; nothing without a live particle or
// vertex memory. No more quads are written than the used count reserved.
PPC_FUNC_IMPL(__imp__sub_824447E8) {
  const uint32_t pool = r32(ctx.r3);
  const uint32_t used = load_u32(base, pool + Pool::kUsedCount);
  if (used == 0) return;
  guest::Frame frame(ctx, base, kDrawFrame);
  engine::Mat4 identity{};
  for (int i = 0; i < 4; ++i) identity.m[i][i] = 1.0f;
  ctx.r3 = engine::kTransformSlots;
  ctx.r4 = 2;
  engine::pass_matrix(ctx, base, identity, 2);
  sub_82740E08(ctx, base);
  rh::set_render_state(ctx, base, kStateCullMode, 0);
  sub_825550F8(ctx, base);
  const uint32_t device = rh::gpu_device(base);
  rh::write_vertex_declaration(base, device, r32(ctx.r3));
  ctx.r3 = kShaderMode;
  sub_82554C58(ctx, base);
  rh::set_sampler_texture(ctx, base, device, 0, load_u32(base, kTexture));
  const uint32_t out =
      rh::begin_inline_vertices(ctx, base, device, kQuadList, used * kCornerCount, kVertexSize);
  if (out == 0) return;
  const QuadConstants k = quad_constants(base);
  uint32_t node = load_u32(base, pool + Pool::kUsedHead);
  for (uint32_t n = 0; node != 0 && n < used && n < Pool::kNodes; ++n) {
    const uint32_t next = load_u32(base, node + cg::kNodeNext);
    write_quad(base, k, node + cg::kNodePayload, out + kQuadSize * n);
    node = next;
  }
  rh::end_inline_vertices(base, device);
}

// r3 = address of the vertex cursor, r4 = particle: its four vertices at the
// cursor, facing the eye point; the cursor moves on by 96 bytes.
PPC_FUNC_IMPL(__imp__sub_824444F0) {
  const uint32_t cursor = r32(ctx.r3), particle = r32(ctx.r4);
  const uint32_t out = load_u32(base, cursor);
  write_quad(base, quad_constants(base), particle, out);
  guest::store_u32(base, cursor, out + kQuadSize);
}
