// Per-frame scene and effect stages over the stage block 0x82E2DD10. The
// scene frame stage and the late stage are not translated yet: each reports
// its call and does nothing. The render-side stages make the shown location
// ready for drawing, queue the stage's render callback and draw the main
// pass.
#include "core/main_loop/main_loop.h"
#include "ppc/unbuilt_routine.h"
#include "render/render_helpers/render_queue.h"
#include "scene/scene_stages/scene_slots.h"

using namespace velra::game;
namespace scn = velra::game::scene;
using velra::game::unbuilt_routine;

PPC_FUNC_IMPL(__imp__sub_825C19C8) { unbuilt_routine(ctx, base, 0x825C19C8); }
PPC_FUNC_IMPL(__imp__sub_825C1E88) { unbuilt_routine(ctx, base, 0x825C1E88); }

namespace {

constexpr uint32_t kSceneShown = 16;
constexpr uint32_t kDrawPending = 12;
constexpr uint32_t kShownSlot = 196;

// Virtual method words of a location scene object.
constexpr uint32_t kPrepareFrame = 24 / 4;
constexpr uint32_t kActivateForDrawing = 28 / 4;
constexpr uint32_t kDrawMainPass = 32 / 4;

constexpr uint32_t kActiveCamera = 0x839850A0;
constexpr uint32_t kShaderRegisterSplit = 0x82B82C08;  // vertex-shader registers per code
constexpr uint32_t kShaderRegisters = 128;
constexpr uint32_t kSpecialMode = 0x8398497C;
constexpr uint32_t kAreaLimit = 0x833B4C84;
constexpr uint32_t kAreaId = 0x833B4C6E;
constexpr uint32_t kAreaPassArgument = 0x834319DC;
constexpr uint32_t kRenderCallback = 0x825C19A8;
constexpr uint32_t kAnySlot = 255;

uint32_t active_slot(const uint8_t* base) { return guest::load_u8(base, scn::kActiveSlotByte); }

bool slot_ready(PPCContext& ctx, uint8_t* base, uint32_t slot) {
  ctx.r3 = slot;
  sub_826713D8(ctx, base);
  return r32(ctx.r3) != 0;
}

void select_camera_preset(PPCContext& ctx, uint8_t* base, uint32_t slot) {
  ctx.r3 = kSceneViewRecord;
  ctx.r4 = slot;
  sub_82546658(ctx, base);
}

void give_draw_objects_preset(PPCContext& ctx, uint8_t* base, uint32_t slot) {
  ctx.r3 = slot;
  sub_825C39B0(ctx, base);
}

// The scene object of a slot's own location; codes read as bytes.
uint32_t slot_object(const uint8_t* base, uint32_t slot) {
  return scn::location_scene_object(base, static_cast<int32_t>(scn::slot_location(base, slot)),
                                    slot);
}

void call_object(PPCContext& ctx, uint8_t* base, uint32_t object, uint32_t method) {
  if (object != 0) guest::call_virtual(ctx, base, object, method);
}

void activate(PPCContext& ctx, uint8_t* base, uint32_t stage, uint32_t code, uint32_t slot) {
  ctx.r3 = stage;
  ctx.r4 = code;
  ctx.r5 = slot;
  sub_825C28C0(ctx, base);
}

}  // namespace

// Location frame stage, r3 = stage block. While a scene is shown: prepares
// the active slot's location when it is ready, runs the scene capture, and
// while a second location other than the active one is live, prepares the
// other slot with its own camera preset before giving the draw objects the
// active slot's preset back.
PPC_FUNC_IMPL(__imp__sub_825C2130) {
  const uint32_t stage = r32(ctx.r3);
  if (guest::load_u32(base, stage + kSceneShown) == 0) return;
  const uint32_t a = active_slot(base);
  const uint32_t code = scn::slot_location(base, a);
  const uint32_t object = slot_object(base, a);
  if (slot_ready(ctx, base, a)) {
    select_camera_preset(ctx, base, a);
    give_draw_objects_preset(ctx, base, a);
    if (guest::load_u32(base, stage + kSceneShown) != 0)
      call_object(ctx, base, object, kPrepareFrame);
  }
  select_camera_preset(ctx, base, a);
  ctx.r3 = stage;
  sub_825C2A98(ctx, base);
  if (guest::load_u32(base, stage + 20) == 0) return;
  if (static_cast<int32_t>(guest::load_u32(base, scn::kSecondLocation)) ==
      static_cast<int32_t>(code)) {
    return;
  }
  const uint32_t b = a ^ 1;
  const uint32_t other = slot_object(base, b);
  select_camera_preset(ctx, base, b);
  give_draw_objects_preset(ctx, base, b);
  if (slot_ready(ctx, base, b)) call_object(ctx, base, other, kPrepareFrame);
  give_draw_objects_preset(ctx, base, active_slot(base));
}

// Render-root stage, r3 = stage block. Activates the shown location for
// drawing (the second location's code and slot while two are live, codes 1
// to 43 only; else the active slot's), then queues the stage's render
// callback into list 5 of the render queue; a full queue drops it.
PPC_FUNC_IMPL(__imp__sub_825C1FC8) {
  const uint32_t stage = r32(ctx.r3);
  const bool shown = guest::load_u32(base, stage + kSceneShown) != 0;
  if (guest::load_u32(base, stage + 20) != 0 && shown) {
    const uint32_t slot = guest::load_u32(base, stage + kShownSlot);
    const uint32_t code = guest::load_u32(base, stage + 192);
    if (slot_ready(ctx, base, slot & 0xFF) && code - 1 <= 42) {
      give_draw_objects_preset(ctx, base, slot);
      activate(ctx, base, stage, code, slot);
      give_draw_objects_preset(ctx, base, active_slot(base));
    }
  } else if (shown) {
    const uint32_t a = active_slot(base);
    activate(ctx, base, stage, scn::slot_location(base, a), a);
  }
  render_helpers::QueuedEntry node;
  node.callback = kRenderCallback;
  node.flags = 0xFFFF;
  node.key = 0x3FFF;
  render_helpers::add_render_queue_entry(ctx, base, kRenderQueue, 5, node);
}

// Main-pass stage, r3 = stage block. While a scene is shown and the active
// slot is ready, the location object submits its main-pass draws; areas that
// ask for them and whose count stays within the area limit then get both
// area passes.
PPC_FUNC_IMPL(__imp__sub_825C2288) {
  const uint32_t stage = r32(ctx.r3);
  if (!slot_ready(ctx, base, kAnySlot)) return;
  const uint32_t a = active_slot(base);
  const uint32_t object = slot_object(base, a);
  if (guest::load_u32(base, stage + kSceneShown) == 0) return;
  select_camera_preset(ctx, base, a);
  call_object(ctx, base, object, kDrawMainPass);
  sub_82532CB8(ctx, base);
  if (r32(ctx.r3) == 0) return;
  ctx.r3 = guest::load_u16(base, kAreaId);
  sub_82535660(ctx, base);
  const uint32_t count = r32(ctx.r3);
  const auto limit = static_cast<uint32_t>(guest::to_s32(guest::load_f32(base, kAreaLimit)));
  if (count > limit) return;
  ctx.r3 = guest::load_u32(base, kAreaPassArgument);
  sub_82533470(ctx, base);
  sub_82534468(ctx, base);
}

// Activates the location (r4 = code, signed) of slot r5 for drawing when the
// slot is ready: its camera preset becomes the active camera, the shader
// registers are split for the location, the location object activates, and
// the stage block's draw-pending word is cleared.
PPC_FUNC_IMPL(__imp__sub_825C28C0) {
  const uint32_t stage = r32(ctx.r3);
  const auto code = static_cast<int32_t>(r32(ctx.r4));
  const uint32_t slot = r32(ctx.r5) & 0xFF;
  if (!slot_ready(ctx, base, slot)) return;
  const uint32_t object = scn::location_scene_object(base, code, slot);
  select_camera_preset(ctx, base, slot);
  ctx.r3 = kSceneViewRecord;
  sub_82546BA0(ctx, base);
  guest::store_u32(base, kActiveCamera, r32(ctx.r3));
  const uint32_t split_code =
      code >= 0 && static_cast<uint32_t>(code) < scn::kLocationCodeCount ? code : 0;
  const uint32_t vertex = guest::load_u32(base, kShaderRegisterSplit + 4 * split_code);
  ctx.r3 = guest::load_u32(base, kRenderContext + 72);
  ctx.r4 = 0;
  ctx.r5 = vertex;
  ctx.r6 = kShaderRegisters - vertex;
  sub_826FB358(ctx, base);
  call_object(ctx, base, object, kActivateForDrawing);
  if (guest::load_u32(base, kSpecialMode) == 0) {
    ctx.r3 = 0x80000000;
    ctx.r4 = 0;
    sub_82537F48(ctx, base);
  }
  guest::store_u32(base, stage + kDrawPending, 0);
}
