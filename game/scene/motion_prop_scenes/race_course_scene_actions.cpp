// The race course scene's trigger zones and the action step that hands a
// random action to an idle actor when the reference point enters a zone.
#include <array>

#include "guest.h"
#include "scene/location_scenes/location_scene_records.h"
#include "scene/scene_timeline/camera_math.h"
#include "velra_pch.h"

namespace velra::game::location_scenes {

namespace {

namespace tl = velra::game::scene_timeline;
using guest::load_f32;
using guest::load_u32;
using guest::r32;
using guest::round_single;
using guest::store_f32;
using guest::store_u32;

constexpr uint32_t kState = 0x82E37830;
constexpr uint32_t kReferenceValue = kState + 0x10;
constexpr uint32_t kReferenceHeading = kState + 0x14;
constexpr uint32_t kSecondVector = kState + 0x20;
constexpr uint32_t kSecondFloat = kState + 0x30;
constexpr uint32_t kActionTables = kState + 0x34;  // four tables indexed by action
constexpr uint32_t kActors = kState + 0x48;
constexpr uint32_t kActorCount = kState + 0x4C;
constexpr uint32_t kNextActor = kState + 0x50;
constexpr uint32_t kZones = kState + 0x54;
constexpr uint32_t kZoneCount = kState + 0x58;
constexpr uint32_t kActorSize = 512;
constexpr uint32_t kActorState = 0x1D8;  // 1 = playing
constexpr uint32_t kZoneSize = 32;
constexpr uint32_t kZoneFired = 28;
constexpr uint32_t kZoneMargin = 0x82E3782C;
constexpr uint32_t kUnit = 0x82063DE0;
constexpr uint32_t kLiftedHeight = 0x8228A5C0;
constexpr uint32_t kThresholds[] = {0x820021F0, 0x821CE554, 0x8207C60C, 0x820BD90C,
                                    0x823EC728, 0x821CD814, 0x82200E50};

constexpr uint32_t kActorUpdate = 0x825E1050;
constexpr uint32_t kActorStart = 0x825E0E70;
constexpr uint32_t kZoneTest = 0x825E0BA8;
constexpr uint32_t kZoneClamp = 0x825E0CB8;
constexpr uint32_t kRandomFloat = 0x8273F948;

// The heading brought into one turn and clamped into the zone's arc.
float clamp_heading(const uint8_t* base, uint32_t zone, float heading) {
  const float w = tl::wrap_turn_vector(base, heading);
  const float centre = load_f32(base, zone + 20), half = load_f32(base, zone + 24);
  const float lo = centre - half, hi = centre + half;
  float h = w - lo < 0.0f ? lo : w;
  if (h - hi >= 0.0f) h = hi;
  return h;
}

// Zone hit: the point within the radius and the wrapped angle strictly
// inside the arc widened by the margin; a hit marks the zone fired.
uint32_t zone_test(PPCContext& ctx, uint8_t* base) {
  const uint32_t zone = r32(ctx.r3);
  std::array<float, 4> d{};
  for (int i = 0; i < 4; ++i)
    d[i] = tl::lane_sub(guest::v128_element(ctx.v[1], i), load_f32(base, zone + 4 * i));
  const float length = tl::lane_length3(d);
  const float w = tl::wrap_turn_vector(base, static_cast<float>(ctx.f1));
  if (load_f32(base, zone + 16) <= length) return 0;
  const float margin = load_f32(base, kZoneMargin);
  const float centre = load_f32(base, zone + 20), half = load_f32(base, zone + 24);
  const float lo = (centre - half) - margin;
  const float hi = (half + centre) + margin;
  if (w <= lo || hi <= w) return 0;
  store_u32(base, zone + kZoneFired, 1);
  return 1;
}

uint32_t actor(const uint8_t* base, uint32_t i) { return load_u32(base, kActors) + kActorSize * i; }

// The first actor that is not playing; the count when all are.
void choose_idle_actor(uint8_t* base) {
  const uint32_t count = load_u32(base, kActorCount);
  uint32_t i = 0;
  while (i < count && load_u32(base, actor(base, i) + kActorState) == 1) ++i;
  store_u32(base, kNextActor, i);
}

// Action `a` on the next actor, heading clamped into the trigger zone's arc
// (inline, or through the clamp routine).
void start_action(PPCContext& ctx, uint8_t* base, uint32_t a, uint32_t q, uint32_t zone,
                  bool clamp_routine) {
  const float heading = load_f32(base, kReferenceHeading);
  float clamped;
  if (clamp_routine) {
    ctx.r3 = zone;
    ctx.f1 = heading;
    guest::call_indirect(ctx, base, kZoneClamp);
    clamped = static_cast<float>(ctx.f1);
  } else {
    clamped = clamp_heading(base, zone, heading);
  }
  ctx.r3 = actor(base, load_u32(base, kNextActor));
  ctx.r6 = load_u32(base, load_u32(base, kActionTables) + 4 * a);
  ctx.r7 = load_u32(base, load_u32(base, kActionTables + 4) + 4 * a);
  ctx.r8 = load_u32(base, load_u32(base, kActionTables + 8) + 4 * a);
  ctx.r9 = load_u32(base, load_u32(base, kActionTables + 12) + 4 * a);
  ctx.r10 = q;
  ctx.v[1] = guest::load_v128(base, kState);
  ctx.v[2] = guest::load_v128(base, kSecondVector);
  ctx.f2 = load_f32(base, kSecondFloat);
  ctx.f1 = clamped;
  guest::call_indirect(ctx, base, kActorStart);
  choose_idle_actor(base);
}

// The action of each random class; the paired classes 6 and 7 start a
// second action on a further idle actor when there is one.
struct ActionChoice {
  uint32_t first;
  bool lifted;  // the reference height is raised first
  bool paired;  // first through the clamp routine, then `second`
  uint32_t second;
};
constexpr ActionChoice kChoices[] = {
    {0, false, false, 0}, {1, false, false, 0}, {4, true, false, 0}, {5, true, false, 0},
    {6, false, false, 0}, {7, false, false, 0}, {2, false, true, 3}, {8, false, true, 9},
};

void action_step(PPCContext& ctx, uint8_t* base) {
  const uint32_t mode = r32(ctx.r4);
  for (uint32_t i = 0; i < load_u32(base, kActorCount); ++i) {
    ctx.r3 = actor(base, i);
    ctx.r5 = mode;
    ctx.v[1] = guest::load_v128(base, kState);
    ctx.f1 = load_f32(base, kUnit);
    guest::call_indirect(ctx, base, kActorUpdate);
    if (r32(ctx.r3) != 0) store_u32(base, kNextActor, i);
  }
  if (load_u32(base, kNextActor) >= load_u32(base, kActorCount)) return;
  if (load_u32(base, kTimingPause) != 0) return;
  const uint32_t zones = load_u32(base, kZoneCount);
  if (zones == 0) return;
  uint32_t trigger = 0;
  for (uint32_t j = 0; j < zones && trigger == 0; ++j) {
    const uint32_t zone = load_u32(base, kZones) + kZoneSize * j;
    if (load_u32(base, zone + kZoneFired) != 0) continue;
    ctx.r3 = zone;
    ctx.v[1] = guest::load_v128(base, kState);
    ctx.f1 = load_f32(base, kReferenceValue);
    guest::call_indirect(ctx, base, kZoneTest);
    if (r32(ctx.r3) != 0) trigger = zone;
  }
  if (trigger == 0) return;
  guest::call_indirect(ctx, base, kRandomFloat);
  const float f = static_cast<float>(ctx.f1);
  uint32_t q = 0;
  while (q < 7 && !(load_f32(base, kThresholds[q]) > f)) ++q;
  const ActionChoice& c = kChoices[q];
  if (c.lifted) store_f32(base, kState + 4, load_f32(base, kLiftedHeight));
  start_action(ctx, base, c.first, q, trigger, c.paired);
  if (c.paired && load_u32(base, kNextActor) < load_u32(base, kActorCount))
    start_action(ctx, base, c.second, q, trigger, false);
}

}  // namespace

}  // namespace velra::game::location_scenes

using namespace velra::game::location_scenes;

// The action step of the course's actors (r4 = mode).
PPC_FUNC_IMPL(__imp__sub_825E21A8) { action_step(ctx, base); }

// Zone test: r3 = 1 and the zone marked fired when v1 and the angle f1 lie
// in the zone.
PPC_FUNC_IMPL(__imp__sub_825E0BA8) { ctx.r3 = zone_test(ctx, base); }

// The heading f1 wrapped and clamped into the arc of zone r3.
PPC_FUNC_IMPL(__imp__sub_825E0CB8) {
  ctx.f1 = clamp_heading(base, r32(ctx.r3), static_cast<float>(ctx.f1));
}
