// The records of the race effects: the per-racer effect record, its side
// strips, the hull waterline items, the spray particles and the effect
// generator, all big-endian guest memory.
#pragma once

#include <cstddef>
#include <cstdint>

#include "minigames/watercraft_race/race_records.h"

namespace velra::game::watercraft {

// ---- Spray particles, side spray trails and splashes ----

// One hull strip of a racer, 160 bytes: a point chain per side from the
// waterline item through the strip's template points, and two probe points
// whose above-water flags the effect stage refreshes every third tick.
struct JetSideStrip {
  be<uint32_t> template_points;  // +0: n - 2 vec4 in the racer's frame
  be<uint32_t> chains[2];        // +4, +8: n vec4 per side
  be<int32_t> point_count;       // +12: n
  be<float> end_lift;            // +16
  uint8_t items[2];              // +20, +21: `JetEffectItem` of each side
  uint8_t unused_22[10];
  RaceVec4 probe_a;              // +32
  RaceVec4 probe_a_world[2];     // +48, +64
  uint8_t probe_a_above[2];      // +80, +81: 1 above the water
  uint8_t probe_a_was_above[2];  // +82, +83
  uint8_t unused_84[12];
  RaceVec4 probe_b;              // +96
  RaceVec4 probe_b_world[2];     // +112, +128
  uint8_t probe_b_above[2];      // +144, +145
  uint8_t probe_b_was_above[2];  // +146, +147
  uint8_t unused_148[12];
};
static_assert(sizeof(JetSideStrip) == 160 && offsetof(JetSideStrip, point_count) == 12 &&
              offsetof(JetSideStrip, items) == 20 && offsetof(JetSideStrip, probe_a) == 32 &&
              offsetof(JetSideStrip, probe_a_above) == 80 &&
              offsetof(JetSideStrip, probe_b) == 96 &&
              offsetof(JetSideStrip, probe_b_above) == 144 &&
              offsetof(JetSideStrip, probe_b_was_above) == 146);

constexpr uint32_t kSideStripCount = 5;

// The effect record of one racer, 1360 bytes at 0x83CA83C0 + 1360 * i.
struct JetRacerEffects {
  be<int32_t> racer;  // +0
  uint8_t unused_4[12];
  RaceVec4 position;  // +16
  uint8_t unused_32[88];
  be<uint32_t> velocity_address;  // +120: address of the horizontal velocity (+32)
  uint8_t unused_124[132];
  RaceVec4 direction;  // +256: unit horizontal direction of motion
  uint8_t unused_272[16];
  be<float> speed;          // +288: horizontal speed
  be<float> alignment;      // +292: direction of motion . forward axis
  be<float> display_speed;  // +296
  uint8_t unused_300[80];
  be<float> lean[2];  // +380, +384: bank value of each side
  uint8_t unused_388[4];
  be<float> sink_speed;     // +392: negated vertical velocity
  be<float> forward_speed;  // +396
  uint8_t unused_400[8];
  be<int32_t> burst_frames;  // +408: 0 or less: no burst running
  be<float> strip3_rate;     // +412: rate factor of strip 3's trail
  uint8_t unused_416[16];
  RaceVec4 spray_point;      // +432: spray attachment point
  RaceVec4 look_ahead;       // +448
  RaceVec4 spray_direction;  // +464: unit
  uint8_t unused_480[32];
  JetSideStrip strips[kSideStripCount];  // +512
  uint8_t unused_1312[12];
  be<int16_t> countdown[2];  // +1324, +1326: effect countdown of each side, in ticks
  uint8_t unused_1328[4];
  be<int32_t> particle_count;  // +1332: the racer's share of the `JetParticle` pool
  be<int32_t> first_particle;  // +1336
  uint8_t unused_1340[20];
};
static_assert(sizeof(JetRacerEffects) == 1360 && offsetof(JetRacerEffects, position) == 16 &&
              offsetof(JetRacerEffects, velocity_address) == 120 &&
              offsetof(JetRacerEffects, direction) == 256 &&
              offsetof(JetRacerEffects, speed) == 288 &&
              offsetof(JetRacerEffects, display_speed) == 296 &&
              offsetof(JetRacerEffects, lean) == 380 &&
              offsetof(JetRacerEffects, sink_speed) == 392 &&
              offsetof(JetRacerEffects, burst_frames) == 408 &&
              offsetof(JetRacerEffects, strip3_rate) == 412 &&
              offsetof(JetRacerEffects, spray_point) == 432 &&
              offsetof(JetRacerEffects, spray_direction) == 464 &&
              offsetof(JetRacerEffects, strips) == 512 &&
              offsetof(JetRacerEffects, countdown) == 1324 &&
              offsetof(JetRacerEffects, particle_count) == 1332 &&
              offsetof(JetRacerEffects, first_particle) == 1336);

constexpr uint32_t kRacerEffects = 0x83CA83C0;
constexpr uint32_t kRacerEffectsSize = 1360;
inline uint32_t racer_effects_address(uint32_t i) { return kRacerEffects + kRacerEffectsSize * i; }
inline uint32_t strip_address(uint32_t record, uint32_t strip) {
  return record + offsetof(JetRacerEffects, strips) + sizeof(JetSideStrip) * strip;
}

// One spray particle, 64 bytes, of the pool of 40 whose address the word at
// 0x834E7494 holds; racer i owns the entries of its record's share.
struct JetParticle {
  RaceVec4 position;  // +0
  RaceVec4 velocity;  // +16: per unit of frame step
  be<float> drag;     // +32: per unit of frame step
  be<float> opacity;  // +36
  be<int16_t> life;   // +40: ticks; -1 free, 0 or less free for a spawn
  uint8_t unused_42[2];
  be<float> size;     // +44
  be<int16_t> angle;  // +48: 16-bit angle
  be<int16_t> spin;   // +50: per frame
  uint8_t unused_52;
  uint8_t flag;  // +53: cleared by every update
  uint8_t unused_54[10];
};
static_assert(sizeof(JetParticle) == 64 && offsetof(JetParticle, life) == 40 &&
              offsetof(JetParticle, size) == 44 && offsetof(JetParticle, spin) == 50 &&
              offsetof(JetParticle, flag) == 53);

constexpr Global<be<uint32_t>> kParticlePool{0x834E7494};
constexpr uint32_t kParticleCount = 40;

}  // namespace velra::game::watercraft
