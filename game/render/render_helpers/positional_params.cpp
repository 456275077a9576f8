// The 480-byte positional parameters that wave slots and sound instances
// embed: their defaults, and the per-frame refresh of a record's position,
// velocity and front vector from its sources.
#include "core/engine_audio/audio_records.h"
#include "core/engine_audio/sound_instance.h"
#include "core/engine_audio/wave_records.h"
#include "render/render_helpers/positional_math.h"
#include "velra_pch.h"

namespace {
using namespace velra::game::audio;
using guest::r32;
constexpr uint32_t kCurveStep = 0x823EB9D4;      // x distance between curve points
constexpr uint32_t kDistanceScale = 0x821CB62C;  // default scale of the curves' x values
constexpr uint32_t kCurvePoints = 8;
}  // namespace

// Defaults of a positional parameter block (r3). Curves 0 and 1 fall from the
// full level, curves 2 to 4 rise from 0, all on the same x steps.
PPC_FUNC_IMPL(__imp__sub_82756D88) {
  const uint32_t b = r32(ctx.r3);
  const uint32_t rest = guest::load_u32(base, kLevelRest);
  const uint32_t full = guest::load_u32(base, kLevelFull);
  // The level words are copied as they are, bit for bit.
  const auto word = [&](size_t field, uint32_t k, uint32_t value) {
    guest::store_u32(base, b + field + 4 * k, value);
  };
  word(offsetof(Sound3DParams, angles), 0, rest);
  word(offsetof(Sound3DParams, angles), 1, rest);
  word(offsetof(Sound3DParams, gains), 0, guest::load_u32(base, kLevelHalf));
  word(offsetof(Sound3DParams, gains), 1, full);
  for (uint32_t k = 0; k < 4; ++k) word(offsetof(Sound3DParams, floats16), k, full);
  const uint32_t front[4] = {rest, rest, full, rest};
  const uint32_t second[4] = {rest, full, rest, rest};
  for (uint32_t i = 0; i < 4; ++i) {
    word(offsetof(Sound3DParams, front), i, front[i]);
    word(offsetof(Sound3DParams, direction2), i, second[i]);
  }
  for (uint32_t k = 0; k < 4; ++k) word(offsetof(Sound3DParams, position), k, 0);
  for (uint32_t k = 0; k < 4; ++k) word(offsetof(Sound3DParams, velocity), k, 0);
  auto& p = guest::at<Sound3DParams>(base, b);
  p.word96 = 1u;
  word(offsetof(Sound3DParams, float100), 0, rest);
  p.word104 = 0u;
  for (uint32_t k = 0; k < 5; ++k) {
    p.curves[k].points = b + offsetof(Sound3DParams, curve_points) + 64 * k;
    p.curves[k].count = kCurvePoints;
  }
  const float step = guest::load_f32(base, kCurveStep);
  const float top = guest::load_f32(base, kLevelFull);
  for (uint32_t i = 0; i < kCurvePoints; ++i) {
    const float x = static_cast<float>(i) * step;
    const float falling = top - x;
    for (uint32_t k = 0; k < 5; ++k) {
      p.curve_points[k][2 * i] = x;
      p.curve_points[k][2 * i + 1] = k < 2 ? falling : x;
    }
  }
  word(offsetof(Sound3DParams, distance_scale), 0, guest::load_u32(base, kDistanceScale));
  word(offsetof(Sound3DParams, velocity_scale), 0, full);
}

// Positional refresh of a sound instance (class slot 2; r3 = instance, f1 =
// elapsed time). With a position source the velocity is the scaled step from
// the new position back to the previous one; without one, the inline
// position holds still. The front vector is the orientation normalised, or
// straight ahead (+z) when the orientation is zero.
PPC_FUNC_IMPL(__imp__sub_82756AF8) {
  const uint32_t r = r32(ctx.r3);
  const double elapsed = ctx.f1;
  const uint32_t params = r + offsetof(SoundInstance, params);
  const uint32_t position_at = params + offsetof(Sound3DParams, position);
  const uint32_t velocity_at = params + offsetof(Sound3DParams, velocity);
  const float rest = guest::load_f32(base, kLevelRest);
  const uint32_t source = guest::load_u32(base, r + 416);
  if (source != 0) {
    const Vec3 current = load_vec3(base, source);
    if (elapsed == static_cast<double>(rest)) {
      store_vec3(base, velocity_at, {rest, rest, rest});
    } else {
      const float k = guest::load_f32(base, kLevelFull) / static_cast<float>(elapsed);
      const float scale = guest::load_f32(base, r + 564);
      const Vec3 previous = load_vec3(base, position_at);
      store_vec3(base, velocity_at,
                 {((previous.x - current.x) * k) * scale, ((previous.y - current.y) * k) * scale,
                  ((previous.z - current.z) * k) * scale});
    }
    store_vec3(base, position_at, current);
  } else {
    store_vec3(base, position_at, load_vec3(base, r + 432));
    store_vec3(base, velocity_at, {rest, rest, rest});
  }
  const uint32_t orientation = guest::load_u32(base, r + 448);
  Vec3 front = normalise3(load_vec3(base, orientation != 0 ? orientation : r + 464));
  if (front.x == rest && front.y == rest && front.z == rest)
    front.z = guest::load_f32(base, kLevelFull);
  store_vec3(base, params + offsetof(Sound3DParams, front), front);
}

namespace {
constexpr uint32_t kFrontLengthLow = 0x821CE308;   // accepted length of the
constexpr uint32_t kFrontLengthHigh = 0x8228A570;  // normalised orientation
}  // namespace

// Positional refresh of a wave slot (class slot 2; r3 = slot, f1 = elapsed
// time). The sources are 16-byte vectors (their addresses rounded down to
// 16). With a position source the velocity is the step from the new position
// back to the previous one per unit of time (none for no time); without one
// the inline position holds still. The facing is the orientation normalised,
// or straight ahead (+z) when that is not of usable length.
PPC_FUNC_IMPL(__imp__sub_82755D68) {
  const uint32_t r = r32(ctx.r3);
  const double elapsed = ctx.f1;
  const uint32_t params = r + offsetof(WaveSlot, params);
  const uint32_t position_at = params + offsetof(Sound3DParams, position);
  const uint32_t velocity_at = params + offsetof(Sound3DParams, velocity);
  const float rest = guest::load_f32(base, kLevelRest);
  const float full = guest::load_f32(base, kLevelFull);
  const uint32_t source = guest::load_u32(base, r + 432);
  const Vec3 current = load_vec3(base, source != 0 ? source & ~15u : r + 448);
  if (source == 0 || elapsed == 0.0) {
    store_vec3(base, velocity_at, {rest, rest, rest});
  } else {
    const float k = full / static_cast<float>(elapsed);
    const Vec3 previous = load_vec3(base, position_at);
    store_vec3(
        base, velocity_at,
        {(previous.x - current.x) * k, (previous.y - current.y) * k, (previous.z - current.z) * k});
  }
  store_vec3(base, position_at, current);
  const uint32_t orientation = guest::load_u32(base, r + 464);
  const Vec3 n = normalise3(load_vec3(base, orientation != 0 ? orientation & ~15u : r + 480));
  const float q = dot3(n, n);
  const float length = q == 0.0f ? 0.0f : q * refined_rsqrt(q);
  const bool usable = !(length < guest::load_f32(base, kFrontLengthLow)) &&
                      !(length > guest::load_f32(base, kFrontLengthHigh));
  store_vec3(base, params + offsetof(Sound3DParams, front), usable ? n : Vec3{rest, rest, full});
}
