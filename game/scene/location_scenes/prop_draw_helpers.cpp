// The single-prop draw callbacks over their rows.
#include "scene/location_scenes/prop_draw_helpers.h"

#include "core/engine/shader_state.h"
#include "scene/location_scenes/location_scene_records.h"
#include "scene/location_scenes/node_hierarchy.h"
#include "scene/location_scenes/prop_draw.h"
#include "velra_pch.h"

namespace velra::game::location_scenes {
namespace {

// Draws a single prop in one of three ways chosen by its row: with an identity matrix set first,
// plainly, or highlighted. All three end up in draw_prop, which sets the registers for the shared
// draw routine; what differs is the state written to the prop around it. The highlighted way must
// undo its flag and part marks after the draw.
constexpr uint16_t kPlainDraw = 1;
constexpr uint16_t kIdle = 0;
constexpr uint32_t kMarkParts = 0x825B4D90;
constexpr uint32_t kDrawProp = 0x825B4458;
// A byte offset of 32 in a table of 4-byte entries is slot 8.
constexpr uint32_t kSetMatrixSlot = 32 / 4;

// r4 = 1 marks every part of the prop's model, 0 clears the marks.
void mark_model_parts(PPCContext& ctx, uint8_t* base, uint32_t prop, uint32_t on) {
  ctx.r3 = prop;
  ctx.r4 = on;
  ctx.r5 = guest::sign_extend(-1);
  guest::call_indirect(ctx, base, kMarkParts);
}

void draw_prop(PPCContext& ctx, uint8_t* base, uint32_t prop) {
  ctx.r3 = prop;
  ctx.r5 = 0;
  ctx.f1 = guest::load_f32(base, kPropDrawUnit);
  guest::call_indirect(ctx, base, kDrawProp);
}

constexpr PropDrawHelperRow kPoolsidePlainDraw{false};
constexpr PropDrawHelperRow kPoolsideHighlightedDraw{true};

}  // namespace

void prop_draw_helper(PPCContext& ctx, uint8_t* base, const PropDrawHelperRow& row) {
  const uint32_t prop = guest::r32(ctx.r3);
  auto& p = guest::at<ScenePropObject>(base, prop);
  // Tested first, so a row with this set ignores its highlighted field, and the prop's variant and
  // draw word are not written here.
  if (row.identity_matrix) {
    // The frame must be open before the stack argument is stored, because that store is relative
    // to its stack pointer.
    guest::Frame frame(ctx, base, 0x70);
    engine::pass_matrix(ctx, base, kIdentityMatrix, 1);
    guest::set_stack_arg(base, frame.sp(), 10, uint64_t{0});
    guest::call_virtual(ctx, base, prop, kSetMatrixSlot);
    draw_prop(ctx, base, prop);
    return;
  }
  if (!row.highlighted) {
    p.draw_variant = kPlainDraw;
    p.draw_word = 0;
    draw_prop(ctx, base, prop);
    return;
  }
  // Only the flag and the marks change before the draw, so it uses the variant and draw word the
  // prop already holds.
  p.flags = p.flags | 1u;
  mark_model_parts(ctx, base, prop, 1);
  draw_prop(ctx, base, prop);
  // Reset after the draw, so the next draw starts from variant 0 unless its caller sets another.
  p.draw_variant = kIdle;
  p.draw_word = 0;
  p.flags = p.flags & ~1u;
  mark_model_parts(ctx, base, prop, 0);
}

}  // namespace velra::game::location_scenes

using namespace velra::game::location_scenes;

// Poolside prop callbacks: the plain draw, and the highlighted draw.
PPC_FUNC_IMPL(__imp__sub_825E7688) { prop_draw_helper(ctx, base, kPoolsidePlainDraw); }
PPC_FUNC_IMPL(__imp__sub_825E76A8) { prop_draw_helper(ctx, base, kPoolsideHighlightedDraw); }
