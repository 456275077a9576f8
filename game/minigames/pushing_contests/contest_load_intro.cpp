// The pushing contest's load state (0) and intro state (1). The load state
// sets the two participants up, enters the minigame through the launcher's
// services and waits for the start presentation; leaving it starts the
// character motion task and puts the contestants on their marks. The intro
// is a 90-frame look at the platform that a start button cuts short; it ends
// with both contestants in their first move and a request of state 2.
#include "minigames/pushing_contests/contest_states.h"
#include "velra_pch.h"

using namespace velra::game::push_contest;

namespace {

constexpr int32_t kIntroFrames = 90;
constexpr int32_t kIntroCameraFrame = 46;  // the camera changes as the count leaves it
constexpr int32_t kIntroSoundFrame = 85;   // platform sounds from below it
constexpr int32_t kIntroRestFrame = 86;    // tilt rates held at rest above it
constexpr uint32_t kIntroGroup = 79;

constexpr uint32_t kMinigameNumber = 5;
constexpr uint32_t kSceneReady = 0x82E2DD28;
constexpr uint32_t kPartnerShown = 0x839528FC;
constexpr uint32_t kThirdShown = 0x8395290C;
constexpr uint32_t kPresentationDelay = 0x83420500;
constexpr uint32_t kMotionTaskSlot = 9;
constexpr uint32_t kMotionTask = 0x82511BB8;
constexpr uint32_t kSuspendRecord = 0x839578B0;
constexpr uint32_t kMotionHold = 0x833B74B1;
// Cast record of pad slot 0.
constexpr uint32_t kCastAssigned = 0x83426238;
constexpr uint32_t kCastIndex = 0x83426248;
constexpr uint32_t kCastRecords = 0x834A3508;
constexpr uint32_t kDefaultCast = 0x839848D8;
constexpr uint32_t kStartButtons = 0x10 | 0x100;

void reset_scene_slots(PPCContext& ctx, uint8_t* base) {
  guest::store_u32(base, kSceneReady, 1);
  if (kPauseByte(base) != 1) sub_825C03E0(ctx, base);
}

// The last act of the intro: state 2 requested, both contestants in move 0,
// the screen transition, the request bytes of motion slots 0 and 1 cleared.
void end_intro(PPCContext& ctx, uint8_t* base, uint32_t r) {
  guest::at<PushContestState>(base, r).next_state = kStateReady;
  for (uint32_t i = 0; i < kPlayerCount; ++i) start_move(ctx, base, r, i, 0);
  start_transition_item(ctx, base);
  guest::store_u8(base, kRequestBytes, 0);
  guest::store_u8(base, kRequestBytes + 1, 0);
}

uint32_t pad_slot0_cast(const uint8_t* base) {
  if (guest::load_u32(base, kCastAssigned) == 0) return kDefaultCast;
  return kCastRecords + 44 * guest::load_u32(base, kCastIndex);
}

}  // namespace

// Enter of state 0: match reset, the four characters reset, player 0 on the
// pad and player 1 on the computer, the minigame and both participants
// entered, and the start presentation begun.
PPC_FUNC_IMPL(__imp__sub_8269A208) {
  const uint32_t r = guest::r32(ctx.r3);
  ctx.r3 = r;
  sub_82699EF0(ctx, base);
  for (uint32_t c = 0; c < 4; ++c) {
    ctx.r3 = c;
    sub_824FEC88(ctx, base);
  }
  guest::store_u8(base, character_state(0), 0);
  guest::store_u8(base, character_state(1), 1);
  guest::store_u8(base, kPartnerShown, 1);
  if (guest::load_u8(base, character_state(3)) == 1) guest::store_u8(base, kThirdShown, 0);
  for (uint32_t c = 0; c < kPlayerCount; ++c) {
    const uint32_t cs = character_state(c);
    guest::store_u8(base, cs + 62, 0);
    guest::store_u16(base, cs + 64, 0);
    guest::store_u16(base, cs + 66, 0xFFFF);
    guest::store_u16(base, cs + 52, 0);
    guest::store_u8(base, cs + 56, 1);
    for (uint32_t offset : {60u, 58u, 69u, 92u, 10u}) guest::store_u8(base, cs + offset, 0);
  }
  kPlatformShown(base) = 0;
  ctx.r3 = kMinigameNumber;
  sub_824FED98(ctx, base);
  for (uint32_t c = 0; c < kPlayerCount; ++c) {
    ctx.r3 = c;
    ctx.r4 = guest::load_u8(base, character_state(c) + 1);
    ctx.r5 = 1;
    ctx.r6 = 255;
    sub_824FEE70(ctx, base);
  }
  guest::store_u8(base, kPresentationDelay, 20);
  ctx.r3 = 1;
  sub_824FEF70(ctx, base);
  kCueWord(base) = -1;
}

// Update of state 0: waits for the start step, then closes the presentation
// and requests the intro.
PPC_FUNC_IMPL(__imp__sub_8269A338) {
  const uint32_t r = guest::r32(ctx.r3);
  sub_824FF258(ctx, base);
  if (guest::r32(ctx.r3) == 0) return;
  sub_824FF338(ctx, base);
  reset_scene_slots(ctx, base);
  guest::at<PushContestState>(base, r).next_state = kStateIntro;
}

// Exit of state 0: the character motion task in slot 9, the suspended tasks
// resumed, every character on the motion and model slot of its index, the
// contestants on their marks, the camera track in the contest's mode and the
// first camera request.
PPC_FUNC_IMPL(__imp__sub_8269A398) {
  const uint32_t r = guest::r32(ctx.r3);
  auto& s = guest::at<PushContestState>(base, r);
  ctx.r3 = kMotionTaskSlot;
  ctx.r4 = kMotionTask;
  sub_8258CD58(ctx, base);
  ctx.r3 = kSuspendRecord;
  sub_8250B5C8(ctx, base);
  guest::store_u8(base, kMotionHold, guest::load_u8(base, kSuspendRecord + 24));
  for (uint32_t c = 0; c < 4; ++c) {
    guest::store_u8(base, character_state(c) + 3, static_cast<uint8_t>(c));
    guest::store_u8(base, character_state(c) + 4, static_cast<uint8_t>(c));
  }
  reset_scene_slots(ctx, base);
  place_on_marks(ctx, base, r);
  set_contest_track_mode(base);
  set_camera_target(s, constant(base, 0x823EB8F8), constant(base, 0x823EC740),
                    constant(base, kConstZero), constant(base, 0x821CD7C0));
  s.camera_params[2] = constant(base, 0x821CD7A4);
}

// Enter of state 1.
PPC_FUNC_IMPL(__imp__sub_8269A520) { sub_8269A530(ctx, base); }

// The intro's set-up: the 90-frame count, the participants shown, the
// platform simulation on at rest in its start place, both contestants on
// their marks in two different opening moves, and the intro's text item.
PPC_FUNC_IMPL(__imp__sub_8269A530) {
  const uint32_t r = guest::r32(ctx.r3);
  auto& s = guest::at<PushContestState>(base, r);
  const float zero = constant(base, kConstZero);
  s.phase_frames = kIntroFrames;
  s.out = 0;
  s.outcome_four = 0;
  s.intro_skip = 1;
  for (uint32_t c = 0; c < kPlayerCount; ++c) {
    guest::store_u8(base, character_state(c) + 10, 1);
    guest::store_u8(base, character_state(c) + 93, 0);
  }
  s.platform_enabled = 1;
  s.tilt_z = zero;
  s.tilt_84 = zero;
  s.tilt_x = zero;
  s.tilt_92 = zero;
  s.platform_centre = {constant(base, 0x821CB07C), constant(base, 0x820B8E8C),
                       constant(base, 0x821CB084), zero};
  kPlatformShown(base) = 1;
  s.platform_sound = 0;
  s.sound_loudness = zero;
  s.clock = 0;
  s.heave_velocity = zero;
  place_on_marks(ctx, base, r);
  const uint32_t m0 = random_move(ctx, base, r, 0, kIntroGroup, kNoMove);
  start_move(ctx, base, r, 0, m0);
  const uint32_t m1 = random_move(ctx, base, r, 1, kIntroGroup, m0);
  start_move(ctx, base, r, 1, m1);
  for (uint32_t c = 0; c < kPlayerCount; ++c)
    guest::store_u8(base, kRequestBytes + guest::load_u8(base, character_state(c) + 3), 0);
  s.camera_words[2] = 1;
  start_text_item(ctx, base, 17);
  s.new_bout = 0;
  kLauncherModeCopy(base) = kModeByte(base) == 1 ? 1 : 0;
}

// Update of state 1.
PPC_FUNC_IMPL(__imp__sub_8269A738) { sub_8269A748(ctx, base); }

// One frame of the intro: platform and contestants, the count (the camera
// turns to player 1 as it leaves 46) or its end, the start-button skip, move
// chaining, and the platform held at rest in the first frames.
PPC_FUNC_IMPL(__imp__sub_8269A748) {
  const uint32_t r = guest::r32(ctx.r3);
  auto& s = guest::at<PushContestState>(base, r);
  if (s.intro_skip != 0) {
    s.intro_skip = 0;
    return;
  }
  step_platform(ctx, base, r, s.phase_frames < kIntroSoundFrame ? 1 : 0);
  if (s.phase_frames <= 0) {
    end_intro(ctx, base, r);
  } else {
    const int32_t old = s.phase_frames;
    s.phase_frames = old - 1;
    if (old == kIntroCameraFrame) {
      change_camera(
          s, {constant(base, 0x823EB8F8) * constant(base, 0x82E53AA8), constant(base, 0x823EC878),
              constant(base, kConstZero), constant(base, 0x82E53AAC), constant(base, 0x82E53AB0), 1,
              constant(base, kConstOne), 2});
    }
  }
  if ((guest::load_u32(base, pad_slot0_cast(base) + 8) & kStartButtons) != 0)
    end_intro(ctx, base, r);
  chain_moves(ctx, base, r);
  if (s.phase_frames > kIntroRestFrame) {
    s.tilt_rate_z = constant(base, kConstZero);
    s.tilt_rate_x = constant(base, kConstZero);
  }
}
