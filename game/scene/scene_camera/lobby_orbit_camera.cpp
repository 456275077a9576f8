// The lobby's orbit camera of a scene track slot: target and angles persist in
// the lobby's camera control record; the controlling participant turns the
// yaw with two held buttons, faster the longer each is held, up to a cap.
#include <cstddef>

#include "core/engine/shader_state.h"
#include "scene/scene_timeline/camera_math.h"
#include "scene/scene_timeline/timeline_records.h"

namespace {

// Lobby camera control record and its fields.
constexpr uint32_t kControl = 0x83C27200;
constexpr uint32_t kState = kControl + 0x00;
constexpr uint32_t kParticipant = kControl + 0x04;
constexpr uint32_t kLeftHold = kControl + 0x08;
constexpr uint32_t kRightHold = kControl + 0x0C;
constexpr uint32_t kInputLock = kControl + 0x10;
constexpr uint32_t kTarget = kControl + 0x20;
constexpr uint32_t kAngles = kControl + 0x30;

constexpr uint32_t kCastRecords = 0x834A3508, kCastRecordSize = 44;
constexpr uint32_t kLeftButton = 0x4000, kRightButton = 0x8000;

// Lobby position record: the selector byte picks one of two positions.
constexpr uint32_t kLobby = 0x834721F0;
constexpr uint32_t kLobbySelector = kLobby + 0x1E2;

// Slot fields: the guide camera's target and angle words, the restart request,
// the words a restart sets and clears, and the two conversion modes cleared on
// every update.
using velra::game::scene_timeline::CameraView;
using velra::game::scene_timeline::SceneTrackSlot;
constexpr uint32_t kSlotTarget = offsetof(CameraView, target);
constexpr uint32_t kSlotAngles = offsetof(CameraView, pitch);
constexpr uint32_t kRestartWord = offsetof(SceneTrackSlot, restartRequest);
constexpr uint32_t kRestartOn = offsetof(SceneTrackSlot, scriptOffsetOn);
constexpr uint32_t kModeState = offsetof(SceneTrackSlot, mode_state);
constexpr uint32_t kRestartOff[] = {kModeState,
                                    kModeState + 4,
                                    kModeState + 8,
                                    kModeState + 16,
                                    offsetof(SceneTrackSlot, moveTriggerEnable),
                                    offsetof(SceneTrackSlot, moveTriggerBlock),
                                    offsetof(SceneTrackSlot, word_3640),
                                    offsetof(SceneTrackSlot, autoShot),
                                    offsetof(SceneTrackSlot, mode_word)};
constexpr uint32_t kClearedEachUpdate[] = {offsetof(SceneTrackSlot, framing_selector),
                                           offsetof(SceneTrackSlot, orbit_direction)};

// Image constants.
constexpr uint32_t kHeight = 0x82063DE0;  // target height and the speed cap test
constexpr uint32_t kPitch = 0x8228BCF0;
constexpr uint32_t kRest = 0x823E9434;
constexpr uint32_t kDistance = 0x821CE7D4;
constexpr uint32_t kSpeedPerHold = 0x823EB9D8;
constexpr uint32_t kTurnScale = 0x821CE4D0;
constexpr uint32_t kToUnits = 0x823EB94C;
constexpr uint32_t kToRadians = 0x823EB9AC;
constexpr uint32_t kSpeedFloor = 0x823EB800;  // double
constexpr uint32_t kSpeedCap = 0x823EB870;    // double

using Lanes = std::array<float, 4>;
using velra::game::engine::load_vec4;
using velra::game::engine::store_vec4;

// Publishes target and angles in the slot, derives its eye, and keeps both in
// the control record for the next update.
void publish(PPCContext& ctx, uint8_t* base, uint32_t slot, const Lanes& target,
             const Lanes& angles) {
  store_vec4(base, slot + kSlotTarget, target);
  store_vec4(base, slot + kSlotAngles, angles);
  velra::game::scene_timeline::orbit_pose(ctx, base, slot, 0);
  store_vec4(base, kTarget, target);
  store_vec4(base, kAngles, angles);
}

// One button's turn: the hold counter grows while the button is held and the
// yaw moves by the ramped speed, wrapped into one turn of 65536 units.
float turn(uint8_t* base, uint32_t counter, bool held, float yaw, float direction) {
  if (!held) {
    guest::store_u32(base, counter, 0);
    return yaw;
  }
  const int32_t count = static_cast<int32_t>(guest::load_u32(base, counter)) + 1;
  guest::store_u32(base, counter, static_cast<uint32_t>(count));
  double speed =
      static_cast<float>(static_cast<float>(count) * guest::load_f32(base, kSpeedPerHold));
  if (!(speed >= 0.0)) speed = guest::load_f64(base, kSpeedFloor);
  if (static_cast<float>(speed - guest::load_f32(base, kHeight)) >= 0.0f)
    speed = guest::load_f64(base, kSpeedCap);
  const float step = static_cast<float>(speed * guest::load_f32(base, kTurnScale));
  const float moved = direction < 0.0f ? yaw - step : yaw + step;
  const int32_t units = guest::to_s32(moved * guest::load_f32(base, kToUnits));
  const float wrapped = static_cast<float>(static_cast<uint32_t>(units) & 0xFFFF);
  return wrapped * guest::load_f32(base, kToRadians);
}

}  // namespace

// ---- Mode 42: r3 = slot; no result.
PPC_FUNC_IMPL(__imp__sub_82426F70) {
  const uint32_t slot = guest::r32(ctx.r3);
  guest::Frame frame(ctx, base, 240);
  if (guest::load_u32(base, slot + kRestartWord) != 0) {
    sub_8241ABD8(ctx, base);
    guest::store_u32(base, slot + kRestartOn, 1);
    for (const uint32_t offset : kRestartOff) guest::store_u32(base, slot + offset, 0);
    guest::store_u32(base, kLeftHold, 0);
    guest::store_u32(base, kRightHold, 0);
    // The restart always takes the first lobby position; the fourth lane of
    // the target is not set here, so it keeps the record's value.
    Lanes target = load_vec4(base, kTarget);
    target[0] = guest::load_f32(base, kLobby + 0x18);
    target[1] = guest::load_f32(base, kHeight);
    target[2] = guest::load_f32(base, kLobby + 0x20);
    const Lanes angles = {guest::load_f32(base, kPitch), guest::load_f32(base, kRest),
                          guest::load_f32(base, kRest), guest::load_f32(base, kDistance)};
    publish(ctx, base, slot, target, angles);
  }
  Lanes target = load_vec4(base, kTarget);
  Lanes angles = load_vec4(base, kAngles);
  const uint32_t state = guest::load_u32(base, kState);
  if (state == 0 || state == 2) {
    const bool first = guest::load_u8(base, kLobbySelector) == 2;
    target[0] = guest::load_f32(base, kLobby + (first ? 0x18 : 0x178));
    target[1] = guest::load_f32(base, kHeight);
    target[2] = guest::load_f32(base, kLobby + (first ? 0x20 : 0x17C));
    if (state == 0) angles[0] = guest::load_f32(base, kPitch);
  }
  for (const uint32_t offset : kClearedEachUpdate) guest::store_u32(base, slot + offset, 0);
  if (guest::load_u32(base, kInputLock) != 0) {
    guest::store_u32(base, kLeftHold, 0);
    guest::store_u32(base, kRightHold, 0);
  } else if (state != 1) {
    const uint32_t buttons =
        guest::load_u32(base, kCastRecords + kCastRecordSize * guest::load_u32(base, kParticipant));
    angles[1] = turn(base, kLeftHold, (buttons & kLeftButton) != 0, angles[1], -1.0f);
    angles[1] = turn(base, kRightHold, (buttons & kRightButton) != 0, angles[1], 1.0f);
  }
  publish(ctx, base, slot, target, angles);
}
