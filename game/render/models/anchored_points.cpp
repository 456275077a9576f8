// Anchored point sets of a model slot: points that each hang from a source
// point of the model carried by the set's matrix (the first matrix set). On
// the direct road (slot flag 0x20, the dispatcher's thread) every point is put
// at rest on its anchor and the set is drawn; on the worker road (the geometry
// job) each point is simulated as a mass dragged by its anchor's motion,
// keeping part of its velocity, under gravity and the scene's force field,
// pulled back toward its anchor and held within a maximum distance of it.
// The worker road keeps its matrix in a local copy and touches neither the
// current matrix nor the shared scratch, so two workers run sets of
// different slots at once.
#include "core/system_services/system_services.h"
#include "render/model_slots/model_slot_math.h"
#include "render/model_slots/model_slots.h"
#include "velra_pch.h"

using namespace velra::game::model_slots;
using guest::r32;

namespace {

constexpr uint32_t kCurrentMatrix = velra::game::services::kCurrentMatrix;
constexpr uint32_t kPointBytes = sizeof(AnchoredPoint), kSourceBytes = 16;

// Vector accesses ignore the low four address bits.
Vec4 vload(const uint8_t* base, uint32_t a) { return load_vec4(base, a & ~15u); }
void vstore(uint8_t* base, uint32_t a, const Vec4& v) { store_vec4(base, a & ~15u, v); }

// x*row0 + (y*row1 + (z*row2 + row3)), each product and sum rounded apart.
Vec4 anchor_of(const engine::Mat4& m, float x, float y, float z) {
  return add(scale(engine::row(m, 0), x),
             add(scale(engine::row(m, 1), y), add(scale(engine::row(m, 2), z), engine::row(m, 3))));
}

// The set's draw (the offset list chooses the variant), then its extra-list
// draw with worker number w.
void draw_set(PPCContext& ctx, uint8_t* base, uint32_t set, uint32_t w) {
  const auto& s = guest::at<AnchoredPointSet>(base, set);
  const auto& desc = guest::at<AnchoredPointDesc>(base, s.desc);
  ctx.r3 = set;
  ctx.r4 = 0;
  if (desc.offset_list == 0) {
    sub_82482E88(ctx, base);
  } else {
    sub_82483088(ctx, base);
  }
  ctx.r3 = desc.mesh_word.get();
  ctx.r4 = desc.extra_list.get();
  ctx.r5 = s.owner.get();
  ctx.r6 = w;
  ctx.r7 = s.model_index.get();
  sub_82479820(ctx, base);
}

}  // namespace

// Anchored points, direct road: r3 = the set. Unless the set is empty or its
// slot frozen, every point is placed on its anchor (the source point through
// the set's matrix, which is left as the current matrix) with the rest offset
// (c0, -g, c0) x s, or (c0, -g / (c1 - r), c0) x s for c0 <= r < c1, and zero
// velocity; then the set is drawn.
PPC_FUNC_IMPL(__imp__sub_824829B8) {
  const uint32_t set = r32(ctx.r3);
  const auto& s = guest::at<AnchoredPointSet>(base, set);
  const uint32_t n = s.point_count;
  if (n == 0) return;
  const uint32_t slot = s.owner;
  if (slot_at(base, slot).hold != 0) return;
  const auto& desc = guest::at<AnchoredPointDesc>(base, s.desc);
  guest::copy_guest(base, kCurrentMatrix, bone_matrix_address(base, slot, desc.matrix_index), 64);
  const float c0 = image_float(base, kK0), c1 = image_float(base, kK1);
  const float g = desc.gravity, r = desc.retention, pull = desc.pull;
  float rest_y = -g;
  if (!(r < c0) && r < c1) rest_y = flush(-g / flush(c1 - r));
  const Vec4 offset{flush(c0 * pull), flush(rest_y * pull), flush(c0 * pull), c0};
  const uint32_t sources = desc.sources, points = s.points;
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t source = sources + kSourceBytes * i, point = points + kPointBytes * i;
    ctx.f1 = guest::load_f32(base, source);
    ctx.f2 = guest::load_f32(base, source + 4);
    ctx.f3 = guest::load_f32(base, source + 8);
    ctx.r3 = kCurrentMatrix;
    ctx.r7 = point;
    sub_8262C850(ctx, base);
    vstore(base, point + 16, offset);
    for (uint32_t k = 0; k < 12; k += 4) guest::store_f32(base, point + 32 + k, c0);
  }
  draw_set(ctx, base, set, 0);
}

// Anchored points, worker road: r3 = the set, r4 = owner value q, r5 =
// freeze word (0: one simulation step), r6 = pass word (non-zero: draw), r7 =
// worker number w. Per point, with anchor A, stored position p0, offset d
// and velocity v, time step h:
//   B = (p0 - (d + A)) k + v,  T = ((force f h + B) - (0, g, 0, 0) h) + p0,
//   p = (A - T) s h + T, limited to the maximum distance from A;
//   v = (p - p0) r,  d = p - A.
// The force query gets the phases 0, 3, 6, 1, 4, 7, 2, 5, ... in point order.
PPC_FUNC_IMPL(__imp__sub_82482B68) {
  const uint32_t set = r32(ctx.r3), owner = r32(ctx.r4), freeze = r32(ctx.r5);
  const uint32_t pass = r32(ctx.r6), w = r32(ctx.r7);
  const auto& s = guest::at<AnchoredPointSet>(base, set);
  const uint32_t n = s.point_count;
  if (n == 0) return;
  const uint32_t slot = s.owner;
  const float h = slot_at(base, slot).step_factor;
  if (freeze == 0) {
    const auto& desc = guest::at<AnchoredPointDesc>(base, s.desc);
    const float c0 = image_float(base, kK0);
    const Vec4 gravity = scale({c0, desc.gravity, c0, c0}, h);
    const float pull = flush(desc.pull * h), force_gain = desc.force_gain;
    const float gain = desc.anchor_gain, retention = desc.retention;
    const engine::Mat4 m =
        engine::load_mat4(base, bone_matrix_address(base, slot, desc.matrix_index));
    const uint32_t distances = desc.distances, sources = desc.sources, points = s.points;
    guest::Frame frame(ctx, base, 0x90);
    const uint32_t force_at = frame.local(0x50), anchor_at = frame.local(0x60);
    uint32_t phase = 0;
    for (uint32_t i = 0; i < n; ++i) {
      const uint32_t source = sources + kSourceBytes * i, point = points + kPointBytes * i;
      const Vec4 a = anchor_of(m, guest::load_f32(base, source), guest::load_f32(base, source + 4),
                               guest::load_f32(base, source + 8));
      vstore(base, anchor_at, a);
      const Vec4 p0 = vload(base, point), d = vload(base, point + 16);
      const Vec4 b = add(scale(sub(p0, add(d, a)), gain), vload(base, point + 32));

      vstore(base, force_at, splat(c0));
      ctx.r3 = force_at;
      ctx.r4 = phase;
      ctx.r5 = anchor_at;
      ctx.r6 = guest::sign_extend(static_cast<int32_t>(owner));
      guest::call_indirect(ctx, base, 0x825C9D08);
      phase = (phase + 3) & 7;
      const Vec4 force = scale(scale(vload(base, force_at), force_gain), h);

      const Vec4 t = add(sub(add(force, b), gravity), p0);
      vstore(base, point, add(scale(sub(a, t), pull), t));
      const float limit = distances != 0 ? guest::load_f32(base, distances + 4 * i)
                                         : static_cast<float>(desc.max_distance);
      ctx.r3 = point;
      ctx.r4 = anchor_at;
      ctx.f1 = limit;
      sub_82471EB0(ctx, base);
      const Vec4 p = vload(base, point);
      vstore(base, point + 32, scale(sub(p, p0), retention));
      vstore(base, point + 16, sub(p, a));
    }
  }
  if (pass != 0) draw_set(ctx, base, set, w);
}
