// The slide's lead-in: the intro phase that waits for the intro motion and
// shows the slide for 200 frames (skippable), the set-up that puts the rider
// at the top of the course, and the start countdown of three seconds' worth
// of updates that starts the ride.
#include <array>
#include <bit>

#include "minigames/water_slide/slide_phase.h"
#include "minigames/water_slide/slide_records.h"
#include "minigames/water_slide/slide_update_rate.h"
#include "scene/scene_timeline/camera_math.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::water_slide;
namespace lanes = velra::game::scene_timeline;

constexpr uint32_t kStartSpeed = 0x821E2790;
constexpr uint32_t kStartSlope = 0x823EC710;
constexpr uint32_t kHeadingStart = 0xC046D917;  // -3.107
constexpr uint32_t kIntroFrames = 200;
constexpr uint32_t kIntroFadeAt = 100;
constexpr uint16_t kWaitingMotion = 11362;
constexpr uint16_t kStartMotion = 11363;

constexpr uint32_t kUp = kSlideFrameAddress + offsetof(SlideFrame, up);
constexpr uint32_t kHeading = kSlideFrameAddress + offsetof(SlideFrame, heading);
constexpr uint32_t kVelocity = kSlideFrameAddress + offsetof(SlideFrame, velocity);

SlideState& slide_state(uint8_t* base) { return guest::at<SlideState>(base, kSlideStateAddress); }

// Samples the course at the rider's (x, s) with `routine` into `dest`.
void sample_course(PPCContext& ctx, uint8_t* base, PPCFunc* routine, uint32_t dest,
                   bool with_grid) {
  const SlideState& s = slide_state(base);
  ctx.r3 = dest;
  if (with_grid) ctx.r4 = kSlideCourseGridAddress;
  ctx.f1 = s.lateral_x.get();
  ctx.f2 = s.course_s.get();
  routine(ctx, base);
}

// Copies the frame to its display copy and places the rider from it.
void place_rider(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = kSlideFrameAddress;
  sub_826A9508(ctx, base);
  ctx.r3 = kSlideDisplayFrameAddress;
  ctx.r4 = kRider;
  sub_826A99C8(ctx, base);
}

// The start velocity: the tangent's unit direction (over x, y, z; a zero
// tangent stays zero) times the start speed, in all four lanes.
void store_start_velocity(uint8_t* base, float speed) {
  std::array<float, 4> t{};
  for (int i = 0; i < 4; ++i) t[i] = guest::load_f32(base, kHeading + 4 * i);
  const float len2 = lanes::lane_dot3(t, t);
  if (len2 != 0.0f) {
    const float r = lanes::lane_refined_rsqrt(len2);
    for (float& lane : t) lane = lanes::lane_mul(lane, r);
  }
  for (int i = 0; i < 4; ++i)
    guest::store_f32(base, kVelocity + 4 * i, lanes::lane_mul(t[i], speed));
}

}  // namespace

// Set-up (r3 = phase record): the countdown phase of 3 x the update rate,
// the rider on the course surface at the start with the start velocity,
// the slide state's ride values, the waiting motion and the start sound.
PPC_FUNC_IMPL(__imp__sub_826A4AB8) {
  auto& phase = guest::at<SlidePhaseRecord>(base, guest::r32(ctx.r3));
  phase.phase = kSlidePhaseCountdown;
  phase.step = 0;
  phase.countdown = static_cast<int32_t>(3 * slide_update_rate(base));

  SlideState& s = slide_state(base);
  const float zero = k0(base);
  s.ride_clock = 0;
  s.pre_ride = 0;
  s.bonus = zero;

  sample_course(ctx, base, sub_826A8F70, kUp, false);
  sample_course(ctx, base, sub_826A8EA8, kHeading, true);
  sample_course(ctx, base, sub_826A9FE8, kSlideFrameAddress, true);
  const float speed = guest::load_f32(base, kStartSpeed);
  store_start_velocity(base, speed);

  guest::copy_guest(base, kSlideStateAddress + offsetof(SlideState, course_normal), kUp, 16);
  guest::copy_guest(base, kSlideStateAddress + offsetof(SlideState, course_tangent), kHeading, 16);
  guest::copy_guest(base, kSlideStateAddress + offsetof(SlideState, course_centre),
                    kSlideFrameAddress, 16);
  s.speed = speed;
  for (auto& h : s.heading_history) h = std::bit_cast<float>(kHeadingStart);
  guest::copy_guest(base, kSlideStateAddress + offsetof(SlideState, slope_angle), kStartSlope, 4);
  s.speed_change = zero;
  s.lateral_drift = zero;
  s.forward_lean = zero;
  s.side_lean = zero;
  guest::store_u32(base, kRider + rider::kFacing, 0);

  place_rider(ctx, base);

  guest::store_f32(base, kRider + rider::kMotionParam, zero);
  guest::store_u16(base, kRider + rider::kMotionId, kWaitingMotion);
  guest::store_u8(base, kRider + rider::kMotionStart, 1);
  guest::store_u16(base, kRider + rider::kFollowUp, 0xFFFF);
  guest::store_u8(base, kRider + rider::kFlag11, 1);
  kSlideResultCue(base) = 1;

  // The guest leaves the variant register as the placement call left it; a
  // random variant is asked for instead.
  play_slide_sound(ctx, base, 426, kRandomVariant);
  guest::store_u8(base, kRider + rider::kParticipant, 1);
}

// Intro (r3 = phase record): step 0 waits for the intro motion's end and
// starts the 200-frame show with a fade-in; step 1 counts it down, fades at
// 100 and sets up at 0. The skip button sets up at once from any step.
PPC_FUNC_IMPL(__imp__sub_826A4800) {
  const uint32_t p = guest::r32(ctx.r3);
  auto& phase = guest::at<SlidePhaseRecord>(base, p);
  bool finish = (participant_buttons(base) & kSkipButton) != 0;
  if (!finish && phase.step == 0) {
    const auto clock = static_cast<int32_t>(guest::load_u32(base, kMotionClock));
    if (clock < static_cast<int32_t>(guest::load_u16(base, kMotionEndFrame))) return;
    clear_current_track_words(base);
    post_slide_track(base);
    phase.step = 1;
    phase.started = 1;
    phase.countdown = kIntroFrames;
    start_slide_transition(ctx, base, 30);
    return;
  }
  if (!finish && phase.step == 1) {
    phase.countdown = phase.countdown - 1;
    if (phase.countdown == static_cast<int32_t>(kIntroFadeAt))
      start_slide_transition(ctx, base, 10);
    finish = phase.countdown == 0;
  }
  if (!finish) return;

  ctx.r3 = p;
  sub_826A4AB8(ctx, base);
  clear_current_track_words(base);
  post_slide_track(base);
  start_slide_transition(ctx, base, 30);
}

// Countdown (r3 = phase record): keeps the rider placed and her waiting
// motion looping; its last update starts the ride with the start motion, the
// countdown sequence, the start sound and the ride cue.
PPC_FUNC_IMPL(__imp__sub_826A4CF0) {
  auto& phase = guest::at<SlidePhaseRecord>(base, guest::r32(ctx.r3));
  place_rider(ctx, base);
  if (guest::load_u16(base, kRider + rider::kMotionId) == kWaitingMotion &&
      guest::load_u8(base, kRider + rider::kMotionEnded) != 0)
    request_rider_motion(base, kWaitingMotion);

  phase.countdown = phase.countdown - 1;
  if (phase.countdown != 0) return;

  phase.phase = kSlidePhaseRide;
  phase.step = 0;
  phase.countdown = 0;
  request_rider_motion(base, kStartMotion);
  start_slide_sequence(ctx, base, 189);
  play_slide_sound(ctx, base, 427, 0);
  slide_state(base).pre_ride = 0;
  kSlideResultCue(base) = 2;
}
