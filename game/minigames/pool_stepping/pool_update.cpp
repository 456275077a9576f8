// Main update of the pool stepping minigame and its state machine: the wait
// for the minigame intro, the pre-start countdown, play, the finish tally and
// the end state. Runs once per frame inside the minigame's script fiber on
// the main thread; the pause byte freezes everything but the intro and the
// clock.
#include "minigames/pool_stepping/pool_rules.h"
#include "velra_pch.h"

using namespace velra::game::pool_stepping;

namespace {

using guest::load_u32;
using guest::r32;

constexpr int32_t kStateCount = 8;  // states 8 and up run no handler
constexpr int32_t kStateFrames = 200;
constexpr int32_t kFinishFrames = 15;
constexpr int32_t kBannerFrame = 1;  // the finish banner starts when the tally's countdown is 1
constexpr uint8_t kStartBanner = 0, kFinishBanner = 2;
constexpr int32_t kDisplayFrames = 15;
constexpr uint32_t kFinishSound = 425;

// Dialogue timing of the single variant.
constexpr uint32_t kDialogueSpeed = 0x833BE2D8;
constexpr uint32_t kDialogueScale = 0x82BF6D94;
constexpr uint32_t kDialogueTiming = 0x833BC390;
constexpr uint32_t kDialogueMode = 0x833BC37D;

// Rival voices by girl.
constexpr uint32_t kStartVoices = 0x82B36E7C;
constexpr uint32_t kGoVoices = 0x82B36EA0;

// Payout screen timing: the payout record is marked at frame 90 while still
// new; from frame 61 on, a credited payout closes its window.
constexpr int32_t kPayoutMark = 90, kPayoutClose = 60;
constexpr int32_t kPayoutNew = 0, kPayoutCredited = 2;
constexpr uint32_t kPayoutSlot = 8;

// Girl profiles, marked after a fall in the single variant.
constexpr uint32_t kGirlProfiles = 0x83988058;
constexpr uint32_t kGirlProfileSize = 312;
constexpr uint32_t kFellInMark = 276;

void character_update(PPCContext& ctx, uint8_t* base, uint32_t side, uint32_t course) {
  ctx.r3 = side;
  ctx.r4 = course;
  sub_826948A0(ctx, base);
}

void start_play(PPCContext& ctx, uint8_t* base) { sub_826969B8(ctx, base); }

void finish(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = kPoolState;
  sub_82696D18(ctx, base);
}

void payout_step(PPCContext& ctx, uint8_t* base, PoolGameState& s) {
  const int32_t p = s.payout_frames;
  const auto q = static_cast<int32_t>(load_u32(base, kPayoutState));
  bool closing = p > kPayoutClose;
  if (p == kPayoutMark && q == kPayoutNew) {
    guest::store_u8(base, kPayoutByte, 1);
    closing = false;
  }
  if (closing && q == kPayoutCredited) {
    s.payout_open = 0;
    ctx.r3 = kPayoutSlot;
    ctx.r4 = 10;
    ctx.r5 = 0;
    sub_824C42E0(ctx, base);
  }
  s.payout_frames = s.payout_frames + 1;
}

}  // namespace

// Main update: r3 = the state record 0x83952DE0 (the body works on the fixed
// address).
PPC_FUNC_IMPL(__imp__sub_82695940) {
  PoolGameState& s = pool_state(base);
  guest::store_u8(base, kStateByte, static_cast<uint8_t>(s.state.get()));
  const bool playing = s.state == kPlay || guest::load_u8(base, kEventPauseByte) == 1;
  guest::store_u32(base, kPlayingWord, playing ? 1 : 0);

  if (guest::load_u8(base, kPauseByte) == 0 || s.state == kIntroWait) {
    const int32_t state = s.state;
    if (state >= 0 && state < kStateCount) {
      switch (state) {
        case kIntroWait:
          sub_824FF258(ctx, base);
          if (r32(ctx.r3) != 0) {
            sub_824FF338(ctx, base);
            sub_826966F0(ctx, base);
            guest::store_u8(base, kIntroDoneByte, 1);
          }
          break;
        case kPreStart: {
          s.countdown = s.countdown - 1;
          character_update(ctx, base, kSideA, kCourseA);
          if (s.versus != 0) character_update(ctx, base, kSideB, kCourseB);
          const uint32_t pad = indexed_pad_record(base, s.side_a.slot);
          if ((load_u32(base, pad + kPressWord) & (kConfirmBit | kSkipBit)) != 0) {
            s.countdown = 0;
            start_play(ctx, base);
          } else if (s.countdown == 0) {
            start_play(ctx, base);
          }
          break;
        }
        case kPlay:
          sub_82696C08(ctx, base);
          ctx.r3 = kPoolState;
          sub_82699698(ctx, base);
          break;
        case kFinishTally:
          sub_82696DB0(ctx, base);
          ctx.r3 = kPoolState;
          sub_82699698(ctx, base);
          break;
        case kEnd: sub_826973B8(ctx, base); break;
        default: break;
      }
    }
    if (s.state == kFinishTally && s.countdown == kBannerFrame) {
      start_banner(ctx, base, kFinishBanner);
    }
    if (s.state != kIntroWait) {
      const auto last = static_cast<uint32_t>(s.goal.get());
      for (uint32_t i = 1; i < last && i <= kLastPosition; ++i) {
        if (has_float(base, kCourseA, static_cast<int32_t>(i))) {
          ctx.r3 = kPoolState;
          ctx.r4 = position_address(kCourseA, i);
          sub_82698900(ctx, base);
        }
        if (s.versus != 0 && has_float(base, kCourseB, static_cast<int32_t>(i))) {
          ctx.r3 = kPoolState;
          ctx.r4 = position_address(kCourseB, i);
          sub_82698900(ctx, base);
        }
      }
      ctx.r3 = kPoolState;
      sub_826984E0(ctx, base);
      if (s.cue_frames != 0) {
        s.cue_frames = s.cue_frames - 1;
        if (s.cue_frames == 0) {
          s.camera_cue = 0;
          guest::store_u32(base, kCueWord, 0xFFFFFFFFu);
        }
      }
      if (s.payout_open != 0) payout_step(ctx, base, s);
    }
  }
  s.clock = s.clock + 1;
}

// Start of play: the countdown of state 1 ran out or was skipped.
PPC_FUNC_IMPL(__imp__sub_826969B8) {
  PoolGameState& s = pool_state(base);
  s.state = kPlay;
  s.countdown = kStateFrames;
  s.play_time = 0;
  s.fade_step = 0;
  s.finished = 0;
  if (s.versus == 0) {
    const float speed = static_cast<float>(static_cast<int32_t>(load_u32(base, kDialogueSpeed)));
    const int32_t n = guest::to_s32(speed * guest::load_f32(base, kDialogueScale));
    guest::store_u16(base, kDialogueTiming,
                     static_cast<uint16_t>(3u * static_cast<uint32_t>(n) + 9u));
    guest::store_u8(base, kDialogueMode, 3);
  } else {
    const uint32_t sides[2][2] = {{kSideA, kCourseA}, {kSideB, kCourseB}};
    for (const auto& [side, course] : sides) {
      ctx.r3 = side;
      sub_82695018(ctx, base);
      ctx.r3 = side;
      ctx.r4 = course;
      sub_826945A0(ctx, base);
    }
    ctx.r3 = kPoolState;
    sub_826987A0(ctx, base);
    s.side_b.countdown = static_cast<int32_t>(r32(ctx.r3));
    set_camera_cue(base, 2, 1);
    play_rival_voice(ctx, base, kStartVoices);
  }
  start_banner(ctx, base, kStartBanner);
  s.timing_points = 0;
  s.matching_points = 0;
  s.clear_bonus = 0;
  s.display_state = 1;
  s.display_frames = kDisplayFrames;

  if (const uint32_t t = active_camera_slot(base)) {
    guest::store_u32(base, t + 2932, 1);
    guest::store_u32(base, t + 2928, 10);
    guest::fill_guest(base, t + 2880, 0, 48);
    guest::store_u32(base, t + 4132, 0);
  }
}

// Play frame (state 3): the player's and the rival's steps, then the goal
// watch once the race has started, else the start gate of the versus variant.
PPC_FUNC_IMPL(__imp__sub_82696C08) {
  PoolGameState& s = pool_state(base);
  if (s.display_reset != 0) {
    s.display_reset = 0;
    s.display_state = 1;
    s.display_frames = kDisplayFrames;
  }
  sub_82697CD8(ctx, base);
  sub_826979B8(ctx, base);
  if (s.start_gate == 0) {
    ctx.r3 = kPoolState;
    sub_82698670(ctx, base);
  } else if (s.versus != 0) {
    s.start_gate = s.start_gate - 1;
    if (s.start_gate == 0) {
      set_camera_cue(base, 3, 2);
      play_rival_voice(ctx, base, kGoVoices);
    }
  }
}

// Goal watch: r3 = record. A side at the goal whose motion has played out
// finishes the race; in the versus variant a simultaneous arrival is the
// rival's.
PPC_FUNC_IMPL(__imp__sub_82698670) {
  PoolGameState& s = pool_state(base);
  if (s.finished != 0) return;
  bool player_now = false;
  if (s.side_a.result == kAtGoal && s.side_a.countdown == 0) {
    s.finished = 1;
    s.player_won = 1;
    finish(ctx, base);
    play_sound_once(ctx, base, kFinishSound);
    if (s.versus == 0) {
      if (s.leg != 0) {
        s.camera_cue = 4;
        s.cue_frames = kCueFrames;
      }
      return;
    }
    s.camera_cue = 5;
    s.cue_frames = kCueFrames;
    player_now = true;
  }
  if (s.versus != 0 && s.side_b.result == kAtGoal && s.side_b.countdown == 0) {
    if (!player_now) {
      s.finished = 1;
      finish(ctx, base);
      play_sound_once(ctx, base, kFinishSound);
    } else {
      s.player_won = 0;
    }
    s.camera_cue = 6;
    s.cue_frames = kCueFrames;
  }
}

// Finish trigger: r3 = record. State 4 with the tally's countdown 15, or 1
// after a fall in the single variant; a fall marks the girl's profile.
PPC_FUNC_IMPL(__imp__sub_82696D18) {
  PoolGameState& s = pool_state(base);
  s.state = kFinishTally;
  s.countdown = kFinishFrames;
  if (s.side_a.result != kFallenIn) return;
  if (s.versus == 0) s.countdown = 1;
  if (load_u32(base, kVacationOff) != 0) return;
  sub_826CA8B0(ctx, base);
  const uint32_t girl = r32(ctx.r3);
  if (girl < kGirlCount) {
    guest::store_u8(base, kGirlProfiles + kGirlProfileSize * girl + kFellInMark, 1);
  }
}
