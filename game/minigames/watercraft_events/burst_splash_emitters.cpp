// The racers' burst and splash emitters: strip 1's side spray and the timed
// spray burst around a craft that lands with both probes of a side wet, the
// hull splash of a landing (three frames, with heavy strip-3 spray), and the
// rider splash, sounded once and emitted for three frames the first time the
// rider passes down through the water in a stay in state 11.
#include <cmath>

#include "minigames/watercraft_events/spray_common.h"
#include "velra_pch.h"

using namespace velra::game::watercraft;
using namespace velra::game::watercraft::spray;

namespace {

constexpr uint32_t kStrip1 = 1;
constexpr int32_t kStrip1Rate = 2;
constexpr uint32_t kStrip1Lean = 0x821CE020;
constexpr uint32_t kStrip1Alignment = 0x821CB09C;
constexpr uint32_t kBurstSink = 0x821CB16C;
constexpr uint32_t kBurstRate = 0x821CE610;   // emitters per unit of frame step
constexpr uint32_t kBurstPush = 0x8228A5C0;   // share of the forward axis
constexpr uint32_t kBurstReach = 0x821CD640;  // distance range along z
constexpr uint32_t kBurstPitch = 0x823EC44C;  // angle range about X
constexpr uint32_t kBurstYaw = 0x821E0854;    // angle range about Y, centred
constexpr uint32_t kBurstSpeed = 0x821CD648;
constexpr uint32_t kBurstEmitter = 75;

constexpr uint32_t kHullSplashFrames = 0x839865E4;  // s32 per racer
constexpr int32_t kHullSplashLength = 3;
constexpr uint32_t kSplashLift = 0x821CE4BC;
constexpr uint32_t kHullSplashEmitter = 71;
constexpr uint32_t kHeavySprayRounds = 30;
constexpr uint32_t kHeavySprayScale = 0x821CE4A4;

constexpr uint32_t kRiderSplashWords = 0x839865F4;  // s32 per racer: -1 armed, 3..1 frames, 0 spent
constexpr int32_t kRiderArmed = -1;
constexpr int32_t kRiderSplashLength = 3;
constexpr int32_t kSplashRacerState = 11;
constexpr uint32_t kMotionPointA = 0x833B74F8;  // three floats per character, 1024 apart
constexpr uint32_t kMotionPointB = 0x833B7508;
constexpr uint32_t kMotionStride = 1024;
constexpr uint32_t kRiderLift = 0x821CE4D0;
constexpr uint32_t kRiderSplashEmitter = 72;
constexpr uint32_t kRiderSplashSound = 399;

constexpr uint32_t kFrameSize = 224;
constexpr uint32_t kMatrixXLocal = 80, kMatrixYLocal = 144;  // 64 bytes each
constexpr uint32_t kWaterScratchLocal = 80;                  // 20 bytes

Mat4 rotation(PPCContext& ctx, uint8_t* base, PPCFunc* build, uint32_t at, float angle) {
  ctx.r3 = at;
  ctx.f1 = angle;
  build(ctx, base);
  return engine::load_mat4(base, at);
}

// The three floats of a motion point with w = C0.
Vec4 motion_point(const uint8_t* base, uint32_t at) {
  return {k(base, at), k(base, at + 4), k(base, at + 8), k(base, kZero)};
}

// One frame of the burst: emitters thrown out in all directions round the
// craft, pushed along its forward axis.
void burst_frame(PPCContext& ctx, uint8_t* base, uint32_t racer_index) {
  const float step = kFrameStep(base);
  const int32_t n = guest::to_s32(step * k(base, kBurstRate) + k(base, kHalf));
  const JetRig& body = rig(base, racer_index);
  const Vec4 origin = vec(body.position);
  Vec4 push = cm::scale(vec(body.world_z_axis), k(base, kBurstPush));
  push[1] = k(base, kZero);
  guest::Frame frame(ctx, base, kFrameSize);
  for (int32_t e = 0; e < n; ++e) {
    const float u1 = effect_random(ctx, base);
    const float u2 = effect_random(ctx, base);
    const float u3 = effect_random(ctx, base);
    const float zero = k(base, kZero);
    const Vec4 reach{zero, zero, u1 * k(base, kBurstReach), zero};
    const Mat4 rx =
        rotation(ctx, base, sub_82417988, frame.local(kMatrixXLocal), u2 * k(base, kBurstPitch));
    const Mat4 ry = rotation(ctx, base, sub_82417A58, frame.local(kMatrixYLocal),
                             (u3 - k(base, kHalf)) * k(base, kBurstYaw));
    const Vec4 d = cm::point_through(cm::point_through(reach, rx), ry);
    start_emitter(ctx, base, kBurstEmitter, cm::add(origin, d), madd(d, k(base, kBurstSpeed), push),
                  k(base, kOne));
  }
}

}  // namespace

// Strip 1's side spray and the spray burst of record r3. Each side not above
// the water at probe A, with little bank, running aligned and moving, hands
// its strip-1 chain to the strip spray. With no burst running, a side whose
// probe B is wet now and was wet before while the racer sinks fast enough
// starts one lasting a second's worth of frames (one frame at a frame step
// too small to divide by); a running burst, a new one too, throws its
// emitters this frame and counts down by one.
PPC_FUNC_IMPL(__imp__sub_8264F240) {
  const uint32_t record = guest::r32(ctx.r3);
  uint32_t racer_index = 0;
  if (!racer_of(base, record, racer_index) || !passes_gate(base, racer_index)) return;
  JetRacerEffects& r = effects(base, record);
  const JetSideStrip& s = r.strips[kStrip1];
  for (uint32_t side = 0; side < 2; ++side) {
    if (s.probe_a.above[side] != 1 && std::fabs(r.side_lean[side].get()) < k(base, kStrip1Lean) &&
        r.alignment.get() > k(base, kStrip1Alignment) && r.display_speed.get() > k(base, kZero)) {
      ctx.r3 = record;
      ctx.r4 = strip_address(record, kStrip1);
      ctx.r5 = side;
      ctx.r6 = kStrip1Rate;
      sub_8264F638(ctx, base);
    }
  }
  if (r.burst_frames.get() <= 0) {
    const float step = kFrameStep(base);
    for (uint32_t side = 0; side < 2; ++side) {
      if (s.probe_b.above[side] != 0 && s.probe_b.previous[side] != 0 &&
          r.sink_speed.get() >= k(base, kBurstSink)) {
        r.burst_frames =
            k(base, kEpsilon) < step ? guest::to_s32(k(base, kOne) / step + k(base, kHalf)) : 1;
        break;
      }
    }
  }
  if (r.burst_frames.get() > 0) {
    burst_frame(ctx, base, racer_index);
    r.burst_frames = r.burst_frames.get() - 1;
  }
}

// The hull splash of record r3: armed to three frames whenever the racer's
// jump flag has just dropped with the craft's landing word set; while armed,
// one upward splash on the water under the craft and 60 heavy strip-3 spray
// calls (30 rounds of side 0 then side 1) per frame.
PPC_FUNC_IMPL(__imp__sub_82650148) {
  const uint32_t record = guest::r32(ctx.r3);
  uint32_t racer_index = 0;
  if (!racer_of(base, record, racer_index)) return;
  Vec4 splash = vec(effects(base, record).position);
  {
    guest::Frame frame(ctx, base, kFrameSize);
    splash[1] = water_height(ctx, base, frame.local(kWaterScratchLocal), splash[0], splash[2]);
  }
  const JetRacer& racer = racer_record(base, racer_index);
  const uint32_t frames = kHullSplashFrames + 4 * racer_index;
  if (racer.previous_jump_flag.get() == 1 && racer.jump_flag.get() == 0 &&
      rig(base, racer_index).word_720.get() != 0)
    guest::store_u32(base, frames, kHullSplashLength);
  if (guest::load_u32(base, frames) == 0) return;
  const float zero = k(base, kZero);
  start_emitter(ctx, base, kHullSplashEmitter, splash, {zero, k(base, kSplashLift), zero, zero},
                k(base, kOne));
  for (uint32_t round = 0; round < kHeavySprayRounds; ++round) {
    for (uint32_t side = 0; side < 2; ++side) {
      ctx.r3 = record;
      ctx.r4 = side;
      ctx.r5 = 2;
      ctx.f1 = k(base, kHeavySprayScale);
      sub_826502D8(ctx, base);
    }
  }
  guest::store_u32(base, frames, guest::load_u32(base, frames) - 1);
}

// The rider splash of record r3. Outside state 11 it is armed (-1). In state
// 11, the first time the rider's point A is at or below the water while
// point B is above it, it sounds the splash once and runs three frames of
// upward splash on the water under point A; then it stays spent (0) until
// the racer leaves state 11.
PPC_FUNC_IMPL(__imp__sub_826506C0) {
  const uint32_t record = guest::r32(ctx.r3);
  uint32_t racer_index = 0;
  if (!racer_of(base, record, racer_index)) return;
  const uint32_t state_word = kRiderSplashWords + 4 * racer_index;
  if (racer_record(base, racer_index).state.get() != kSplashRacerState) {
    guest::store_u32(base, state_word, static_cast<uint32_t>(kRiderArmed));
    return;
  }
  const Vec4 a = motion_point(base, kMotionPointA + kMotionStride * racer_index);
  const Vec4 b = motion_point(base, kMotionPointB + kMotionStride * racer_index);
  Vec4 splash = a;
  {
    guest::Frame frame(ctx, base, kFrameSize);
    splash[1] = water_height(ctx, base, frame.local(kWaterScratchLocal), a[0], a[2]);
  }
  const float water = splash[1], zero = k(base, kZero);
  const Vec4 lift{zero, k(base, kRiderLift), zero, zero};
  if (static_cast<int32_t>(guest::load_u32(base, state_word)) == kRiderArmed && a[1] <= water &&
      b[1] > water) {
    guest::store_u32(base, state_word, kRiderSplashLength);
    ctx.r3 = kRiderSplashSound;
    ctx.r5 = 1;
    ctx.r6 = guest::sign_extend(-1);
    engine::set_vreg(ctx, 1, splash);
    ctx.f1 = k(base, kOne);
    sub_82668FB8(ctx, base);
  }
  const uint32_t state = guest::load_u32(base, state_word);
  if (state < 5 && state != 0) {
    start_emitter(ctx, base, kRiderSplashEmitter, splash, lift, k(base, kOne));
    guest::store_u32(base, state_word, state - 1);
  }
}
