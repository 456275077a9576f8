// The emitter pool of a location slot: the counted array of emitter records
// a class loader builds in its scene object's arena, and the slot's pool
// words that describe it to the emitter system.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "scene/location_scenes/location_scene_records.h"

namespace velra::game::location_scenes {

// The header of an emitter record array: the record count, then twelve
// bytes the builder leaves alone; the records follow at +16.
constexpr uint32_t kEmitterArrayHeader = 16;

// Publishes a slot's pool: its array address, its capacity and the presence
// word 1. An array that could not be built (address 0) gets capacity 0, so
// that nothing lays out or walks records that are not there.
inline void publish_emitter_pool(uint8_t* base, uint32_t slot, uint32_t array, uint32_t capacity) {
  guest::store_u32(base, kEmitterPoolArrays + 4 * slot, array);
  guest::store_u32(base, kEmitterPoolCapacities + 4 * slot, array != 0 ? capacity : 0);
  guest::store_u32(base, kEmitterPoolPresent + 4 * slot, 1);
}

// A class's emitter resources: the slot's emitter system started, effect
// kinds pointed at entries of the shared packed resource set (their
// companion words cleared), and the same kinds given the parameter word of
// the current view mode.
struct EmitterResource {
  uint32_t entry;  // of the shared resource set
  uint32_t kind;
};
struct EmitterResourcesRow {
  const EmitterResource* resources;
  uint32_t count;
  uint32_t view_mode_words = 0;  // u32 per view mode; 0: the kinds keep their parameter words
  // Not empty: only these kinds take the view mode's parameter word.
  std::span<const uint32_t> view_kinds{};
};

// The effect textures that the creature location and the walker scene bind:
// the walker takes the first 16, the creature location all 19.
inline constexpr std::array<EmitterResource, 19> kSharedEffectTextures{{{91, 0},
                                                                        {94, 1},
                                                                        {97, 2},
                                                                        {100, 3},
                                                                        {102, 4},
                                                                        {104, 5},
                                                                        {108, 6},
                                                                        {109, 7},
                                                                        {110, 8},
                                                                        {111, 9},
                                                                        {92, 16},
                                                                        {95, 17},
                                                                        {98, 18},
                                                                        {49, 13},
                                                                        {49, 14},
                                                                        {50, 15},
                                                                        {48, 19},
                                                                        {48, 20},
                                                                        {92, 21}}};
// Points each resource's effect kind at its entry of the shared packed
// resource set (0 without a set) and clears the kind's companion word.
void assign_emitter_resources(uint8_t* base, std::span<const EmitterResource> resources);
// r3 = the scene object.
void bind_emitter_resources(PPCContext& ctx, uint8_t* base, const EmitterResourcesRow& row);

}  // namespace velra::game::location_scenes
