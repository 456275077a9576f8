// The water slide's script task: the fiber loop of script slot 4, the entry
// that prepares the round while the title card shows, the phase dispatcher
// run once per frame, and the round initialisation when the title card ends.
#include <array>

#include "core/game_flow/game_flow.h"
#include "minigames/water_slide/slide_phase.h"
#include "minigames/water_slide/slide_records.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::water_slide;
namespace flow = velra::game::flow;

constexpr uint32_t kSuspendList = 0x82BE4BE4;
constexpr uint32_t kStartS = 0x82064494;
constexpr uint32_t kLateralFactor = 0x820BD90C;
constexpr uint32_t kMinigameBlockByte = 0x83420500;
constexpr uint32_t kStartHeight = 0x823EC874;
constexpr uint32_t kStartDepth = 0x823EC870;

// Waiting motion of each girl at the top of the slide.
constexpr std::array<uint16_t, kGirlCount> kWaitingMotions = {3107, 3101, 3106, 3104, 3102,
                                                              3103, 3108, 3109, 3105};

SlideState& slide_state(uint8_t* base) { return guest::at<SlideState>(base, kSlideStateAddress); }

int32_t mode_flag(const uint8_t* base) {
  return guest::load_u8(base, kSlideModeByte.address) == 1 ? 1 : 0;
}

}  // namespace

// Entry (r3 = phase record): resets the phase record and the rider, suspends
// the other tasks, gives the slide state its start values and runs the
// minigame entry services and the title presentation.
PPC_FUNC_IMPL(__imp__sub_826A43D8) {
  const uint32_t p = guest::r32(ctx.r3);
  auto& phase = guest::at<SlidePhaseRecord>(base, p);
  kSlideResultCue(base) = -1;
  phase.phase = 0;
  phase.step = 0;
  phase.success = 0;
  phase.started = 0;
  kSlideModeFlag(base) = mode_flag(base);

  ctx.r3 = 1;
  ctx.r4 = kSuspendList;
  sub_8250B6D0(ctx, base);

  ctx.r3 = 0;
  sub_824FEC88(ctx, base);
  const float zero = k0(base);
  for (uint32_t i = 0; i < 3; ++i) guest::store_f32(base, kRider + rider::kAngles + 4 * i, zero);
  guest::store_u8(base, kRider + rider::kMirror, 0);
  guest::store_u32(base, kRider + rider::kFacing, 0);
  guest::store_u8(base, kRider + rider::kParticipant, 0);
  kSlideMinigameActive(base) = 0;

  SlideState& s = slide_state(base);
  guest::fill_guest(base, kSlideStateAddress, 0, 0x30);
  s.course_s = guest::load_f32(base, kStartS);
  s.lateral_x =
      static_cast<float>(kSlideLastRow(base).get()) * guest::load_f32(base, kLateralFactor);
  s.lean = zero;
  s.bonus = zero;
  s.ride_clock = mode_flag(base);
  s.on_slide = 1;
  s.fallen = 0;
  s.previous_s = guest::load_f32(base, kStartS);
  s.landed = 0;
  s.pre_ride = 0;
  guest::fill_guest(base, kSlideFrameAddress, 0, 0x70);
  guest::fill_guest(base, kSlideDisplayFrameAddress, 0, 0x70);

  ctx.r3 = 4;
  sub_824FED98(ctx, base);
  ctx.r3 = 0;
  ctx.r4 = guest::load_u8(base, kRiderCode);
  ctx.r5 = 1;
  ctx.r6 = 255;
  sub_824FEE70(ctx, base);
  guest::store_u8(base, kMinigameBlockByte, 21);
  ctx.r3 = 1;
  sub_824FEF70(ctx, base);

  if (timeline_slot_active(base, 0)) guest::store_u32(base, kTimelineCurrent, 0);
  post_slide_track(base);
}

// Round initialisation (r3 = phase record), when the title card ends: the
// intro phase, the ride's sound state cleared, the rider placed at the top
// with her girl's waiting motion, and the opening text.
PPC_FUNC_IMPL(__imp__sub_826A4630) {
  auto& phase = guest::at<SlidePhaseRecord>(base, guest::r32(ctx.r3));
  phase.phase = kSlidePhaseIntro;
  phase.step = 0;
  phase.started = 1;

  SlideState& s = slide_state(base);
  guest::fill_guest(base, kSlideStateAddress + offsetof(SlideState, sound), 0,
                    sizeof(SlideSoundState));
  s.sound.offset_ratio = k0(base);
  s.pre_ride = 1;

  const uint32_t girl = girl_of_code(base, guest::load_u8(base, kRiderCode));
  guest::store_u8(base, kMotionRequestBytes + guest::load_u8(base, kRider + rider::kMotionSlot), 0);

  guest::store_f32(base, kRider + rider::kScale44, k1(base));
  guest::store_f32(base, kRider + rider::kScale48, k1(base));
  guest::store_f32(base, kRider + rider::kMotionParam, k0(base));
  guest::store_f32(base, kRider + rider::kPosition, k0(base));
  guest::copy_guest(base, kRider + rider::kPosition + 4, kStartHeight, 4);
  guest::copy_guest(base, kRider + rider::kPosition + 8, kStartDepth, 4);
  // A code without a girl has no waiting motion: the request is left out.
  if (girl < kGirlCount) {
    guest::store_u16(base, kRider + rider::kMotionId, kWaitingMotions[girl]);
    guest::store_u8(base, kRider + rider::kMotionStart, 1);
    guest::store_u8(base, kRider + rider::kMotionEnded, 0);
    guest::store_u16(base, kRider + rider::kFollowUp, 0xFFFF);
  }
  guest::store_u8(base, kRider + rider::kFlag11, 1);
  guest::store_u32(base, kRider + rider::kFacing, 0x4000);
  guest::store_u8(base, kRider + rider::kParticipant, 1);
  guest::store_u32(base, 0x833B8780, 0x4000);

  guest::store_f32(base, 0x833B7440, k0(base));
  guest::store_f32(base, 0x833B84B8, k1(base));
  guest::copy_guest(base, 0x833B7310, kStartDepth, 4);
  kSlideModeFlag(base) = 1;

  start_slide_text(ctx, base, 5, 1);
}

// Phase dispatcher (r3 = phase record), once per frame. In phase 0 it waits
// for the title card and, in the frame the card ends, runs only the hand-over
// to the round. Otherwise, unless the game is paused, it runs the phase's
// function and the slide's sound logic; the time display (and, in the ride,
// the speed display) is drawn in every frame, paused or not.
PPC_FUNC_IMPL(__imp__sub_826A4288) {
  const uint32_t p = guest::r32(ctx.r3);
  auto& phase = guest::at<SlidePhaseRecord>(base, p);
  if (phase.phase == kSlidePhaseTitleCard) {
    sub_824FF258(ctx, base);
    if (guest::r32(ctx.r3) == 0) return;
    sub_824FF338(ctx, base);
    kSlideMinigameActive(base) = 1;
    guest::store_u32(base, 0x82E2DD28, 1);
    if (guest::load_u8(base, 0x833B4C68) != 1) sub_825C03E0(ctx, base);
    kSlideEventFinished(base) = 0;
    ctx.r3 = 1;
    sub_8250B810(ctx, base);
    ctx.r3 = p;
    sub_826A4630(ctx, base);
    return;
  }

  if (kSlidePauseByte(base) == 0) {
    PPCFunc* step = nullptr;
    switch (phase.phase.get()) {
      case kSlidePhaseIntro: step = sub_826A4800; break;
      case kSlidePhaseCountdown: step = sub_826A4CF0; break;
      case kSlidePhaseRide: step = sub_826A4E00; break;
      case kSlidePhaseDropScene: step = sub_826A75A8; break;
      case kSlidePhaseResults: step = sub_826A7C70; break;
      default: break;
    }
    if (step != nullptr) {
      ctx.r3 = p;
      step(ctx, base);
      sub_826AA728(ctx, base);
    }
  }

  ctx.r3 = kSlideStateAddress;
  sub_826A7F90(ctx, base);
  if (phase.phase == kSlidePhaseRide) {
    ctx.r3 = kSlideStateAddress;
    sub_826A8238(ctx, base);
  }
}

// The slide task (fiber entry of script slot 4): the entry, then one
// dispatcher pass after every frame's yield. Never returns.
PPC_FUNC_IMPL(__imp__sub_826A9A98) {
  ctx.r3 = kSlidePhaseRecordAddress;
  sub_826A43D8(ctx, base);
  for (;;) {
    flow::wait_one_frame(ctx, base, false);
    ctx.r3 = kSlidePhaseRecordAddress;
    sub_826A4288(ctx, base);
  }
}
