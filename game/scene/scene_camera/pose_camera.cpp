// The pose camera of a scene track slot: a pair of camera keys chosen by the
// character's girl and current motion, blended by the motion's eased playback
// progress, turned by the character's facing and placed at the character.
// When the motion has played to its end it posts shot kind 2.
#include <cstddef>

#include "core/engine/shader_state.h"
#include "scene/scene_timeline/camera_math.h"
#include "scene/scene_timeline/timeline_records.h"

namespace {

using velra::game::scene_timeline::lane_fma;
using velra::game::scene_timeline::orbit_pose;
using velra::game::scene_timeline::reciprocal_single;
using velra::game::scene_timeline::wrap_turn_vector;

constexpr uint32_t kFrameSize = 464;
constexpr uint32_t kRotationLocal = 0x80;  // 16-byte aligned rotation rows

// Globals.
constexpr uint32_t kChargeRecord = 0x82E203F0, kChargeSlot = 0x3C8;
constexpr uint32_t kEventActive = 0x834204BC, kEventId = 0x833B7454;
constexpr uint32_t kEventMode = 0x833B745D;
constexpr uint32_t kEventCharacterA = 0x8346B393, kEventCharacterB = 0x83986BCB;
constexpr uint32_t kProgressCounter = 0x83983EC0;
constexpr uint32_t kBodyBlocks = 0x833B5340, kBodyBlockSize = 2048;

// Character state and motion playback records.
constexpr uint32_t kCharacterStates = 0x833B8520, kCharacterStateSize = 152;
constexpr uint32_t kCode = 0x01, kX = 0x0C, kZ = 0x14, kFacing = 0x18;
constexpr uint32_t kAngleOffset = 0x20, kAngle = 0x24, kMotion = 0x34, kMirror = 0x3A;
constexpr uint32_t kPlayback = 0x834271A0, kPlaybackSize = 288;
constexpr uint32_t kFrame = 0x50, kFrameCount = 0x70;

// Pose camera lists and key pairs.
constexpr uint32_t kGirlOfCode = 0x82BE4B58, kListOfGirl = 0x82D72F0C;
constexpr uint32_t kKeyPairs = 0x82D78250;
constexpr uint32_t kEntrySize = 12, kListEnd = 0xFFFF;
constexpr uint32_t kEndKey = 0x30;
constexpr uint32_t kKeyPitch = 0x00, kKeyYaw = 0x04, kKeyFov = 0x0C, kKeyDistance = 0x10;
constexpr uint32_t kKeyOffset = 0x20;

// Slot fields.
using velra::game::scene_timeline::SceneTrackSlot;
constexpr uint32_t kCharacterWord = offsetof(SceneTrackSlot, mode_argument);
constexpr uint32_t kDefaults = offsetof(SceneTrackSlot, cameraDefaultsA);

// Image constants.
constexpr uint32_t kRest = 0x823E9434, kFillA = 0x821CD504, kFillB = 0x821CE5A0;
constexpr uint32_t kFillC = 0x821CE354;
constexpr uint32_t kToRadians = 0x823EB9AC;
constexpr uint32_t kFacingLimit = 0x8228B9A4, kFacingTurn = 0x82064320;
constexpr uint32_t kUnit = 0x82063DE0;
constexpr uint32_t kFrameRate = 0x823EB870;  // double
constexpr uint32_t kFovScale = 0x823EB8DC;

float f32(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }
int32_t s32(const uint8_t* base, uint32_t address) {
  return static_cast<int32_t>(guest::load_u32(base, address));
}

// Fills the slot's first default block with constants of the game image.
void fill_defaults(uint8_t* base, uint32_t slot) {
  const uint32_t values[] = {kFillA, kFillA, kFillA, kRest,  kFillB, kFillC, kFillB,
                             kRest,  kFillA, kFillA, kFillA, kFillB, kFillC, kFillA};
  for (uint32_t i = 0; i < 14; ++i)
    guest::store_u32(base, slot + kDefaults + 4 * i, guest::load_u32(base, values[i]));
}

// The key offset at `offset` turned by the rotation about Y through `angle`:
// ((row3 + z row2) + y row1) + x row0 in the vector unit, w taken as 1.
std::array<float, 3> turned_offset(PPCContext& ctx, uint8_t* base, uint32_t matrix, float angle,
                                   uint32_t offset) {
  ctx.r3 = matrix;
  ctx.f1 = angle;
  sub_82417A58(ctx, base);
  const velra::game::engine::Mat4 r = velra::game::engine::load_mat4(base, matrix);
  std::array<float, 3> v;
  for (int j = 0; j < 3; ++j) {
    float lane = lane_fma(f32(base, offset + 8), r.m[2][j], r.m[3][j]);
    lane = lane_fma(f32(base, offset + 4), r.m[1][j], lane);
    v[j] = lane_fma(f32(base, offset), r.m[0][j], lane);
  }
  return v;
}

}  // namespace

// ---- Mode 8: r3 = slot; no result.
PPC_FUNC_IMPL(__imp__sub_82430628) {
  const uint32_t slot = guest::r32(ctx.r3);
  auto& record = guest::at<SceneTrackSlot>(base, slot);
  if (static_cast<uint32_t>(record.slotIndex) !=
      guest::load_u32(base, guest::load_u32(base, kChargeRecord) + kChargeSlot))
    return;
  guest::Frame frame(ctx, base, kFrameSize);
  const uint32_t matrix = frame.sp() + kRotationLocal;
  const uint32_t active = guest::load_u32(base, kEventActive);
  const uint32_t event = guest::load_u32(base, kEventId);
  const bool event_zero = active != 0 && event == 0;
  if (record.restartRequest != 0) {
    sub_8241ABD8(ctx, base);
    if (event_zero) record.defaultShotKind = 4;
    record.moveTriggerEnable = 1;
    record.mode_state[2] = 1;
    record.moveTriggerBlock = 1;
    record.framing_selector = 0;
    record.autoShot = 0;
    guest::store_u32(base, kProgressCounter, 0);
    record.mode_state[0] = 0;
  } else {
    record.moveTriggerBlock = 0;
  }

  // The character: the slot's own, or the event's while event 0 runs.
  uint8_t c;
  if (!event_zero) {
    c = guest::load_u8(base, slot + kCharacterWord + 3);
  } else {
    c = guest::load_u8(base,
                       guest::load_u8(base, kEventMode) == 6 ? kEventCharacterA : kEventCharacterB);
  }
  const uint32_t state = kCharacterStates + kCharacterStateSize * c;

  // The key pair of the current motion; an unlisted motion takes the
  // terminator entry.
  const uint8_t girl = guest::load_u8(base, kGirlOfCode + guest::load_u8(base, state + kCode));
  const uint32_t list = guest::load_u32(base, kListOfGirl + 4 * girl);
  const uint32_t motion = guest::load_u16(base, state + kMotion);
  uint32_t entry = list;
  if (guest::load_u32(base, entry) != kListEnd) {
    while (guest::load_u32(base, entry) != motion) {
      entry += kEntrySize;
      if (guest::load_u32(base, entry) == kListEnd) break;
    }
  }
  const uint32_t keys = guest::load_u32(base, kKeyPairs + 4 * guest::load_u32(base, entry + 4));

  fill_defaults(base, slot);
  const bool mirror =
      guest::load_u32(base, entry + 8) != 0 && guest::load_u8(base, state + kMirror) != 0;

  // Facing.
  const float wrapped = wrap_turn_vector(base, f32(base, state + kAngle));
  float facing_base = f32(base, state + kAngleOffset);
  if (std::fabs(wrapped) - f32(base, kFacingLimit) >= 0.0f)
    facing_base = facing_base + f32(base, kFacingTurn);
  const float h = guest::fma(static_cast<float>(s32(base, state + kFacing)), f32(base, kToRadians),
                             facing_base);
  const float phi = f32(base, kFacingLimit) + h;

  // Eased progress: w weighs the end key, w' the start key.
  const uint32_t playback = kPlayback + kPlaybackSize * c;
  const int32_t length = guest::load_u16(base, playback + kFrameCount);
  const int32_t n = length < 1 ? 1 : length;
  const int32_t fr = s32(base, playback + kFrame);
  const int32_t k = std::clamp(fr, 0, n);
  const int32_t g = std::clamp(fr, 0, 1);
  const float q = reciprocal_single(guest::load_f64(base, kFrameRate));
  const float p = reciprocal_single(static_cast<double>(n));
  const float t = (static_cast<float>(g) * q + static_cast<float>(k)) * p;
  const float one = f32(base, kUnit);
  const float u = one - t;
  const float w = guest::fma(-u, u, one);
  const float w_start = one - w;

  const std::array<float, 3> b = turned_offset(ctx, base, matrix, -phi, keys + kKeyOffset);
  const std::array<float, 3> e =
      turned_offset(ctx, base, matrix, -phi, keys + kEndKey + kKeyOffset);
  const auto blend = [&](float start, float end) { return guest::fma(w_start, start, end * w); };

  // Target of block 1.
  const float x = f32(base, state + kX);
  auto& framing = record.secondCamera;
  framing.target.x = mirror ? x + blend(b[0], e[0]) : x - (e[0] * w + b[0] * w_start);
  const float height = f32(base, kBodyBlocks + kBodyBlockSize * c + 4);
  framing.target.y = height + blend(b[1], e[1]);
  framing.target.z = f32(base, state + kZ) + blend(b[2], e[2]);

  // Pitch and yaw in integer angle units; only the yaw is mirrored.
  const float to_radians = f32(base, kToRadians);
  const int32_t pitch =
      guest::to_s32(guest::fma(static_cast<float>(s32(base, keys + kEndKey + kKeyPitch)), w,
                               static_cast<float>(s32(base, keys + kKeyPitch)) * w_start));
  framing.pitch = static_cast<float>(pitch) * to_radians;
  uint32_t y0 = guest::load_u32(base, keys + kKeyYaw);
  uint32_t y1 = guest::load_u32(base, keys + kEndKey + kKeyYaw);
  if (!mirror) {
    y0 = 0u - y0;
    y1 = 0u - y1;
  }
  const int32_t yaw =
      guest::to_s32(guest::fma(static_cast<float>(static_cast<int32_t>(y0)), w_start,
                               static_cast<float>(static_cast<int32_t>(y1)) * w));
  framing.yaw = static_cast<float>(yaw) * to_radians;
  framing.yaw = framing.yaw + phi;

  framing.distance =
      blend(f32(base, keys + kKeyDistance), f32(base, keys + kEndKey + kKeyDistance));
  // The whole angle vector (pitch, yaw, orbit word, distance) of block 1 to block 0.
  guest::copy_guest(base, slot + offsetof(SceneTrackSlot, guideCamera.pitch),
                    slot + offsetof(SceneTrackSlot, secondCamera.pitch), 16);
  const float fov =
      f32(base, kFovScale) * blend(f32(base, keys + kKeyFov), f32(base, keys + kEndKey + kKeyFov));
  framing.fieldOfView = fov;
  record.guideCamera.fieldOfView = fov;

  // On the first update block 0 becomes a full copy of block 1.
  constexpr uint32_t kSecond = offsetof(SceneTrackSlot, secondCamera);
  if (record.moveTriggerBlock != 0)
    guest::copy_guest(base, slot, slot + kSecond, sizeof(record.secondCamera));
  orbit_pose(ctx, base, slot + kSecond, 0);
  orbit_pose(ctx, base, slot, 0);

  if (fr < length) {
    guest::store_u32(base, kProgressCounter, guest::load_u32(base, kProgressCounter) + 1);
    return;
  }
  if (guest::load_u32(base, kEventActive) == 0 || guest::load_u32(base, kEventId) != 0) {
    record.shotParamsSet = 1;
    record.shotKind = 2;
    guest::fill_guest(base, slot + offsetof(SceneTrackSlot, shotParams), 0,
                      sizeof(record.shotParams));
    record.shotParams.restart_kind = 0;
  }
}
