// The patched draw engine and the two simple grid draws. One pass: resolve
// the record's points, mesh and patch list; check that the mesh's work
// records fit the local array of 32; build them; take the record's matrix of
// the second set; transform the points and write the patch groups; release
// the records. The grid draws work through the current matrix and the
// vector scratch area of the direct road; the anchored-point draws keep the
// matrix in a local copy and touch no shared state, so that they can run on
// the geometry workers too.
#include "render/models/patched_draws.h"

#include <cstddef>

#include "core/engine/matrix_lanes.h"
#include "core/system_services/system_services.h"
#include "render/model_slots/mesh_walk.h"
#include "render/model_slots/model_slot_math.h"
#include "render/models/model_layer.h"
#include "velra_pch.h"

using guest::r32;

namespace velra::game::model_slots {

namespace {

using services::kCurrentMatrix;

constexpr uint32_t kFrameBytes = 0x5A0;
constexpr uint32_t kRecordsAt = 0x80, kCursorAt = 0x580, kVectorAt = 0x590;

// What the engine needs of the drawn record.
struct PatchedSource {
  uint32_t owner, model_index;
  uint32_t mesh;  // mesh index, bits 0-10 of the mesh word
  uint8_t matrix_index;
  uint32_t patch_list;
  uint32_t offset_list;
  uint32_t points;  // 64-byte entries, x, y, z first
  uint32_t count;
  uint32_t cols;  // points per grid row
};

PatchedSource grid_source(uint8_t* base, uint32_t address) {
  const auto& g = guest::at<PointGrid>(base, address);
  return {g.owner,       g.model_index, g.mesh_word & 0x7FFu,      g.matrix_index, g.patch_list,
          g.offset_list, g.points,      uint32_t{g.rows} * g.cols, g.cols};
}

PatchedSource anchored_source(uint8_t* base, uint32_t address) {
  const auto& set = guest::at<AnchoredPointSet>(base, address);
  const auto& desc = guest::at<AnchoredPointDesc>(base, set.desc);
  return {set.owner,         set.model_index, desc.mesh_word & 0x7FFu,
          desc.matrix_index, desc.patch_list, desc.offset_list,
          set.points,        set.point_count, 0};
}

bool end_of_group(const uint8_t* base, uint32_t offset, float end_marker) {
  return guest::load_f32(base, offset) == end_marker;  // NaN counts as not the end
}

// Grid points through the current matrix into PointScratch.
void transform_grid_points(PPCContext& ctx, uint8_t* base, const PatchedSource& s) {
  for (uint32_t k = 0; k < s.count; ++k) {
    const uint32_t p = s.points + 64 * k;
    ctx.f1 = guest::load_f32(base, p);
    ctx.f2 = guest::load_f32(base, p + 4);
    ctx.f3 = guest::load_f32(base, p + 8);
    ctx.r3 = kCurrentMatrix;
    ctx.r7 = kPointScratch + 16 * k;
    sub_8262C850(ctx, base);
  }
}

void patch_grid_points(PPCContext& ctx, uint8_t* base, const PatchTarget& t, uint32_t count) {
  for (uint32_t k = 0; k < count; ++k) {
    guest::copy_guest(base, t.vector, kPointScratch + 16 * k, 16);
    write_patch_group(ctx, base, t);
  }
}

// Each offset of point k's group added to PointScratch[k], one group each.
void patch_grid_offsets(PPCContext& ctx, uint8_t* base, const PatchTarget& t, uint32_t count,
                        uint32_t offsets) {
  const float end_marker = guest::load_f32(base, kOffsetListEnd);
  uint32_t q = offsets;
  for (uint32_t k = 0; k < count; ++k) {
    // add() of model_slot_math.h on four lanes: each sum rounded, then flushed.
    const __m128 p = engine::lanes::load_vec(base, kPointScratch + 16 * k);
    for (; !end_of_group(base, q, end_marker); q += 16) {
      engine::lanes::store_vec(
          base, t.vector, engine::lanes::flush(_mm_add_ps(engine::lanes::load_vec(base, q), p)));
      write_patch_group(ctx, base, t);
    }
    q += 16;
  }
}

// x * row0 + (y * row1 + (z * row2 + row3)), each product and sum rounded.
Vec4 anchored_point(const engine::Mat4& m, float x, float y, float z) {
  Vec4 q = add(scale(engine::row(m, 2), z), engine::row(m, 3));
  q = add(scale(engine::row(m, 1), y), q);
  return add(scale(engine::row(m, 0), x), q);
}

void patch_anchored(PPCContext& ctx, uint8_t* base, const PatchTarget& t, const PatchedSource& s,
                    const engine::Mat4& m, PatchedWrite write) {
  const float end_marker = guest::load_f32(base, kOffsetListEnd);
  const float k0 = image_float(base, kLayerZero);
  uint32_t o = s.offset_list;
  for (uint32_t i = 0; i < s.count; ++i) {
    const uint32_t e = s.points + 64 * i;
    const Vec4 q = anchored_point(m, guest::load_f32(base, e), guest::load_f32(base, e + 4),
                                  guest::load_f32(base, e + 8));
    if (write == PatchedWrite::point) {
      store_vec4(base, t.vector, q);
      write_patch_group(ctx, base, t);
      continue;
    }
    for (; !end_of_group(base, o, end_marker); o += 16) {
      const Vec4 offset{guest::load_f32(base, o), guest::load_f32(base, o + 4),
                        guest::load_f32(base, o + 8), k0};
      store_vec4(base, t.vector, add(offset, q));
      write_patch_group(ctx, base, t);
    }
    o += 16;
  }
}

}  // namespace

void write_patch_group(PPCContext& ctx, uint8_t* base, const PatchTarget& target) {
  ctx.r3 = target.cursor;
  ctx.r4 = target.vector;
  ctx.r5 = target.records;
  ctx.r6 = target.built;
  sub_82471E48(ctx, base);
}

void run_patched_draw(PPCContext& ctx, uint8_t* base, const PatchedDraw& draw) {
  const uint32_t record = r32(ctx.r3);
  const bool grid = draw.points == PatchedPoints::grid;
  const PatchedSource s = grid ? grid_source(base, record) : anchored_source(base, record);
  if (grid) guest::store_u32(base, vector_scratch_cursor(0), kPointScratchEnd);
  if (s.patch_list == 0) return;  // nothing to patch: not drawn
  // More points than PointScratch holds, or rows of one point (which have no
  // tangent), are not drawn.
  if (grid && s.count > kGridPointLimit) return;
  if (draw.write == PatchedWrite::oriented_offsets && s.cols == 1) return;

  const uint32_t model = sub_record_model_data(base, s.owner, s.model_index);
  if (!mesh_fits_work_records(base, model, s.mesh)) return;

  guest::Frame frame(ctx, base, kFrameBytes);
  PatchTarget target{frame.local(kRecordsAt), frame.local(kCursorAt), frame.local(kVectorAt), 0};
  guest::store_u32(base, target.cursor, s.patch_list);
  ctx.r3 = target.records;
  ctx.r4 = model;
  ctx.r5 = s.mesh;
  ctx.r6 = guest::load_u32(base, s.owner + kSlotPassIndex);
  ctx.r7 = 1;
  sub_824B5608(ctx, base);
  const uint32_t count = r32(ctx.r3);
  target.built = count;

  const uint32_t matrix = inverse_bone_matrix_address(base, s.owner, s.matrix_index);
  if (grid) {
    guest::copy_guest(base, kCurrentMatrix, matrix, 64);
    transform_grid_points(ctx, base, s);
    switch (draw.write) {
      case PatchedWrite::point: patch_grid_points(ctx, base, target, s.count); break;
      case PatchedWrite::offsets:
        patch_grid_offsets(ctx, base, target, s.count, s.offset_list);
        break;
      case PatchedWrite::oriented_offsets: write_oriented_offsets(ctx, base, record, target); break;
    }
  } else {
    patch_anchored(ctx, base, target, s, engine::load_mat4(base, matrix), draw.write);
  }

  ctx.r3 = target.records;
  ctx.r4 = count;
  sub_824B5A40(ctx, base);
}

}  // namespace velra::game::model_slots

using velra::game::model_slots::patched_draw;
using velra::game::model_slots::run_patched_draw;

// Simple patched grid draw: r3 = the PointGrid. Every grid point, mapped into
// the frame of the grid's matrix, is written with one patch group.
PPC_FUNC_IMPL(__imp__sub_82488948) { run_patched_draw(ctx, base, patched_draw(0x82488948)); }

// Patched grid draw with offsets: r3 = the PointGrid. Per grid point, each
// offset of its group in the grid's offset list is added to the mapped point
// and written with its own patch group.
PPC_FUNC_IMPL(__imp__sub_82488B30) { run_patched_draw(ctx, base, patched_draw(0x82488B30)); }
