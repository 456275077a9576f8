// JointedRigScene: the effect cues of its scene sequences. Bursts of four
// emissions scattered about a pair's direction, single emissions over frame
// ranges, pairs of emissions at two point pairs, one emission near a time,
// and emissions anchored on the ground under a placed point.
#include <array>

#include "core/engine/shader_state.h"
#include "guest.h"
#include "scene/location_scenes/frame_cue.h"
#include "scene/soft_body/vector_math.h"
#include "velra_pch.h"

namespace {

namespace ls = velra::game::location_scenes;
namespace engine = velra::game::engine;
namespace sb = velra::game::soft_body;
using guest::load_f32;
using ls::CueKind;

// Points of the scene point table (16 bytes each from 0x833B74B8).
constexpr uint32_t point(uint32_t k) { return 0x833B74B8 + 16 * k; }

constexpr uint32_t kUnit = 0x82063DE0;
constexpr uint32_t kHalfPlus = 0x8228A5C0;
constexpr uint32_t kHalf = 0x820BD90C;

constexpr std::array<int32_t, 1> kFrame190{190};
constexpr std::array<int32_t, 2> kPairA{368, 380};
constexpr std::array<int32_t, 2> kPairB{405, 418};
constexpr std::array<ls::SceneCue, 2> kArrivalCues{{
    {.frames = {.list = kFrame190}, .kind = CueKind::kBurst, .p = {point(44)}, .q = {point(45)}},
    {.frames = {.first = 190, .last = 200},
     .kind = CueKind::kSingle,
     .p = {point(44)},
     .q = {point(45)},
     .parameter = 0x821CE85C,
     .aim_scale = 0x82064494},
}};
constexpr ls::FrameCueRow kArrivalRow{
    .a = {.list = kPairA}, .b = {.list = kPairB}, .effect = 85, .spawns = 2, .cues = kArrivalCues};

constexpr std::array<int32_t, 1> kFrame470{470};
constexpr std::array<ls::SceneCue, 1> kLateBurst{{
    {.frames = {.list = kFrame470},
     .kind = CueKind::kBurst,
     .p = {point(44)},
     .q = {point(45)},
     .parameter = 0x82200B94},
}};
constexpr ls::FrameCueRow kLateBurstRow{.effect = 66, .cues = kLateBurst};

constexpr std::array<int32_t, 1> kFrame106{106};
constexpr std::array<int32_t, 3> kSprayBursts{286, 302, 326};
constexpr std::array<int32_t, 1> kFrame114{114};
constexpr std::array<int32_t, 1> kFrame212{212};
constexpr ls::CuePoint kMidNear{point(10), point(22), kHalf};
constexpr ls::CuePoint kMidFar{point(11), point(23), kHalf};
constexpr ls::SceneCue spray(int32_t first, int32_t last) {
  return {.frames = {.first = first, .last = last},
          .kind = CueKind::kSingle,
          .p = {point(86)},
          .parameter = kHalfPlus};
}
constexpr std::array<ls::SceneCue, 8> kSequenceCues{{
    {.frames = {.list = kFrame106},
     .kind = CueKind::kBurst,
     .p = {point(82)},
     .q = {point(83)},
     .ends = true},
    spray(285, 290),
    spray(300, 305),
    spray(323, 330),
    {.frames = {.list = kSprayBursts},
     .kind = CueKind::kBurst,
     .p = {point(86)},
     .q = {point(87)},
     .scale_bound = kHalf,
     .scale_base = kHalfPlus},
    {.frames = {.list = kFrame114},
     .kind = CueKind::kBurst,
     .p = {point(18)},
     .q = {point(19)},
     .ends = true},
    {.frames = {.first = 200, .last = 215},
     .kind = CueKind::kSingle,
     .p = kMidNear,
     .parameter = kHalfPlus},
    {.frames = {.list = kFrame212},
     .kind = CueKind::kBurst,
     .p = kMidNear,
     .q = kMidFar,
     .scale_bound = 0x8228BBA8,
     .scale_base = 0x8228BBA8,
     .angle_bound = 0x821CE4A4,
     .angle_offset = kUnit,
     .angle_factor = 0x82B49034,
     .aim_scale = 0x82200B94},
}};
constexpr ls::FrameCueRow kSequenceRow{.effect = 66, .cues = kSequenceCues};

constexpr ls::TimedCue kTimedCue{.centre = 0x82194784,
                                 .tolerance = 0x822414CC,
                                 .effect = 83,
                                 .parameter = 0x821CE4A4,
                                 .point = {0x823EC4A8, 0x823EC4A4, 0x823EC4A0},
                                 .aim = {0x821CE4D0, 0x821CB190, 0x82064494}};
constexpr ls::FrameCueRow kTimedRow{.effect = 83, .timed = &kTimedCue};

// ---- The ground-anchored cues ----

constexpr uint32_t kSceneClock = 0x833B4C84;
constexpr uint32_t kRest = 0x823E9434;
constexpr uint32_t kLift = 0x821CB0B8;
constexpr uint32_t kGround = 0x82E2DB50;
constexpr uint32_t kGroundHeightSlot = 44 / 4;
constexpr uint32_t kGroundReach = 0x82064494;
constexpr uint32_t kSpawnEffect = 0x82672E40;
constexpr uint32_t kGroundEffect = 85;
constexpr uint32_t kMatrixA = 0x833B55D0, kMatrixB = 0x833B5450;
constexpr std::array<uint32_t, 3> kPlacedPoint{0x823EC49C, 0x821D3E0C, 0x823EBF10};

struct FrameRange {
  uint32_t first, last;
};
constexpr std::array<FrameRange, 2> kPlacedRanges{{{138, 217}, {606, 635}}};
constexpr FrameRange kAnchoredRange{653, 686};

bool in_range(int32_t f, const FrameRange& r) {
  return static_cast<uint32_t>(f) >= r.first && static_cast<uint32_t>(f) <= r.last;
}

// Four identical emissions on the ground under w, aimed along the pair's
// direction lifted by a constant, f1 the pair's distance times [factor].
void ground_cue(PPCContext& ctx, uint8_t* base, const engine::Vec4& w, uint32_t p, uint32_t q,
                uint32_t factor) {
  const float rest = load_f32(base, kRest);
  const engine::Vec4 d =
      sb::sub(engine::Vec4{load_f32(base, p), load_f32(base, p + 4), load_f32(base, p + 8), rest},
              engine::Vec4{load_f32(base, q), load_f32(base, q + 4), load_f32(base, q + 8), rest});
  const float f = sb::length3(d) * load_f32(base, factor);
  const engine::Vec4 aim = sb::add(engine::Vec4{rest, load_f32(base, kLift), rest, rest}, d);
  ctx.f1 = w[0];
  ctx.f2 = w[2];
  ctx.f3 = load_f32(base, kGroundReach);
  ctx.r6 = 1;
  guest::call_virtual(ctx, base, kGround, kGroundHeightSlot);
  const engine::Vec4 at{w[0], static_cast<float>(ctx.f1), w[2], w[3]};
  for (int n = 0; n < 4; ++n) {
    engine::set_vreg(ctx, 1, at);
    engine::set_vreg(ctx, 2, aim);
    ctx.r3 = kGroundEffect;
    ctx.f1 = f;
    guest::call_indirect(ctx, base, kSpawnEffect);
  }
}

}  // namespace

// Sequence timed cue: one emission near a fixed time of the raw clock.
PPC_FUNC_IMPL(__imp__sub_82615588) { ls::frame_cue(ctx, base, kTimedRow); }
// Sequence cues: a burst and a spray at 190, pairs at 368/380 and 405/418.
PPC_FUNC_IMPL(__imp__sub_82615650) { ls::frame_cue(ctx, base, kArrivalRow); }
// Sequence cue: a burst at 470.
PPC_FUNC_IMPL(__imp__sub_82615AE8) { ls::frame_cue(ctx, base, kLateBurstRow); }
// Sequence cues: bursts, sprays and a turned burst between the midpoints.
PPC_FUNC_IMPL(__imp__sub_82615DB0) { ls::frame_cue(ctx, base, kSequenceRow); }

// Ground-anchored cues: on frames 138-217 and 606-635 four emissions on the
// ground under a point placed by matrix A, on frames 653-686 four under
// matrix B's origin.
PPC_FUNC_IMPL(__imp__sub_82616AD0) {
  const int32_t f = guest::to_s32(load_f32(base, kSceneClock));
  for (const FrameRange& r : kPlacedRanges) {
    if (!in_range(f, r)) continue;
    const engine::Mat4 a = engine::load_mat4(base, kMatrixA);
    const engine::Vec4 w =
        engine::transform_point(engine::row(a, 0), engine::row(a, 1), engine::row(a, 2),
                                engine::row(a, 3), load_f32(base, kPlacedPoint[0]),
                                load_f32(base, kPlacedPoint[1]), load_f32(base, kPlacedPoint[2]));
    ground_cue(ctx, base, w, point(22), point(23), 0x823EBC08);
  }
  if (in_range(f, kAnchoredRange)) {
    ground_cue(ctx, base, engine::load_vec4(base, kMatrixB + 48), point(10), point(11), 0x821CE2B0);
  }
}
