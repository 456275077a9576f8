// The closing scenes of a round: the drop scene after the ride (a tumble
// after a failure, a pose with a jolted camera after a success) and the
// results phase that steps the payout window, waits for the player, closes
// the window and fades out.
#include "minigames/water_slide/slide_phase.h"
#include "minigames/water_slide/slide_records.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::water_slide;

constexpr uint32_t kBlendScale = 0x820B8E8C;
constexpr uint32_t kResultsTimer = 0x8341F984;
constexpr uint32_t kResultsStep = 0x8341F9F8;
constexpr uint32_t kWindowState = 0x8341F9A8;
constexpr uint32_t kWindowStarted = 0x8341F9A5;
constexpr uint32_t kPayoutWindowSlot = 8;
constexpr int32_t kClosingTextAt = 15;
constexpr int32_t kExitFrames = 15;

// The successful rider's pose with the camera jolted by the display frame's
// velocity, left out in 30 of 100 draws.
void success_pose(PPCContext& ctx, uint8_t* base, int32_t countdown) {
  ctx.r3 = 0;
  sub_826A39D8(ctx, base);
  const float zero = k0(base);
  const float one = k1(base);
  float b = static_cast<float>(countdown - 30) * guest::load_f32(base, kBlendScale);
  if (b > one) {
    b = one;
  } else if (b < zero) {
    b = zero;
  }
  ctx.r3 = kSlidePhaseRecordAddress;
  ctx.f1 = zero;
  ctx.f2 = b;
  ctx.lr = 0x826A7634;  // the pose call's return address, which its hook reads
  sub_826A69A8(ctx, base);

  guest::Frame frame(ctx, base, 0x80);
  const uint32_t jitter = frame.local(0x50);
  guest::copy_guest(base, jitter, kSlideDisplayFrameAddress + offsetof(SlideFrame, velocity), 16);
  if (random_upto(ctx, base, 99) < 30) guest::fill_guest(base, jitter, 0, 16);
  ctx.r3 = jitter;
  sub_825CA6E0(ctx, base);
}

bool continue_pressed(const uint8_t* base) {
  return (participant_buttons(base) & kContinueButtons) != 0;
}

// One step of the payout window's sequence, by the results step.
void step_payout_window(PPCContext& ctx, uint8_t* base) {
  uint32_t timer = guest::load_u32(base, kResultsTimer);
  if (timer != 0) guest::store_u32(base, kResultsTimer, --timer);
  switch (guest::load_u32(base, kResultsStep)) {
    case 0:
      if (timer == 0) {
        if (guest::load_u32(base, kWindowState) == 0) guest::store_u8(base, kWindowStarted, 1);
        guest::store_u32(base, kResultsStep, 1);
      }
      break;
    case 1:
      if (continue_pressed(base)) sub_824F1B18(ctx, base);
      if (guest::load_u32(base, kWindowState) == 2) {
        guest::store_u32(base, kResultsTimer, 60);
        guest::store_u32(base, kResultsStep, 2);
        for (uint32_t i = 0; i < kSlideAwardCount; ++i) {
          ctx.r3 = kSlideAwardTableAddress + sizeof(SlideAwardEntry) * i;
          sub_826A8508(ctx, base);
        }
      }
      break;
    case 2:
      if (timer == 0 || continue_pressed(base)) {
        ctx.r3 = kPayoutWindowSlot;
        ctx.r4 = 30;
        ctx.r5 = 0;
        sub_824C42E0(ctx, base);
        guest::store_u32(base, kResultsStep, 3);
      }
      break;
    case 3:
      sub_824F1AC8(ctx, base);
      if (guest::r32(ctx.r3) != 0) guest::store_u32(base, kResultsStep, 4);
      break;
    default: break;
  }
}

}  // namespace

// Drop scene (r3 = phase record): the tumble or the pose, one frame of the
// scene's count; a failed ride's closing text starts at count 15; at 0 a
// success goes to the payout, a failure ends the round.
PPC_FUNC_IMPL(__imp__sub_826A75A8) {
  const uint32_t p = guest::r32(ctx.r3);
  auto& phase = guest::at<SlidePhaseRecord>(base, p);
  if (phase.success == 0) {
    ctx.r3 = p;
    sub_826A3550(ctx, base);
  } else {
    success_pose(ctx, base, phase.countdown);
  }
  phase.countdown = phase.countdown - 1;
  if (phase.countdown == kClosingTextAt && phase.success == 0) {
    start_closing_text(ctx, base);
    return;
  }
  if (phase.countdown != 0) return;
  ctx.r3 = p;
  if (phase.success == 1) {
    sub_826A7748(ctx, base);
  } else {
    sub_826A4040(ctx, base);
  }
}

// Results (r3 = phase record): the winner's pose after a success, the payout
// window's steps, and the exit: started when the motion clock is 16 frames
// short of the motion's end, or by a continue press once the window closes;
// the round ends 15 frames later.
PPC_FUNC_IMPL(__imp__sub_826A7C70) {
  const uint32_t p = guest::r32(ctx.r3);
  auto& phase = guest::at<SlidePhaseRecord>(base, p);
  if (phase.success == 1) {
    ctx.r3 = 1;
    sub_826A39D8(ctx, base);
  }
  step_payout_window(ctx, base);

  if (phase.step == 0) {
    const auto clock = static_cast<int32_t>(guest::load_u32(base, kMotionClock));
    const int32_t exit_at = static_cast<int32_t>(guest::load_u16(base, kMotionEndFrame)) - 16;
    if (clock == exit_at || (continue_pressed(base) &&
                             static_cast<int32_t>(guest::load_u32(base, kResultsStep)) >= 3)) {
      phase.step = 1;
      start_closing_text(ctx, base);
      phase.countdown = 0;
    }
  } else if (phase.step == 1) {
    phase.countdown = phase.countdown + 1;
    if (phase.countdown == kExitFrames) {
      ctx.r3 = p;
      sub_826A4040(ctx, base);
    }
  }
}
