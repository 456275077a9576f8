// The end of a ride: the switch to the drop scene, whose variant, length and
// result cue follow from the ride's last sub-state, and the scene's start:
// for a rider stuck in the final zone (variant 4) a placement at the start
// of zone B with the closing camera track, otherwise the end motion; always a
// sound, and the wall-contact sequence channel idle.
#include "minigames/water_slide/slide_phase.h"
#include "minigames/water_slide/slide_records.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::water_slide;

constexpr uint32_t kLateralFactor = 0x820BD90C;
constexpr uint32_t kJitter = 0x834BD640;
constexpr uint32_t kJitterStrength = 0x82E2ED64;
constexpr uint16_t kStuckMotion = 11347;
constexpr uint16_t kFailMotion = 11342;

struct DropScene {
  int32_t variant, frames, cue;
};

// Variant, frames and cue of the drop scene for the ride's sub-state.
DropScene drop_scene(const uint8_t* base, int32_t sub_state) {
  switch (sub_state) {
    case 7: {
      const float s = guest::load_f32(base, kSlideStateAddress + offsetof(SlideState, course_s));
      const bool in_zone_a = guest::load_f32(base, kSlideZoneAStart.address) <= s &&
                             s < guest::load_f32(base, kSlideZoneAEnd.address);
      return {in_zone_a ? 3 : 1, 60, 12};
    }
    case 8: return {2, 60, 12};
    case 4: return {4, 205, 14};
    default: return {0, 45, 9};
  }
}

void clear_vector(uint8_t* base, uint32_t address) { guest::fill_guest(base, address, 0, 16); }

// Variant 4: the rider back at the start of zone B, still, with the closing
// motion, the camera jitter removed and the closing camera track.
void start_stuck_scene(PPCContext& ctx, uint8_t* base) {
  request_rider_motion(base, kStuckMotion);
  clear_vector(base, kSlideFrameAddress + offsetof(SlideFrame, velocity));
  clear_vector(base, kSlideFrameAddress + offsetof(SlideFrame, previous_velocity));

  const float x0 =
      static_cast<float>(kSlideLastRow(base).get()) * guest::load_f32(base, kLateralFactor);
  const float s0 = guest::load_f32(base, kSlideZoneBStart.address);
  ctx.r3 = kSlideFrameAddress;
  ctx.r4 = kSlideCourseGridAddress;
  ctx.f1 = x0;
  ctx.f2 = s0;
  sub_826A9FE8(ctx, base);
  clear_vector(base, kSlideFrameAddress + offsetof(SlideFrame, attitude));
  ctx.r3 = kSlideFrameAddress + offsetof(SlideFrame, heading);
  ctx.r4 = kSlideCourseGridAddress;
  ctx.f1 = x0;
  ctx.f2 = s0;
  sub_826A8EA8(ctx, base);
  ctx.r3 = kSlideFrameAddress;
  sub_826A9508(ctx, base);

  clear_vector(base, kSlideDisplayFrameAddress + offsetof(SlideFrame, previous_velocity));
  play_slide_sound(ctx, base, 424, kRandomVariant);

  if (guest::load_u32(base, kJitter + 20) != 0) {
    clear_vector(base, kJitter);
    guest::store_u32(base, kJitter + 20, 0);
    guest::copy_guest(base, kJitterStrength, kJitter + 24, 4);
  }
  hand_over_track_slot(ctx, base);
}

}  // namespace

// End of the ride (r3 = phase record, its success word already stored).
// The guest leaves the variant register of its sound plays unset; a random
// variant is asked for.
PPC_FUNC_IMPL(__imp__sub_826A7180) {
  auto& phase = guest::at<SlidePhaseRecord>(base, guest::r32(ctx.r3));
  phase.phase = kSlidePhaseDropScene;
  kSlideModeFlag(base) = guest::load_u8(base, kSlideModeByte.address) == 1 ? 1 : 0;

  const DropScene scene = drop_scene(base, phase.step);
  phase.step = scene.variant;
  phase.countdown = scene.frames;
  kSlideResultCue(base) = scene.cue;

  if (scene.variant == 4) {
    start_stuck_scene(ctx, base);
  } else if (phase.success == 0) {
    const uint16_t motion = guest::load_u16(base, kRider + rider::kMotionId);
    if (motion != 11312 && motion != 11322) {
      request_rider_motion(base, kFailMotion);
      start_slide_sequence(ctx, base, 192);
    }
    play_slide_sound(ctx, base, 424, kRandomVariant);
  } else {
    play_slide_sound(ctx, base, 425, kRandomVariant);
    start_slide_sequence(ctx, base, 193);
  }
  reset_sequence_channel(base, kSequenceChannels + kSequenceChannelSize);
}
