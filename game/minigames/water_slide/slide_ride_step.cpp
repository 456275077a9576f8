// The slide manager step: one call moves the player's ride down the water
// slide by one step of 1/fps seconds. It runs the zone sub-states, samples the
// pad, moves the rider on the course or through the air, handles the wall,
// refreshes the display frame, the character, the pose and the camera jitter,
// and ends the ride when the rider fell, slid back out of zone B or reached
// the end of the course. Everything lasting lives in the guest records.
#include "minigames/water_slide/slide_ride.h"

using namespace velra::game::water_slide;
namespace engine = velra::game::engine;

namespace {

constexpr uint32_t kFastThreshold = 0x8219AA30;  // speed of the fast zone sub-states
constexpr uint32_t kCentreFactor = 0x820BD90C;   // H: the ride starts at N x H
constexpr uint32_t kGirlOfCode = 0x82BE4B58;
constexpr uint32_t kGirlParams = 0x82E71778;  // `SlideGirlParams`, 16 bytes per girl
constexpr uint32_t kGirlCount = 9;

// The camera jitter block the scene and effect stages read.
constexpr uint32_t kJitterWord = 0x834BD63C;
constexpr uint32_t kJitterVector = 0x834BD640;
constexpr uint32_t kJitterActive = 0x834BD654;
constexpr uint32_t kJitterSaved = 0x834BD658;
constexpr uint32_t kJitterSource = 0x82E2ED64;
constexpr uint32_t kJitterChance = 30;  // random values below it give no jitter

constexpr uint32_t kDisplayVelocity = kSlideDisplayFrameAddress + 0x10;
constexpr uint32_t kDisplayPreviousVelocity = kSlideDisplayFrameAddress + 0x70;

// Zone sub-states: entering zone A or B picks the slow or the fast state by
// the speed; leaving zone A while fast, or zone B while fast, moves past it.
void advance_sub_state(RideStep& step) {
  const float s = step.state.course_s;
  const bool fast = !(step.state.speed < kf(step.base, kFastThreshold));
  switch (step.sub_state()) {
    case kSlideRiding:
      if (slide_in_zone_a(step.base, s))
        step.set_sub_state(fast ? kSlideZoneAFast : kSlideZoneASlow);
      break;
    case kSlideZoneAFast:
      if (!slide_in_zone_a(step.base, s)) step.set_sub_state(kSlidePastZoneA);
      break;
    case kSlidePastZoneA:
      if (slide_in_zone_b(step.base, s))
        step.set_sub_state(fast ? kSlideZoneBFast : kSlideZoneBSlow);
      break;
    case kSlideZoneBFast:
      if (!slide_in_zone_b(step.base, s)) step.set_sub_state(kSlidePastZoneB);
      break;
    default: break;
  }
}

void derive_step_constants(RideStep& step) {
  uint8_t* base = step.base;
  step.fps = slide_update_rate(base);
  step.fps_f = static_cast<float>(step.fps);
  step.dt = 1.0f / step.fps_f;
  step.rows = static_cast<float>(kSlideLastRow(base).get());
  step.centre = step.rows * kf(base, kCentreFactor);
  step.inv_rows = 1.0f / step.rows;
  step.columns = static_cast<float>(kSlideLastColumn(base).get());
  // A character code that maps to no girl takes the first girl's speeds
  // rather than read past the table.
  uint32_t girl = guest::load_u8(base, kGirlOfCode + guest::load_u8(base, kSlideRider + 1));
  if (girl >= kGirlCount) girl = 0;
  const uint32_t params = kGirlParams + 16 * girl;
  step.min_speed = kf(base, params);
  step.max_speed = kf(base, params + 4);
  step.blend = kf(base, params + 8);
}

void update_frame(RideStep& step) {
  SlideFrame& frame = step.state.frame;
  frame.previous_velocity = frame.velocity;
  engine::store_vec4(step.base, kSlideFrameAddress + 0x20, step.acceleration);
  engine::store_vec4(step.base, kSlideFrameAddress + 0x10, step.velocity);
  engine::store_vec4(step.base, kSlideFrameAddress + 0x00, step.position);
}

// The display-frame velocity goes to the camera jitter, except for 30 of
// every 100 random values; the override is armed the way the jitter service
// arms it.
void set_camera_jitter(RideStep& step) {
  PPCContext& ctx = step.ctx;
  uint8_t* base = step.base;
  Vec4 jitter = engine::load_vec4(base, kDisplayVelocity);
  {
    guest::Frame frame(ctx, base, 0x60);
    const uint32_t bound = frame.local(0x50);
    guest::store_u32(base, bound, 99);
    ctx.r3 = bound;
    sub_8273FAB8(ctx, base);
  }
  if (guest::r32(ctx.r3) < kJitterChance) jitter = {0.0f, 0.0f, 0.0f, 0.0f};
  if (guest::load_u32(base, kJitterActive) == 0) {
    guest::store_u32(base, kJitterSaved, guest::load_u32(base, kJitterSource));
    guest::store_u32(base, kJitterActive, 1);
  }
  engine::store_vec4(base, kJitterVector, jitter);
  guest::store_u32(base, kJitterWord, 0);
}

// Fallen: 0; slid back below the start of zone B while slow in it: 0; at or
// past the last column: 1. A decided ride hands over to the end of the ride.
void end_ride_if_over(RideStep& step) {
  const float s = step.state.course_s;
  int32_t result;
  if (step.state.fallen != 0) {
    result = 0;
  } else if (step.sub_state() == kSlideZoneBSlow && s < kf(step.base, kSlideZoneBStart.address)) {
    result = 0;
  } else if (s >= step.columns) {
    result = 1;
  } else {
    return;
  }
  step.record.success = result;
  step.ctx.r3 = step.record_address;
  sub_826A7180(step.ctx, step.base);
}

}  // namespace

// r3 = `SlidePhaseRecord`; one step of the ride, run by the dispatcher in phase 3.
PPC_FUNC_IMPL(__imp__sub_826A4E00) {
  const uint32_t record_address = guest::r32(ctx.r3);
  RideStep step{ctx, base, guest::at<SlidePhaseRecord>(base, record_address),
                guest::at<SlideState>(base, kSlideStateAddress), record_address};
  SlideState& state = step.state;

  step.record.countdown = step.record.countdown + 1;
  state.ride_clock = state.ride_clock + 1;
  advance_sub_state(step);

  step.s0 = state.course_s;
  step.x0 = state.lateral_x;
  sample_ride_input(step);
  derive_step_constants(step);

  step.old_position = engine::load_vec4(base, kSlideFrameAddress + 0x00);
  step.old_velocity = engine::load_vec4(base, kSlideFrameAddress + 0x10);
  if (state.on_slide == 0) {
    ride_airborne(step);
  } else {
    ride_on_course(step);
  }
  update_frame(step);
  ride_wall_contact(step);

  ctx.r3 = kSlideFrameAddress;
  sub_826A9508(ctx, base);
  if (step.sub_state() == kSlideFellOff) {
    engine::store_vec4(base, kSlideFrameAddress + 0x10, step.fall_velocity);
    engine::store_vec4(base, kSlideFrameAddress + 0x70, step.fall_velocity);
    guest::copy_guest(base, kDisplayPreviousVelocity, kDisplayVelocity, 16);
  }
  ctx.r3 = kSlideDisplayFrameAddress;
  ctx.r4 = kSlideRider;
  sub_826A99C8(ctx, base);
  ctx.r3 = record_address;
  ctx.f1 = step.steer;
  ctx.f2 = step.stick_y;
  sub_826A69A8(ctx, base);
  set_camera_jitter(step);
  end_ride_if_over(step);

  if (state.on_slide == 1 && state.course_s <= step.columns) state.frame.up = state.course_normal;
}
