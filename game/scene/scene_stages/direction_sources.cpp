// Direction sources: the set-up of the source list when a location begins,
// the per-frame update of the participant and view-driven sources, the
// waves and swings that make a source's vector, and its ring of the last 64
// vectors. The list's services (start all, strength scale) are shared with
// the random cycle effects.
#include "scene/scene_stages/direction_sources.h"

#include <cmath>

#include "platform/crt/crt.h"
#include "scene/scene_stages/scene_slots.h"
#include "velra_pch.h"

using namespace velra::game;
using guest::r32;
namespace scn = velra::game::scene;
namespace ds = velra::game::scene::direction_sources;
namespace crt = velra::crt;

namespace {

constexpr uint32_t kEffectList = ds::kSourceList;
constexpr uint32_t kEffectCount = ds::kSourceCount;

constexpr uint32_t kZero = 0x823E9434;  // z0
constexpr uint32_t kOne = 0x82063DE0;
constexpr uint32_t kHalf = 0x820BD90C;
constexpr uint32_t kToAngle = 0x823EB94C;  // radians to angle units
constexpr uint32_t kToRadians = 0x823EB9AC;
constexpr uint32_t kViewDepth = 0x8228B9B0;

constexpr uint32_t kEffectMode = 0x833B4C68;
constexpr uint32_t kModeIdentifier = 0x833B4C6E;   // u16
constexpr uint32_t kScaleIdentifier = 0x82B82B6C;  // u16, with its scale at +4
constexpr uint32_t kScaleOverride = 0x82B82B74;

constexpr uint32_t kLocationParams = 0x82B82A90;
constexpr uint32_t kRandomSwitch = 0x8398511C;
constexpr uint32_t kParticipantValues = 0x83985114;      // f32 per participant
constexpr uint32_t kParticipantDirections = 0x82E2ECC8;  // 56 bytes per participant
constexpr uint32_t kCharacterStates = 0x833B8520;        // 152 bytes per participant
constexpr uint32_t kViewFollowing = 0x834BD63C;
constexpr uint32_t kScriptDirection = 0x834BD640;
constexpr uint32_t kScriptActive = 0x834BD654;
constexpr uint32_t kSavedStrength = 0x834BD658;
constexpr uint32_t kViewMatrix = 0x833B5350;
constexpr uint32_t kPauseByte = 0x833B74B1;
constexpr uint32_t kMinigameFlag = scn::kSceneStageBlock + 32;

float constant(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }
int32_t signed_half(const uint8_t* base, uint32_t address) {
  return static_cast<int16_t>(guest::load_u16(base, address));
}
uint16_t low16(int32_t value) { return static_cast<uint16_t>(value); }

float math_asin(PPCContext& ctx, uint8_t* base, double x) {
  return crt::math_unary(ctx, base, sub_829EE130, x);
}

// Pitch and yaw of the direction (x, y, z) into the source.
void store_angles(PPCContext& ctx, uint8_t* base, uint32_t source, float x, float y, float z) {
  const float k = constant(base, kToAngle);
  const float z0 = constant(base, kZero);
  const float pitch = math_asin(ctx, base, y);
  guest::store_u16(base, source + ds::kPitch, low16(guest::to_s32(pitch * k)));
  const float c = crt::math_cos(ctx, base, pitch);
  uint16_t yaw;
  if (c == z0) {
    yaw = x >= z0 ? 0xC000 : 0x4000;
  } else {
    const int32_t q = guest::to_s32(math_asin(ctx, base, x / c) * k);
    yaw = z > z0 ? low16(q) : low16(0x8000 - q);
  }
  guest::store_u16(base, source + ds::kYaw, yaw);
}

void append(uint8_t* base, uint32_t source) {
  const uint32_t count = guest::load_u32(base, kEffectCount);
  if (count + 1 < ds::kListCapacity) {
    guest::store_u32(base, kEffectList + 4 * count, source);
    guest::store_u32(base, kEffectCount, count + 1);
  }
}

}  // namespace

// Starts every listed effect: method 0 of each entry in list order, the
// count re-read after every call.
PPC_FUNC_IMPL(__imp__sub_825C9C98) {
  for (uint32_t i = 0; i < guest::load_u32(base, kEffectCount); ++i) {
    guest::call_virtual(ctx, base, guest::load_u32(base, kEffectList + 4 * i), ds::kStartSlot);
  }
}

// Strength scale in f1: one outside effect mode 1; in mode 1 the override
// when it differs from one, else the scale of the one-entry table when its
// identifier matches the mode's, else one.
PPC_FUNC_IMPL(__imp__sub_825CA480) {
  const float one = guest::load_f32(base, kOne);
  float scale = one;
  if (guest::load_u8(base, kEffectMode) == 1) {
    const float override_scale = guest::load_f32(base, kScaleOverride);
    if (!(override_scale == one)) {
      scale = override_scale;
    } else if (guest::load_u16(base, kModeIdentifier) == guest::load_u16(base, kScaleIdentifier)) {
      scale = guest::load_f32(base, kScaleIdentifier + 4);
    }
  }
  ctx.f1 = scale;
}

// Sets the direction sources up for the current location: source 0 from the
// location's parameter record (codes of 44 and above use code 0), the three
// built-in sources listed and started, and the direction words reset.
PPC_FUNC_IMPL(__imp__sub_825C9190) {
  uint32_t code = scn::slot_location(base, guest::load_u8(base, scn::kActiveSlotByte));
  if (code >= scn::kLocationCodeCount) code = 0;
  guest::store_u32(base, kRandomSwitch, 1);
  guest::fill_guest(base, kEffectList, 0, 4 * ds::kListCapacity);
  guest::store_u32(base, kEffectCount, 0);
  ctx.r3 = ds::kSource0;
  ctx.r4 = guest::load_u32(base, kLocationParams + 4 * code);
  sub_825C9B00(ctx, base);
  append(base, ds::kSource0);
  append(base, ds::kSource1);
  append(base, ds::kSource2);
  sub_825C9C98(ctx, base);
  const float z0 = constant(base, kZero);
  guest::store_u32(base, 0x834BD638, 0);
  guest::fill_guest(base, kScriptDirection, 0, 16);
  guest::store_f32(base, kParticipantValues, z0);
  guest::store_f32(base, 0x834BD650, z0);
  guest::store_f32(base, kParticipantValues + 4, z0);
  guest::store_u32(base, kViewFollowing, 0);
  guest::store_f32(base, kScaleOverride, constant(base, kOne));
  guest::store_u32(base, kScriptActive, 0);
}

// Per-frame update: in minigames outside mode 1 the list is set up again;
// unless paused, the participant sources take their strength and waves from
// the participants' direction data and point from the other participant
// towards their own, source 0 follows the view or the script direction, and
// every enabled listed source (all of them under a script direction) runs
// its frame update.
PPC_FUNC_IMPL(__imp__sub_825C93C8) {
  if (guest::load_u32(base, kMinigameFlag) != 0 && guest::load_u8(base, kEffectMode) != 1) {
    sub_825C92C8(ctx, base);
  }
  if (guest::load_u8(base, kPauseByte) != 0) return;

  const float k = constant(base, kZero);
  const float h = constant(base, kHalf);
  for (uint32_t i = 0; i < 2; ++i) {
    const uint32_t s = ds::kSource1 + ds::kSourceSize * i;
    const uint32_t d = kParticipantDirections + 56 * i;
    guest::store_f32(base, s + ds::kBaseStrength, guest::load_f32(base, d + 0) * k);
    guest::store_f32(base, s + ds::kAmplitudeTerm1, guest::load_f32(base, d + 8) * k);
    guest::store_f32(base, s + ds::kAmplitudeTerm2, guest::load_f32(base, d + 16) * k);
    guest::store_f32(base, s + ds::kAmplitude2, guest::load_f32(base, d + 28) * k);
    guest::store_u16(
        base, s + ds::kPeriod1,
        low16(guest::to_s32(static_cast<float>(signed_half(base, s + ds::kChosenPeriod1)) * k)));
    guest::store_u16(base, s + ds::kPeriod2,
                     low16(guest::to_s32(static_cast<float>(signed_half(base, d + 32)) * k)));
    guest::store_f32(base, kParticipantValues + 4 * i, k);

    const uint32_t own = kCharacterStates + 152 * i;
    const uint32_t other = kCharacterStates + 152 * (i ^ 1);
    float x = (guest::load_f32(base, own + 12) - guest::load_f32(base, other + 12)) * h;
    float y = k;
    float z = (guest::load_f32(base, own + 20) - guest::load_f32(base, other + 20)) * h;
    const float length2 = x * x + y * y + z * z;
    if (length2 == 0.0f) {
      x = y = z = 0.0f;
    } else {
      const float length = std::sqrt(length2);
      x /= length;
      y /= length;
      z /= length;
    }
    store_angles(ctx, base, s, x, y, z);
  }

  if (guest::load_u32(base, kViewFollowing) != 0) {
    ctx.r3 = ds::kSource0;
    sub_825CA4F0(ctx, base);
  } else if (guest::load_u32(base, kScriptActive) != 0) {
    ctx.r3 = ds::kSource0;
    sub_825CA5F8(ctx, base);
  }

  const uint32_t n = guest::load_u32(base, kEffectCount);
  for (uint32_t i = 0; i < n && i < guest::load_u32(base, kEffectCount); ++i) {
    const uint32_t entry = guest::load_u32(base, kEffectList + 4 * i);
    sub_825CA148(ctx, base);
    uint32_t disabled = r32(ctx.r3);
    if (guest::load_u32(base, kScriptActive) != 0) disabled = 0;
    guest::store_u32(base, entry + ds::kDisabled, disabled);
    if (disabled == 0) guest::call_virtual(ctx, base, entry, ds::kUpdateSlot);
  }
}

// Pitch (+72) and yaw (+74) of the source r3 from the direction vector at r4.
PPC_FUNC_IMPL(__imp__sub_825C9010) {
  const uint32_t v = r32(ctx.r4);
  store_angles(ctx, base, r32(ctx.r3), guest::load_f32(base, v), guest::load_f32(base, v + 4),
               guest::load_f32(base, v + 8));
}

// Source 0's yaw from the view: the horizontal angle of the matrix rows
// combined as z0 * R0 + z0 * R1 + a * R2.
PPC_FUNC_IMPL(__imp__sub_825CA4F0) {
  const float z0 = constant(base, kZero);
  const float a = constant(base, kViewDepth);
  float d[3];
  for (uint32_t c = 0; c < 3; ++c) {
    const uint32_t lane = 4 * c;
    d[c] = z0 * guest::load_f32(base, kViewMatrix + lane) +
           z0 * guest::load_f32(base, kViewMatrix + 16 + lane) +
           a * guest::load_f32(base, kViewMatrix + 32 + lane);
  }
  const float angle = crt::math_atan2(ctx, base, d[0], d[2]);
  guest::store_u16(base, ds::kSource0 + ds::kYaw,
                   low16(guest::to_s32(angle * constant(base, kToAngle))));
}

// Disabled flag of this frame in r3: 0 in the special case of the two
// words, else 1 while bit 0x200 of the frame word is clear.
PPC_FUNC_IMPL(__imp__sub_825CA148) {
  if (guest::load_u32(base, 0x834204BC) != 0 && guest::load_u32(base, 0x833B7454) == 1) {
    ctx.r3 = 0;
    return;
  }
  ctx.r3 = (guest::load_u16(base, 0x833B4C70) & 0x200) == 0 ? 1 : 0;
}

// Script control of source 0's direction: r3 = a 16-byte vector takes over
// (saving source 0's base strength the first time), r3 = 0 releases it and
// restores the saved strength.
PPC_FUNC_IMPL(__imp__sub_825CA6E0) {
  const uint32_t vector = r32(ctx.r3);
  if (vector == 0) {
    if (guest::load_u32(base, kScriptActive) == 0) return;
    guest::store_u32(base, kScriptActive, 0);
    guest::fill_guest(base, kScriptDirection, 0, 16);
    guest::copy_guest(base, ds::kSource0 + ds::kBaseStrength, kSavedStrength, 4);
    return;
  }
  if (guest::load_u32(base, kScriptActive) == 0) {
    guest::copy_guest(base, kSavedStrength, ds::kSource0 + ds::kBaseStrength, 4);
    guest::store_u32(base, kScriptActive, 1);
  }
  guest::copy_guest(base, kScriptDirection, vector & ~15u, 16);
  guest::store_u32(base, kViewFollowing, 0);
}

// Periodic wave: r3 = shape (low byte), r5 = phase, r6 = period (both
// signed 16-bit), f1 = amplitude; the value in f1. A period of 0 gives z0.
PPC_FUNC_IMPL(__imp__sub_825CA188) {
  const uint32_t shape = r32(ctx.r3) & 0xFF;
  int32_t p = static_cast<int16_t>(r32(ctx.r5));
  const int32_t t = static_cast<int16_t>(r32(ctx.r6));
  const auto a = static_cast<float>(ctx.f1);
  const float z0 = constant(base, kZero);
  const float one = constant(base, kOne);
  const float half = constant(base, kHalf);
  const float u = constant(base, kToRadians);
  float value = a;
  if (t == 0 || shape == 0) {
    value = z0;
  } else {
    const int32_t step = 0x10000 / t;
    const auto x = static_cast<int32_t>(static_cast<uint32_t>(step) * static_cast<uint32_t>(p));
    switch (shape) {
      case 1:
        value = (one + crt::math_cos(ctx, base,
                                     static_cast<float>(
                                         static_cast<int32_t>(static_cast<uint32_t>(x) + 0x8000u)) *
                                         u)) *
                a * half;
        break;
      case 2: {
        const int32_t h = static_cast<int16_t>(t / 2);
        if (h == 0) break;
        if (p >= h) p = static_cast<int16_t>(t - 1 - p);
        value = static_cast<float>(p) / static_cast<float>(h) * a;
        break;
      }
      case 3: value = std::fabs(crt::math_sin(ctx, base, static_cast<float>(x) * u)) * a; break;
      case 4:
        value = (one - std::fabs(crt::math_cos(ctx, base, static_cast<float>(x) * u))) * a;
        break;
      case 5: {
        const auto w = static_cast<uint16_t>(static_cast<uint32_t>(x) - 0x8000u);
        value = w < 0x8000 ? z0
                           : (one + crt::math_cos(ctx, base, static_cast<float>(w) * u)) * a * half;
        break;
      }
      case 6: value = p <= t / 2 ? a : z0; break;
      default: break;
    }
  }
  ctx.f1 = value;
}

// Triangular swing: r4 = counter i, r5 = length n, f1 = amplitude s; the
// offset (i / (n / 2) - half) * s in angle units in r3, the counter folded
// back over the second half; 0 for lengths below 2.
PPC_FUNC_IMPL(__imp__sub_825CA408) {
  int32_t i = static_cast<int16_t>(r32(ctx.r4));
  const int32_t n = static_cast<int16_t>(r32(ctx.r5));
  const int32_t h = n / 2;
  if (h == 0) {
    ctx.r3 = 0;
    return;
  }
  if (i >= h) i = n - 1 - i;
  const float ratio = static_cast<float>(i) / static_cast<float>(h);
  const float offset = (ratio - constant(base, kHalf)) * static_cast<float>(ctx.f1);
  ctx.r3 = static_cast<uint32_t>(guest::to_s32(offset));
}

namespace {

float source_wave(PPCContext& ctx, uint8_t* base, uint32_t s, uint32_t shape, uint32_t phase,
                  uint32_t period, uint32_t amplitude) {
  ctx.r3 = guest::load_u32(base, s + shape);
  ctx.r5 = static_cast<uint64_t>(static_cast<int64_t>(signed_half(base, s + phase)));
  ctx.r6 = static_cast<uint64_t>(static_cast<int64_t>(signed_half(base, s + period)));
  ctx.f1 = guest::load_f32(base, s + amplitude);
  sub_825CA188(ctx, base);
  return static_cast<float>(ctx.f1);
}

int32_t source_swing(PPCContext& ctx, uint8_t* base, uint32_t s, uint32_t amplitude,
                     uint32_t counter, uint32_t length) {
  ctx.r4 = static_cast<uint64_t>(static_cast<int64_t>(signed_half(base, s + counter)));
  ctx.r5 = static_cast<uint64_t>(static_cast<int64_t>(signed_half(base, s + length)));
  ctx.f1 = static_cast<float>(signed_half(base, s + amplitude));
  sub_825CA408(ctx, base);
  return static_cast<int32_t>(r32(ctx.r3));
}

void advance_counter(uint8_t* base, uint32_t s, uint32_t counter, uint32_t length) {
  const auto next = static_cast<int16_t>(guest::load_u16(base, s + counter) + 1);
  guest::store_u16(base, s + counter,
                   next < signed_half(base, s + length) ? static_cast<uint16_t>(next) : 0);
}

void advance_ring(uint8_t* base, uint32_t s) {
  guest::store_u32(base, s + ds::kRingIndex,
                   (guest::load_u32(base, s + ds::kRingIndex) + 1) & (ds::kRingSlots - 1));
}

uint32_t ring_slot(const uint8_t* base, uint32_t s, uint32_t index) {
  return s + ds::kRing + 16 * (index & (ds::kRingSlots - 1));
}

}  // namespace

// A source's frame update without advancing its wave phases: silent sources
// write a zero vector; running ones write strength x direction, the
// direction being pitch and yaw plus their swings.
PPC_FUNC_IMPL(__imp__sub_825C98E8) {
  const uint32_t s = r32(ctx.r3);
  const uint32_t mode = guest::load_u32(base, s + ds::kRunMode);
  const uint32_t slot = ring_slot(base, s, guest::load_u32(base, s + ds::kRingIndex));
  if (mode == 0) {
    guest::fill_guest(base, slot, 0, 16);
    advance_ring(base, s);
    return;
  }
  if (mode != 1) return;
  const float w1 =
      source_wave(ctx, base, s, ds::kShape1, ds::kPhase1, ds::kPeriod1, ds::kAmplitude1);
  const float w2 =
      source_wave(ctx, base, s, ds::kShape2, ds::kPhase2, ds::kPeriod2, ds::kAmplitude2);
  const float z0 = constant(base, kZero);
  float m = guest::load_f32(base, s + ds::kBaseStrength) + w2 + w1;
  if (!(m >= z0)) m = z0;
  sub_825CA480(ctx, base);
  const float strength = static_cast<float>(ctx.f1) * m;
  const int32_t pitch =
      guest::load_u16(base, s + ds::kPitch) +
      source_swing(ctx, base, s, ds::kPitchSwing, ds::kPitchSwingCounter, ds::kPitchSwingLength);
  const int32_t yaw =
      guest::load_u16(base, s + ds::kYaw) +
      source_swing(ctx, base, s, ds::kYawSwing, ds::kYawSwingCounter, ds::kYawSwingLength);
  advance_counter(base, s, ds::kPitchSwingCounter, ds::kPitchSwingLength);
  advance_counter(base, s, ds::kYawSwingCounter, ds::kYawSwingLength);
  const float u = constant(base, kToRadians);
  const float p = static_cast<float>(pitch) * u;
  const float y = static_cast<float>(yaw) * u;
  const float cp = crt::math_cos(ctx, base, p);
  const float sp = crt::math_sin(ctx, base, p);
  const float cy = crt::math_cos(ctx, base, y);
  const float sy = crt::math_sin(ctx, base, y);
  guest::store_f32(base, slot + 0, strength * cp * sy);
  guest::store_f32(base, slot + 4, strength * sp);
  guest::store_f32(base, slot + 8, strength * cp * cy);
  advance_ring(base, s);
}

// A source's swing parameters from a record (r4, 0 = none): pitch, yaw and
// the two swings' amplitudes and lengths, the swing counters restarted.
PPC_FUNC_IMPL(__imp__sub_825C9C50) {
  const uint32_t s = r32(ctx.r3);
  const uint32_t record = r32(ctx.r4);
  if (record == 0) return;
  guest::copy_guest(base, s + ds::kPitch, record + 44, 6);             // pitch, yaw, pitch swing
  guest::copy_guest(base, s + ds::kPitchSwingLength, record + 50, 4);  // its length, yaw swing
  guest::copy_guest(base, s + ds::kYawSwingLength, record + 54, 2);
  guest::store_u16(base, s + ds::kPitchSwingCounter, 0);
  guest::store_u16(base, s + ds::kYawSwingCounter, 0);
}

// A source's start: wave phases, swing counters and the ring cleared.
PPC_FUNC_IMPL(__imp__sub_825C8FB8) {
  const uint32_t s = r32(ctx.r3);
  guest::store_u16(base, s + ds::kPhase2, 0);
  guest::store_u16(base, s + ds::kPhase1, 0);
  guest::fill_guest(base, s + ds::kRing, 0, 16 * ds::kRingSlots);
  guest::store_u32(base, s + ds::kRingIndex, 0);
  guest::store_u16(base, s + ds::kYawSwingCounter, 0);
  guest::store_u16(base, s + ds::kPitchSwingCounter, 0);
}

// A source's sample: unless disabled, adds (z0, z0, z0, w kept) and then
// the vector written r5 + 1 updates ago to the accumulator at r4.
PPC_FUNC_IMPL(__imp__sub_825CA0E8) {
  const uint32_t s = r32(ctx.r3);
  if (guest::load_u32(base, s + ds::kDisabled) != 0) return;
  const uint32_t q = r32(ctx.r4) & ~15u;
  const uint32_t delay = r32(ctx.r5);
  const uint32_t slot = ring_slot(base, s, guest::load_u32(base, s + ds::kRingIndex) - 1 - delay);
  const float z0 = constant(base, kZero);
  for (uint32_t c = 0; c < 4; ++c) {
    float sum = guest::load_f32(base, q + 4 * c);
    if (c < 3) sum += z0;
    guest::store_f32(base, q + 4 * c, sum + guest::load_f32(base, slot + 4 * c));
  }
}
