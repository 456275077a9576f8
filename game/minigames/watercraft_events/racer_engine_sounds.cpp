// The continuous sounds of each craft, steered once per update: the engine
// parameters (a racing model from thrust and speed, an idle model with a
// slow random wobble), the 3-D place of the racer's engine sound set, the
// water loops that stop in the air and the landing cue and voice line, the
// carve loop (cue 384) and the spin counter.
#include <cmath>
#include <cstring>

#include "minigames/watercraft_events/race_sound.h"
#include "minigames/watercraft_events/sound_random.h"
#include "sound/sound_manager/sound_records.h"
#include "velra_pch.h"

namespace velra::game::watercraft {
namespace {

using guest::r32;

constexpr uint32_t kEngineParamNames[3] = {0x823C16FC, 0x823C1708, 0x823C1714};
constexpr uint32_t kFirstLimit = 0x823E9438;  // parameters 1 and 2 at or above it
constexpr uint32_t kFirstFull = 0x823EB978;   // f64: take this value
constexpr uint32_t kCastSpeedScale = 0x82064468, kCastThrustScale = 0x821CD64C,
                   kCastSpeedTerm = 0x821CE37C, kThrustScale = 0x82194838;
constexpr uint32_t kWobblePeriod = 0x821E0854;
constexpr uint32_t kFastThreshold = 0x821E2840;
constexpr uint32_t kCarveThreshold = 0x8228BBA8, kCarveGain = 0x821CD7C0;
constexpr uint32_t kSpinThreshold = 0x82200800, kSpinSlope = 0x8228BBA8, kSpinBase = 0x820BD90C,
                   kSpinDrawScale = 0x823EC6B8;

constexpr uint32_t kCastBit = 0x10;
constexpr uint32_t kTakeOffCue = 378;
constexpr uint32_t kCarveCue = 384;
constexpr uint32_t kAirStopLevel = 20, kCarveStopLevel = 10;
constexpr int32_t kSpinHold = -180;
constexpr uint32_t kMovedColumns[] = {0, 1, 2, 3, 4, 6, 7};
constexpr uint32_t kWaterLoops[] = {6, 7};
constexpr uint32_t kStopToLevel = 0, kSetVolume = 4;

float f32c(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

float guest_sine(PPCContext& ctx, uint8_t* base, float x) {
  ctx.f1 = x;
  sub_829ECE48(ctx, base);
  return static_cast<float>(ctx.f1);
}

bool cast_bit_set(PPCContext& ctx, uint8_t* base, uint32_t slot) {
  ctx.r3 = slot;
  sub_824FFF20(ctx, base);
  return (guest::load_u32(base, r32(ctx.r3)) & kCastBit) != 0;
}

// Control request `operation` of the sound manager on event, handle and
// owner with one parameter word in a stack slot.
void sound_control(PPCContext& ctx, uint8_t* base, uint32_t operation, uint32_t event,
                   uint32_t handle, uint32_t owner, uint32_t parameter) {
  guest::Frame frame(ctx, base, 112);
  const uint32_t block = frame.local(80);
  guest::store_u32(base, block, parameter);
  ctx.r3 = guest::load_u32(base, sound_manager::kSoundManagerWord);
  ctx.r4 = operation;
  ctx.r5 = event;
  ctx.r6 = handle;
  ctx.r7 = owner;
  ctx.r8 = guest::sign_extend(-2);
  ctx.r9 = block;
  sub_82667B00(ctx, base);
}

void set_engine_param(PPCContext& ctx, uint8_t* base, uint32_t i, uint32_t name, float value) {
  const uint32_t system = guest::load_u32(base, sound_manager::kAudioSystemWord);
  ctx.r3 = guest::load_u32(base, system + sound_manager::kAudioEngineOffset);
  ctx.r4 = i;
  ctx.r5 = 1;
  ctx.r6 = 7;
  ctx.r7 = name;
  ctx.f1 = value;
  sub_827529E8(ctx, base);
}

// Stage 2: the three engine parameters; the second clamped value.
float steer_engine(PPCContext& ctx, uint8_t* base, uint32_t i) {
  const float unit = f32c(base, kUnitGain), zero = f32c(base, kZero);
  JetRacerSound& s = racer_sound(base, i);
  const JetRig& body = rig(base, i);
  const JetRacer& r = racer(base, i);
  const float p3 = body.hull_value.get() == zero ? unit : zero;
  const uint32_t state = race_slot(base, i).mode.get();
  const bool racing =
      guest::load_u32(base, kFollowRequest + 4 * i) == 0 && state != 3 && state != 6;
  float p1, p2;
  if (racing) {
    const float v = r.thrust.get() * s.engine_factors[0].get();
    if (cast_bit_set(ctx, base, i)) {
      p1 = f32c(base, kCastSpeedScale) * (v * f32c(base, kCastThrustScale) +
                                          body.horizontal_speed.get() * f32c(base, kCastSpeedTerm));
    } else {
      p1 = f32c(base, kThrustScale) * v;
    }
    p2 = body.horizontal_speed.get() * s.engine_factors[2].get();
  } else {
    const float phase = s.wobble_phase.get(), depth = s.wobble_depth.get();
    const float s1 = guest_sine(ctx, base, phase);
    const float next = phase + s.wobble_rate.get();
    s.wobble_phase = next;
    const RaceVec4& m = body.previous_acceleration;
    const float x = m.x.get(), y = m.y.get(), z = m.z.get();
    const float speed = std::sqrt(x * x + y * y + z * z);
    p1 = speed * s.engine_factors[1].get() * (unit - std::fabs(depth * s1));
    const float s2 = guest_sine(ctx, base, next);
    p2 = s.engine_factors[3].get() * body.horizontal_speed.get() * (unit - std::fabs(depth * s2));
    const float period = f32c(base, kWobblePeriod);
    if (!(next < period)) {
      s.wobble_phase = next - period;
      draw_wobble(ctx, base, i);
    }
  }
  const float limit = f32c(base, kFirstLimit);
  const float q1 = clamp_sound_value(base, p1, limit, kFirstFull);
  const float q2 = clamp_sound_value(base, p2, limit, kFirstFull);
  const float q3 = clamp_sound_value(base, p3, unit, kClampFull);
  set_engine_param(ctx, base, i, kEngineParamNames[0], q1);
  set_engine_param(ctx, base, i, kEngineParamNames[1], q2);
  set_engine_param(ctx, base, i, kEngineParamNames[2], q3);
  return q2;
}

// Stage 3: the racer's sound set follows its body.
void place_sound_set(PPCContext& ctx, uint8_t* base, uint32_t i) {
  const uint32_t body = rig_address(i);
  for (uint32_t column : kMovedColumns) {
    ctx.r3 = sound_set_event(base, i, column);
    ctx.r4 = i;
    ctx.v[1] = guest::load_v128(base, body + offsetof(JetRig, position));
    ctx.v[2] = guest::load_v128(base, body + offsetof(JetRig, world_z_axis));
    sub_82669500(ctx, base);
  }
}

// Stage 4: take-off stops the water loops and starts the air counter; a
// hull fully out of the water stops them without counting; back on the
// water they restart with a landing cue (and, after a long jump, a voice
// line) by the frames spent in the air. The first landing is silent.
void air_and_landing(PPCContext& ctx, uint8_t* base, uint32_t i) {
  const float unit = f32c(base, kUnitGain), zero = f32c(base, kZero);
  JetRacerSound& s = racer_sound(base, i);
  const float w = rig(base, i).hull_value.get();
  auto stop_water_loops = [&] {
    for (uint32_t column : kWaterLoops)
      sound_control(ctx, base, kStopToLevel, sound_set_event(base, i, column),
                    guest::sign_extend(-2), i, kAirStopLevel);
  };
  if (w == zero && s.airborne.get() == 0) {
    s.airborne = 1;
    s.air_frames = 1;
    stop_water_loops();
    play_racer_cue(ctx, base, kTakeOffCue, i, unit);
  } else if (w == unit && s.airborne.get() == 0) {
    s.airborne = 1;
    stop_water_loops();
  } else if (zero < w && w < unit && s.airborne.get() == 1) {
    for (uint32_t column : kWaterLoops)
      start_racer_loop(ctx, base, sound_set_event(base, i, column), i);
    if (s.landed.get() == 0) {
      s.landed = 1;
    } else {
      const int32_t frames = racer_sound(base, i).air_frames.get();
      if (frames < 15) {
        play_racer_cue(ctx, base, sound_set_event(base, i, 1), i, unit);
      } else if (frames < 30) {
        play_racer_cue(ctx, base, sound_set_event(base, i, 2), i, unit);
        play_voice_column(ctx, base, i, 7);
      } else {
        play_racer_cue(ctx, base, sound_set_event(base, i, 3), i, unit);
        play_voice_column(ctx, base, i, 8);
      }
    }
    JetRacerSound& after = racer_sound(base, i);
    after.airborne = 0;
    after.air_frames = 0;
  }
}

// Stage 5: the carve loop plays while the carve is beyond its threshold, its
// gain rising with it; it ends when the gain drops by more than the water
// test value in one update, or in the air. Then the spin counter.
void carve_and_spin(PPCContext& ctx, uint8_t* base, uint32_t i) {
  const float carve_limit = f32c(base, kCarveThreshold);
  const float a = std::fabs(racer(base, i).target_clamped.get());
  const float x = f32c(base, kCarveGain) * (a - carve_limit);
  JetRacerSound& s = racer_sound(base, i);
  if (a > carve_limit && s.carve_playing.get() == 0 && s.air_frames.get() == 0) {
    const uint32_t handle = play_racer_cue(ctx, base, kCarveCue, i, x);
    JetRacerSound& started = racer_sound(base, i);
    started.carve_handle = static_cast<int32_t>(handle);
    started.carve_playing = 1;
    started.carve_gain = x;
  } else if ((s.carve_gain.get() - f32c(base, kWaterTest) > x && s.carve_playing.get() == 1) ||
             s.air_frames.get() != 0) {
    sound_control(ctx, base, kStopToLevel, guest::sign_extend(-2),
                  static_cast<uint32_t>(s.carve_handle.get()), guest::sign_extend(-1),
                  kCarveStopLevel);
    JetRacerSound& stopped = racer_sound(base, i);
    stopped.carve_gain = f32c(base, kZero);
    stopped.carve_handle = -1;
    stopped.carve_playing = 0;
  }
  JetRacerSound& c = racer_sound(base, i);
  if (c.carve_playing.get() != 0 && c.carve_handle.get() != -1) {
    uint32_t gain_bits;
    std::memcpy(&gain_bits, &x, 4);
    sound_control(ctx, base, kSetVolume, kCarveCue, static_cast<uint32_t>(c.carve_handle.get()), i,
                  gain_bits);
    racer_sound(base, i).carve_gain = x;
  }

  const float spin_limit = f32c(base, kSpinThreshold);
  JetRacerSound& t = racer_sound(base, i);
  if (a > spin_limit) {
    t.spin = t.spin.get() + 1;
  } else if (t.spin.get() < 0) {
    t.spin = t.spin.get() + 1;
  } else {
    t.spin = 0;
  }
  if (a > spin_limit) {
    const float r = sound_random_float(ctx, base);
    JetRacerSound& u = racer_sound(base, i);
    const float c_spin = static_cast<float>(u.spin.get());
    if (r * f32c(base, kSpinDrawScale) < c_spin * f32c(base, kSpinSlope) + f32c(base, kSpinBase) &&
        u.air_frames.get() == 0) {
      u.spin = kSpinHold;
    }
  }
}

}  // namespace

bool run_engine_sounds(PPCContext& ctx, uint8_t* base, uint32_t i) {
  JetRacerSound& s = racer_sound(base, i);
  if (s.air_frames.get() != 0) s.air_frames = s.air_frames.get() + 1;
  bool fast = false;
  if (racer_present(base, i)) {
    const float q2 = steer_engine(ctx, base, i);
    place_sound_set(ctx, base, i);
    fast = f32c(base, kFastThreshold) < q2;
  }
  air_and_landing(ctx, base, i);
  carve_and_spin(ctx, base, i);
  return fast;
}

}  // namespace velra::game::watercraft
