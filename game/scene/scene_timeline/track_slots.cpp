// Track slots of the scene-timeline player: (re)initialising a slot, resetting
// its pad input channels, and posting a camera-mode request that the slot
// applies at its next update.
#include "scene/scene_timeline/timeline_records.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::scene_timeline;
using guest::r32;

// Constants of the game image that make up a slot's initial state.
constexpr uint32_t kInitialHeight = 0x8228BD04;    // eye and target height
constexpr uint32_t kInitialDistance = 0x8228BD68;  // eye depth and orbit distance
constexpr uint32_t kInitialFieldOfView = 0x823EB8FC;
constexpr uint32_t kInitialNear = 0x8228BBA8;
constexpr uint32_t kInitialFar = 0x8228BD5C;

void set_vec4(Vec4Be& v, float x, float y, float z, float w) {
  v.x = x;
  v.y = y;
  v.z = z;
  v.w = w;
}

void set_identity(Mat4Be& m) {
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) m.m[r][c] = r == c ? 1.0f : 0.0f;
  }
}

// The initial pose of a slot: eye above and behind the origin, looking at a
// point at the same height.
void set_initial_pose(const uint8_t* base, CameraView& pose) {
  const float k0 = guest::load_f32(base, kK0);
  const float height = guest::load_f32(base, kInitialHeight);
  const float distance = guest::load_f32(base, kInitialDistance);
  set_vec4(pose.eye, k0, height, distance, k0);
  set_vec4(pose.target, k0, height, k0, k0);
  pose.pitch = k0;
  pose.yaw = k0;
  pose.orbit_c = k0;
  pose.distance = distance;
}

}  // namespace

// ---- Slot initialisation: r3 = slot, r4 = the slot's index (s32, taken as
// given). Marks the slot active in mode 1 with the initial pose, identity
// matrices, no pending request, no event list and no script; the timeline
// clock is left for the code that attaches an event list.
PPC_FUNC_IMPL(__imp__sub_8241A770) {
  const uint32_t address = r32(ctx.r3);
  const int32_t index = static_cast<int32_t>(r32(ctx.r4));
  auto& slot = guest::at<SceneTrackSlot>(base, address);
  slot.slotIndex = index;
  slot.active = 1;

  ctx.r3 = address;
  sub_8241ABD8(ctx, base);  // default framing parameters and mode-behaviour words

  set_identity(slot.combined);
  set_identity(slot.matrix_b);
  set_identity(slot.matrix_a);
  set_identity(slot.cameraFrame);

  const float k0 = guest::load_f32(base, kK0);
  const float k1 = guest::load_f32(base, kK1);
  slot.script_number = -1;
  slot.scriptOffsetOn = 1;
  slot.shot = 0;
  slot.shotRequest = 0;
  slot.scriptLoop = 0;
  slot.scriptIndex = 0;
  slot.blend_a = guest::load_f32(base, kInitialNear);
  slot.default_distance = guest::load_f32(base, kInitialDistance);
  slot.blend_b = guest::load_f32(base, kInitialFar);
  set_vec4(slot.projection_scale, k1, k1, k1, k0);
  set_vec4(slot.scale_b, k1, k1, k1, k0);

  for (auto* word :
       {&slot.orbit_direction, &slot.framing_selector, &slot.mode, &slot.word_3584, &slot.word_3588,
        &slot.word_3592, &slot.defaultShotKind, &slot.restartRequest, &slot.moveTriggerEnable,
        &slot.word_3640, &slot.moveTrigger, &slot.word_3672}) {
    *word = 1;
  }
  slot.previous_mode = 0;
  slot.word_3616 = 0;

  set_initial_pose(base, slot.guideCamera);
  set_initial_pose(base, slot.secondCamera);
  set_initial_pose(base, slot.camera);
  const float field_of_view = guest::load_f32(base, kInitialFieldOfView);
  for (CameraView* pose : {&slot.guideCamera, &slot.secondCamera, &slot.third, &slot.camera}) {
    pose->fieldOfView = field_of_view;
    pose->roll = k0;
  }

  slot.float_2976 = k1;
  slot.float_2980 = k1;
  slot.word_2984 = 0;
  slot.word_2988 = 0;
  slot.word_3056 = 0;
  slot.word_3060 = 0;
  for (Vec4Be* v : {&slot.vector_2944, &slot.vector_2960, &slot.vector_3024, &slot.vector_3040}) {
    set_vec4(*v, 0.0f, 0.0f, 0.0f, 0.0f);
  }

  ctx.r3 = address + offsetof(SceneTrackSlot, steer);
  sub_82417E28(ctx, base);

  guest::copy_guest(base, address + offsetof(SceneTrackSlot, guideCameraPrevious),
                    address + offsetof(SceneTrackSlot, camera), sizeof(CameraView));

  slot.shotParamsSet = 0;
  slot.shotKind = kDefaultMode;
  guest::fill_guest(base, address + offsetof(SceneTrackSlot, shotParams), 0, sizeof(ModeRequest));

  slot.next_event = 0;
  slot.event_list = 0;
  slot.events_consumed = 0;

  const uint32_t cameras = address + offsetof(SceneTrackSlot, camera_tracks);
  const uint32_t motions = address + offsetof(SceneTrackSlot, motion_tracks);
  guest::store_u32(base, cameras + kCameraTrackNumber, 0);
  guest::store_u32(base, motions + 140 + kMotionTrackNumber, 3);
  guest::store_u32(base, motions + kMotionTrackNumber, 2);
  guest::store_u32(base, cameras + 192 + kCameraTrackNumber, 1);

  for (Mat4Be* m : {&slot.characterFrames[1], &slot.characterFrames[0], &slot.followFrame}) {
    set_identity(*m);
  }

  guest::fill_guest(base, address + offsetof(SceneTrackSlot, script_template), 0,
                    sizeof(ModeRequest));
  slot.script_template.restart_kind = 1;
}

// ---- Input channel reset: r3 = the nine input channels of a slot (slot
// +3776). Each channel's smoothed and input values become K0 and its two
// state words 0; the slot's word +4128 becomes 0 and no participant drives
// the channels (+4132 = -1).
PPC_FUNC_IMPL(__imp__sub_82417E28) {
  const uint32_t channels = r32(ctx.r3);
  const float k0 = guest::load_f32(base, kK0);
  for (int k = 0; k < kInputChannelCount; ++k) {
    auto& channel = guest::at<SteerChannel>(base, channels + sizeof(SteerChannel) * k);
    channel.smoothed = k0;
    channel.input = k0;
    channel.word16 = 0;
    channel.word20 = 0;
  }
  constexpr uint32_t kToSlot = offsetof(SceneTrackSlot, steer);
  guest::store_u32(base, channels + offsetof(SceneTrackSlot, steerLatch14) - kToSlot, 0);
  guest::store_u32(base, channels + offsetof(SceneTrackSlot, constraintMode) - kToSlot,
                   0xFFFFFFFFu);
}

// ---- Mode request: r3 = player, r4 = slot index (u32), r5 = requested mode,
// r6 = 48-byte parameter block or 0 (a zero block then). The request waits in
// the slot until its next update; a second one before that replaces it.
// Result r3 = 1 when posted, 0 for an index above 7 or an inactive slot
// (nothing is written then).
PPC_FUNC_IMPL(__imp__sub_82418D10) {
  const uint32_t player = r32(ctx.r3);
  const uint32_t index = r32(ctx.r4);
  const int32_t mode = static_cast<int32_t>(r32(ctx.r5));
  const uint32_t block = r32(ctx.r6);
  if (index >= kSlotCount) {
    ctx.r3 = 0;
    return;
  }
  const uint32_t address = slot_address(base, player, index);
  auto& slot = guest::at<SceneTrackSlot>(base, address);
  if (slot.active == 0) {
    ctx.r3 = 0;
    return;
  }
  slot.shotKind = mode;
  slot.shotParamsSet = 1;
  const uint32_t request = address + offsetof(SceneTrackSlot, shotParams);
  if (block == 0) {
    guest::fill_guest(base, request, 0, sizeof(ModeRequest));
  } else {
    guest::copy_guest(base, request, block, sizeof(ModeRequest));
  }
  ctx.r3 = 1;
}
