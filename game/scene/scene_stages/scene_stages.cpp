// Per-frame scene and effect stages over the scene stage block 0x82E2DD10.
// The frame stage follows the active slot's location: it leaves and enters
// location scene objects, prepares the other slot when asked, keeps the
// location's ambient sound playing and runs the shown scene's updates. The
// render-side stages make the shown location ready for drawing, queue the
// stage's render callback and draw the main pass.
#include "core/main_loop/main_loop.h"
#include "render/render_helpers/render_queue.h"
#include "scene/scene_stages/location_scene_objects.h"
#include "scene/scene_stages/scene_frame_stage.h"
#include "scene/scene_stages/scene_slots.h"
#include "velra_pch.h"

using guest::r32;
using namespace velra::game;
namespace scn = velra::game::scene;

namespace {

using namespace velra::game::scene::frame_stage;

constexpr uint32_t kVirtualCameraSetup = 3;  // +12
constexpr uint32_t kVirtualEnter = 9;        // +36
constexpr uint32_t kVirtualLeave = 10;       // +40
constexpr uint32_t kVirtualSwap = 16;        // +64

// 1 when slot's location assets are ready.
bool slot_ready(PPCContext& ctx, uint8_t* base, uint32_t slot) {
  ctx.r3 = slot;
  sub_826713D8(ctx, base);
  return r32(ctx.r3) != 0;
}

int32_t s32(const uint8_t* base, uint32_t address) {
  return static_cast<int32_t>(guest::load_u32(base, address));
}

// The ambient sound event of a location code below 44.
int32_t ambient_event(const uint8_t* base, uint32_t code) {
  return s32(base, kAmbientSoundTable + 4 * code);
}

// Calls virtual `slot` of the object; an empty table entry is skipped.
void call_object(PPCContext& ctx, uint8_t* base, uint32_t object, uint32_t slot) {
  if (object != 0) guest::call_virtual(ctx, base, object, slot);
}

// Makes the 4x4 identity the root transform of the model object, the matrix
// passed by value in r4 to r10 and its last doubleword at r1 + 88.
void reset_root_transform(PPCContext& ctx, uint8_t* base, uint32_t model) {
  guest::Frame frame(ctx, base, 0xB0);
  const uint32_t matrix = frame.local(0x60);
  for (uint32_t i = 0; i < 16; ++i) {
    guest::store_u32(base, matrix + 4 * i, i % 5 == 0 ? 0x3F800000u : 0u);
  }
  for (uint32_t k = 0; k < 7; ++k) (&ctx.r4)[k] = guest::load_u64(base, matrix + 8 * k);
  guest::store_u64(base, guest::stack_arg_address(frame.sp(), 9),
                   guest::load_u64(base, matrix + 56));
  ctx.r3 = model;
  sub_827580E0(ctx, base);
}

void refresh_frame_words(uint8_t* base, uint32_t block) {
  guest::store_u32(base, block + kClearedWord, 0);
  guest::store_u32(base, block + kSceneShown, guest::load_u8(base, kSceneShownByte));
  guest::store_u32(base, block + kPauseCopy, guest::load_u8(base, kPauseByte));
  if (guest::load_u32(base, block + kRecordedTimeCounter) != guest::load_u32(base, kTimeCounter)) {
    guest::store_u32(base, block + kTimeStep, guest::load_u32(base, kTimeStepSource));
  }
  guest::store_u32(base, block + kCaptureDone, 0);
  guest::store_u32(base, block + kRenderStateFlag, 0);
  guest::store_u32(base, block + kCameraSlotCopy, guest::load_u32(base, kCurrentCameraSlot));
}

// The location routines (switch reset, begin, item pass, dispatch) are
// reached through their function-table entries, the entries a direct call
// reaches (hooks included).
void handle_location_change(PPCContext& ctx, uint8_t* base, uint32_t block, uint32_t slot,
                            uint32_t code) {
  const bool reload = guest::load_u32(base, block + kReloadRequest) != 0;
  const int32_t begun = s32(base, block + kBegunLocation);
  if (!reload && begun == static_cast<int32_t>(code)) return;
  if (code == 0) guest::call_indirect(ctx, base, 0x825C03E0);
  if (!slot_ready(ctx, base, slot)) {
    if (reload) guest::call_indirect(ctx, base, 0x825C03E0);
  } else if (guest::load_u32(base, block + kSecondLocationFlag) != 0 &&
             s32(base, block + kSecondLocationCode) == static_cast<int32_t>(code) &&
             slot_ready(ctx, base, slot ^ 1)) {
    guest::store_u32(base, block + kBegunLocation, code);
    guest::store_u32(base, block + kBegunSlot, slot);
    call_object(ctx, base, scn::location_scene_object(base, static_cast<int32_t>(code), slot),
                kVirtualSwap);
  } else {
    if (begun != static_cast<int32_t>(code)) {
      if (begun >= 0 && begun < static_cast<int32_t>(scn::kLocationCodeCount)) {
        const uint32_t old_slot = guest::load_u32(base, block + kBegunSlot);
        call_object(ctx, base,
                    guest::load_u32(base, scn::kLocationSceneTable + 4 * (2 * begun + old_slot)),
                    kVirtualLeave);
      }
      if (code < scn::kLocationCodeCount) {
        call_object(ctx, base,
                    guest::load_u32(base, scn::kLocationSceneTable + 4 * (2 * code + slot)),
                    kVirtualEnter);
      }
    }
    guest::store_u32(base, block + kBegunLocation, code);
    guest::store_u32(base, block + kBegunSlot, slot);
    ctx.r3 = block;
    guest::call_indirect(ctx, base, 0x825C2508);
  }
  guest::store_u32(base, block + kReloadRequest, 0);
}

void prepare_other_slot(PPCContext& ctx, uint8_t* base, uint32_t block, uint32_t slot) {
  if (guest::load_u32(base, block + kPrepareRequest) == 0) return;
  const uint32_t other = slot ^ 1;
  const uint32_t code = scn::slot_location(base, other);
  if (slot_ready(ctx, base, other)) {
    const uint32_t object = scn::location_scene_object(base, static_cast<int32_t>(code), other);
    const uint32_t data = guest::load_u32(base, kSlotData + 4 * other);
    if (object != 0) {
      guest::store_u32(base, object + kObjectLocation, code);
      guest::store_u32(base, object + kObjectSlot, other);
      guest::store_u32(base, object + kObjectData, data);
    }
    if (data != 0) reset_root_transform(ctx, base, guest::load_u32(base, data));
    call_object(ctx, base, object, kVirtualSwap);
    guest::call_indirect(ctx, base, 0x825C3670);
    if (object != 0) {
      guest::store_u32(base, object + kObjectFrameCounter, 0);
      ctx.r3 = object;
      sub_825C32A8(ctx, base);
    }
    call_object(ctx, base, object, kVirtualCameraSetup);
  }
  guest::store_u32(base, block + kPrepareRequest, 0);
}

// Plays the target location's ambient event and stops the ambient event of a
// location stream that holds another location, for both location streams.
void keep_ambient_sound(PPCContext& ctx, uint8_t* base, uint32_t block, uint32_t slot) {
  bool has_target = true;
  uint32_t target = slot;
  if (guest::load_u32(base, block + kSecondLocationFlag) != 0) {
    target = guest::load_u32(base, block + kSecondLocationSlot);
  } else if (guest::load_u32(base, block + kSceneShown) == 0) {
    has_target = false;
  }
  const uint32_t target_code = has_target ? scn::slot_location(base, target) : 0;
  for (uint32_t i = 0; i < 2; ++i) {
    ctx.r3 = kLocationStreamGroup;
    ctx.r4 = i;
    sub_8266FBF8(ctx, base);
    const uint32_t record = kStreamRecords + kStreamRecordBytes * r32(ctx.r3);
    if (guest::load_u8(base, record + 3) != kStreamHoldsData) continue;
    const uint32_t held = guest::load_u16(base, record + 8);
    if (has_target && held == target_code && slot_ready(ctx, base, target)) {
      const int32_t event = ambient_event(base, target_code);
      if (event == -1) continue;
      ctx.r3 = static_cast<uint32_t>(event);
      sub_826696D0(ctx, base);
      if (static_cast<int32_t>(r32(ctx.r3)) > 0) continue;
      ctx.r3 = guest::load_u32(base, kSoundManager);
      ctx.r4 = static_cast<uint32_t>(event);
      sub_82667130(ctx, base);
      continue;
    }
    if (held >= scn::kLocationCodeCount) continue;
    const int32_t event = ambient_event(base, held);
    if (event == -1) continue;
    ctx.r3 = static_cast<uint32_t>(event);
    sub_826696D0(ctx, base);
    if (static_cast<int32_t>(r32(ctx.r3)) <= 0) continue;
    guest::Frame frame(ctx, base, 0x70);
    const uint32_t level = frame.local(0x50);
    guest::store_u32(base, level, kAmbientStopLevel);
    ctx.r3 = guest::load_u32(base, kSoundManager);
    ctx.r4 = 0;
    ctx.r5 = static_cast<uint32_t>(event);
    ctx.r6 = static_cast<uint32_t>(-2);
    ctx.r7 = static_cast<uint32_t>(-1);
    ctx.r8 = static_cast<uint32_t>(-2);
    ctx.r9 = level;
    sub_82667B00(ctx, base);
  }
}

void run_shown_scene(PPCContext& ctx, uint8_t* base, uint32_t block, uint32_t slot) {
  if (guest::load_u32(base, block + kSceneShown) == 0) return;
  guest::call_indirect(ctx, base, 0x826715F8);
  if (guest::load_u32(base, block + kSceneShown) != 0 && slot_ready(ctx, base, slot)) {
    guest::call_indirect(ctx, base, 0x825C93C8);
    ctx.r3 = block;
    guest::call_indirect(ctx, base, 0x825C27C8);
    const uint32_t animated = guest::load_u32(base, kAnimatedObject);
    if (animated != 0) {
      ctx.r3 = animated;
      sub_825AB408(ctx, base);
    }
  }
  if (guest::load_u32(base, block + kSecondLocationFlag) != 0) {
    ctx.r3 = block;
    guest::call_indirect(ctx, base, 0x825C29A0);
  }
}

constexpr uint32_t kDrawPending = 12;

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

void activate(PPCContext& ctx, uint8_t* base, uint32_t stage, uint32_t code, uint32_t slot) {
  ctx.r3 = stage;
  ctx.r4 = code;
  ctx.r5 = slot;
  sub_825C28C0(ctx, base);
}

}  // namespace

// Scene frame stage: r3 = the scene stage block. A location change (or a
// reload request) is handled once the active slot is ready: the old
// location's object leaves (+40) before the new one enters (+36), then the
// location begins; with two locations live and the new code the second one,
// the objects swap (+64) instead. Empty table entries are skipped.
PPC_FUNC_IMPL(__imp__sub_825C19C8) {
  const uint32_t block = r32(ctx.r3);
  const uint32_t slot = guest::load_u8(base, scn::kActiveSlotByte);
  const uint32_t code = scn::slot_location(base, slot);
  refresh_frame_words(base, block);
  handle_location_change(ctx, base, block, slot, code);
  prepare_other_slot(ctx, base, block, slot);
  keep_ambient_sound(ctx, base, block, slot);
  run_shown_scene(ctx, base, block, slot);
}

// Render-queue callback of the scene stage: updates the render state from the
// display values unless a render pass has done so this frame.
PPC_FUNC_IMPL(__imp__sub_825C19A8) {
  if (guest::load_u32(base, scn::kSceneStageBlock + kRenderStateFlag) != 0) return;
  ctx.r3 = 0;
  sub_8254B018(ctx, base);
}

PPC_FUNC_IMPL(__imp__sub_825C19C4) {}

PPC_FUNC_IMPL(__imp__sub_825C1E88) { velra::game::scene::late_scene_stage(ctx, base); }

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
  if (guest::load_u32(base, stage + kSecondLocationFlag) == 0) return;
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
  if (guest::load_u32(base, stage + kSecondLocationFlag) != 0 && shown) {
    const uint32_t slot = guest::load_u32(base, stage + kSecondLocationSlot);
    const uint32_t code = guest::load_u32(base, stage + kSecondLocationCode);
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
