// Bone-motion effect triggers: every watched bone of an enabled character is
// followed from call to call, and a bone that moves faster than its threshold
// while below the level at the character spawns an effect at the bone.
#include <cmath>

#include "core/engine/shader_state.h"
#include "scene/animation_sampling/bone_motion_effects.h"
#include "velra_pch.h"

namespace {

namespace as = velra::game::animation_sampling;
namespace engine = velra::game::engine;
using as::BoneEffectRecord;
using as::BoneEffectSlot;
using guest::load_f32;
using guest::r32;

constexpr uint32_t kCharacters = 0x833B8520;  // CharacterState, 152 bytes each
constexpr uint32_t kPoses = 0x833B5310;       // 32 bone matrices per character
constexpr uint32_t kBoneTable = 0x82B83BD8;   // bone index of each watched slot
constexpr uint32_t kThresholds = 0x82B83BEC;  // speed threshold of each watched slot
constexpr uint32_t kSceneModeBlock = 0x833B4C68;
constexpr uint32_t kTimerStep = 0x833B84CC;
constexpr uint32_t kSceneObject = 0x82E2DB50;
constexpr uint32_t kLevelQuerySlot = 44 / 4;

constexpr uint32_t kLevelOffset = 0x8228A5C0;  // L0
constexpr uint32_t kTimerReset = 0x823EBE84;   // T0
constexpr uint32_t kUnit = 0x82063DE0;         // C: the timer limit, a spawn scale
constexpr uint32_t kQueryMargin = 0x82064494;  // S
constexpr uint32_t kSpawnFloat = 0x821CE4A4;   // F0
constexpr uint32_t kZero = 0x823E9434;         // X0
constexpr uint32_t kHalf = 0x820BD90C;         // H
constexpr uint32_t kFloorXZ = 0x8228B9B0;      // K8

// Effect modes of a character's frame.
constexpr uint32_t kModeTrack = 0, kModeSplash = 1, kModeWave = 2, kModeReset = 3;
constexpr uint32_t kSplashEmitter = 64, kWaveEmitter = 84;

float lane_max(float a, float b) { return a > b ? a : b; }

// The mode the scene gives a tracking character: 1, or while the scene's mode
// byte is 1, 2 inside the counter window 120..179 of id 12 (0 outside it), and
// 0 inside 690..799 of id 10.
uint32_t scene_mode(const uint8_t* base) {
  uint32_t mode = kModeSplash;
  if (guest::load_u8(base, kSceneModeBlock) != 1) return mode;
  const int32_t n = guest::to_s32(load_f32(base, kSceneModeBlock + 28));
  if (guest::load_u16(base, kSceneModeBlock + 6) == 12) {
    mode = n >= 120 && n < 180 ? kModeWave : kModeTrack;
  }
  if (guest::load_u16(base, kSceneModeBlock + 4) == 10 && n >= 690 && n <= 799) mode = kModeTrack;
  return mode;
}

}  // namespace

// Watches the bones of every enabled character slot 0 to 3.
PPC_FUNC_IMPL(__imp__sub_825A4A10) {
  for (uint32_t i = 0; i < 4; ++i) {
    if (guest::load_u8(base, as::kBoneEffectEnable + i) == 0) continue;
    ctx.r3 = as::kBoneEffectRecords + sizeof(BoneEffectRecord) * i;
    ctx.r4 = i;
    sub_825A4A68(ctx, base);
  }
}

// r3 = BoneEffectRecord, r4 = character slot. Chooses the frame's effect
// mode (a character just out of play resets its bones, the next frame only
// tracks them, later frames spawn as the scene allows), advances the pacing
// timer and, in the frames the timer lets through, handles each watched bone.
PPC_FUNC_IMPL(__imp__sub_825A4A68) {
  const uint32_t record_address = r32(ctx.r3), slot = r32(ctx.r4);
  auto& record = guest::at<BoneEffectRecord>(base, record_address);
  const uint32_t character = kCharacters + 152 * slot;

  ctx.f1 = load_f32(base, character + 12);
  ctx.f2 = load_f32(base, character + 20);
  ctx.f3 = load_f32(base, kQueryMargin);
  ctx.r6 = 0;
  guest::call_virtual(ctx, base, kSceneObject, kLevelQuerySlot);
  const float level = static_cast<float>(ctx.f1) + load_f32(base, kLevelOffset);

  uint32_t mode;
  if (record.state == 2 || guest::load_u8(base, character + 11) != 0 ||
      guest::load_u8(base, character + 10) == 0) {
    record.state = 1;
    record.timer = load_f32(base, kTimerReset);
    mode = kModeReset;
  } else if (record.state == 1) {
    record.state = 0;
    record.timer = load_f32(base, kTimerReset);
    mode = kModeTrack;
  } else {
    mode = scene_mode(base);
  }

  float timer = record.timer + load_f32(base, kTimerStep);
  record.timer = timer;
  if (timer > load_f32(base, kUnit)) return;
  timer = timer - static_cast<float>(guest::to_s32(timer));
  record.timer = timer;

  for (uint32_t m = 0; m < as::kWatchedBones; ++m) {
    const uint32_t bone = guest::load_u32(base, kBoneTable + 4 * m);
    ctx.r3 = record_address + sizeof(BoneEffectSlot) * m;
    ctx.v[1] = guest::load_v128(base, kPoses + 2048 * slot + 64 * bone + 48);
    ctx.f1 = level;
    ctx.f2 = load_f32(base, kThresholds + 4 * m);
    ctx.r6 = mode;
    sub_825A4890(ctx, base);
  }
}

// r3 = BoneEffectSlot, v1 = the bone's position, f1 = level, f2 = speed
// threshold, r6 = effect mode. Mode 3 restarts the slot at the position;
// otherwise the bone's step is measured, and in modes 1 and 2 a step faster
// than the threshold below the level spawns an emitter (type 64 in mode 1,
// 84 in mode 2) driven by the change of step. Returns r3 = 0.
PPC_FUNC_IMPL(__imp__sub_825A4890) {
  auto& slot = guest::at<BoneEffectSlot>(base, r32(ctx.r3));
  const engine::Vec4 p = engine::vreg(ctx, 1);
  const float level = static_cast<float>(ctx.f1), threshold = static_cast<float>(ctx.f2);
  const uint32_t mode = r32(ctx.r6);
  ctx.r3 = 0;
  if (mode == kModeReset) {
    for (int i = 0; i < 4; ++i) slot.last_position[i] = p[i], slot.last_step[i] = 0.0f;
    return;
  }
  engine::Vec4 d, a;
  for (int i = 0; i < 4; ++i) {
    d[i] = guest::flush_denormal(p[i] - slot.last_position[i]);
    a[i] = guest::flush_denormal(d[i] - slot.last_step[i]);
    slot.last_position[i] = p[i];
    slot.last_step[i] = d[i];
  }
  const float speed = std::sqrt(guest::fma(d[2], d[2], guest::fma(d[1], d[1], d[0] * d[0])));
  if (mode == kModeTrack || !(speed > threshold) || !(level > p[1])) return;

  const float unit = load_f32(base, kUnit), zero = load_f32(base, kZero);
  const float floor_xz = load_f32(base, kFloorXZ);
  const engine::Vec4 push = {guest::flush_denormal(lane_max(a[0], floor_xz) * unit),
                             guest::flush_denormal(lane_max(a[1], zero) * load_f32(base, kHalf)),
                             guest::flush_denormal(lane_max(a[2], floor_xz) * unit),
                             guest::flush_denormal(lane_max(a[3], zero) * zero)};
  ctx.r3 = mode == kModeSplash ? kSplashEmitter : kWaveEmitter;
  ctx.f1 = load_f32(base, kSpawnFloat);
  engine::set_vreg(ctx, 2, push);
  sub_82672E40(ctx, base);
  ctx.r3 = 0;
}
