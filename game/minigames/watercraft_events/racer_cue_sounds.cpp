// The one-shot cues that follow a racer's body flags and the character voice
// lines on boosts, hits, contacts, state changes, places, laps, idle moments
// and the listener's own progress. Each body-flag cue is a row of one table
// (flag, counter, cue, voice line, hold-off); the counters keep a cue from
// repeating while its flag stays set.
#include "minigames/watercraft_events/race_sound.h"
#include "minigames/watercraft_events/sound_random.h"
#include "velra_pch.h"

namespace velra::game::watercraft {
namespace {

using guest::r32;

constexpr uint32_t kBoostScale = 0x82064494;
constexpr uint32_t kTalkDistance = 0x821CE5A0;
constexpr uint32_t kSpeedTest = 0x82063E7C;
constexpr uint32_t kRivalScale = 0x823EC6BC;
constexpr uint32_t kListenerChatterScale = 0x823EC6C0, kChatterScale = 0x823EC6C4;
constexpr uint32_t kPlaceTalkTable = 0x821CDE58;  // two words per voice row
constexpr uint32_t kRivalTalkTable = 0x821CDEA0;  // nine words per voice row
constexpr uint32_t kAheadDelay = 0x82E53850, kBehindDelay = 0x82E53854;
constexpr uint32_t kCastBit = 0x10;

// Voice lines of `JetVoiceTable` by column.
enum VoiceColumn : uint32_t {
  kExclaim = 0,
  kState11Slow = 2,
  kState11Fast = 3,
  kState5 = 4,
  kState7 = 5,
  kState8 = 6,
  kBoostFull = 9,
  kGainedPlace = 10,
  kLostPlace = 11,
  kLastAtStart = 12,
  kLapLeading = 13,
  kLapMiddle = 14,
  kLapLast = 15,
  kLastLap = 16,
  kRivalPlain = 23,
  kRivalRemark = 24,
  kAfterIcon = 25,
  kChatterLeading = 27,
  kChatterLast = 28,
  kChatterMiddle = 29,
  kJumpSlow = 30,
  kJumpFast = 31,
  kState13Contact = 34,
  kState13 = 35,
};

// What a body-flag row says after its cue.
enum class FlagVoice {
  kNone,
  kHit,      // outside racer state 10 and with body bit 0x8 clear; clears the contact timer
  kFlag80,   // clears the contact timer; outside racer state 10
  kContact,  // always, then the contact step
};

struct FlagCueRow {
  uint32_t mask;
  uint32_t counter;    // index of `JetRacerSound` +20 + 4 * counter
  uint32_t rearm_cue;  // nonzero: water contact re-arms this cue first
  uint32_t fast_cue, slow_cue;
  int32_t hold;  // counter value after the cue; -1 waits for the re-arm
  FlagVoice voice;
};

constexpr uint32_t kHitFlags = 0x20 | 0x1000 | 0x4000 | 0x8000 | 0x10000 | 0x20000;
constexpr FlagCueRow kFlagCues[] = {
    {0x2, 0, 385, 385, 385, -1, FlagVoice::kNone},
    {kHitFlags, 1, 0, 394, 398, 15, FlagVoice::kHit},
    {0x80, 2, 0, 393, 397, 15, FlagVoice::kFlag80},
    {0x80, 3, 386, 386, 386, -1, FlagVoice::kNone},
    {0x800, 5, 0, 391, 395, 15, FlagVoice::kNone},
    {0x400, 4, 0, 392, 396, 15, FlagVoice::kContact},
};
constexpr int32_t kRearmCount = 5;
constexpr uint32_t kRearmLevel = 10;
constexpr int32_t kContactTime = 45;

float f32c(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }
int32_t place_of(uint8_t* base, uint32_t i) { return display(base, i).rank.get(); }
bool is_listener(uint8_t* base, int32_t k) { return sound_globals(base).listener.get() == k; }

void set_pause(PPCContext& ctx, uint8_t* base, uint32_t i) {
  ctx.r3 = i;
  sub_8264BD00(ctx, base);
}
int32_t racer_in_place(PPCContext& ctx, uint8_t* base, int32_t place) {
  ctx.r3 = guest::sign_extend(place);
  sub_8264BC30(ctx, base);
  return static_cast<int32_t>(r32(ctx.r3));
}
float distance(PPCContext& ctx, uint8_t* base, int32_t a, int32_t b) {
  ctx.r3 = guest::sign_extend(a);
  ctx.r4 = guest::sign_extend(b);
  sub_8264BC80(ctx, base);
  return static_cast<float>(ctx.f1);
}

// Stage 6: the boost-full cue and line once the boost gauge is full, re-armed
// when it is empty.
void boost_cues(PPCContext& ctx, uint8_t* base, uint32_t i) {
  const float unit = f32c(base, kUnitGain);
  const float raw = static_cast<float>(racer(base, i).boost_timer.get()) * f32c(base, kBoostScale);
  const float b = clamp_sound_value(base, raw, unit, kClampFull);
  JetRacerSound& s = racer_sound(base, i);
  if (b == unit && s.boost_full.get() == 0) {
    play_racer_cue(ctx, base, sound_set_event(base, i, 4), i, unit);
    play_voice_column(ctx, base, i, kBoostFull);
    racer_sound(base, i).boost_full = 1;
  } else if (b == f32c(base, kZero) && s.boost_full.get() == 1) {
    s.boost_full = 0;
    set_pause(ctx, base, i);
  }
}

// The rival remark after a contact with racer j: ahead or behind chooses the
// bound and the delay; a draw picks the remark.
void schedule_rival_line(PPCContext& ctx, uint8_t* base, uint32_t i, uint32_t j) {
  const uint32_t row = voice_row(base, i);
  const uint32_t talk = kPlaceTalkTable + 8 * row;
  const bool ahead = place_of(base, i) < place_of(base, j);
  const uint32_t bound = guest::load_u32(base, talk + (ahead ? 0 : 4));
  racer_sound(base, i).rival_countdown =
      static_cast<int32_t>(guest::load_u32(base, ahead ? kAheadDelay : kBehindDelay));
  const uint32_t x = sound_random_scaled(ctx, base, kRivalScale);
  uint32_t event;
  if (x >= bound - 1 && bound != 100) {
    event = voice_event(base, row, kRivalRemark);
  } else if (sound_random_scaled(ctx, base, kRivalScale) < guest::load_u32(base, talk) / 2) {
    event = guest::load_u32(base, kRivalTalkTable + 4 * (9 * row + voice_row(base, j)));
  } else {
    event = voice_event(base, row, kRivalPlain);
  }
  racer_sound(base, i).rival_event = static_cast<int32_t>(event);
}

// The contact step; false ends the racer loop for this frame: no other
// racer was recorded, or neither racer is the listener.
bool contact_step(PPCContext& ctx, uint8_t* base, uint32_t i) {
  const JetRig& body = rig(base, i);
  int32_t j = body.interaction_target.get();
  JetRacerSound& s = racer_sound(base, i);
  s.contact_timer = kContactTime;
  s.flag_counters[4] = 15;
  if (j == -1) j = body.weak_target.get();
  // An index outside the four racers names no racer either.
  if (j < 0 || j >= static_cast<int32_t>(kRacerCount)) return false;
  if (!is_listener(base, static_cast<int32_t>(i)) && !is_listener(base, j)) return false;
  schedule_rival_line(ctx, base, i, static_cast<uint32_t>(j));
  return true;
}

// Stage 7: the body-flag cue rows in order.
bool flag_cues(PPCContext& ctx, uint8_t* base, uint32_t i, bool fast) {
  const float unit = f32c(base, kUnitGain);
  const uint32_t flags = rig(base, i).contact_bits.get();
  for (const FlagCueRow& row : kFlagCues) {
    if (row.rearm_cue != 0 && rig(base, i).hull_value.get() > f32c(base, kWaterTest)) {
      ctx.r3 = row.rearm_cue;
      ctx.r4 = i;
      ctx.r5 = kRearmLevel;
      sub_82669388(ctx, base);
      racer_sound(base, i).flag_counters[row.counter] = kRearmCount;
    }
    auto& counter = racer_sound(base, i).flag_counters[row.counter];
    if ((flags & row.mask) == 0) {
      if (counter.get() > 0) counter = counter.get() - 1;
      continue;
    }
    if (counter.get() != 0) continue;
    play_racer_cue(ctx, base, fast ? row.fast_cue : row.slow_cue, i, unit);
    const int32_t state = racer(base, i).state.get();
    switch (row.voice) {
      case FlagVoice::kNone: break;
      case FlagVoice::kHit:
        if (state != 10 && (rig(base, i).flags.get() & 0x8) == 0) {
          play_voice_column(ctx, base, i, kExclaim);
          racer_sound(base, i).contact_timer = 0;
        }
        break;
      case FlagVoice::kFlag80:
        racer_sound(base, i).contact_timer = 0;
        if (state != 10) play_voice_column(ctx, base, i, kExclaim);
        break;
      case FlagVoice::kContact: play_voice_column(ctx, base, i, kExclaim); break;
    }
    racer_sound(base, i).flag_counters[row.counter] = row.hold;
    if (row.voice == FlagVoice::kContact && !contact_step(ctx, base, i)) return false;
  }
  return true;
}

// Stage 8: the delayed rival line, the scheduled line, the contact timer and
// the jump line.
void delayed_lines(PPCContext& ctx, uint8_t* base, uint32_t i) {
  JetRacerSound& s = racer_sound(base, i);
  if (s.rival_countdown.get() > 0) {
    if (s.rival_countdown.get() == 90) {
      play_racer_voice(ctx, base, static_cast<uint32_t>(s.rival_event.get()), i);
      s.rival_event = -1;
    }
    s.rival_countdown = s.rival_countdown.get() - 1;
  }
  if (s.line_countdown.get() > 0) {
    if (s.line_countdown.get() == 1) {
      play_racer_voice(ctx, base, static_cast<uint32_t>(s.line_event.get()), i);
      s.line_event = -1;
    }
    s.line_countdown = s.line_countdown.get() - 1;
  }
  const int32_t state = racer(base, i).state.get();
  if (s.contact_timer.get() > 0 && (state < 11 || state > 13))
    s.contact_timer = s.contact_timer.get() - 1;
  const JetRacer& r = racer(base, i);
  if (r.jump_flag.get() == 1 && r.previous_jump_flag.get() == 0) {
    const bool quick = rig(base, i).horizontal_speed.get() > f32c(base, kSpeedTest);
    play_voice_column(ctx, base, i, quick ? kJumpFast : kJumpSlow);
  }
}

// Stage 9: a line on entering some racer states.
void state_lines(PPCContext& ctx, uint8_t* base, uint32_t i, bool fast) {
  const JetRacer& r = racer(base, i);
  if (r.state.get() == r.previous_state.get()) return;
  switch (r.state.get()) {
    case 5: play_voice_column(ctx, base, i, kState5); break;
    case 7:
      play_voice_column(ctx, base, i, kState7);
      set_pause(ctx, base, i);
      break;
    case 8: play_voice_column(ctx, base, i, kState8); break;
    case 11: play_voice_column(ctx, base, i, fast ? kState11Fast : kState11Slow, 0); break;
    case 13:
      play_voice_column(ctx, base, i,
                        racer_sound(base, i).contact_timer.get() >= 1 ? kState13Contact : kState13,
                        0);
      racer_sound(base, i).contact_timer = 0;
      break;
    default: break;
  }
}

// Stage 10: the finish latch, place changes, laps and idle chatter.
void place_lines(PPCContext& ctx, uint8_t* base, uint32_t i) {
  JetSoundGlobals& g = sound_globals(base);
  const bool racing = race_slot(base, i).mode.get() == 2;
  if (racing && kPauseByte(base) == 0) {
    ctx.r3 = static_cast<uint32_t>(g.listener.get());
    sub_824FFF20(ctx, base);
    if ((guest::load_u32(base, r32(ctx.r3)) & kCastBit) != 0) g.finish_latch = 1;
  }
  const int32_t latch = g.finish_latch.get();
  const RaceStatusBlock& info = race_status(base);
  const RacerProgress& pr = progress(base, i);
  const int32_t laps = info.laps.get();
  const int32_t remaining = pr.laps.get() < laps ? laps - pr.highest_lap.get() : 0;
  const int32_t p = place_of(base, i);
  const int32_t last = g.racer_count.get() - 1;
  const int32_t self = static_cast<int32_t>(i);

  if (racing && remaining >= 1) {
    const int32_t t = info.race_time[i].get();
    JetRacerSound& s = racer_sound(base, i);
    if (t <= 90) {
      if (t == 45 && p == last && latch == 0) {
        play_voice_column(ctx, base, i, kLastAtStart);
        racer_sound(base, i).place_line = 90;
      }
    } else if (s.place_line.get() == 0) {
      const int32_t m = s.place_seen.get();
      if (m < p) {
        if (is_listener(base, self) || is_listener(base, racer_in_place(ctx, base, p - 1)))
          racer_sound(base, i).place_line = 96;
      } else if (m > p) {
        const int32_t k = racer_in_place(ctx, base, p + 1);
        if (f32c(base, kTalkDistance) > distance(ctx, base, self, k) &&
            (is_listener(base, self) || is_listener(base, k))) {
          play_voice_column(ctx, base, i, kGainedPlace);
          racer_sound(base, i).place_line = 90;
          set_pause(ctx, base, i);
        }
      }
    } else if (s.place_line.get() >= 1) {
      if (s.place_line.get() == 91) {
        const int32_t k = racer_in_place(ctx, base, p - 1);
        if (f32c(base, kTalkDistance) > distance(ctx, base, self, k))
          play_voice_column(ctx, base, i, kLostPlace);
      }
      racer_sound(base, i).place_line = racer_sound(base, i).place_line.get() - 1;
    }
    if (t > 90) racer_sound(base, i).place_seen = p;
  }

  if (pr.lap_event.get() > 0 && is_listener(base, self)) {
    if (remaining >= 2) {
      play_voice_column(ctx, base, i, p == 0 ? kLapLeading : p == last ? kLapLast : kLapMiddle);
    } else if (remaining == 1) {
      play_voice_column(ctx, base, i, kLastLap);
    }
    set_pause(ctx, base, i);
  }

  const int32_t c = racer_sound(base, i).voice_pause.get();
  bool chatter = c == 1;
  if (!chatter) {
    const uint32_t scale = is_listener(base, self) ? kListenerChatterScale : kChatterScale;
    if (sound_random_scaled(ctx, base, scale) == 0) {
      chatter = true;
    } else if (c >= 2) {
      racer_sound(base, i).voice_pause = c - 1;
    }
  }
  if (chatter) {
    play_voice_column(ctx, base, i,
                      p == 0      ? kChatterLeading
                      : p == last ? kChatterLast
                                  : kChatterMiddle);
    racer_sound(base, i).voice_pause = 0;
  }
}

// Stage 11: the listener's own events: its count value (404 on a drop or on
// a fresh 5, 405 on reaching 0 from 1) and a new icon (402, then a line).
void listener_events(PPCContext& ctx, uint8_t* base, uint32_t i) {
  if (!is_listener(base, static_cast<int32_t>(i))) return;
  const int32_t v = progress(base, i).off_course_digit.get();
  JetRacerSound& s = racer_sound(base, i);
  const int32_t w = s.listener_count.get();
  if ((v < w && v != 0) || (w == 0 && v == 5)) {
    play_race_event(ctx, base, 404);
  } else if (w == 1 && v == 0) {
    play_race_event(ctx, base, 405);
  }
  racer_sound(base, i).listener_count = v;
  JetSoundGlobals& g = sound_globals(base);
  if (g.listener_icons.get() < racer(base, i).boosts_left.get()) {
    play_race_event(ctx, base, 402);
    g.icon_line_countdown = 16;
    set_pause(ctx, base, i);
  }
  if (g.icon_line_countdown.get() > 0) {
    if (g.icon_line_countdown.get() == 1) play_voice_column(ctx, base, i, kAfterIcon);
    g.icon_line_countdown = g.icon_line_countdown.get() - 1;
  }
  g.listener_icons = racer(base, i).boosts_left.get();
}

}  // namespace

bool run_cue_sounds(PPCContext& ctx, uint8_t* base, uint32_t i, bool fast) {
  boost_cues(ctx, base, i);
  if (!flag_cues(ctx, base, i, fast)) return false;
  delayed_lines(ctx, base, i);
  state_lines(ctx, base, i, fast);
  place_lines(ctx, base, i);
  listener_events(ctx, base, i);
  return true;
}

}  // namespace velra::game::watercraft
