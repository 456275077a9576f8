// The scripted-scene effect cues over their rows.
#include "scene/location_scenes/frame_cue.h"

#include <algorithm>
#include <cmath>

#include "core/engine/shader_state.h"
#include "guest.h"
#include "scene/soft_body/vector_math.h"
#include "velra_pch.h"

namespace velra::game::location_scenes {
namespace {

using guest::load_f32;

// Spawns the effects of a scripted scene by loading v1 with a position, v2 with an aim, r3 with
// the effect and f1 with a parameter, then calling the guest routine at kSpawnEffect. frame_cue
// drives it: hits tests the clock as an integer frame, burst and single build their vectors
// through cue_point, and spawn_at serves the two points of the shared record. The timed cue
// compares the raw float clock instead. Rows mostly hold guest addresses, so the floats behind
// them are read when a cue fires.
constexpr uint32_t kSceneClock = 0x833B4C84;
constexpr uint32_t kScenePoints = 0x833B74B8;
constexpr uint32_t kPointA = 160;
constexpr uint32_t kPointB = 352;
constexpr uint32_t kAimOffset = 16;  // the aim point follows its point
constexpr uint32_t kRest = 0x823E9434;
constexpr uint32_t kSpawnEffect = 0x82672E40;

bool hits(const CueFrames& frames, int32_t f) {
  if (!frames.list.empty()) return std::ranges::find(frames.list, f) != frames.list.end();
  // Needed because the default range 0 to -1 would otherwise match every frame: its width wraps to
  // 0xFFFFFFFF.
  if (frames.last < frames.first) return false;  // no frames
  // One unsigned compare: the distances wrap as 32-bit words.
  const auto word = [](int32_t v) { return static_cast<uint32_t>(v); };
  // With 100 to 120 the width is 20: frame 120 gives 20 and hits, frame 99 wraps to 0xFFFFFFFF and
  // misses.
  return word(f) - word(frames.first) <= word(frames.last) - word(frames.first);
}

void spawn_at(PPCContext& ctx, uint8_t* base, const FrameCueRow& row, uint32_t point) {
  const uint32_t p = kScenePoints + point, aim = p + kAimOffset;
  const float w = load_f32(base, kRest);
  // The registers are filled afresh for each spawn, since the call may overwrite them. `spawns`
  // must not exceed 2, the size of `parameters`.
  for (uint32_t n = 0; n < row.spawns; ++n) {
    for (int i = 0; i < 3; ++i) {
      guest::v128_set_element(ctx.v[1], i, load_f32(base, p + 4 * i));
      const float d = row.lift != 0 ? (i == 1 ? load_f32(base, row.lift) : 0.0f)
                                    : load_f32(base, p + 4 * i) - load_f32(base, aim + 4 * i);
      guest::v128_set_element(ctx.v[2], i, d);
    }
    guest::v128_set_element(ctx.v[1], 3, w);
    // The fourth lane is a difference like the other three, with the rest float on both sides, so
    // it is 0 for a finite w.
    guest::v128_set_element(ctx.v[2], 3, row.lift != 0 ? 0.0f : w - w);
    ctx.r3 = row.effect;
    ctx.f1 = load_f32(base, row.parameters[n]);
    guest::call_indirect(ctx, base, kSpawnEffect);
  }
}

namespace engine = ::velra::game::engine;
namespace sb = ::velra::game::soft_body;
constexpr uint32_t kBoundedRandom = 0x8273F890;  // r3 = the bound's address
constexpr uint32_t kRotationY = 0x82417A58;      // r3 = the matrix, f1 = the angle

engine::Vec4 cue_point(const uint8_t* base, const CuePoint& point) {
  const engine::Vec4 p{load_f32(base, point.at), load_f32(base, point.at + 4),
                       load_f32(base, point.at + 8), load_f32(base, kRest)};
  if (point.plus == 0) return p;
  const engine::Vec4 q{load_f32(base, point.plus), load_f32(base, point.plus + 4),
                       load_f32(base, point.plus + 8), load_f32(base, kRest)};
  // With a scale of 0.5 this is the midpoint: (2, 0, 4) and (4, 2, 0) give (3, 1, 2), and w keeps
  // the rest value.
  return sb::scale(sb::add(p, q), load_f32(base, point.scale));
}

float draw_below(PPCContext& ctx, uint8_t* base, uint32_t bound, uint32_t at) {
  // The routine takes its bound by address, so the value is copied to the caller's scratch word
  // first.
  guest::store_f32(base, at, load_f32(base, bound));
  ctx.r3 = at;
  guest::call_indirect(ctx, base, kBoundedRandom);
  return static_cast<float>(ctx.f1);
}

void emit(PPCContext& ctx, uint8_t* base, uint32_t effect, float f1, const engine::Vec4& point,
          const engine::Vec4& aim) {
  engine::set_vreg(ctx, 1, point);
  engine::set_vreg(ctx, 2, aim);
  ctx.r3 = effect;
  ctx.f1 = f1;
  guest::call_indirect(ctx, base, kSpawnEffect);
}

void burst(PPCContext& ctx, uint8_t* base, const SceneCue& cue) {
  guest::Frame frame(ctx, base, 0xB0);
  // The scratch word sits at 0x50 and the 64-byte matrix at 0x60, ending at 0xA0, inside the 0xB0
  // frame.
  const uint32_t bound = frame.local(0x50), rotation = frame.local(0x60);
  for (int n = 0; n < 4; ++n) {
    const engine::Vec4 p = cue_point(base, cue.p);
    const engine::Vec4 d = sb::sub(p, cue_point(base, cue.q));
    // Uses the distance before s is applied: d = (3, 4, 0) with a parameter of 1 gives 6.
    const float f = sb::length3(d) + load_f32(base, cue.parameter);
    float s = draw_below(ctx, base, cue.scale_bound, bound);
    if (cue.scale_base != 0) s = load_f32(base, cue.scale_base) + s;
    // Reuses the scratch word, as the first draw is already held in s. Swapping the two draws
    // would hand each the other's random number.
    float a = draw_below(ctx, base, cue.angle_bound, bound);
    if (cue.angle_offset != 0)
      a = (a - load_f32(base, cue.angle_offset)) * load_f32(base, cue.angle_factor);
    ctx.r3 = rotation;
    ctx.f1 = a;
    guest::call_indirect(ctx, base, kRotationY);
    const engine::Mat4 r = engine::load_mat4(base, rotation);
    engine::Vec4 aim =
        engine::transform_point(engine::row(r, 0), engine::row(r, 1), engine::row(r, 2),
                                engine::row(r, 3), s * d[0], s * d[1], s * d[2]);
    if (cue.aim_scale != 0) aim = sb::scale(aim, load_f32(base, cue.aim_scale));
    emit(ctx, base, cue.effect, f, p, aim);
  }
}

void single(PPCContext& ctx, uint8_t* base, const SceneCue& cue) {
  const engine::Vec4 p = cue_point(base, cue.p);
  // A zero q.at means no q. With a q, aim_scale must be a real address, because unlike in burst it
  // is read without a test for 0.
  const engine::Vec4 aim =
      cue.q.at == 0 ? sb::splat(load_f32(base, kRest))
                    : sb::scale(sb::sub(p, cue_point(base, cue.q)), load_f32(base, cue.aim_scale));
  emit(ctx, base, cue.effect, load_f32(base, cue.parameter), p, aim);
}

void timed_cue(PPCContext& ctx, uint8_t* base, const TimedCue& cue) {
  const float d = std::fabs(load_f32(base, kSceneClock) - load_f32(base, cue.centre));
  // Written as a negated less-than so that a NaN distance also returns. With centre 10 and
  // tolerance 0.5, 10.25 spawns and 10.5 does not.
  if (!(d < load_f32(base, cue.tolerance))) return;
  const auto floats = [base](const std::array<uint32_t, 3>& at) {
    return engine::Vec4{load_f32(base, at[0]), load_f32(base, at[1]), load_f32(base, at[2]), 0.0f};
  };
  emit(ctx, base, cue.effect, load_f32(base, cue.parameter), floats(cue.point), floats(cue.aim));
}

}  // namespace

void frame_cue(PPCContext& ctx, uint8_t* base, const FrameCueRow& row) {
  if (row.timed != nullptr) timed_cue(ctx, base, *row.timed);
  // Read once, so every frame test below sees the same frame whatever the spawn calls do.
  const int32_t f = guest::to_s32(load_f32(base, kSceneClock));
  for (const SceneCue& cue : row.cues) {
    if (!hits(cue.frames, f)) continue;
    if (cue.kind == CueKind::kBurst)
      burst(ctx, base, cue);
    else
      single(ctx, base, cue);
    // Leaves the whole function, so points A and B are skipped too. A cue that misses never gets
    // here, even with `ends` set.
    if (cue.ends) return;
  }
  if (hits(row.a, f)) spawn_at(ctx, base, row, kPointA);
  if (hits(row.b, f)) spawn_at(ctx, base, row, kPointB);
}

}  // namespace velra::game::location_scenes
