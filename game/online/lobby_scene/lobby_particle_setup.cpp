// The set-up of a lobby particle group (its texture, variant and the three
// routines run per particle, with the lobby's defaults for those left out)
// and the callback that hands the first lobby character's position on. Both
// are reached only through method tables and callback words.
#include "online/lobby_scene/lobby_actor.h"
#include "online/lobby_scene/lobby_particles.h"
#include "velra_pch.h"

namespace velra::game::online {
namespace {

using guest::r32;

// Fields of the particle group that its set-up writes.

constexpr uint32_t kDefaultStart = 0x82576058;
constexpr uint32_t kDefaultUpdate = 0x826281F0;
constexpr uint32_t kDefaultStartTest = 0x8296E490;  // answers 1

// The vertex declaration every lobby particle draw binds, made once.
constexpr guest::Global<be<uint32_t>> kParticleDeclaration{0x83984F3C};
constexpr uint32_t kParticleElements = 0x82B8C61C;
constexpr uint32_t kRenderContext = 0x83DC4EE8;

// The position callback's record: a position vector and a ready word.
constexpr uint32_t kPositionVector = 16;
constexpr uint32_t kPositionReady = 48;
constexpr uint32_t kZero = 0x823E9434;  // the vector's fourth element
constexpr uint32_t kStaging = 32;       // bytes below r1 the floats pass through

}  // namespace
}  // namespace velra::game::online

using namespace velra::game::online;

// ---- Particle group set-up: r3 = group, r4 = texture number, r5 = start
// routine, r6 = update routine, r7 = start test (each 0 for the default),
// r8 = variant. The shared vertex declaration is made first when there is
// none yet (a failed creation is tried again by the next set-up); r3 then
// holds the creation's status, otherwise the group.
PPC_FUNC_IMPL(__imp__sub_825730F8) {
  const uint32_t group = r32(ctx.r3), texture = r32(ctx.r4), start = r32(ctx.r5);
  const uint32_t update = r32(ctx.r6), start_test = r32(ctx.r7), variant = r32(ctx.r8);
  if (kParticleDeclaration(base) == 0) {
    ctx.r3 = kRenderContext;
    ctx.r4 = kParticleElements;
    ctx.r5 = kParticleDeclaration.address;
    sub_82410D68(ctx, base);
  }
  auto& g = guest::at<LobbyParticleGroup>(base, group);
  g.texture = texture;
  g.start_routine = start != 0 ? start : kDefaultStart;
  g.update_routine = update != 0 ? update : kDefaultUpdate;
  g.variant = variant;
  g.start_test = start_test != 0 ? start_test : kDefaultStartTest;
}

// ---- Position callback: r3 = record. The position of lobby character 0
// (x, height, z) with the image's zero as fourth element goes to r3 + 16 as
// one vector, staged in the 16 bytes from r1 - 32, and the word r3 + 48
// becomes 1. r3 is left as it was.
PPC_FUNC_IMPL(__imp__sub_82572FE8) {
  const uint32_t record = r32(ctx.r3);
  const LobbyActor& first = lobby_actor(base, 0);
  const float v[4] = {first.x, first.y, first.z, guest::load_f32(base, kZero)};
  const uint32_t staging = r32(ctx.r1) - kStaging;
  for (uint32_t i = 0; i < 4; ++i) guest::store_f32(base, staging + 4 * i, v[i]);
  guest::copy_guest(base, record + kPositionVector, staging, 16);
  guest::store_u32(base, record + kPositionReady, 1);
}
