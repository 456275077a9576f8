// The point-grid step of a model slot: every grid hangs from its base bone
// and is moved one frame by its retained velocity, the last frame's
// correction, gravity and the scene force, pushed along its push list,
// relaxed along its links, kept above the floor and out of the colliders.
// The restart form settles the free points first and leaves them without a
// correction to carry over.
#include "core/system_services/system_services.h"
#include "render/model_slots/model_slots.h"
#include "render/models/grid_points.h"
#include "render/models/model_layer.h"
#include "velra_pch.h"

using namespace velra::game::model_slots;
using guest::r32;
using velra::game::services::kCurrentMatrix;

namespace {

constexpr uint32_t kFloorPrimary = 0x82E2DC90;  // used when its words +24 and +20 are set
constexpr uint32_t kFloorSecondary = 0x82E2DB50;
constexpr uint32_t kFloorQuerySlot = 11;  // class-table byte offset 44
constexpr uint32_t kFloorQueryArgument = 0x82064494;
constexpr uint32_t kFloorMargin = 0x82B7CCB4;
constexpr uint32_t kFloorDrop = 0x8228A57C;  // the floor drops by this per point of a row
constexpr uint32_t kSlotForce = offsetof(ModelSlot, field_force);
constexpr uint32_t kSlotStepFactor = offsetof(ModelSlot, step_factor);
constexpr uint32_t kSlotMatrixBlock = 0xC090;

float f32(const uint8_t* base, uint32_t a) { return guest::load_f32(base, a); }
void set_f32(uint8_t* base, uint32_t a, float v) { guest::store_f32(base, a, v); }

void load_bone(uint8_t* base, uint32_t slot, uint8_t bone) {
  guest::copy_guest(base, kCurrentMatrix, bone_matrix_address(base, slot, bone), 64);
}

// Moves every point of the grid by its kind: bone points to their
// bone-space offset, follow points onto their source, simulated points one
// step of their velocity.
void move_points(PPCContext& ctx, uint8_t* base, uint32_t slot, uint32_t points, uint32_t count,
                 float gain, float retention, float gravity, const float force[3]) {
  const float fixed = f32(base, kGridFixedMarker), bone = f32(base, kGridBoneMarker),
              follow = f32(base, kGridFollowMarker);
  for (uint32_t i = 0, p = points; i < count; ++i, p += 64) {
    const float marker = f32(base, p + 32);
    if (marker == fixed) continue;
    if (marker == bone) {
      load_bone(base, slot, guest::load_u8(base, p + kGridPointBone));
      const uint32_t source = guest::load_u32(base, p + kGridPointSource);
      ctx.f1 = f32(base, source);
      ctx.f2 = f32(base, source + 4);
      ctx.f3 = f32(base, source + 8);
      ctx.r7 = p;
      sub_8262C850(ctx, base);
      continue;
    }
    if (marker == follow) {
      guest::copy_guest(base, p, guest::load_u32(base, p + kGridPointSource), 12);
      continue;
    }
    float pos[3], prev[3], vel[4];
    for (uint32_t l = 0; l < 3; ++l) {
      pos[l] = f32(base, p + 4 * l);
      prev[l] = f32(base, p + 48 + 4 * l);
    }
    for (uint32_t l = 0; l < 4; ++l) vel[l] = f32(base, p + 32 + 4 * l);
    for (uint32_t l = 0; l < 3; ++l) vel[l] = vel[l] + gain * (pos[l] - prev[l]);
    vel[0] = vel[0] * retention;
    vel[1] = vel[1] * retention - gravity;
    vel[2] = vel[2] * retention;
    vel[3] = vel[3] * retention;
    for (uint32_t l = 0; l < 3; ++l) {
      vel[l] = vel[l] + force[l];
      set_f32(base, p + 48 + 4 * l, pos[l]);
      set_f32(base, p + 4 * l, pos[l] + vel[l]);
    }
    for (uint32_t l = 0; l < 4; ++l) set_f32(base, p + 32 + 4 * l, vel[l]);
  }
}

// Walks the push list: each entry pushes a run of points along its vector in
// its bone's space, the vector decaying from point to point.
void push_points(PPCContext& ctx, uint8_t* base, uint32_t slot, uint32_t list, float step,
                 uint32_t scratch) {
  if (list == 0 || guest::load_u8(base, list) == 0xFF) return;
  uint8_t cached = 0xFF;
  for (uint32_t e = list; guest::load_u8(base, e) != 0xFF; e += sizeof(GridPushEntry)) {
    const GridPushEntry& entry = guest::at<GridPushEntry>(base, e);
    if (entry.bone != cached) {
      cached = entry.bone;
      load_bone(base, slot, cached);
    }
    ctx.r3 = scratch;
    ctx.r4 = e + offsetof(GridPushEntry, push);
    ctx.r5 = kCurrentMatrix;
    sub_8278D880(ctx, base);
    float push[3] = {f32(base, scratch), f32(base, scratch + 4), f32(base, scratch + 8)};
    const float decay = entry.decay * step;
    const uint32_t stride = static_cast<uint32_t>(64 * int32_t{entry.stride});
    uint32_t p = entry.first_point;
    for (uint32_t n = entry.count; n > 0; --n, p += stride) {
      if (grid_point_free(base, p))
        for (uint32_t l = 0; l < 3; ++l) set_f32(base, p + 4 * l, f32(base, p + 4 * l) + push[l]);
      for (float& v : push) v = v * decay;
    }
  }
}

// Lifts the free points of each row above the floor under the base bone;
// the level drops by a fixed amount from point to point of a row.
void floor_points(PPCContext& ctx, uint8_t* base, uint32_t points, uint32_t rows, uint32_t cols,
                  float x, float z) {
  const uint32_t object = guest::load_u32(base, kFloorPrimary + 24) != 0 &&
                                  guest::load_u32(base, kFloorPrimary + 20) != 0
                              ? kFloorPrimary
                              : kFloorSecondary;
  ctx.f1 = x;
  ctx.f2 = z;
  ctx.f3 = f32(base, kFloorQueryArgument);
  ctx.r6 = 1;
  guest::call_virtual(ctx, base, object, kFloorQuerySlot);
  const float height = static_cast<float>(ctx.f1);
  const float margin = f32(base, kFloorMargin), drop = f32(base, kFloorDrop);
  const uint32_t stop = guest::load_u32(base, kLayerZero);
  uint32_t p = points;
  for (uint32_t s = 0; s < rows; ++s) {
    float level = height + margin;
    for (uint32_t k = 0; k < cols; ++k, p += 64) {
      if (grid_point_free(base, p) && f32(base, p + 4) < level) {
        set_f32(base, p + 4, level);
        for (uint32_t l = 0; l < 3; ++l) guest::store_u32(base, p + 32 + 4 * l, stop);
      }
      level = level - drop;
    }
  }
}

void step_grid(PPCContext& ctx, uint8_t* base, uint32_t grid, uint32_t phase, uint32_t selector,
               uint32_t scratch) {
  const PointGrid& g = guest::at<PointGrid>(base, grid);
  const uint32_t slot = g.owner, rows = g.rows, cols = g.cols, points = g.points;
  guest::store_u32(base, kConstraintMode, 0);
  if (g.flags & kGridRigidLinks) guest::store_u32(base, kConstraintMode, 1);

  // Scene force at the base bone, scaled by the grid's gain and the step.
  load_bone(base, slot, g.matrix_index);
  const uint32_t origin = scratch + 16;
  guest::copy_guest(base, origin, kCurrentMatrix + 48, 16);
  ctx.r3 = slot + kSlotForce;
  ctx.r4 = phase;
  ctx.r5 = origin;
  ctx.r6 = selector;
  guest::call_indirect(ctx, base, 0x825C9D08);
  const float step = f32(base, slot + kSlotStepFactor);
  const float force_gain = g.force_gain;
  float force[4];
  for (uint32_t l = 0; l < 4; ++l) {
    const uint32_t at = slot + kSlotForce + 4 * l;
    set_f32(base, at, f32(base, at) * force_gain);
    set_f32(base, at, f32(base, at) * step);
    force[l] = f32(base, at);
  }
  const float scale = f32(base, kLayerCorrection);
  const float gravity = (g.gravity * scale) * step;
  const float retention = (g.retention * scale) * step;

  move_points(ctx, base, slot, points, rows * cols, g.correction_gain, retention, gravity, force);
  push_points(ctx, base, slot, g.push_list, step, scratch);

  for (uint32_t s = 0; s < rows; ++s) {
    const GridRow& row = guest::at<GridRow>(base, g.grid_rows + sizeof(GridRow) * s);
    const uint32_t first = row.first_point;
    const float length = row.link_length;
    const int32_t links = static_cast<int32_t>(cols) - 1;
    relax_grid_chain(base, first, 1, links, length);
    relax_grid_chain(base, first + 64 * (cols - 1), -1, links, length);
  }
  const uint32_t last_row = points + 64 * (rows - 1) * cols;
  const int32_t across = static_cast<int32_t>(rows) - 1, stride = static_cast<int32_t>(cols);
  for (uint32_t k = 0; k < cols; ++k) {
    const float length = f32(base, g.column_lengths + 4 * k);
    relax_grid_chain(base, points + 64 * k, stride, across, length);
    relax_grid_chain(base, last_row + 64 * k, -stride, across, length);
  }
  if (g.kind == 0)
    for (uint32_t k = 0; k < cols; ++k)
      hold_grid_pair(ctx, base, points + 64 * k, last_row + 64 * k,
                     f32(base, g.column_lengths + 4 * k));

  floor_points(ctx, base, points, rows, cols, f32(base, origin), f32(base, origin + 8));

  if (g.kind == 1 && (g.flags & kGridEdgeColliders)) {
    const uint32_t colliders = g.colliders;
    for (uint32_t k = 0; k < cols; ++k) {
      for (const uint32_t p : {points + 64 * k, last_row + 64 * k}) {
        ctx.r3 = colliders;
        ctx.r4 = p;
        ctx.r5 = slot + kSlotMatrixBlock;
        sub_82488590(ctx, base);
      }
    }
  }
  ctx.r3 = grid;
  sub_824882B0(ctx, base);
}

// The free points of r4 grids from r3, one call per point.
template <typename F>
void each_free_point(uint8_t* base, uint32_t grids, int32_t count, F&& f) {
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t grid = grids + sizeof(PointGrid) * i;
    const PointGrid& g = guest::at<PointGrid>(base, grid);
    const uint32_t n = uint32_t{g.rows} * g.cols;
    for (uint32_t j = 0, p = g.points; j < n; ++j, p += 64)
      if (grid_point_free(base, p)) f(g, p);
  }
}

}  // namespace

// The point-grid step of a slot: r3 = the first PointGrid, r4 = the number
// of grids (0 or less: nothing), r5 = the owner value handed to the scene
// force. Grids of a frozen slot, on bone 128 while the slot's gate byte is
// clear, or without points are skipped. The n-th grid stepped evaluates the
// scene force with phase 3n mod 8; the slot's force vector keeps the last
// grid's scaled force.
PPC_FUNC_IMPL(__imp__sub_82487860) {
  const uint32_t grids = r32(ctx.r3), selector = r32(ctx.r5);
  const int32_t count = static_cast<int32_t>(r32(ctx.r4));
  guest::Frame frame(ctx, base, 160);
  const uint32_t scratch = frame.local(96);
  uint32_t phase = 0;
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t grid = grids + sizeof(PointGrid) * i;
    const PointGrid& g = guest::at<PointGrid>(base, grid);
    const uint32_t slot = g.owner;
    if (guest::load_u32(base, slot + kSlotFreeze) != 0) continue;
    if (g.matrix_index == 128 && guest::load_u8(base, slot + kSlotMatrixGate) == 0) continue;
    if (g.cols == 0 || g.rows == 0) continue;
    step_grid(ctx, base, grid, phase, selector, scratch);
    phase = (phase + 3) & 7;
  }
}

// The restart of a slot's point grids (same registers as the step): every
// free point starts with the velocity (0, -g / (1 - retention), 0) (the
// division only for a retention in [K0, K1)), one step runs, and every
// point still free after it takes its position as its previous position.
PPC_FUNC_IMPL(__imp__sub_82487500) {
  const uint32_t grids = r32(ctx.r3), count_word = r32(ctx.r4), selector = r32(ctx.r5);
  const int32_t count = static_cast<int32_t>(count_word);
  const float k0 = f32(base, kLayerZero), k1 = f32(base, kLayerOne);
  const float scale = f32(base, kLayerCorrection);
  each_free_point(base, grids, count, [&](const PointGrid& g, uint32_t p) {
    float v = -(g.gravity * scale);
    const float retention = g.retention;
    if (!(retention < k0) && retention < k1) v = v / (k1 - retention);
    set_f32(base, p + 32, k0);
    set_f32(base, p + 36, v);
    set_f32(base, p + 40, k0);
  });
  ctx.r3 = grids;
  ctx.r4 = count_word;
  ctx.r5 = selector;
  sub_82487860(ctx, base);
  each_free_point(base, grids, count,
                  [&](const PointGrid&, uint32_t p) { guest::copy_guest(base, p + 48, p, 16); });
}
