// The single-prop draws over their rows.
#include "scene/location_scenes/sub_object_draw.h"

#include "core/engine/shader_state.h"
#include "scene/location_scenes/command_draw.h"
#include "scene/location_scenes/location_scene_records.h"
#include "scene/location_scenes/prop_draw.h"
#include "velra_pch.h"

namespace velra::game::location_scenes {
namespace {

constexpr uint32_t kMarkParts = 0x825B4D90;
constexpr uint32_t kDrawProp = 0x825B4458;

// Flag bit 0 and the marks of the model's parts change together here, and the prop's other flag
// bits are kept.
void mark_parts(PPCContext& ctx, uint8_t* base, uint32_t prop, bool on) {
  auto& p = guest::at<ScenePropObject>(base, prop);
  p.flags = on ? (p.flags | 1u) : (p.flags & ~1u);
  ctx.r3 = prop;
  ctx.r4 = on ? 1 : 0;
  ctx.r5 = guest::sign_extend(-1);
  guest::call_indirect(ctx, base, kMarkParts);
}

}  // namespace

void set_identity_matrix(PPCContext& ctx, uint8_t* base, uint32_t prop, uint32_t target) {
  // The frame has to be open before the arguments are set, because the flag word goes into a stack
  // slot addressed from its stack pointer.
  guest::Frame frame(ctx, base, 0x70);
  const engine::Mat4 identity{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
  engine::pass_matrix(ctx, base, identity, 1);
  guest::set_stack_arg(base, frame.sp(), 10, uint32_t{0});
  if (target == 0) {
    guest::call_virtual(ctx, base, prop, kPropSetMatrix);
    return;
  }
  ctx.r3 = prop;
  guest::call_indirect(ctx, base, target);
}

void sub_object_draw(PPCContext& ctx, uint8_t* base, const SubObjectDrawRow& row) {
  // Both arguments are saved first, since the calls below reuse r3 and r4.
  const uint32_t prop = guest::r32(ctx.r3);
  const uint32_t draw_list = guest::r32(ctx.r4);
  if (row.marks != PartMarks::kLeave)
    mark_parts(ctx, base, prop, row.marks == PartMarks::kHighlight);
  if (row.lookup != 0) {
    ctx.r3 = prop;
    ctx.r4 = 1;
    guest::call_indirect(ctx, base, row.lookup);
  }
  if (row.keyed != nullptr) {
    ctx.r3 = prop;
    variant_lookup(ctx, base, *row.keyed);
  }
  auto& p = guest::at<ScenePropObject>(base, prop);
  // Written after both lookups, so a fixed variant replaces whatever they left in these two
  // fields.
  if (row.fixed_variant != 0) {
    p.draw_variant = row.fixed_variant;
    p.draw_word = 0;
  }
  if (row.identity_matrix) set_identity_matrix(ctx, base, prop);
  ctx.r3 = prop;
  // The descriptor is tested before the row's own routine: a row that sets both is queued through
  // the command list and its `draw` is never called.
  if (row.command_descriptor != 0) {
    guest::Frame frame(ctx, base, 0x60);
    // The list lives in this block's stack frame, so it must be opened, extended and queued before
    // the block ends.
    const uint32_t list = frame.local(0x50);
    open_prop_command_list(ctx, base, prop, list);
    append_closing_command(ctx, base, list, row.command_descriptor);
    queue_prop_model_draw(ctx, base, prop, list);
  } else if (row.draw != 0) {
    ctx.r4 = draw_list;
    guest::call_indirect(ctx, base, row.draw);
  } else {
    ctx.r5 = 0;
    ctx.f1 = guest::load_f32(base, kPropDrawUnit);
    guest::call_indirect(ctx, base, kDrawProp);
  }
  // This runs whatever `marks` says, so even a kLeave row ends with bit 0 cleared.
  if (row.plain_after) mark_parts(ctx, base, prop, false);
  if (row.reset_after) {
    p.draw_variant = 0;
    p.draw_word = 0;
  }
}

}  // namespace velra::game::location_scenes
