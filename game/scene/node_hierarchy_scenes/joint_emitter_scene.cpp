// Location scene class B: its loader, start, frame update, composite
// set-up, effect clock and phase step over the scene step engines, and its
// emitter resources and the joint-crossing emitter spawner.
#include "core/engine/shader_state.h"
#include "guest.h"
#include "platform/crt/crt.h"
#include "scene/location_scenes/emitter_records.h"
#include "scene/location_scenes/location_scene_records.h"
#include "scene/location_scenes/scene_steps.h"
#include "velra_pch.h"

namespace velra::game::location_scenes {
namespace {

using namespace steps;

constexpr uint32_t kClassBProps = 0x82E2FB08;
constexpr uint32_t kClassBComposite = 0x82E30D10;
constexpr uint32_t kClassBParts = 0x82E30CB0;

constexpr SceneStep kClassBLoad[] = {
    reserve(0x02560010), commit(0x1D00), load_props(kClassBProps, 113),
    call(0x825D1808),  // effect textures
    call(0x825D13A8),  // composite set-up
    emitter_pool(512),
};

constexpr SceneStep kClassBStart[] = {
    identity_props(113),
    draw_state(),
    call(0x825D1900),  // effect constants and shaders
    composite_start(kClassBComposite),
    call(0x825D0698),  // model probe
    call(0x825D23E8),  // emitter resources
};

constexpr SceneStep kClassBFrame[] = {
    draw_state(),
    call_unless_paused(0x825D1C88),  // effect frame
    call(0x825D0768),                // texture frame animation
};

constexpr SceneStep kClassBCompositeSetup[] = {
    named_records(0x82B82984, 3, LinkValue::SharedRecords),
    placement_records(0x83C45DB8, 20, LinkValue::PropTable),
    part_table(kClassBParts),
    composite(kClassBComposite, kClassBParts),
};

constexpr ClockEntry kClassBClockEntries[] = {{kClassBComposite + 28, kClassBComposite + 48}};
constexpr SceneClock kClassBClock{kClassBClockEntries, true};

constexpr PhaseCall kClassBPhases[] = {
    {3, 0x825D25D8, 0, true},  // the joint-crossing spawner, while an event runs
    {3, 0x82672C20},           // the active emitters
    {4, 0x825B0050, kClassBComposite},
};

// ---- Emitter resources ----

constexpr EmitterResource kClassBEmitterKinds[] = {{91, 0},   {94, 1},  {97, 2},
                                                   {107, 16}, {95, 17}, {98, 18}};
constexpr EmitterResourcesRow kClassBEmitters{kClassBEmitterKinds, 6, 0x82B82A80};

// ---- Joint-crossing spawner ----

constexpr uint32_t kEventId = kEventRecord + 6;
constexpr uint32_t kEventStage = kEventRecord + 20;
constexpr uint32_t kJointMatrices = 0x833B5310;
constexpr uint32_t kSpawnerGuard = 0x83DC9528;
constexpr uint32_t kJointOffsets = 0x83DC8AB0;
constexpr uint32_t kPreviousPoints = 0x83DC8B20;
constexpr uint32_t kJoints[] = {3, 19, 5, 9, 22, 11, 2};
constexpr uint32_t kJointCount = 7;
constexpr uint32_t kLevel = 0x821CB094;
constexpr uint32_t kZero = 0x823E9434;
constexpr uint32_t kOne = 0x82063DE0;
constexpr uint32_t kSideOffset = 0x82064494;  // also the horizontal factor
constexpr uint32_t kVerticalFactor = 0x820BD90C;
constexpr uint32_t kScaleFactor = 0x82200B40;
constexpr uint32_t kSineFactor = 0x823EC568;
constexpr uint32_t kSineScale = 0x821CE610;
constexpr uint32_t kScaleThreshold = 0x8228A5C0;
constexpr uint32_t kSpawnKind = 87;
constexpr uint32_t kSpawnsPerCrossing = 4;
constexpr uint32_t kEmitterSpawn = 0x82672E40;

using engine::Vec4;

Vec4 joint_point(const uint8_t* base, uint32_t i) {
  const engine::Mat4 m = engine::load_mat4(base, kJointMatrices + 64 * kJoints[i]);
  const Vec4 o = engine::load_vec4(base, kJointOffsets + 16 * i);
  return engine::transform_point(engine::row(m, 0), engine::row(m, 1), engine::row(m, 2),
                                 engine::row(m, 3), o[0], o[1], o[2]);
}

// The length of the rise c - p, bent through a sine into the spawn scale.
float crossing_scale(PPCContext& ctx, uint8_t* base, const Vec4& c, const Vec4& p) {
  const float k1 = guest::load_f32(base, kSideOffset);
  const float vx = k1 * (c[0] - p[0]);
  const float vy = std::fabs(guest::load_f32(base, kVerticalFactor) * (c[1] - p[1]));
  const float vz = k1 * (c[2] - p[2]);
  const float s = guest::fma(vz, vz, guest::fma(vy, vy, vx * vx));
  float length = 0.0f;
  if (s != 0.0f) {
    const float y = 1.0f / std::sqrt(s);
    const float refined = y - guest::fma(y * y, s * 0.5f, -0.5f) * y;
    length = s * refined;
  }
  const float sine = ::velra::crt::math_sin(ctx, base, length * guest::load_f32(base, kSineFactor));
  return guest::load_f32(base, kScaleFactor) * (sine * guest::load_f32(base, kSineScale));
}

void spawn_at_crossing(PPCContext& ctx, uint8_t* base, const Vec4& c, float scale) {
  const float one = guest::load_f32(base, kOne), zero = guest::load_f32(base, kZero);
  const float level = guest::load_f32(base, kLevel);
  const Vec4 position{guest::fma(c[0], one, zero), guest::fma(c[1], zero, level),
                      guest::fma(c[2], one, zero), guest::fma(c[3], zero, zero)};
  for (uint32_t n = 0; n < kSpawnsPerCrossing; ++n) {
    ctx.r3 = kSpawnKind;
    engine::set_vreg(ctx, 1, position);
    engine::set_vreg(ctx, 2, Vec4{0, 0, 0, 0});
    ctx.f1 = scale;
    guest::call_indirect(ctx, base, kEmitterSpawn);
  }
}

}  // namespace
}  // namespace velra::game::location_scenes

using namespace velra::game::location_scenes;
namespace engine = velra::game::engine;

PPC_FUNC_IMPL(__imp__sub_825CFF08) { scene_steps(ctx, base, kClassBLoad); }
PPC_FUNC_IMPL(__imp__sub_825D0068) { scene_steps(ctx, base, kClassBStart); }
PPC_FUNC_IMPL(__imp__sub_825D0160) { scene_steps(ctx, base, kClassBFrame); }
PPC_FUNC_IMPL(__imp__sub_825D13A8) { scene_steps(ctx, base, kClassBCompositeSetup); }
PPC_FUNC_IMPL(__imp__sub_825D01B8) { scene_clock(ctx, base, kClassBClock); }
PPC_FUNC_IMPL(__imp__sub_825D0518) { phase_switch(ctx, base, kClassBPhases); }

// Emitter resources: starts the slot's emitter system, points six emitter
// texture slots at entries of the shared resource set (clearing their twins)
// and gives six emitter types the word of the current view mode.
PPC_FUNC_IMPL(__imp__sub_825D23E8) { bind_emitter_resources(ctx, base, kClassBEmitters); }

// Joint-crossing spawner: during events 141 and 95, seven joints of the
// event's character are followed from frame to frame; each one that rises
// strictly through the level spawns four emitters of one kind, scaled by how
// far it rose. While the event stage is 0 or 1 the previous points are
// re-seeded from the joints, so a joint that starts below the level does not
// spawn at once.
PPC_FUNC_IMPL(__imp__sub_825D25D8) {
  const uint32_t id = guest::load_u16(base, kEventId);
  if (id != 141 && id != 95) return;
  const float level = guest::load_f32(base, kLevel);
  uint32_t guard = guest::load_u32(base, kSpawnerGuard);
  if ((guard & 1) == 0) {
    guard |= 1;
    guest::store_u32(base, kSpawnerGuard, guard);
    const float zero = guest::load_f32(base, kZero), side = guest::load_f32(base, kSideOffset);
    for (uint32_t i = 0; i < kJointCount; ++i) {
      const float x = (i == 2 || i == 5) ? side : zero;
      engine::store_vec4(base, kJointOffsets + 16 * i, Vec4{x, zero, zero, zero});
    }
  }
  if ((guard & 2) == 0) {
    guest::store_u32(base, kSpawnerGuard, guard | 2);
    guest::fill_guest(base, kPreviousPoints, 0, 16 * kJointCount);
  }
  guest::Frame frame(ctx, base, 0xD0);
  const uint32_t current = frame.local(0x50);
  guest::fill_guest(base, current, 0, 16 * kJointCount);
  if (static_cast<int32_t>(guest::load_u32(base, kEventStage)) <= 1) {
    for (uint32_t i = 0; i < kJointCount; ++i)
      engine::store_vec4(base, kPreviousPoints + 16 * i, joint_point(base, i));
  }
  for (uint32_t i = 0; i < kJointCount; ++i) {
    const Vec4 c = joint_point(base, i);
    engine::store_vec4(base, current + 16 * i, c);
    const Vec4 p = engine::load_vec4(base, kPreviousPoints + 16 * i);
    if (p[1] < level && c[1] > level) {
      const float scale = crossing_scale(ctx, base, c, p);
      if (!(scale < guest::load_f32(base, kScaleThreshold))) spawn_at_crossing(ctx, base, c, scale);
    }
    engine::store_vec4(base, kPreviousPoints + 16 * i, c);
  }
}
