// Distances between racers for the race sounds, measured between the
// positions the craft physics publishes (`JetRig` +208).
#include "minigames/watercraft_physics/craft_math.h"
#include "minigames/watercraft_race/race_records.h"
#include "minigames/watercraft_race/race_vec4.h"
#include "velra_pch.h"

using namespace velra::game::watercraft;

namespace {

constexpr uint32_t kFar = 0x823E9434;  // the distance of a racer that is not there

}  // namespace

// r3, r4 = racer indices (signed); f1 = the distance between their positions
// by the refined reciprocal square root (0 for the same point). A negative
// index gives FAR; so does an index past the four records, which have no
// position to read.
PPC_FUNC_IMPL(__imp__sub_8264BC80) {
  const auto i = static_cast<int32_t>(guest::r32(ctx.r3));
  const auto j = static_cast<int32_t>(guest::r32(ctx.r4));
  constexpr auto n = static_cast<int32_t>(kRacerCount);
  if (i < 0 || j < 0 || i >= n || j >= n) {
    ctx.f1 = guest::load_f32(base, kFar);
    return;
  }
  const auto a = vec(rig(base, static_cast<uint32_t>(i)).position);
  const auto b = vec(rig(base, static_cast<uint32_t>(j)).position);
  ctx.f1 = craft_math::length3(craft_math::sub(b, a));
}
