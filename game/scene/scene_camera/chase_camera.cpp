// Chase camera of the watercraft race (slot kind 9): slots 0 to 3 follow racers
// 0 to 3. Each call answers a restart, runs the camera update and then keeps
// the new eye from crossing an edge of the scene's boundary set between the
// last written eye and the new one, and a margin above the water and the
// ground. The eye and look-at point go straight into the slot's guide camera;
// the player derives the angles and the distance from them.
#include "core/engine/shader_state.h"
#include "guest.h"
#include "scene/scene_camera/chase_camera.h"
#include "scene/scene_timeline/timeline_records.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::chase_camera;
namespace engine = velra::game::engine;
using velra::game::scene_timeline::CameraView;
using velra::game::scene_timeline::SceneTrackSlot;

constexpr uint32_t kBoundarySet = 0x82E2DBD0;
constexpr uint32_t kMargin = 0x8228A5C0;      // above the water and the ground
constexpr uint32_t kViewFactor = 0x823EB8DC;  // of the update's angle of view
constexpr uint32_t kCameraSize = sizeof(CameraView);

// Frame: eye +80, look-at +96, boundary result +112, boundary query +128 (32
// bytes), water scratch +160 (20 bytes), the roll and view cells +184, +188,
// the boundary test's two scratch words +192, +196, the lifted point +208.
constexpr uint32_t kFrameSize = 240;
constexpr uint32_t kEyeAt = 80, kLookAtAt = 96, kCrossingAt = 112, kQueryAt = 128;
constexpr uint32_t kScratchAt = 160, kRollAt = 184, kViewAt = 188;
constexpr uint32_t kWordAAt = 192, kWordBAt = 196, kPointAt = 208;

// The start values of a restart: the player neither applies nor snaps the
// guide camera; it derives the angles from eye and look-at point.
void restart(PPCContext& ctx, uint8_t* base, const guest::Frame& frame, uint32_t slot,
             uint32_t racer) {
  ctx.r3 = slot;
  sub_8241ABD8(ctx, base);
  auto& s = guest::at<SceneTrackSlot>(base, slot);
  s.moveTriggerEnable = 0;
  s.moveTriggerBlock = 0;
  s.autoShot = 0;
  s.mode_word = 0;
  for (const int word : {0, 1, 2, 4}) s.mode_state[word] = 0;  // +3460, +3464, +3468, +3476
  s.orbit_direction = 1;
  s.framing_selector = 1;
  s.scriptOffsetOn = 1;

  const uint32_t state_address = state_of(racer);
  auto& state = guest::at<RacerCameraState>(base, state_address);
  state.axis_b = constant(base, kZero);
  state.axis_a = constant(base, kZero);
  state.position_index = 0;
  state.heading_index = 0;
  state.look_back = 0;
  put(state.lift, {0.0f, 0.0f, 0.0f, 0.0f});
  state.racer = static_cast<int32_t>(racer);

  ctx.r3 = frame.local(kPointAt);
  ctx.r4 = state_address;
  ctx.r5 = racer;
  sub_8242E1C8(ctx, base);
  put(state.base, engine::load_vec4(base, frame.local(kPointAt)));
  put(state.rotation, engine::load_vec4(base, craft_of(racer) + kCraftAngles));

  ctx.r3 = state_address;
  ctx.r4 = frame.local(kEyeAt);
  ctx.r5 = frame.local(kLookAtAt);
  engine::set_vreg(ctx, 1, get(state.base));
  engine::set_vreg(ctx, 2, get(state.rotation));
  sub_8242CEF0(ctx, base);

  // The first boundary test starts from the camera the slot shows.
  guest::copy_guest(base, kPreviousCamera, slot + offsetof(SceneTrackSlot, camera), kCameraSize);
}

}  // namespace

// Kind-9 slot handler: r3 = the slot. A slot index of 4 or more is left alone.
PPC_FUNC_IMPL(__imp__sub_8242CBD0) {
  const uint32_t slot = guest::r32(ctx.r3);
  const auto racer = static_cast<uint32_t>(guest::at<SceneTrackSlot>(base, slot).slotIndex);
  if (racer >= kRacerCount) return;
  guest::Frame frame(ctx, base, kFrameSize);
  if (guest::at<SceneTrackSlot>(base, slot).restartRequest != 0) {
    restart(ctx, base, frame, slot, racer);
  }

  ctx.r3 = state_of(racer);
  ctx.r4 = frame.local(kEyeAt);
  ctx.r5 = frame.local(kLookAtAt);
  ctx.r6 = frame.local(kRollAt);
  ctx.r7 = frame.local(kViewAt);
  sub_8242D1B8(ctx, base);
  Vec4 eye = engine::load_vec4(base, frame.local(kEyeAt));

  // An eye that would cross a boundary edge on its way from the last written
  // eye stops at the crossing.
  {
    const uint32_t query = frame.local(kQueryAt);
    guest::store_f32(base, query, eye[0]);
    guest::store_f32(base, query + 4, eye[2]);
    guest::store_f32(base, query + 8, guest::load_f32(base, kPreviousCamera));
    guest::store_f32(base, query + 12, guest::load_f32(base, kPreviousCamera + 8));
    for (uint32_t word = 16; word < 32; word += 4) guest::store_u32(base, query + word, 0);
    ctx.r3 = kBoundarySet;
    ctx.r4 = frame.local(kWordAAt);
    ctx.r5 = frame.local(kWordBAt);
    ctx.r6 = query;
    ctx.r7 = frame.local(kCrossingAt);
    guest::call_indirect(ctx, base, 0x825BF5F0);  // the nearest switch edge
    if (guest::r32(ctx.r3) != 0) {
      eye[0] = guest::load_f32(base, frame.local(kCrossingAt));
      eye[2] = guest::load_f32(base, frame.local(kCrossingAt) + 8);
      eye[3] = constant(base, kOne);
    }
  }

  // The floor: a margin above the water and above the ground, the higher wins.
  {
    const float margin = constant(base, kMargin);
    const float water = water_height(ctx, base, frame.local(kScratchAt), eye[0], eye[2]) + margin;
    const float ground = ground_height(ctx, base, eye[0], eye[2]) + margin;
    if (!(eye[1] - water >= 0.0f)) eye[1] = water;
    if (!(eye[1] - ground >= 0.0f)) eye[1] = ground;
  }

  auto& s = guest::at<SceneTrackSlot>(base, slot);
  put(s.guideCamera.eye, eye);
  put(s.guideCamera.target, engine::load_vec4(base, frame.local(kLookAtAt)));
  s.guideCamera.fieldOfView =
      guest::load_f32(base, frame.local(kViewAt)) * constant(base, kViewFactor);
  s.guideCamera.roll = guest::load_f32(base, frame.local(kRollAt));
  guest::copy_guest(base, kPreviousCamera, slot, kCameraSize);
}
