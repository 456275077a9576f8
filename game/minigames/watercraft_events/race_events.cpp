// Race sound: the set-up at race start and the per-update driver, with the
// play helpers its stages share.
#include "minigames/watercraft_events/race_sound.h"
#include "minigames/watercraft_events/sound_random.h"
#include "ppc/unbuilt_routine.h"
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

void play_race_event(PPCContext& ctx, uint8_t* base, uint32_t event) {
  ctx.r3 = guest::load_u32(base, velra::game::sound_manager::kSoundManagerWord);
  ctx.r4 = event;
  ctx.f1 = guest::load_f32(base, kUnitGain);
  sub_82666DA0(ctx, base);
}

}  // namespace velra::game::watercraft

namespace {

constexpr uint32_t kCountdownRacerScale = 0x823EC6C8;
constexpr uint32_t kDepthScale = 0x823EC6B0, kDepthBase = 0x821CE558;
constexpr uint32_t kRateScale = 0x823EC6B4, kRateBase = 0x82B49030;
constexpr uint32_t kFactorTables[4] = {0x821CD838, 0x821CD864, 0x821CD890, 0x821CD8BC};
constexpr int32_t kOnlineRace = 4;
// Draws of the countdown racer before the set-up gives up and counts plainly;
// a scale that never reaches an accepted racer would otherwise draw forever.
constexpr uint32_t kCountdownDrawLimit = 4096;

float draw_float(PPCContext& ctx, uint8_t* base) {
  return static_cast<float>(static_cast<double>(sound_random_word(ctx, base)));
}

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
  const float depth = draw_float(ctx, base);
  s.wobble_depth = depth * guest::load_f32(base, kDepthScale) + guest::load_f32(base, kDepthBase);
  const float rate = draw_float(ctx, base);
  s.wobble_rate = rate * guest::load_f32(base, kRateScale) + guest::load_f32(base, kRateBase);

  // The base engine loop; the handle is not kept.
  ctx.r3 = guest::load_u32(base, velra::game::sound_manager::kSoundManagerWord);
  ctx.r4 = sound_set_event(base, i, 0);
  ctx.r5 = i;
  ctx.r6 = i;
  ctx.r8 = 1;
  ctx.r9 = guest::sign_extend(-1);
  ctx.f1 = guest::load_f32(base, kUnitGain);
  sub_826676A0(ctx, base);
}

}  // namespace

// The race events, once per update.
PPC_FUNC_IMPL(__imp__sub_826496A0) { velra::game::unbuilt_routine(ctx, base, 0x826496A0); }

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
