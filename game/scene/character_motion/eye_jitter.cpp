// Small random eye movements: every few frames a new pitch and yaw offset is
// drawn, and the offset eases from the previous one to it over the period and
// is added to both eyes of the pose. Parameters come from the game image.
#include "scene/character_motion/gaze_record.h"
#include "velra_pch.h"

namespace {

using guest::load_f32;
using guest::load_u32;
using guest::load_u8;
using guest::r32;
using guest::store_f32;
using guest::store_u32;
using guest::store_u8;
using velra::game::character_motion::GazeRecord;

constexpr uint32_t kJitterParams = 0x82BE4008;  // 16 bytes per style
constexpr uint32_t kOne = 0x82063DE0;           // K1
constexpr uint32_t kSpread = 0x821CE4A4;        // KA

// GazeRecord fields.
constexpr uint32_t kStyle = offsetof(GazeRecord, jitterStyle);
constexpr uint32_t kCounter = offsetof(GazeRecord, jitterCounter);
constexpr uint32_t kPeriod = offsetof(GazeRecord, jitterPeriod);
constexpr uint32_t kPreviousPitch = offsetof(GazeRecord, previousPitch);
constexpr uint32_t kPreviousYaw = offsetof(GazeRecord, previousYaw);
constexpr uint32_t kNextPitch = offsetof(GazeRecord, nextPitch);
constexpr uint32_t kNextYaw = offsetof(GazeRecord, nextYaw);

// EyeJitterParams fields.
constexpr uint32_t kPitchAmplitude = 0, kYawAmplitude = 4, kParamPeriod = 11, kPull = 12;

// PoseBlock fields.
constexpr uint32_t kPoseFlags = 8;
constexpr uint32_t kJitterApplied = 0x400;
constexpr uint32_t kPitch17 = 236, kYaw17 = 240, kPitch16 = 244, kYaw16 = 248;

float draw(PPCContext& ctx, uint8_t* base, float amplitude, float pull, float previous) {
  ctx.f1 = amplitude;
  ctx.f2 = pull;
  ctx.f3 = previous;
  sub_82518EC8(ctx, base);
  return static_cast<float>(ctx.f1);
}

void add_f32(uint8_t* base, uint32_t address, float value) {
  store_f32(base, address, load_f32(base, address) + value);
}

}  // namespace

// One jitter offset: a uniform draw of amplitude f1 about zero, pulled by the
// fraction f2 (when positive) towards the previous offset f3.
PPC_FUNC_IMPL(__imp__sub_82518EC8) {
  const float amplitude = static_cast<float>(ctx.f1), pull = static_cast<float>(ctx.f2);
  const float previous = static_cast<float>(ctx.f3);
  sub_8273F948(ctx, base);
  const float u = static_cast<float>(ctx.f1);
  const float k1 = load_f32(base, kOne);
  float v = guest::fma(u, load_f32(base, kSpread), -k1) * amplitude;
  if (pull > 0.0f) v = guest::fma(previous - v, pull, v);
  ctx.f1 = v;
}

// Eye jitter of GazeRecord r3 (character r4) on PoseBlock r5: at the end of a
// period the next offsets become the previous ones and new ones are drawn;
// the eased offset is added to the pose once (its flag bit marks it). A
// character without a pose block (r5 = 0) still advances its jitter.
PPC_FUNC_IMPL(__imp__sub_82518F40) {
  const uint32_t gaze = r32(ctx.r3), pose = r32(ctx.r5);
  const uint32_t params = kJitterParams + 16 * load_u8(base, gaze + kStyle);
  const uint8_t counter = load_u8(base, gaze + kCounter);
  if (counter == load_u8(base, gaze + kPeriod)) {
    store_u8(base, gaze + kCounter, 0);
    store_f32(base, gaze + kPreviousPitch, load_f32(base, gaze + kNextPitch));
    store_f32(base, gaze + kPreviousYaw, load_f32(base, gaze + kNextYaw));
    store_u8(base, gaze + kPeriod, load_u8(base, params + kParamPeriod));
    const float pull = load_f32(base, params + kPull);
    store_f32(base, gaze + kNextPitch,
              draw(ctx, base, load_f32(base, params + kPitchAmplitude), pull,
                   load_f32(base, gaze + kNextPitch)));
    store_f32(base, gaze + kNextYaw,
              draw(ctx, base, load_f32(base, params + kYawAmplitude), pull,
                   load_f32(base, gaze + kNextYaw)));
  } else {
    store_u8(base, gaze + kCounter, static_cast<uint8_t>(counter + 1));
  }
  if (pose == 0) return;
  const uint32_t flags = load_u32(base, pose + kPoseFlags);
  if (flags & kJitterApplied) return;
  store_u32(base, pose + kPoseFlags, flags | kJitterApplied);
  const float k1 = load_f32(base, kOne);
  const float left =
      static_cast<float>(load_u8(base, gaze + kPeriod) - load_u8(base, gaze + kCounter));
  const float f = k1 / (k1 + left);
  const float dp = guest::fma(load_f32(base, gaze + kPreviousPitch), k1 - f,
                              load_f32(base, gaze + kNextPitch) * f);
  const float dy =
      guest::fma(load_f32(base, gaze + kPreviousYaw), k1 - f, load_f32(base, gaze + kNextYaw) * f);
  add_f32(base, pose + kPitch17, dp);
  add_f32(base, pose + kPitch16, dp);
  add_f32(base, pose + kYaw17, dy);
  add_f32(base, pose + kYaw16, dy);
}
