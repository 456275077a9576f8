// Race sound: the set-up at race start and the per-update driver, with the
// play helpers its stages share.
#include "minigames/watercraft_events/race_sound.h"
#include "minigames/watercraft_events/sound_random.h"
#include "sound/sound_manager/sound_records.h"
#include "velra_pch.h"

using namespace velra::game::watercraft;
using guest::r32;

namespace velra::game::watercraft {

float clamp_sound_value(const uint8_t* base, float value, float limit, uint32_t high) {
  double q = value >= 0.0f ? static_cast<double>(value) : guest::load_f64(base, kClampLow);
  if (q - static_cast<double>(limit) >= 0.0) q = guest::load_f64(base, high);
  return static_cast<float>(q);
}

uint32_t play_racer_cue(PPCContext& ctx, uint8_t* base, uint32_t cue, uint32_t i, float gain) {
  ctx.r3 = cue;
  ctx.r4 = i;
  ctx.f1 = gain;
  sub_8264BA50(ctx, base);
  return r32(ctx.r3);
}

void play_racer_voice(PPCContext& ctx, uint8_t* base, uint32_t event, uint32_t i, uint32_t refuse) {
  ctx.r3 = event;
  ctx.r4 = i;
  ctx.r6 = refuse;
  sub_8264BAF8(ctx, base);
}

void start_racer_loop(PPCContext& ctx, uint8_t* base, uint32_t event, uint32_t i) {
  ctx.r3 = guest::load_u32(base, velra::game::sound_manager::kSoundManagerWord);
  ctx.r4 = event;
  ctx.r5 = i;
  ctx.r6 = i;
  ctx.r8 = 1;
  ctx.r9 = guest::sign_extend(-1);
  ctx.f1 = guest::load_f32(base, kUnitGain);
  sub_826676A0(ctx, base);
}

float sound_random_float(PPCContext& ctx, uint8_t* base) {
  return static_cast<float>(static_cast<double>(sound_random_word(ctx, base)));
}

void draw_wobble(PPCContext& ctx, uint8_t* base, uint32_t i) {
  constexpr uint32_t kDepthScale = 0x823EC6B0, kDepthBase = 0x821CE558;
  constexpr uint32_t kRateScale = 0x823EC6B4, kRateBase = 0x82B49030;
  const float depth = sound_random_float(ctx, base);
  racer_sound(base, i).wobble_depth =
      depth * guest::load_f32(base, kDepthScale) + guest::load_f32(base, kDepthBase);
  const float rate = sound_random_float(ctx, base);
  racer_sound(base, i).wobble_rate =
      rate * guest::load_f32(base, kRateScale) + guest::load_f32(base, kRateBase);
}

void play_race_event(PPCContext& ctx, uint8_t* base, uint32_t event) {
  ctx.r3 = guest::load_u32(base, velra::game::sound_manager::kSoundManagerWord);
  ctx.r4 = event;
  ctx.f1 = guest::load_f32(base, kUnitGain);
  sub_82666DA0(ctx, base);
}

}  // namespace velra::game::watercraft

namespace {

constexpr uint32_t kCountdownRacerScale = 0x823EC6C8;
constexpr uint32_t kFactorTables[4] = {0x821CD838, 0x821CD864, 0x821CD890, 0x821CD8BC};
constexpr int32_t kOnlineRace = 4;
constexpr int32_t kOptionFrame = 30;
constexpr uint32_t kOptionChangedAtFrame = 60, kOptionChangedInCountdown = 1;
constexpr uint32_t kSaveDataWord = 0x82E95C64;
constexpr uint32_t kOptionLevelScale = 0x821CB0B8, kOptionHigh = 0x821CE354;
constexpr uint32_t kOptionFactor = 0x82E71FE4;
constexpr uint32_t kOptionDefaultsWord = 0x8398A414;
constexpr uint32_t kCountdownState = 1;
constexpr uint32_t kCountdownCues = 416, kCountdownColumns = 17;
// Draws of the countdown racer before the set-up gives up and counts plainly;
// a scale that never reaches an accepted racer would otherwise draw forever.
constexpr uint32_t kCountdownDrawLimit = 4096;

bool countdown_candidate(const uint8_t* base, uint32_t n, uint32_t listener) {
  return n < kRacerCount && n != listener && racer_present(base, n);
}

// Chooses the racer whose character calls the countdown, never the listener.
// With no present racer besides the listener, or no accepted draw within
// the limit, the countdown uses the plain cues.
void choose_countdown_voice(PPCContext& ctx, uint8_t* base, uint32_t listener) {
  auto& voice = countdown_voice(base);
  voice.row = kPlainCountdownRow;
  if (kPlayMode(base).get() == kOnlineRace) return;
  bool any = false;
  for (uint32_t k = 0; k < kRacerCount; ++k) any |= countdown_candidate(base, k, listener);
  if (!any) return;
  for (uint32_t draws = 0; draws < kCountdownDrawLimit; ++draws) {
    const uint32_t n = sound_random_scaled(ctx, base, kCountdownRacerScale);
    if (!countdown_candidate(base, n, listener)) continue;
    sound_globals(base).countdown_racer = static_cast<int32_t>(n);
    voice.row = static_cast<int32_t>(voice_row(base, n));
    return;
  }
}

void set_up_racer_sound(PPCContext& ctx, uint8_t* base, uint32_t i) {
  const JetRacer& r = racer(base, i);
  const int32_t set = r.choice_column.get();
  // The first two words of the racer's craft choice record index the factor
  // tables.
  const uint32_t choice = kChoiceTable + 44 * static_cast<uint32_t>(3 * r.choice_row.get() + set);
  const uint32_t a = guest::load_u32(base, choice), b = guest::load_u32(base, choice + 4);
  const float zero = guest::load_f32(base, kZero);
  auto& s = racer_sound(base, i);
  s.landed = 0;
  s.sound_set = set;
  s.airborne = 0;
  s.boost_full = 0;
  s.air_frames = 0;
  for (auto& counter : s.flag_counters) counter = 0;
  s.engine_factors[0] = guest::load_f32(base, kFactorTables[0] + 4 * a);
  s.engine_factors[1] = guest::load_f32(base, kFactorTables[1] + 4 * a);
  s.engine_factors[2] = guest::load_f32(base, kFactorTables[2] + 4 * b);
  s.engine_factors[3] = guest::load_f32(base, kFactorTables[3] + 4 * b);
  s.place_seen = display(base, i).rank.get();
  s.listener_count = 0;
  s.carve_playing = 0;
  s.rival_countdown = 0;
  s.voice_pause = 0;
  s.spin = 0;
  s.line_countdown = 0;
  s.contact_timer = 0;
  s.carve_handle = -1;
  s.rival_event = -1;
  s.line_event = -1;
  s.carve_gain = zero;
  s.wobble_phase = zero;
  draw_wobble(ctx, base, i);
  start_racer_loop(ctx, base, sound_set_event(base, i, 0), i);
}

// The first volume option from the save data's level byte, when its scaled
// value lies in range: the change word and the value relative to the
// option's default (scaled by the extra factor at frame 30).
void reapply_volume_option(uint8_t* base, uint32_t change, bool with_factor) {
  const uint32_t save = guest::load_u32(base, kSaveDataWord);
  const float level = static_cast<float>(guest::load_u8(base, save + 1));
  const float v = level * guest::load_f32(base, kOptionLevelScale);
  if (v > guest::load_f32(base, kOptionHigh) || v < guest::load_f32(base, kZero)) return;
  const float d = guest::load_f32(base, guest::load_u32(base, kOptionDefaultsWord));
  guest::store_u32(base, velra::game::sound_manager::kVolumeChanged0, change);
  const float value = with_factor ? guest::load_f32(base, kOptionFactor) * (v - d) : v - d;
  guest::store_f32(base, velra::game::sound_manager::kVolumeLevel0, value);
}

// Calls the digit of the console racer's countdown when it is the next one:
// 3 only while the countdown state holds, then 2, 1 and go. Row 9 plays the
// plain cues; another row the countdown racer's character, at its body.
void call_countdown(PPCContext& ctx, uint8_t* base, const RaceSlot& slot) {
  auto& voice = countdown_voice(base);
  const int32_t digit = slot.countdown_digit.get();
  const int32_t next = voice.next_digit.get();
  // After go the next digit is -1, which ends the calls.
  if (digit != next || next < 0 || next > 3) return;
  if (digit == 3 && slot.mode.get() != kCountdownState) return;
  const auto call = static_cast<uint32_t>(3 - digit);
  const int32_t row = voice.row.get();
  if (row == kPlainCountdownRow) {
    play_race_event(ctx, base, kCountdownCues + call);
  } else {
    const auto speaker = static_cast<uint32_t>(sound_globals(base).countdown_racer.get());
    // A countdown racer outside the four records has no body to speak from.
    if (speaker < kRacerCount) {
      ctx.r3 = voice_event(base, static_cast<uint32_t>(row), kCountdownColumns + call);
      ctx.r5 = 1;
      ctx.r6 = guest::sign_extend(-1);
      ctx.v[1] = guest::load_v128(base, rig_address(speaker) + offsetof(JetRig, position));
      ctx.f1 = guest::load_f32(base, kUnitGain);
      sub_82668FB8(ctx, base);
    }
  }
  voice.next_digit = next - 1;
}

}  // namespace

// The race sound driver, once per race update: the first volume option is
// re-applied from the save data at frame 30 and once in the listener's
// countdown; the countdown digits are called; then each racer's sound
// stages run in index order.
PPC_FUNC_IMPL(__imp__sub_826496A0) {
  auto& g = sound_globals(base);
  guest::Frame frame(ctx, base, 224);
  const int32_t counter = g.frame_counter.get();
  if (counter == kOptionFrame) reapply_volume_option(base, kOptionChangedAtFrame, true);
  g.frame_counter = counter + 1;

  const uint32_t local = static_cast<uint32_t>(kLocalRacer(base).get());
  if (local < kRacerCount) {
    const RaceSlot& slot = race_slot(base, local);
    if (slot.mode.get() == kCountdownState && kCountdownOptionApplied(base).get() == 0) {
      reapply_volume_option(base, kOptionChangedInCountdown, false);
      kCountdownOptionApplied(base) = 1;
    }
    call_countdown(ctx, base, slot);
  }

  for (uint32_t i = 0; static_cast<int32_t>(i) < g.racer_count.get() && i < kRacerCount; ++i) {
    const bool fast = run_engine_sounds(ctx, base, i);
    if (!run_cue_sounds(ctx, base, i, fast)) break;
  }
}

// Race sound set-up at race start: the driver's counters, the racer count
// (present racers, counted), the listener (the console's racer), the
// countdown voice, and each counted racer's sound record and engine loop.
// Sounds of an earlier race are not stopped; the finish latch and the
// place-line counters keep their values.
PPC_FUNC_IMPL(__imp__sub_82649218) {
  auto& g = sound_globals(base);
  g.frame_counter = 0;
  g.racer_count = 0;
  for (uint32_t k = 0; k < kRacerCount; ++k) {
    if (racer_present(base, k)) g.racer_count = g.racer_count.get() + 1;
  }
  const int32_t listener = kLocalRacer(base).get();
  g.listener = listener;
  guest::Frame frame(ctx, base, 128);
  choose_countdown_voice(ctx, base, static_cast<uint32_t>(listener));
  countdown_voice(base).next_digit = 3;
  g.icon_line_countdown = 0;
  kCountdownOptionApplied(base) = 0;
  // A console racer word outside the four records has no icon count.
  g.listener_icons = static_cast<uint32_t>(listener) < kRacerCount
                         ? racer(base, static_cast<uint32_t>(listener)).boosts_left.get()
                         : 0;
  const int32_t count = g.racer_count.get();
  for (uint32_t i = 0; static_cast<int32_t>(i) < count; ++i) set_up_racer_sound(ctx, base, i);
}
