// The race water's travelling wave fronts: the wave update the water task
// runs once per frame (and after every extra sub-step), the life cycle of one
// source, the course's emitter rings, the restart of a source from its
// parameter record, the course-side strength factor, the water's random unit
// float and the slot search of the producers.
//
// The three lists (the course's free waves, the bow waves, the wakes) differ
// only in who feeds them, where their sources lie and how fast they fade;
// they are rows of one table that the update walks. The update takes no
// lock: the push queries read the same records from the physics thread.
#include <bit>
#include <climits>
#include <cmath>

#include "core/engine/mt_random.h"
#include "minigames/water_surface/water_records.h"
#include "minigames/water_surface/wave_records.h"
#include "platform/crt/crt.h"
#include "velra_pch.h"

namespace velra::game::water {

namespace {

// Float constants of the game image (doubles where marked).
constexpr uint32_t kFadeFreeAndBow = 0x8228BBA8;  // fade fraction of lists A and B
constexpr uint32_t kFadeWake = 0x821CD588;        // fade fraction of list C
constexpr uint32_t kCurveCubic = 0x821CE4A4;      // cubic coefficient of the envelope
constexpr uint32_t kCurveSquare = 0x821CB16C;     // its square coefficient; ticks per time unit
constexpr uint32_t kDrawnCrestFactor = 0x821CE398;
constexpr uint32_t kHalf = 0x820BD90C;
constexpr uint32_t kSmallest = 0x823EB93C;  // smallest wavelength; smallest rooted square
constexpr uint32_t kSpeedScale = 0x821CD4B0;
constexpr uint32_t kDefaultTravelTime = 0x823EB8BC;
constexpr uint32_t kCrestCeiling = 0x821CE540;  // kMaxCrests as a float
constexpr uint32_t kCrestAngle = 0x823EB828;    // double, radians
constexpr uint32_t kRandomScale = 0x823EC090;   // 32-bit word to [0, 1)
constexpr uint32_t kCourseLine = 0x82B4856C;    // x0, z0, x1, z1
constexpr uint32_t kFactorLeft = 0x82B48564;    // side value below zero
constexpr uint32_t kFactorRight = 0x82B48568;   // zero or above

float k(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

// One list of sources and the producers that feed it just before it moves:
// `groups` runs of `per_group` sources, `group_stride` bytes apart.
struct SourceList {
  PPCFunc* feed;
  uint32_t feeders;        // first producer record
  uint32_t feeder_stride;  // bytes between producer records
  int32_t feeder_count;    // -1: the emitter count of the header
  uint32_t first;
  uint32_t per_group;
  uint32_t groups;
  uint32_t group_stride;
  uint32_t fade;  // fade fraction
};

const SourceList kLists[] = {
    {sub_82658018, kEmitters, 12, -1, kCourseSources, kCourseSlots, 1, 0, kFadeFreeAndBow},
    {sub_826580F0, kBowProducers, 32, 4, kBowSources, kBowSlots, 1, 0, kFadeFreeAndBow},
    {sub_82658740, kWakeProducers, 28, 4, kWakeSources, kWakeSlotsPerRacer, 4,
     kWakeSlotsPerRacer* kSourceBytes, kFadeWake},
};

// The emitters in use, at most the 25 records the emitter array holds.
int32_t emitter_count(uint8_t* base) {
  const int32_t count = kEmitterCount(base);
  return count < 0 ? 0 : (count > int32_t{kCourseGroups} ? int32_t{kCourseGroups} : count);
}

// Life cycle, then the move along the way: the current position at the
// progress between start and end, and the drawn position from it.
void update_source(PPCContext& ctx, uint8_t* base, uint32_t address, float fade) {
  ctx.r3 = address;
  ctx.f1 = fade;
  sub_82657EF8(ctx, base);
  auto& s = wave_source(base, address);
  if (s.phase == kFinished) return;
  const float p = s.progress;
  const float zero = k(base, kImageZero);
  const float factor = k(base, kDrawnCrestFactor);
  for (int i = 0; i < 2; ++i) {
    const float start = s.start[i];
    const float position = guest::fma(s.end[i] - start, p, start);
    s.position[i] = position;
    s.drawn[i] =
        guest::fma(s.crest[i].get(), factor, guest::fma(s.direction[i].get(), zero, position));
  }
}

// E(t) = t^2 (B - A t), formed as -(t^2 (t A - B)).
float envelope_curve(const uint8_t* base, float t) {
  const float square = t * t;
  return -(square * guest::fma(t, k(base, kCurveCubic), -k(base, kCurveSquare)));
}

// Length of (x, z) as the restart forms it: the square root of the fused
// square sum.
float squared_length(float x, float z) { return guest::fma(z, z, x * x); }

// Scales (x, z) to `length` unless it has zero length.
void scale_to(const uint8_t* base, float& x, float& z, float length) {
  const float square = squared_length(x, z);
  if (square == k(base, kImageZero)) return;
  const float f = length / std::sqrt(square);
  x = x * f;
  z = z * f;
}

}  // namespace

uint32_t water_random_word(PPCContext& ctx, uint8_t* base) {
  return engine::draw_tempered_word(ctx, base, kWaterRandom);
}

}  // namespace velra::game::water

using namespace velra::game::water;

// Wave update: clears the word at 0x834F0E84, then for each list runs its
// producers (the emitters with r4 = 120) and, unless paused, the update of
// every source in use.
PPC_FUNC_IMPL(__imp__sub_826554A0) {
  guest::store_u32(base, kUpdateWord, 0);
  for (const SourceList& list : kLists) {
    const int32_t feeders = list.feeder_count < 0 ? emitter_count(base) : list.feeder_count;
    for (int32_t i = 0; i < feeders; ++i) {
      ctx.r3 = list.feeders + list.feeder_stride * static_cast<uint32_t>(i);
      if (list.feeder_count < 0) ctx.r4 = kCourseSlots;
      list.feed(ctx, base);
    }
    if (kWaterPause(base) != 0) continue;
    const float fade = k(base, list.fade);
    for (uint32_t g = 0; g < list.groups; ++g) {
      for (uint32_t j = 0; j < list.per_group; ++j) {
        const uint32_t address = list.first + list.group_stride * g + kSourceBytes * j;
        if (wave_source(base, address).slot >= 0) update_source(ctx, base, address, fade);
      }
    }
  }
}

// Life cycle of source r3 with fade fraction f1: the timer runs down by the
// ticks per update (not below 0) and the progress follows it while the
// duration is positive; the phase then moves on at the fade points and the
// envelope follows the curve. A finished source stays as it is.
PPC_FUNC_IMPL(__imp__sub_82657EF8) {
  auto& s = wave_source(base, guest::r32(ctx.r3));
  const float fade = static_cast<float>(ctx.f1);
  const int32_t phase = s.phase;
  if (phase == kFinished) return;
  const int32_t duration = s.duration;
  if (duration > 0) {
    int32_t timer = static_cast<int32_t>(static_cast<uint32_t>(s.timer.get()) -
                                         static_cast<uint32_t>(kTicksPerUpdate(base).get()));
    if (timer < 0) timer = 0;
    s.timer = timer;
    const int32_t done =
        static_cast<int32_t>(static_cast<uint32_t>(duration) - static_cast<uint32_t>(timer));
    s.progress = static_cast<float>(done) / static_cast<float>(duration);
  }
  const float progress = s.progress;
  const float one = k(base, kImageOne);
  switch (phase) {
    case kFadeIn:
      if (progress >= fade) {
        s.envelope = one;
        s.phase = kHold;
      } else {
        s.envelope = envelope_curve(base, progress / fade);
      }
      break;
    case kHold:
      if (progress >= one - fade) s.phase = kFadeOut;
      break;
    case kFadeOut:
      if (progress < one) {
        s.envelope = envelope_curve(base, (one - progress) / fade);
      } else {
        s.phase = kFinished;
      }
      break;
    default: break;
  }
}

// Emitter step: r3 = emitter, r4 = 120 (unused). Unless paused, the first
// step starts the ring's first source; later steps start the next source of
// the ring once the current one has covered 1/size of its way. Each start
// takes the strength factor of the course side at the start point. A ring of
// size 0 or less holds no source: it never advances and starts nothing
// (its "first source" would be the next group's, or lie past the list).
PPC_FUNC_IMPL(__imp__sub_82658018) {
  if (kWaterPause(base) != 0) return;
  auto& emitter = guest::at<WaveEmitter>(base, guest::r32(ctx.r3));
  const int32_t size = emitter.size;
  const uint32_t ring = emitter.ring;
  int32_t index = emitter.index;
  if (index == -1) {
    index = 0;
    emitter.index = 0;
  } else {
    if (size <= 0) return;
    const uint32_t current = ring + kSourceBytes * static_cast<uint32_t>(index);
    const float share = k(base, kImageOne) / static_cast<float>(size);
    if (share > wave_source(base, current).progress) return;
    index = (index + 1) % size;
    emitter.index = index;
  }
  if (size <= 0) return;
  const uint32_t source = ring + kSourceBytes * static_cast<uint32_t>(index);
  if (source == 0) return;
  const uint32_t params = wave_source(base, source).params;
  if (params == 0) return;
  const auto& p = guest::at<WaveParams>(base, params);
  ctx.r3 = (uint64_t{std::bit_cast<uint32_t>(p.start[0].get())} << 32) |
           std::bit_cast<uint32_t>(p.start[1].get());
  sub_82659B70(ctx, base);
  const double factor = ctx.f1;
  ctx.r3 = source;
  ctx.f1 = factor;
  sub_82657C38(ctx, base);
}

// Restart of source r3 with strength factor f1 from its parameter record:
// back to fade-in at the start point, a random strength in the record's range
// (weighted toward the lowest), the travel direction and time, the crest
// count (at most 200, the crest length cut to match) and the crest and travel
// vectors; the presence weights start at 0.2. Envelope, progress and slot word
// are left to the next life-cycle run. A source without a parameter record
// has nothing to start from and stays as it is.
PPC_FUNC_IMPL(__imp__sub_82657C38) {
  auto& s = wave_source(base, guest::r32(ctx.r3));
  const float factor = static_cast<float>(ctx.f1);
  const uint32_t params = s.params;
  if (params == 0) return;
  const auto& p = guest::at<WaveParams>(base, params);
  const float zero = k(base, kImageZero);
  const float one = k(base, kImageOne);
  const float smallest = k(base, kSmallest);

  s.phase = kFadeIn;
  for (int i = 0; i < 2; ++i) {
    s.start[i] = p.start[i].get();
    s.position[i] = p.start[i].get();
    s.end[i] = p.end[i].get();
  }
  s.crest_length = p.crest_length.get();

  sub_82658E40(ctx, base);
  const float r = static_cast<float>(ctx.f1);
  const float cube = (r * r) * r;
  const float lowest = p.lowest;
  s.strength = guest::fma(cube, p.highest - lowest, lowest) * factor;

  const float wavelength = p.wavelength;
  const float half = k(base, kHalf) * (wavelength > smallest ? wavelength : one);
  s.half_wavelength = half;

  const float dx = p.end[0] - p.start[0];
  const float dz = p.end[1] - p.start[1];
  const float square = squared_length(dx, dz);
  float ux = dx;
  float uz = dz;
  scale_to(base, ux, uz, one);
  s.direction[0] = ux;
  s.direction[1] = uz;

  const float speed = p.speed;
  float time = k(base, kDefaultTravelTime);
  if (speed > zero) {
    const float distance = square > smallest ? std::sqrt(square) : square;
    time = distance / (speed * k(base, kSpeedScale));
  }
  const int32_t duration = guest::to_s32(time * k(base, kCurveSquare));
  s.duration = duration;
  s.timer = duration;

  float length = s.crest_length;
  int32_t crests = guest::to_s32(length / half);
  if (crests > kMaxCrests) {
    crests = kMaxCrests;
    length = k(base, kCrestCeiling) * half;
    s.crest_length = length;
  }
  s.crest_count = crests;

  const double angle = guest::load_f64(base, kCrestAngle);
  const float c = velra::crt::math_cos(ctx, base, angle);
  const float sn = velra::crt::math_sin(ctx, base, angle);
  float cx = guest::fma(uz, sn, ux * c);
  float cz = guest::fma(uz, c, -(ux * sn));
  scale_to(base, cx, cz, length);
  s.crest[0] = cx;
  s.crest[1] = cz;

  float tx = ux;
  float tz = uz;
  scale_to(base, tx, tz, half);
  s.travel[0] = tx;
  s.travel[1] = tz;

  for (auto& weight : s.presence) weight = std::bit_cast<float>(kPresenceRestart);
}

// Course-side strength factor at the point r3 (x in the high word, z in the
// low word): the factor of the side of the course line the point lies on,
// the second one on the line itself (and for a side value that is not a
// number).
PPC_FUNC_IMPL(__imp__sub_82659B70) {
  const float x = std::bit_cast<float>(static_cast<uint32_t>(ctx.r3 >> 32));
  const float z = std::bit_cast<float>(static_cast<uint32_t>(ctx.r3));
  const float x0 = k(base, kCourseLine);
  const float z0 = k(base, kCourseLine + 4);
  const float x1 = k(base, kCourseLine + 8);
  const float z1 = k(base, kCourseLine + 12);
  const float side = guest::fma(z1 - z0, x - x0, -((x1 - x0) * (z - z0)));
  ctx.f1 = k(base, side < 0.0f ? kFactorLeft : kFactorRight);
}

// Random unit float of the water's generator, in [0, 1).
PPC_FUNC_IMPL(__imp__sub_82658E40) {
  const uint32_t word = water_random_word(ctx, base);
  ctx.f1 = static_cast<float>(word) * k(base, kRandomScale);
}
