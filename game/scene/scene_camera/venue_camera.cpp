// Venue camera (slot mode 15): the per-update routine, its shot requests, its
// restart (camera defaults, the two published inverse view-projection
// matrices, the preset of the venue mode) and the pan reset.
#include "scene/scene_camera/venue_camera.h"

#include <cstddef>

#include "core/engine/shader_state.h"
#include "scene/scene_timeline/timeline_records.h"
#include "velra_pch.h"

namespace velra::game::scene_camera::venue {

using scene_timeline::CameraView;
using scene_timeline::SceneTrackSlot;

void reset_pan(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = kPanOffset;
  sub_82427D88(ctx, base);
}

void load_preset(PPCContext& ctx, uint8_t* base, uint32_t view, uint32_t preset) {
  ctx.r3 = view;
  ctx.r4 = preset;
  sub_82429AD8(ctx, base);
}

}  // namespace velra::game::scene_camera::venue

namespace {

using namespace velra::game::scene_camera::venue;
using velra::game::scene_timeline::CameraView;
using velra::game::scene_timeline::SceneTrackSlot;
namespace engine = velra::game::engine;

// Venue modes and scene sub-states.
constexpr int32_t kModeHandOver = 1;
constexpr int32_t kModeScripted = 2;
constexpr int32_t kModeNear = 3;
constexpr int32_t kModeFree = 4;
constexpr int32_t kModeWide = 5;

// Shot request codes, the slot mode they switch to and the mode the slot
// returns to.
constexpr int32_t kHandOverCode = 675;
constexpr int32_t kSubStateCodes[] = {679, 680};  // sub-states 1 and 2
constexpr int32_t kRequestMode = 3;
constexpr int32_t kVenueSlotMode = 15;

// The aspect ratio of the game, and the one that stands while a render word
// is set.
constexpr uint32_t kGameAspect = 0x82E71AB4;
constexpr uint32_t kFixedAspect = 0x823EBBCC;

constexpr uint32_t kGuide = offsetof(SceneTrackSlot, guideCamera);
constexpr uint32_t kSecond = offsetof(SceneTrackSlot, secondCamera);

// Posts a request that switches the slot to the script mode with `code` in
// its parameter block: words 0, 1, 2, 0, 0, code and six zero words. The
// block is assembled in the frame and copied whole.
void post_shot_request(uint8_t* base, uint32_t slot, uint32_t sp, int32_t code) {
  const uint32_t block = sp + kFrameBlock;
  guest::fill_guest(base, block, 0, sizeof(velra::game::scene_timeline::ModeRequest));
  guest::store_u32(base, block + 4, 1);
  guest::store_u32(base, block + 8, 2);
  guest::store_u32(base, block + 20, static_cast<uint32_t>(code));
  SceneTrackSlot& s = guest::at<SceneTrackSlot>(base, slot);
  s.shotParamsSet = 1;
  s.shotKind = kRequestMode;
  guest::copy_guest(base, slot + offsetof(SceneTrackSlot, shotParams), block,
                    sizeof(velra::game::scene_timeline::ModeRequest));
  s.defaultShotKind = kVenueSlotMode;
}

// The inverse of the view-projection matrix of `preset`, published at two
// addresses. The preset becomes the guide camera; view and projection come
// from the guest builders, the inverse from the determinant and adjugate
// services with the matrix passed by value.
void publish_inverse(const Update& u, uint32_t preset, float aspect, uint32_t first,
                     uint32_t second) {
  PPCContext& ctx = u.ctx;
  uint8_t* base = u.base;
  const SceneTrackSlot& s = u.record();
  const uint32_t scratch = u.local(kFrameScratch), view = u.local(kFrameBlock);
  const uint32_t product = u.local(kFrameProduct), determinant = u.local(kFrameDeterminant);

  load_preset(ctx, base, u.slot, preset);
  orbit_pose(ctx, base, u.slot, 0);

  ctx.r3 = scratch;
  ctx.v[1] = guest::load_v128(base, u.slot + kGuide + offsetof(CameraView, eye));
  ctx.v[2] = guest::load_v128(base, u.slot + kGuide + offsetof(CameraView, target));
  ctx.f1 = s.guideCamera.roll;
  sub_824199B0(ctx, base);
  guest::copy_guest(base, view, guest::r32(ctx.r3), 64);

  ctx.r3 = scratch;
  ctx.f1 = s.guideCamera.fieldOfView;
  ctx.f2 = aspect;
  ctx.f3 = s.blend_a;
  ctx.f4 = s.blend_b;
  ctx.v[1] = guest::load_v128(base, u.slot + offsetof(SceneTrackSlot, auxiliary));
  ctx.v[2] = guest::load_v128(base, u.slot + offsetof(SceneTrackSlot, projection_scale));
  sub_82419DF0(ctx, base);
  guest::copy_guest(base, product, guest::r32(ctx.r3), 64);

  engine::store_mat4(
      base, product,
      engine::multiply(engine::load_mat4(base, view), engine::load_mat4(base, product)));
  guest::copy_guest(base, scratch, product, 64);

  const engine::Mat4 m = engine::load_mat4(base, scratch);
  engine::pass_matrix(ctx, base, m, 0);
  sub_8241EA40(ctx, base);
  guest::store_v128(base, determinant, ctx.v[1]);

  ctx.r3 = u.local(kFrameRow3);
  ctx.r4 = scratch + 48;
  ctx.r5 = 16;
  sub_829EFE60(ctx, base);

  ctx.r3 = scratch;
  ctx.r4 = determinant;
  engine::pass_matrix(ctx, base, m, 2);
  sub_8241E808(ctx, base);
  guest::copy_guest(base, product, guest::r32(ctx.r3), 64);

  guest::copy_guest(base, first, product, 64);
  guest::copy_guest(base, second, product, 64);
}

// Restart of the slot: camera defaults, the control words, both published
// inverses, the camera of venue mode `mode` and the pan reset.
void restart(const Update& u, int32_t mode) {
  PPCContext& ctx = u.ctx;
  uint8_t* base = u.base;
  ctx.r3 = u.slot;
  sub_8241ABD8(ctx, base);

  SceneTrackSlot& s = u.record();
  s.autoShot = 0;
  s.mode_word = 0;
  s.mode_state[0] = 0;  // +3460
  s.mode_state[1] = 0;  // +3464
  s.mode_state[2] = 0;  // +3468
  s.mode_state[4] = 0;  // +3476
  s.scriptOffsetOn = 1;
  s.moveTriggerEnable = 0;
  s.moveTriggerBlock = 0;
  s.orbit_direction = 0;
  s.framing_selector = 0;

  const bool own_aspect =
      guest::load_u32(base, kRenderWordA) == 0 && guest::load_u32(base, kRenderWordB) == 0;
  const float aspect = guest::load_f32(base, own_aspect ? kGameAspect : kFixedAspect);
  publish_inverse(u, kPresetNear, aspect, kInverseNearA, kInverseNearB);
  publish_inverse(u, kPresetWide, aspect, kInverseWideA, kInverseWideB);

  switch (mode) {
    case kModeScripted: {
      const uint32_t preset =
          guest::load_u32(base, kRenderWordA) != 0 ? kPresetOverview : kPresetOverviewOwn;
      load_preset(ctx, base, u.slot, preset);
      load_preset(ctx, base, u.slot + kSecond, preset);
      break;
    }
    case kModeNear: load_preset(ctx, base, u.slot, kPresetNear); break;
    case kModeFree: set_up_free_camera(u); break;
    case kModeWide: load_preset(ctx, base, u.slot, kPresetWide); break;
    default: break;
  }
  reset_pan(ctx, base);
}

}  // namespace

// ---- Pan reset: sets both pan vectors (0x832BD5E0 and 0x832BD5F0) to four
// copies of kRest. Has no frame of its own: r3 goes to the caller's word
// r1 + 20 and kRest to the four words r1 - 32 .. r1 - 20 below the stack
// pointer, where the vector is assembled. Leaves r3 unchanged, f0 = kRest and
// r12 = 16. No result.
PPC_FUNC_IMPL(__imp__sub_82427D88) {
  const uint32_t sp = guest::r32(ctx.r1);
  guest::store_u32(base, sp + 20, guest::r32(ctx.r3));
  const float rest = guest::load_f32(base, kRest);
  for (uint32_t i = 0; i < 4; ++i) guest::store_f32(base, sp - 32 + 4 * i, rest);
  guest::copy_guest(base, kPanOffset, sp - 32, 16);
  guest::copy_guest(base, kPanAux, sp - 32, 16);
  ctx.f0 = rest;
  ctx.r12 = 16;
}

// ---- Venue camera, the per-update routine of slot mode 15: r3 = slot. Drives
// the guide camera (+0) and the second camera (+64) from the venue mode word
// M (0x82E22544): M = 1 hands the slot over to the script mode (request 675);
// a restart request re-initialises the camera defaults, publishes the
// inverse view-projection matrices of the near and wide venue views and
// loads the camera of M (skipped while M = 2 is in scene sub-state 1 or 2);
// M = 2 plays the scripted shot of the venue's step word or, in sub-states 1
// and 2, hands over with requests 679 and 680; M = 4 runs the free camera.
// Does nothing while the byte 0x833B4C68 is 1. No result.
PPC_FUNC_IMPL(__imp__sub_82427E28) {
  const uint32_t slot = guest::r32(ctx.r3);
  guest::Frame frame(ctx, base, kFrameSize);
  if (guest::load_u8(base, kCameraIdle) == 1) return;

  const int32_t mode = static_cast<int32_t>(guest::load_u32(base, kVenueMode));
  guest::store_u32(base, frame.local(kFrameModeRecord), kVenueModeRecord);
  if (mode == kModeHandOver) {
    post_shot_request(base, slot, frame.sp(), kHandOverCode);
    return;
  }

  const Update u{ctx, base, slot, frame.sp(), load_constants(base)};
  guest::store_u32(base, frame.local(kFrameOverviewOwn), kPresetOverviewOwn);
  guest::store_u32(base, frame.local(kFrameOverview), kPresetOverview);

  const uint8_t sub_state = guest::load_u8(base, kSceneSubState);
  const bool handing_over = mode == kModeScripted && (sub_state == 1 || sub_state == 2);
  if (!handing_over && u.record().restartRequest != 0) restart(u, mode);

  if (mode == kModeScripted) {
    u.record().moveTriggerEnable = 0;
    if (guest::load_u8(base, kShotReset) != 0) reset_pan(ctx, base);
    if (sub_state == 0) {
      play_shot(u);
    } else if (sub_state <= 2) {
      post_shot_request(base, slot, frame.sp(), kSubStateCodes[sub_state - 1]);
    }
  } else if (mode == kModeFree) {
    update_free_camera(u);
  }
}
