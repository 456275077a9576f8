// The particle effect core: initialisation at scene start, pool reset, the
// quad-array layout, the per-frame walk that updates the live particles and
// rebuilds their quads, and the particle class's Reset and Kill.
#include "scene/effect_emitters/effect_records.h"
#include "velra_pch.h"

using namespace velra::game::effects;
using guest::load_u32;
using guest::r32;
using guest::store_u32;

namespace {

constexpr uint32_t kAnchorJointIndices = 0x82B1EE38;  // five words
constexpr uint32_t kAnchorRecords = 0x833B5310;       // 64-byte records, 32 per character slot
constexpr uint32_t kAnchorsPerCharacter = 5;

// The static template objects, 71 of 208 bytes, and the object that each
// template index names (eight objects belong to no index).
constexpr uint32_t kTemplateObjects = 0x83CAB810;
constexpr uint8_t kTemplateObject[kTemplateCount] = {
    5,  25, 38, 7,  0,  39, 31, 2,  12, 56, 34, 46, 13, 69, 43, 48, 68, 59, 44, 32, 30,
    24, 70, 20, 66, 50, 22, 51, 1,  47, 9,  26, 27, 49, 18, 6,  10, 3,  60, 64, 65, 8,
    23, 58, 57, 35, 28, 40, 52, 42, 16, 45, 55, 15, 37, 4,  29, 21, 63, 36, 61, 33, 62};

int32_t particle_kind(const uint8_t* base, uint32_t particle) {
  return static_cast<int32_t>(load_u32(base, particle + kParticleKind));
}

}  // namespace

// Initialises the effect system for scene slot r3: the kind colours, the
// template table, the anchor table from the characters' current joints, the three unused kinds'
// textures and blend words, then the slot's pool reset.
PPC_FUNC_IMPL(__imp__sub_826727C8) {
  const uint32_t slot = r32(ctx.r3);
  store_u32(base, kEffectSystemReady, 1);
  for (uint32_t k = 0; k < kKindCount; ++k) store_u32(base, kKindColour + 4 * k, 0x00FFFFFF);
  for (uint32_t i = 0; i < kTemplateCount; ++i)
    store_u32(base, kEffectTemplateTable + 4 * i, kTemplateObjects + 208 * kTemplateObject[i]);
  for (uint32_t g = 0; g < 4; ++g) {
    for (uint32_t a = 0; a < kAnchorsPerCharacter; ++a) {
      const uint32_t entry = kEffectAnchorTable + 48 * (kAnchorsPerCharacter * g + a);
      const uint32_t record = 32 * g + load_u32(base, kAnchorJointIndices + 4 * a);
      guest::copy_guest(base, entry, kAnchorRecords + 64 * record + 48, 16);
      guest::fill_guest(base, entry + 16, 0, 16);
    }
  }
  for (uint32_t k = 19; k <= 21; ++k) {
    store_u32(base, kKindTexture + 4 * k, 0);
    store_u32(base, kKindBlendWord + 4 * k, 0);
  }
  ctx.r3 = slot;
  sub_82673698(ctx, base);
}

// Resets the pool of scene slot r3: empties the live list, frees every record
// through its class's Reset and numbers it, and restarts both parities.
// Nothing before the system has been initialised.
PPC_FUNC_IMPL(__imp__sub_82673698) {
  if (load_u32(base, kEffectSystemReady) == 0) return;
  const uint32_t slot = r32(ctx.r3);
  store_u32(base, kLiveListHead, 0);
  store_u32(base, kLiveListTail, 0);
  store_u32(base, kAllocSearchStart, 0);
  const uint32_t capacity = load_u32(base, kParticlePoolCapacity + 4 * slot);
  if (load_u32(base, kParticlePoolEnabled + 4 * slot) != 0 && capacity != 0) {
    const uint32_t pool = load_u32(base, kParticlePoolBase + 4 * slot);
    for (uint32_t i = 0; i < capacity; ++i) {
      const uint32_t record = pool + kParticleSize * i;
      guest::call_virtual(ctx, base, record, kClassReset);
      store_u32(base, record + kParticlePoolIndex, i);
    }
  }
  store_u32(base, kBuildParity, 0);
  store_u32(base, kDrawParity, 1);
}

// Lays out the 46 quad arrays of scene slot r3 in the buffer r4, the two
// parities of a kind next to each other; returns the bytes used.
PPC_FUNC_IMPL(__imp__sub_82673768) {
  const uint32_t slot = r32(ctx.r3);
  const uint32_t buffer = r32(ctx.r4);
  const uint32_t array = kQuadSize * load_u32(base, kParticlePoolCapacity + 4 * slot);
  for (uint32_t k = 0; k < kKindCount; ++k) {
    store_u32(base, quad_array_slot(slot, 0, k), buffer + 2 * array * k);
    store_u32(base, quad_array_slot(slot, 1, k), buffer + 2 * array * k + array);
  }
  ctx.r3 = 2 * kKindCount * array;
}

// The per-frame walk: unless paused, updates every live particle (an update
// may kill its own particle) and counts those still live; then rebuilds the
// quads and toggles the build parity.
PPC_FUNC_IMPL(__imp__sub_82672C20) {
  if (load_u32(base, kPauseFlag) == 0) {
    uint32_t live = 0;
    store_u32(base, kLiveParticleCount, 0);
    for (uint32_t particle = load_u32(base, kLiveListHead); particle != 0;) {
      const uint32_t next = load_u32(base, particle + kParticleNext);
      guest::call_virtual(ctx, base, particle, kClassUpdate);
      if (particle_kind(base, particle) != kFreeKind) store_u32(base, kLiveParticleCount, ++live);
      particle = next;
    }
  }
  sub_826737D0(ctx, base);
  store_u32(base, kBuildParity, load_u32(base, kBuildParity) ^ 1);
}

// The build walk: clears the build parity's quad counts and has every live
// particle write its quad at the end of its kind's array.
PPC_FUNC_IMPL(__imp__sub_826737D0) {
  const uint32_t parity = load_u32(base, kBuildParity);
  for (uint32_t k = 0; k < kKindCount; ++k) store_u32(base, quad_count_slot(parity, k), 0);
  for (uint32_t particle = load_u32(base, kLiveListHead); particle != 0;
       particle = load_u32(base, particle + kParticleNext)) {
    const uint32_t k = load_u32(base, particle + kParticleKind);
    const uint32_t slot = guest::load_u8(base, kActiveSlotByte);
    const uint32_t count = load_u32(base, quad_count_slot(parity, k));
    ctx.r4 = load_u32(base, quad_array_slot(slot, parity, k)) + kQuadSize * count;
    ctx.r5 = k;
    guest::call_virtual(ctx, base, particle, kClassWriteQuad);
    store_u32(base, quad_count_slot(parity, k), count + 1);
  }
}

// Reset: marks the particle free and unlinked.
PPC_FUNC_IMPL(__imp__sub_826719B0) {
  const uint32_t particle = r32(ctx.r3);
  store_u32(base, particle + kParticleKind, static_cast<uint32_t>(kFreeKind));
  store_u32(base, particle + kParticlePrev, 0);
  store_u32(base, particle + kParticleNext, 0);
}

// Kill: frees the particle, unlinks it from the live list and makes the next
// allocation start its search at its record.
PPC_FUNC_IMPL(__imp__sub_82673B18) {
  const uint32_t particle = r32(ctx.r3);
  const uint32_t prev = load_u32(base, particle + kParticlePrev);
  const uint32_t next = load_u32(base, particle + kParticleNext);
  store_u32(base, kAllocSearchStart, load_u32(base, particle + kParticlePoolIndex));
  store_u32(base, particle + kParticleKind, static_cast<uint32_t>(kFreeKind));
  store_u32(base, prev != 0 ? prev + kParticleNext : kLiveListHead, next);
  store_u32(base, next != 0 ? next + kParticlePrev : kLiveListTail, prev);
}
