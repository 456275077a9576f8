// The scene-camera pass: the target texture made once, the camera put in
// place, the begin (a zero result ends the pass bare), the fixed props at
// the identity matrix, the class's extra draw, the camera restore, the
// characters' deformation, the queue flush and the end into the texture.
#include "scene/location_scenes/camera_pass.h"

#include "core/engine/shader_state.h"
#include "guest.h"
#include "scene/location_scenes/location_scene_records.h"
#include "scene/location_scenes/offscreen_passes.h"
#include "velra_pch.h"

namespace velra::game::location_scenes {
namespace {

using guest::load_f32;
using guest::load_u32;
using guest::r32;

// Runs one off-screen pass as a fixed order of indirect guest calls, with the row choosing the
// variations. The camera is set before the begin call, and that call's result decides whether
// anything is drawn, flushed and ended. Each call takes its arguments from the shared context
// registers, so values needed later are kept in locals or loaded again. Props go through one
// helper that sets their draw state and puts it back.
constexpr uint32_t kCreateTexture = 0x824B5A90;
constexpr uint32_t kTextureDevice = 0x83DC4EE8;
constexpr uint32_t kPassTextureWidth = 800;
constexpr uint32_t kPassTextureHeight = 464;
constexpr uint32_t kPassTextureFormat = 0x28280144;
constexpr uint32_t kApplyCamera = 0x825463F0;
constexpr uint32_t kSlotPreset = 0x82546658;
constexpr uint32_t kPassBegin = 0x8254CF80;
constexpr uint32_t kPassEnd = 0x8254D2C0;
constexpr uint32_t kSetPartMatrix = 0x825B3D90;
constexpr uint32_t kDrawObject = 0x825B4458;
constexpr uint32_t kPassVectorY = 0x821CE4BC;
constexpr uint32_t kImageZero = 0x823E9434;
constexpr uint32_t kImageUnit = 0x82063DE0;
constexpr uint32_t kModeCameraSlot = 6;
constexpr uint32_t kCurrentSlot = 0xFFFFFFFF;
constexpr uint32_t kPresetWord = 36;
constexpr uint32_t kPassFrame = 0xC0;

void slot_preset(PPCContext& ctx, uint8_t* base, uint32_t object) {
  ctx.r3 = kSceneViewRecord;
  ctx.r4 = load_u32(base, object + kPresetWord);
  guest::call_indirect(ctx, base, kSlotPreset);
}

}  // namespace

engine::Mat4 image_identity(const uint8_t* base) {
  const float zero = load_f32(base, kImageZero), unit = load_f32(base, kImageUnit);
  engine::Mat4 m{};
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) m.m[i][j] = i == j ? unit : zero;
  }
  return m;
}

// The prop is at variant 2 only around its draw and leaves at variant 0 with a zero draw word,
// whatever it held before. Likewise the flag bits end cleared even if they were set on entry. This
// helper opens no frame, so sp must be the caller's live frame, where the stack argument is
// written.
void draw_identity_prop(PPCContext& ctx, uint8_t* base, uint32_t sp, uint32_t prop,
                        bool draw_flags) {
  auto& p = guest::at<ScenePropObject>(base, prop);
  p.draw_variant = 2;
  p.draw_word = 0;
  if (draw_flags) {
    guest::store_u32(base, kPassDrawFlags, load_u32(base, kPassDrawFlags) | kPassDrawFlagBits);
  }
  const float unit = load_f32(base, kImageUnit);
  ctx.r3 = prop;
  engine::pass_matrix(ctx, base, image_identity(base), 1);
  guest::set_stack_arg(base, sp, 10, uint64_t{0});
  guest::call_indirect(ctx, base, kSetPartMatrix);
  ctx.r3 = prop;
  ctx.r5 = 0;
  ctx.f1 = unit;
  guest::call_indirect(ctx, base, kDrawObject);
  if (draw_flags) {
    guest::store_u32(base, kPassDrawFlags, load_u32(base, kPassDrawFlags) & ~kPassDrawFlagBits);
  }
  p.draw_variant = 0;
  p.draw_word = 0;
}

void camera_pass(PPCContext& ctx, uint8_t* base, const CameraPassRow& row) {
  guest::Frame frame(ctx, base, kPassFrame);
  const uint32_t object = r32(ctx.r3);
  // A zero word means no texture yet, so later passes skip the creation once the word is filled.
  // r10 passes the word's address, not its value.
  if (row.create_texture && load_u32(base, row.texture_word) == 0) {
    ctx.r3 = kTextureDevice;
    ctx.r4 = kPassTextureWidth;
    ctx.r5 = kPassTextureHeight;
    ctx.r6 = 1;
    ctx.r7 = 1;
    ctx.r8 = kPassTextureFormat;
    ctx.r9 = 0;
    ctx.r10 = row.texture_word;
    guest::store_u32(base, frame.local(0x54), 0);
    guest::call_indirect(ctx, base, kCreateTexture);  // its result is not examined
  }
  if (row.camera == PassCamera::Apply) {
    ctx.r3 = kSceneViewRecord;
    guest::call_indirect(ctx, base, kApplyCamera);
  } else {
    slot_preset(ctx, base, object);
  }

  if (row.slot == PassSlot::Current) {
    ctx.r3 = kCurrentSlot;
  } else {
    // A non-zero mode flag overrides the current camera slot with slot 6.
    ctx.r3 =
        load_u32(base, kTimingModeFlag) != 0 ? kModeCameraSlot : load_u32(base, kCurrentCameraSlot);
  }
  const float zero = load_f32(base, kImageZero);
  engine::set_vreg(ctx, 1,
                   {load_f32(base, row.vector_x), load_f32(base, kPassVectorY), zero, zero});
  guest::call_indirect(ctx, base, kPassBegin);
  // On a zero result the flush and the end call are skipped too, but the closing slot preset below
  // still runs.
  if (r32(ctx.r3) != 0) {
    for (uint32_t i = 0; i < row.prop_count; ++i)
      draw_identity_prop(ctx, base, frame.sp(), row.props[i]);
    if (row.view_mode_2_prop != 0 && load_u32(base, kViewModeWord) == 2) {
      draw_identity_prop(ctx, base, frame.sp(), row.view_mode_2_prop);
    }
    if (row.extra_draw != nullptr) row.extra_draw(ctx, base, object);
    if (row.restore_camera) restore_scene_camera(ctx, base);
    if (row.deformation != nullptr) {
      row.deformation(ctx, base, object);
    } else {
      event_character_deformation(ctx, base, 0);
    }
    flush_scene_queue(ctx, base);
    // With SlotPreset the preset is applied three times when the pass begins (before the begin,
    // before the end and on leaving) and twice when it does not.
    if (row.camera == PassCamera::SlotPreset) slot_preset(ctx, base, object);
    // Loaded from the word only now, so a texture created earlier in this same call is the one
    // used.
    ctx.r3 = load_u32(base, row.texture_word);
    guest::call_indirect(ctx, base, kPassEnd);
  }
  if (row.camera == PassCamera::SlotPreset) slot_preset(ctx, base, object);
}

}  // namespace velra::game::location_scenes
