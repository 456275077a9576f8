// The per-frame drawing pass over the point grids of a model slot: the
// patched draw each grid asks for, its extra-list draw, and the plain draw of
// its mesh with its bone's matrix.
#include "core/engine/shader_state.h"
#include "core/system_services/system_services.h"
#include "render/model_slots/model_slots.h"
#include "render/models/model_layer.h"
#include "velra_pch.h"

using guest::r32;
using namespace velra::game::model_slots;

namespace {

namespace engine = ::velra::game::engine;
using velra::game::services::kCurrentMatrix;

constexpr uint32_t kFrameBytes = 0x90;
constexpr uint32_t kDrawWordArg = 10;  // r1 + 96: the draw word in its low half at r1 + 100

// The patched draw of a grid: oriented offsets win over plain offsets, and a
// grid without an offset list always gets the simple draw.
void patched_grid_draw(PPCContext& ctx, uint8_t* base, uint32_t grid, const PointGrid& g) {
  const uint32_t flags = g.flags;
  const bool offsets = g.offset_list != 0;
  ctx.r3 = grid;
  ctx.r4 = 0;
  if (offsets && (flags & kGridOrientedOffsets)) {
    sub_82488D88(ctx, base);
  } else if (offsets && (flags & kGridOffsets)) {
    sub_82488B30(ctx, base);
  } else {
    sub_82488948(ctx, base);
  }
}

// The grid's mesh drawn with its bone's matrix of the first set.
void matrix_draw(PPCContext& ctx, uint8_t* base, const PointGrid& g, uint32_t model) {
  const uint32_t matrix = bone_matrix_address(base, g.owner, g.matrix_index);
  guest::copy_guest(base, kCurrentMatrix, matrix, 64);
  guest::Frame frame(ctx, base, kFrameBytes);
  engine::pass_matrix(ctx, base, engine::load_mat4(base, matrix), 2);
  guest::set_stack_arg(base, frame.sp(), kDrawWordArg,
                       guest::load_u32(base, g.owner + offsetof(ModelSlot, draw_word)));
  ctx.r3 = model;
  ctx.r4 = g.mesh_word;
  sub_82470AA8(ctx, base);
}

}  // namespace

// Point-grid pass: r3 = the slot's first PointGrid, r4 = their count (signed;
// nothing below 1). Records not in use are skipped. With a non-zero pass word
// a grid gets its patched draw and, with an extra list, the extra-list draw
// on the direct road's scratch area; with its matrix draw flag set its mesh is
// also drawn with its bone's matrix, whatever the pass word.
PPC_FUNC_IMPL(__imp__sub_82488788) {
  const uint32_t first = r32(ctx.r3);
  const int32_t count = static_cast<int32_t>(r32(ctx.r4));
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t grid = first + sizeof(PointGrid) * i;
    const auto& g = guest::at<PointGrid>(base, grid);
    if (g.mesh_word == kGridUnused) continue;
    const uint32_t owner = g.owner, model_index = g.model_index;
    const uint32_t model = sub_record_model_data(base, owner, model_index);
    if (slot_pass_word(base, owner) != 0) {
      patched_grid_draw(ctx, base, grid, g);
      if (const uint32_t extra = g.extra_list; extra != 0) {
        ctx.r3 = g.mesh_word;
        ctx.r4 = extra;
        ctx.r5 = owner;
        ctx.r6 = 0;
        ctx.r7 = model_index;
        sub_82479820(ctx, base);
      }
    }
    if (g.matrix_draw != 0) matrix_draw(ctx, base, g, model);
  }
}
