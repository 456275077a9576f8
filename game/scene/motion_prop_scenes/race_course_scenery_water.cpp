// RaceCourseScene's feeds of two shared effects: the water surface's
// textures (a 40-frame animation and a fixed texture) and the screen
// particle pool (its textures, its parameters and the bursts of an event).
#include "guest.h"
#include "scene/location_scenes/location_scene_records.h"
#include "scene/location_scenes/scene_textures.h"
#include "velra_pch.h"

namespace {

namespace ls = velra::game::location_scenes;
using guest::load_f32;
using guest::load_u32;
using guest::store_f32;
using guest::store_u32;

constexpr uint32_t kWaterFrame = 0x8398521C;  // 0 to 39
constexpr uint32_t kWaterFrames = 40;
constexpr uint32_t kWaterFrameTable = 0x82B810B0;
constexpr uint32_t kPauseWord = 0x82E2DD3C;
constexpr uint32_t kWaterAnimated = 0x83986650;
constexpr uint32_t kWaterFixed = 0x83986654;
constexpr uint32_t kFixedWaterItem = 29;

constexpr uint32_t kParticleTextures = 0x834BDBF8;
constexpr uint32_t kParticleTextureCount = 4;
constexpr uint32_t kParticlePool = 0x834419F0;
constexpr uint32_t kParticleRecords = 1024;
constexpr uint32_t kParticleRecordSize = 80;
constexpr uint32_t kParticleLive = 60;
constexpr uint32_t kParticleSetup = 0x82539858;
constexpr uint32_t kParticleSpawn = 0x8253A680;
constexpr uint32_t kParticleStep = 0x8253A848;
constexpr uint32_t kRandomUpTo = 0x8273FAB8;  // 0..r3 inclusive

constexpr uint32_t kEventBlock = 0x833B4C68;
constexpr uint32_t kBurstStateId = 16;
constexpr uint32_t kBurstsPerFrame = 10;
constexpr int32_t kBurstFirst = 91;
constexpr int32_t kBurstLast = 105;
constexpr int32_t kPoolResetA = 121;
constexpr int32_t kPoolResetB = 301;
constexpr uint32_t kDisplayWidth = 0x83DC8680;
constexpr uint32_t kDisplayHeight = 0x83DC8684;
constexpr uint32_t kImageZero = 0x823E9434;

void empty_particle_pool(PPCContext& ctx, uint8_t* base) {
  for (uint32_t i = 0; i < kParticleRecords; ++i) {
    store_u32(base, kParticlePool + kParticleRecordSize * i + kParticleLive, 0);
  }
  guest::call_indirect(ctx, base, kParticleSetup);
}

uint32_t random_up_to(PPCContext& ctx, uint8_t* base, uint32_t n) {
  ctx.r3 = n;
  guest::call_indirect(ctx, base, kRandomUpTo);
  return guest::r32(ctx.r3);
}

int32_t event_timer(const uint8_t* base) { return guest::to_s32(load_f32(base, kEventBlock + 28)); }

}  // namespace

// Water textures (r3 = the scene object): the animation steps unless paused.
PPC_FUNC_IMPL(__imp__sub_825E3800) {
  const uint32_t object = guest::r32(ctx.r3);
  uint32_t f = load_u32(base, kWaterFrame);
  if (load_u32(base, kPauseWord) == 0) {
    f = (f + 1) % kWaterFrames;
    store_u32(base, kWaterFrame, f);
  }
  store_f32(base, 0x83986658, load_f32(base, 0x820BD90C));
  store_f32(base, 0x82B4850C, load_f32(base, 0x82064468));
  store_u32(base, kWaterFixed, ls::object_resource_entry(base, object, kFixedWaterItem));
  store_u32(base, kWaterAnimated,
            ls::object_resource_entry(base, object, 1 + load_u32(base, kWaterFrameTable + 4 * f)));
}

// Particle pool set-up (r3 = the scene object): its four textures, an empty
// pool and its parameters.
PPC_FUNC_IMPL(__imp__sub_825E3E00) {
  const uint32_t object = guest::r32(ctx.r3);
  for (uint32_t k = 0; k < kParticleTextureCount; ++k) {
    store_u32(base, kParticleTextures + 4 * k, ls::object_resource_entry(base, object, 1 + k));
  }
  empty_particle_pool(ctx, base);
  store_u32(base, 0x834419CC, kParticleTextures);
  store_f32(base, 0x82BDCEC8, load_f32(base, 0x821CE3C0));
  store_u32(base, 0x834419D4, kParticleTextureCount);
  store_f32(base, 0x82BDCCE4, load_f32(base, 0x821CB0B8));
  store_f32(base, 0x82BDCED0, load_f32(base, 0x821CE85C));
  store_f32(base, 0x82BDCECC, load_f32(base, 0x823EB9A8));
}

// Event bursts (no argument): while event state 16 plays, ten particles a
// frame at random screen points in sub-states 19 to 22 between timer 91 and
// 105; the pool empties at timer 121 and 301 and is stepped.
PPC_FUNC_IMPL(__imp__sub_825E3FA0) {
  if (guest::load_u8(base, kEventBlock) != 1) return;
  if (guest::load_u16(base, kEventBlock + 6) != kBurstStateId) return;
  const uint32_t sub_state = guest::load_u16(base, kEventBlock + 4);
  const int32_t t = event_timer(base);
  if (sub_state >= 19 && sub_state <= 22 && t >= kBurstFirst && t <= kBurstLast) {
    for (uint32_t n = 0; n < kBurstsPerFrame; ++n) {
      const uint32_t a = random_up_to(ctx, base, 4);
      const uint32_t b = random_up_to(ctx, base, load_u32(base, kDisplayHeight));
      const uint32_t c = random_up_to(ctx, base, load_u32(base, kDisplayWidth));
      const uint32_t d = random_up_to(ctx, base, 20);
      ctx.r3 = d + 16;
      ctx.r6 = c;
      ctx.r7 = b;
      ctx.r8 = a;
      ctx.f1 = load_f32(base, kImageZero);
      ctx.f2 = ctx.f1;
      guest::call_indirect(ctx, base, kParticleSpawn);
    }
  }
  const int32_t again = event_timer(base);
  if (again == kPoolResetA || again == kPoolResetB) empty_particle_pool(ctx, base);
  guest::call_indirect(ctx, base, kParticleStep);
}
