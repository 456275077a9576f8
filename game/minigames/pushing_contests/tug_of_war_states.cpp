// The tug of war's state handlers 0, 1, 3 and 4: the entry with the start
// presentation, the bout set-up with its opening motions and random
// countdown, the bout that scores the first fall, and the bout end that waits
// for the fall's motion and picks the next bout or the match result.
#include "minigames/pushing_contests/tug_of_war_steps.h"

using namespace velra::game::tug_of_war;

namespace {

constexpr Global<uint8_t> kIntroByte{0x83420500};
constexpr uint32_t kCountdownVoices = 0x82B36E7C;
constexpr uint32_t kBoutStartVoices = 0x82B36EA0;
constexpr Global<be<int32_t>> kMusicWord{0x83986BF4};
constexpr Global<be<uint32_t>> kMusicPick{0x83961328};
constexpr Global<be<uint32_t>> kMusicTrackA{0x83961318};
constexpr Global<be<uint32_t>> kMusicTrackB{0x83961320};
constexpr uint32_t kMusicTracks = 0x82AB1184;
constexpr uint32_t kStartButtons = 0x100 | 0x10;
constexpr int32_t kStartButtonFrames = 6;
constexpr uint8_t kFallenKind = 6;
constexpr int32_t kBoutCamera = 12;

void set_mode_word(uint8_t* base) { kModeWord(base) = kModeByte(base) == 1 ? 1 : 0; }

void text_item(PPCContext& ctx, uint8_t* base, int16_t frames, uint8_t mode) {
  ctx.r6 = 0;
  velra::game::ui_text::start_text_item(ctx, base, frames, mode);
}
void transition_item(PPCContext& ctx, uint8_t* base, uint8_t white) {
  ctx.r6 = 0;
  velra::game::ui_text::start_transition_item(ctx, base, 2, 30, white);
}

void request_both(uint8_t* base, uint16_t motion) {
  for (uint32_t p = 0; p < kPlayerCount; ++p) {
    character(base, p).request = motion;
    character(base, p).flag11 = 1;
  }
}

// The first player in the fallen kind, player 0 first; -1 when neither is.
int32_t fallen_player(uint8_t* base) {
  for (uint32_t p = 0; p < kPlayerCount; ++p) {
    if (character(base, p).kind == kFallenKind) return static_cast<int32_t>(p);
  }
  return -1;
}

void stop_entries(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = 0;
  sub_824F02D8(ctx, base);
}

void entry_preparation(PPCContext& ctx, uint8_t* base) {
  text_item(ctx, base, 5, 18);
  kCueWord(base) = -1;
  ctx.r3 = 3;
  sub_824FED98(ctx, base);
  for (uint32_t i = 0; i < kPlayerCount; ++i) {
    ctx.r3 = i;
    ctx.r4 = character(base, i).code;
    ctx.r5 = 1;
    ctx.r6 = 255;
    sub_824FEE70(ctx, base);
  }
  kIntroByte(base) = 20;
  ctx.r3 = 1;
  sub_824FEF70(ctx, base);
}

// Lets the start list's tasks run: the pause flag of each one in use is cleared.
void release_start_list(uint8_t* base) {
  for (uint32_t i = 0; i < 24; ++i) {
    const uint8_t slot = guest::load_u8(base, kStartList + 8 * i);
    if (slot == 0xFF) break;
    velra::game::TaskRecord& t = velra::game::task(base, slot);
    if (t.flags.get() & velra::game::kTaskInUse)
      t.flags = t.flags.get() & ~velra::game::kTaskSuspended;
  }
}

// Ends the start presentation once its step reports it has finished; false
// while it still runs.
bool entry_ready(PPCContext& ctx, uint8_t* base) {
  sub_824FF258(ctx, base);
  if (guest::r32(ctx.r3) == 0) return false;
  sub_824FF338(ctx, base);
  for (uint8_t i = 0; i < kPlayerCount; ++i) {
    TugOfWarCharacter& c = character(base, i);
    c.participant = 1;
    c.slot3 = c.slot4 = c.slot5 = i;
  }
  ctx.r3 = 20;
  sub_82671250(ctx, base);
  kAssetSlot(base) = static_cast<uint8_t>(ctx.r3);
  kEventActive(base) = 1;
  kSceneWord(base) = 1;
  if (kPauseByte(base) != 1) sub_825C03E0(ctx, base);
  release_start_list(base);
  text_item(ctx, base, 15, 17);
  return true;
}

void countdown_step(uint8_t* base) {
  TugOfWarState& s = state_record(base);
  s.countdown = s.countdown.get() - 1;
  if (s.countdown.get() <= 0) {
    ++s.step;
    s.state = 3;
  }
}

void start_countdown(PPCContext& ctx, uint8_t* base) {
  const uint32_t r = random_word(ctx, base);
  kCueWord(base) = 1;
  TugOfWarState& s = state_record(base);
  s.countdown = static_cast<int32_t>((r & 0x7FFFFFFFu) % 60 + 30);
  play_opponent_voice(ctx, base, kCountdownVoices);
  hud_fade(base).step = 1;
  ++s.step;
  countdown_step(base);
}

// Bout-start timer of the display: counts down to 0, which starts the fade-out.
void bout_start_timer(uint8_t* base) {
  TugOfWarHudFade& f = hud_fade(base);
  const int32_t t = f.start_timer.get();
  if (t >= 1) {
    f.start_timer = t - 1;
  } else if (t == 0) {
    f.step = -1;
    f.start_timer = -1;
  }
}

void next_bout(PPCContext& ctx, uint8_t* base) {
  TugOfWarState& s = state_record(base);
  s.bout_counter = s.bout_counter.get() + 1;
  s.state = 1;
  sub_826B2978(ctx, base);
  kMusicWord(base) = 0;
  const uint32_t track = guest::load_u32(base, kMusicTracks + 4 * kMusicPick(base).get());
  kMusicTrackA(base) = track;
  kMusicTrackB(base) = track;
}

}  // namespace

// Tug of war state 0: start presentation, participants, loading; then state 1.
PPC_FUNC_IMPL(__imp__sub_8269FCE0) {
  TugOfWarState& s = state_record(base);
  if (s.step == 0) {
    entry_preparation(ctx, base);
    s.step = 1;
  }
  if (s.step == 1) {
    if (!entry_ready(ctx, base)) return;
    s.step = 2;
    reset_hud_fade(base);
  }
  stop_entries(ctx, base);
  s.state = 1;
}

// Tug of war state 1: opening motions, then the random countdown to the bout.
PPC_FUNC_IMPL(__imp__sub_8269FF40) {
  TugOfWarState& s = state_record(base);
  switch (s.step) {
    case 0:
      set_camera_track(base, kBoutCamera);
      request_both(base, s.bout_counter.get() == 0 ? 36 : 0);
      s.step = 1;
      set_mode_word(base);
      break;
    case 1:
      if (s.bout_counter.get() == 0 && (pad_word(ctx, base, 0) & kStartButtons) != 0 &&
          s.state_frames.get() >= kStartButtonFrames) {
        request_both(base, 0);
        set_camera_track(base, kBoutCamera);
        transition_item(ctx, base, 0);
        start_countdown(ctx, base);
      } else if (character(base, 0).kind == 0 && character(base, 1).kind == 0) {
        start_countdown(ctx, base);
      }
      break;
    case 2: countdown_step(base); break;
    default: s.state = 3; break;
  }
}

// Tug of war state 3: the bout, until a character falls; scores it, then state 4.
PPC_FUNC_IMPL(__imp__sub_826A02B0) {
  TugOfWarState& s = state_record(base);
  if (s.step >= 2) {
    s.state = 4;
    return;
  }
  if (s.step == 0) {
    kModeWord(base) = 1;
    kCueWord(base) = 2;
    hud_fade(base).start_timer = 0;
    play_opponent_voice(ctx, base, kBoutStartVoices);
    s.step = 1;
  }
  bout_start_timer(base);
  const int32_t loser = fallen_player(base);
  if (loser < 0) return;
  const uint32_t winner = static_cast<uint32_t>(loser) ^ 1;
  s.winner = static_cast<uint8_t>(winner);
  s.wins[winner] = s.wins[winner].get() + 1;
  ++s.step;
  s.state = 4;
}

// Tug of war state 4: waits for the fall's motion to end; next bout or match end.
PPC_FUNC_IMPL(__imp__sub_826A0450) {
  TugOfWarState& s = state_record(base);
  if (s.step == 0) {
    hud_fade(base).step = 1;
    s.step = 1;
    set_mode_word(base);
  }
  if (s.step == 1) {
    const int32_t fallen = fallen_player(base);
    if (fallen >= 0 && character(base, static_cast<uint32_t>(fallen)).motion_ended != 0) ++s.step;
    return;
  }
  if (s.wins[s.winner & 1].get() < s.bouts_needed.get()) {
    next_bout(ctx, base);
  } else {
    transition_item(ctx, base, 2);
    s.state = 7;
  }
}
