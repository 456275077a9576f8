// Sway camera (slot mode 16): an idle camera that looks at a fixed point from
// a fixed distance while its yaw turns steadily and its pitch drifts. It
// alternates hold phases and move phases of random length; in a move phase the
// pitch eases from its last value to a new random one. The drift state is one
// global record, so only slot 0 runs the camera: any other slot posts a shot
// request of kind 44 instead.
#include <cmath>

#include "scene/scene_timeline/timeline_records.h"
#include "velra_pch.h"

namespace {

// Constants of the pitch sweep: the angle factor, one and the half.
constexpr uint32_t kSweepAngle = 0x82064320, kSweepOne = 0x82063DE0, kSweepHalf = 0x820BD90C;

using namespace velra::game::scene_timeline;

// The drift state (SwayCameraState) and its fields.
constexpr uint32_t kSway = 0x832BD610;
constexpr uint32_t kYawSpeed = 0x00;
constexpr uint32_t kPhaseTime = 0x04;
constexpr uint32_t kPhaseLength = 0x08;
constexpr uint32_t kYaw = 0x0C;
constexpr uint32_t kPitchEnd = 0x10;
constexpr uint32_t kPitchStart = 0x14;
constexpr uint32_t kPhaseHold = 0x18;  // word: 1 = hold, 0 = move

// Constants of the game image.
constexpr uint32_t kPitchLow = 0x82E2076C;
constexpr uint32_t kPitchHigh = 0x82E20770;
constexpr uint32_t kYawSpeedLow = 0x82E20774;
constexpr uint32_t kYawSpeedHigh = 0x82E20778;
constexpr uint32_t kTurn = 0x821E0854;
constexpr uint32_t kWrapThreshold = 0x82064320;
constexpr uint32_t kHoldBase = 0x823E9438;
constexpr uint32_t kHoldSpan = 0x821CE020;
constexpr uint32_t kMoveBase = 0x821E30F4;
constexpr uint32_t kMoveSpan = 0x821E2840;
constexpr uint32_t kTargetPoint = 0x82D791C0;  // 16 bytes
constexpr uint32_t kDistance = 0x82D791D0;

// The shot kind a slot other than slot 0 posts.
constexpr int32_t kForeignSlotShotKind = 44;

constexpr uint32_t kFrameSize = 160;
constexpr uint32_t kAnglesOffset = 80;

float f32(const uint8_t* base, uint32_t a) { return guest::load_f32(base, a); }
void set(uint8_t* base, uint32_t field, float value) {
  guest::store_f32(base, kSway + field, value);
}
float get(const uint8_t* base, uint32_t field) { return f32(base, kSway + field); }

float draw(PPCContext& ctx, uint8_t* base) {
  sub_8273F948(ctx, base);
  return static_cast<float>(ctx.f1);
}

// A fresh random value between the range constants at low and high.
float draw_between(PPCContext& ctx, uint8_t* base, uint32_t low, uint32_t high) {
  const float lo = f32(base, low);
  const float span = f32(base, high) - lo;
  return guest::fma(span, draw(ctx, base), lo);
}

}  // namespace

// Starts the next phase of the drift state (always the fixed record; r3 is
// ignored): a hold after a move, a move with a new end pitch after a hold.
PPC_FUNC_IMPL(__imp__sub_8242C9F0) {
  set(base, kPhaseTime, f32(base, kK0));
  const uint32_t old = guest::load_u32(base, kSway + kPhaseHold);
  guest::store_u32(base, kSway + kPhaseHold, old == 0 ? 1 : 0);
  const float r = draw(ctx, base);
  if (old == 0)
    set(base, kPhaseLength, guest::fma(r, f32(base, kHoldSpan), f32(base, kHoldBase)));
  else
    set(base, kPhaseLength, guest::fma(r, f32(base, kMoveSpan), f32(base, kMoveBase)));
  set(base, kPitchStart, get(base, kPitchEnd));
  if (old != 0) set(base, kPitchEnd, draw_between(ctx, base, kPitchLow, kPitchHigh));
}

// Angle vector of the drift state into the 16 bytes at r3: (pitch, yaw, K0,
// K0). In a hold phase the pitch is the held one; in a move phase it eases
// from the start pitch to the end pitch along half a cosine wave over the
// phase (r4 is ignored; the routine reads the fixed record).
PPC_FUNC_IMPL(__imp__sub_8242C8F0) {
  const uint32_t out = guest::r32(ctx.r3);
  const float start = get(base, kPitchStart);
  float pitch = start;
  if (guest::load_u32(base, kSway + kPhaseHold) == 0) {
    // s = start + (end - start) x (cos(K x (one + u)) + one) x h, u the
    // elapsed share of the sweep; each step rounded to single.
    const float one = f32(base, kSweepOne);
    const float u = get(base, kPhaseTime) / get(base, kPhaseLength);
    ctx.f1 = f32(base, kSweepAngle) * (one + u);
    sub_829ECF20(ctx, base);
    const float wave = static_cast<float>(ctx.f1) + one;
    pitch = start + ((get(base, kPitchEnd) - start) * wave) * f32(base, kSweepHalf);
  }
  const float k0 = f32(base, kK0);
  guest::store_f32(base, out + 0, pitch);
  guest::store_f32(base, out + 4, get(base, kYaw));
  guest::store_f32(base, out + 8, k0);
  guest::store_f32(base, out + 12, k0);
}

// r3 = the slot; no result.
PPC_FUNC_IMPL(__imp__sub_8242C718) {
  const uint32_t slot = guest::r32(ctx.r3);
  SceneTrackSlot& s = guest::at<SceneTrackSlot>(base, slot);
  guest::Frame frame(ctx, base, kFrameSize);

  if (s.restartRequest == 0) {
    s.moveTriggerBlock = 0;
  } else {
    ctx.r3 = slot;
    sub_8241ABD8(ctx, base);
    s.moveTriggerEnable = 1;
    s.moveTriggerBlock = 1;
    s.framing_selector = 1;
    s.orbit_direction = 1;
    s.autoShot = 0;
    s.mode_word = 0;
    s.mode_state[0] = 0;  // +0xD84
    s.mode_state[1] = 0;  // +0xD88
    s.mode_state[2] = 0;  // +0xD8C
    s.mode_state[4] = 0;  // +0xD94
    guest::store_u32(base, kSway + kPhaseHold, 0);
    const float k0 = f32(base, kK0);
    for (const uint32_t field : {kYaw, kPhaseLength, kPhaseTime, kPitchStart}) set(base, field, k0);
    set(base, kPitchEnd, draw_between(ctx, base, kPitchLow, kPitchHigh));
    set(base, kYawSpeed, draw_between(ctx, base, kYawSpeedLow, kYawSpeedHigh));
    ctx.r3 = kSway;
    sub_8242C9F0(ctx, base);
  }

  if (s.slotIndex != 0) {
    s.shotParamsSet = 1;
    s.shotKind = kForeignSlotShotKind;
    guest::fill_guest(base, slot + offsetof(SceneTrackSlot, shotParams), 0, sizeof(ModeRequest));
    guest::store_u32(base, slot + offsetof(SceneTrackSlot, shotParams) + 4, 0);
    return;
  }

  const float yaw = get(base, kYaw) + get(base, kYawSpeed);
  set(base, kPhaseTime, get(base, kPhaseTime) + f32(base, kK1));
  set(base, kYaw, yaw - f32(base, kWrapThreshold) >= 0.0f ? yaw - f32(base, kTurn) : yaw);
  if (!(get(base, kPhaseTime) < get(base, kPhaseLength))) {
    ctx.r3 = kSway;
    sub_8242C9F0(ctx, base);
  }

  const uint32_t angles = frame.local(kAnglesOffset);
  ctx.r3 = angles;
  ctx.r4 = kSway;
  sub_8242C8F0(ctx, base);
  guest::store_f32(base, angles + 12, f32(base, kDistance));

  const uint32_t second = slot + offsetof(SceneTrackSlot, secondCamera);
  guest::copy_guest(base, second + 16, kTargetPoint, 16);
  guest::copy_guest(base, second + 32, angles, 16);
  ctx.r3 = second;
  ctx.r4 = 0;
  sub_8241D278(ctx, base);
}
