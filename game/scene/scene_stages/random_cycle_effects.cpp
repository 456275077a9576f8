// Random cycle effects: an effect alternates between an idle and a running
// phase whose lengths are drawn from the engine's shared random generator;
// while running, two waveform channels with randomly redrawn periods and
// amplitudes give its strength. The effects of a location live in a short
// list that the effect system walks every frame.
//
// `RandomCycleEffect`: +4 phase (0 idle, 1 running, anything else frozen),
// +8 set up without parameters, +12 and +16 the channels' kind words, +20/+22
// channel 1 period base and range, +24 (+26 a copy) its current period, +28
// its elapsed frames, +30/+32 channel 2 period and elapsed frames, +36 base
// level, +40/+44 channel 1 amplitude base and range, +48 its current
// amplitude, +52 channel 2 amplitude, +60/+62 running length base and range,
// +64/+66 idle length base and range, +68 frames in the phase, +70 its
// length, +74 heading.
#include "platform/crt/crt.h"
#include "scene/scene_stages/scene_slots.h"
#include "scene/soft_body/vector_math.h"
#include "velra_pch.h"

using namespace velra::game;
using guest::r32;
namespace scn = velra::game::scene;

namespace {

constexpr uint32_t kEffectList = 0x839850D0;  // 16 slots
constexpr uint32_t kEffectCount = 0x83985110;
constexpr uint32_t kListCapacity = 16;
constexpr uint32_t kRandomSwitch = 0x8398511C;    // 0: every draw gives 0 or K
constexpr uint32_t kLocationParams = 0x82B82A90;  // a `RandomCycleParams` per location code
constexpr uint32_t kFirstEffect = 0x82E2ED40;
constexpr uint32_t kGlobalEffects[] = {0x82E2ED40, 0x82E2F1B0, 0x82E2F620};
constexpr uint32_t kDirection = 0x834BD640;

constexpr uint32_t kLevelDefault = 0x823E9434;  // K
constexpr uint32_t kRunThreshold = 0x8228A57C;  // T
constexpr uint32_t kDirectionScale = 0x8228B9B0;
constexpr uint32_t kAngleScale = 0x823EB94C;
constexpr uint32_t kLevelScale = 0x821CB190;

// Effect fields.
constexpr uint32_t kPhase = 4, kBare = 8, kKind1 = 12, kKind2 = 16;
constexpr uint32_t kPeriodBase1 = 20, kPeriodRange1 = 22, kPeriod1 = 24, kPeriodCopy1 = 26;
constexpr uint32_t kElapsed1 = 28, kPeriod2 = 30, kElapsed2 = 32;
constexpr uint32_t kLevel = 36, kAmplitudeBase1 = 40, kAmplitudeRange1 = 44, kAmplitude1 = 48;
constexpr uint32_t kAmplitude2 = 52;
constexpr uint32_t kRunBase = 60, kRunRange = 62, kIdleBase = 64, kIdleRange = 66;
constexpr uint32_t kPhaseFrames = 68, kPhaseLength = 70, kHeading = 74;

float constant(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

uint16_t half(const uint8_t* base, uint32_t address) { return guest::load_u16(base, address); }
int32_t signed_half(const uint8_t* base, uint32_t address) {
  return static_cast<int16_t>(guest::load_u16(base, address));
}

// A random integer below |n| (0 for n = 0 or with the switch off).
uint32_t draw(PPCContext& ctx, uint8_t* base, int32_t n) {
  ctx.r3 = static_cast<uint32_t>(n);
  sub_825C9110(ctx, base);
  return r32(ctx.r3);
}

// A random fraction in [0, 1), or K with the switch off.
float fraction(PPCContext& ctx, uint8_t* base) {
  if (guest::load_u32(base, kRandomSwitch) == 0) return constant(base, kLevelDefault);
  sub_8273F948(ctx, base);
  return static_cast<float>(ctx.f1);
}

// A new channel 1 period (base plus a draw below the range) and amplitude
// (range x fraction + base).
void redraw_channel1(PPCContext& ctx, uint8_t* base, uint32_t effect) {
  const uint32_t n = draw(ctx, base, signed_half(base, effect + kPeriodRange1));
  const auto period = static_cast<uint16_t>(half(base, effect + kPeriodBase1) + n);
  guest::store_u16(base, effect + kPeriod1, period);
  guest::store_u16(base, effect + kPeriodCopy1, period);
}
void redraw_amplitude1(PPCContext& ctx, uint8_t* base, uint32_t effect) {
  const float f = fraction(ctx, base);
  guest::store_f32(base, effect + kAmplitude1,
                   guest::fma(guest::load_f32(base, effect + kAmplitudeRange1), f,
                              guest::load_f32(base, effect + kAmplitudeBase1)));
}

// Starts a phase of length base + a draw below range.
void draw_phase_length(PPCContext& ctx, uint8_t* base, uint32_t effect, uint32_t length_base,
                       uint32_t length_range) {
  const uint32_t n = draw(ctx, base, signed_half(base, effect + length_range));
  guest::store_u16(base, effect + kPhaseLength,
                   static_cast<uint16_t>(half(base, effect + length_base) + n));
}

// Counts a frame of the phase; true once the count reaches the phase length.
bool phase_done(uint8_t* base, uint32_t effect) {
  const auto frames = static_cast<uint16_t>(half(base, effect + kPhaseFrames) + 1);
  guest::store_u16(base, effect + kPhaseFrames, frames);
  return static_cast<int16_t>(frames) >= signed_half(base, effect + kPhaseLength);
}

float waveform(PPCContext& ctx, uint8_t* base, uint32_t effect, uint32_t kind, uint32_t elapsed,
               uint32_t period, uint32_t amplitude) {
  ctx.r3 = guest::load_u8(base, effect + kind + 3);
  ctx.r5 = static_cast<uint64_t>(static_cast<int64_t>(signed_half(base, effect + elapsed)));
  ctx.r6 = static_cast<uint64_t>(static_cast<int64_t>(signed_half(base, effect + period)));
  ctx.f1 = guest::load_f32(base, effect + amplitude);
  sub_825CA188(ctx, base);
  return static_cast<float>(ctx.f1);
}

}  // namespace

// Random integer: r3 = n (signed). 0 without a draw when n is 0 or the random
// switch is off; else the next shared generator word, its top bit cleared,
// modulo n (never negative, also for a negative n).
PPC_FUNC_IMPL(__imp__sub_825C9110) {
  const auto n = static_cast<int32_t>(r32(ctx.r3));
  if (n == 0 || guest::load_u32(base, kRandomSwitch) == 0) {
    ctx.r3 = 0;
    return;
  }
  sub_8273FA10(ctx, base);
  const auto word = static_cast<int32_t>(r32(ctx.r3) & 0x7FFFFFFFu);
  ctx.r3 = static_cast<uint32_t>(word % n);
}

// Sets a random cycle effect (r3) up from a `RandomCycleParams` record (r4).
// Without a record the effect is idle at the default level with no channel
// kinds, its other fields kept. With one it starts running, takes the
// record's channels and lengths, draws its first channel 1 period and
// amplitude and its first phase length (from the idle lengths), and ends
// with the class's method 2 (r3 = effect, r4 = record).
PPC_FUNC_IMPL(__imp__sub_825C9B00) {
  const uint32_t effect = r32(ctx.r3);
  const uint32_t params = r32(ctx.r4);
  if (params == 0) {
    guest::store_u32(base, effect + kPhase, 0);
    guest::store_u32(base, effect + kKind1, 0);
    guest::store_u32(base, effect + kKind2, 0);
    guest::store_f32(base, effect + kLevel, constant(base, kLevelDefault));
    guest::store_u32(base, effect + kBare, 1);
    return;
  }
  guest::store_u32(base, effect + kBare, 0);
  guest::store_u32(base, effect + kPhase, 1);
  guest::copy_guest(base, effect + kLevel, params + 0, 4);
  guest::copy_guest(base, effect + kKind1, params + 4, 4);
  guest::copy_guest(base, effect + kPeriodBase1, params + 12, 2);
  guest::copy_guest(base, effect + kPeriodRange1, params + 20, 2);
  guest::store_u16(base, effect + kElapsed1, 0);
  redraw_channel1(ctx, base, effect);
  guest::copy_guest(base, effect + kAmplitudeBase1, params + 8, 4);
  guest::copy_guest(base, effect + kAmplitudeRange1, params + 16, 4);
  redraw_amplitude1(ctx, base, effect);
  guest::copy_guest(base, effect + kKind2, params + 24, 4);
  guest::store_u16(base, effect + kElapsed2, 0);
  guest::copy_guest(base, effect + kPeriod2, params + 32, 2);
  guest::copy_guest(base, effect + kAmplitude2, params + 28, 4);
  guest::copy_guest(base, effect + kRunBase, params + 34, 8);  // run and idle lengths
  guest::store_u16(base, effect + kPhaseFrames, 0);
  draw_phase_length(ctx, base, effect, kIdleBase, kIdleRange);
  ctx.r4 = params;
  guest::call_virtual(ctx, base, effect, 2);
}

// Resets the effect list: the first global effect set up from the current
// location's parameters, then the three global effects appended while the
// list stays below its capacity, every listed effect started, and the
// direction and level words reset.
PPC_FUNC_IMPL(__imp__sub_825C92C8) {
  guest::fill_guest(base, kEffectList, 0, 4 * kListCapacity);
  guest::store_u32(base, kEffectCount, 0);
  const uint32_t code = scn::slot_location(base, guest::load_u8(base, scn::kActiveSlotByte));
  ctx.r3 = kFirstEffect;
  ctx.r4 = guest::load_u32(base, kLocationParams + 4 * code);
  sub_825C9B00(ctx, base);
  for (const uint32_t effect : kGlobalEffects) {
    const uint32_t count = guest::load_u32(base, kEffectCount);
    if (count + 1 < kListCapacity) {
      guest::store_u32(base, kEffectList + 4 * count, effect);
      guest::store_u32(base, kEffectCount, count + 1);
    }
  }
  sub_825C9C98(ctx, base);
  const float level = constant(base, kLevelDefault);
  guest::store_u32(base, 0x834BD638, 0);
  guest::store_f32(base, 0x834BD650, level);
  guest::store_f32(base, 0x83985114, level);
  guest::store_f32(base, 0x83985118, level);
}

// One frame of a random cycle effect (r3), after its class's method 4. Idle:
// counts towards the idle length, then starts running with a drawn running
// length. Running: advances both channels (channel 1 redraws its period and
// amplitude at the end of each period) and counts towards the running
// length; it goes idle only once the strength is at most the threshold, and
// holds the running phase while the strength stays above it.
PPC_FUNC_IMPL(__imp__sub_825C96A0) {
  const uint32_t effect = r32(ctx.r3);
  guest::call_virtual(ctx, base, effect, 4);
  const uint32_t phase = guest::load_u32(base, effect + kPhase);
  if (phase == 0) {
    if (half(base, effect + kRunBase) == 0 && half(base, effect + kRunRange) == 0) return;
    if (!phase_done(base, effect)) return;
    guest::store_u16(base, effect + kPhaseFrames, 0);
    const uint32_t n = draw(ctx, base, signed_half(base, effect + kRunRange));
    guest::store_u16(base, effect + kElapsed1, 0);
    guest::store_u16(base, effect + kElapsed2, 0);
    guest::store_u32(base, effect + kPhase, 1);
    guest::store_u16(base, effect + kPhaseLength,
                     static_cast<uint16_t>(half(base, effect + kRunBase) + n));
    return;
  }
  if (phase != 1) return;

  const float a1 = waveform(ctx, base, effect, kKind1, kElapsed1, kPeriod1, kAmplitude1);
  const float a2 = waveform(ctx, base, effect, kKind2, kElapsed2, kPeriod2, kAmplitude2);
  const float floor = constant(base, kLevelDefault);
  float s = (guest::load_f32(base, effect + kLevel) + a2) + a1;
  if (s < floor) s = floor;
  sub_825CA480(ctx, base);
  const float g = s * static_cast<float>(ctx.f1);

  const auto elapsed1 = static_cast<uint16_t>(half(base, effect + kElapsed1) + 1);
  guest::store_u16(base, effect + kElapsed1, elapsed1);
  if (static_cast<int16_t>(elapsed1) >= signed_half(base, effect + kPeriod1)) {
    guest::store_u16(base, effect + kElapsed1, 0);
    redraw_channel1(ctx, base, effect);
    redraw_amplitude1(ctx, base, effect);
  }
  const auto elapsed2 = static_cast<uint16_t>(half(base, effect + kElapsed2) + 1);
  guest::store_u16(base, effect + kElapsed2, elapsed2);
  if (static_cast<int16_t>(elapsed2) >= signed_half(base, effect + kPeriod2)) {
    guest::store_u16(base, effect + kElapsed2, 0);
  }

  if (half(base, effect + kIdleBase) == 0 && half(base, effect + kIdleRange) == 0) return;
  if (!phase_done(base, effect)) return;
  if (g > constant(base, kRunThreshold)) {
    guest::store_u16(base, effect + kPhaseFrames,
                     static_cast<uint16_t>(half(base, effect + kPhaseFrames) - 1));
    return;
  }
  guest::store_u16(base, effect + kPhaseFrames, 0);
  const uint32_t n = draw(ctx, base, signed_half(base, effect + kIdleRange));
  guest::store_u32(base, effect + kPhase, 0);
  guest::store_u16(base, effect + kPhaseLength,
                   static_cast<uint16_t>(half(base, effect + kIdleBase) + n));
}

// The first global effect's heading and base level from the direction
// vector: the heading from atan2(x, z) in angle units (low 16 bits of the
// saturated integer), the level from the vector's length.
PPC_FUNC_IMPL(__imp__sub_825CA5F8) {
  namespace sb = velra::game::soft_body;
  const sb::Vec4 v = sb::scale(sb::load_vec(base, kDirection), constant(base, kDirectionScale));
  const float angle = velra::crt::math_atan2(ctx, base, v[0], v[2]);
  const int32_t heading = guest::to_s32(angle * constant(base, kAngleScale));
  guest::store_u16(base, kFirstEffect + kHeading, static_cast<uint16_t>(heading));
  const float length = sb::length3(v);
  guest::store_f32(base, kFirstEffect + kLevel, length * constant(base, kLevelScale));
}

// Class-table entry of the effects' per-frame update.
PPC_FUNC_IMPL(__imp__sub_825C98E0) { sub_825C96A0(ctx, base); }
