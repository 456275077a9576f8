// The records of the race effects: the per-racer effect record, its side
// strips, the hull waterline items, the spray particles and the effect
// generator, all big-endian guest memory.
#pragma once

#include <cstddef>
#include <cstdint>

#include "minigames/watercraft_race/race_records.h"

namespace velra::game::watercraft {

// A probe point of a side strip, the same for both sides of the hull: its
// place in the racer's frame (side 0; side 1 mirrors x), where it stands in
// the world and whether the water is below it.
struct StripProbe {
  RaceVec4 local;       // +0
  RaceVec4 world[2];    // +16: side 0, side 1
  uint8_t above[2];     // +48: 1 = above the water
  uint8_t previous[2];  // +50: `above` at the sampling before
  uint8_t unused_52[12];
};
static_assert(sizeof(StripProbe) == 64 && offsetof(StripProbe, above) == 48);

// A hull strip of one racer: a chain of points along each side, running from
// the start of a waterline item over the strip's template points to its end.
struct JetSideStrip {
  be<uint32_t> points_template;  // +0: n - 2 vec4 in the racer's frame
  be<uint32_t> chain[2];         // +4: n vec4 per side
  be<int32_t> point_count;       // +12: n
  be<float> end_lift;            // +16: added to the y of the chain's ends
  uint8_t item[2];               // +20: `JetEffectItem` index per side
  uint8_t unused_22[10];
  StripProbe probe_a;  // +32
  StripProbe probe_b;  // +96
};
static_assert(sizeof(JetSideStrip) == 160 && offsetof(JetSideStrip, item) == 20 &&
              offsetof(JetSideStrip, probe_a) == 32 && offsetof(JetSideStrip, probe_b) == 96);

// A racer's share of the particle pool: `count` entries from `first` on.
struct ParticleShare {
  be<int32_t> count;
  be<int32_t> first;
};
static_assert(sizeof(ParticleShare) == 8);

constexpr uint32_t kStripCount = 5;

// The effect record of one racer, 1360 bytes at 0x83CA83C0 + 1360 * i: its
// pose copied from the racer body every frame, the speeds and angles the
// spray reads, the attachment points, the five hull strips and the counters
// of its effects.
struct JetRacerEffects {
  be<int32_t> racer;  // +0
  uint8_t unused_4[12];
  RaceVec4 position;              // +16
  RaceVec4 velocity;              // +32: y held at the rest value
  be<float> rotation[16];         // +48: the body matrix without its translation
  be<uint32_t> rotation_address;  // +112: of +48
  be<uint32_t> position_address;  // +116: of +16
  be<uint32_t> velocity_address;  // +120: of +32
  uint8_t unused_124[4];
  be<float> body_matrix[16];    // +128
  be<float> side_rotation[16];  // +192: copy of +48 the strips are placed with
  RaceVec4 direction;           // +256: unit horizontal direction of motion
  RaceVec4 reference;           // +272: where the distance is measured from
  be<float> speed;              // +288: horizontal
  be<float> alignment;          // +292: direction of motion . forward
  be<float> display_speed;      // +296
  be<float> distance_sum;       // +300: wrapped
  be<float> distance;           // +304: from the reference position
  uint8_t unused_308[12];
  RaceVec4 forward;            // +320
  RaceVec4 side_axis[2];       // +336
  be<int16_t> heading;         // +368: 16-bit angle
  be<int16_t> bank;            // +370: 16-bit angle
  be<float> side_speed[2];     // +372
  be<float> side_lean[2];      // +380: bank value of each side
  be<float> camera_distance;   // +388
  be<float> sink_speed;        // +392: negated vertical velocity
  be<float> forward_speed;     // +396
  be<float> side_velocity[2];  // +400
  be<int32_t> burst_frames;    // +408: 0 or less, no burst
  be<float> strip3_rate;       // +412
  be<float> low_hull_time;     // +416
  be<float> spray_level;       // +420
  uint8_t unused_424[8];
  RaceVec4 spray_point;         // +432
  RaceVec4 spray_ahead;         // +448
  RaceVec4 spray_direction;     // +464
  be<uint32_t> first_particle;  // +480: of the frame's spray
  uint8_t unused_484[12];
  RaceVec4 second_point;             // +496
  JetSideStrip strips[kStripCount];  // +512
  be<int32_t> ticks;                 // +1312: since set-up
  be<int32_t> previous_ticks;        // +1316
  be<int32_t> both_up_ticks;         // +1320
  be<int16_t> countdown[2];          // +1324: per side, in ticks
  uint8_t unused_1328[4];
  ParticleShare shares[3];  // +1332
  uint8_t unused_1356[4];
};
static_assert(sizeof(JetRacerEffects) == 1360);
static_assert(offsetof(JetRacerEffects, rotation) == 48 &&
              offsetof(JetRacerEffects, rotation_address) == 112 &&
              offsetof(JetRacerEffects, body_matrix) == 128 &&
              offsetof(JetRacerEffects, side_rotation) == 192);
static_assert(offsetof(JetRacerEffects, reference) == 272 &&
              offsetof(JetRacerEffects, speed) == 288 &&
              offsetof(JetRacerEffects, distance) == 304 &&
              offsetof(JetRacerEffects, forward) == 320);
static_assert(offsetof(JetRacerEffects, heading) == 368 &&
              offsetof(JetRacerEffects, side_speed) == 372 &&
              offsetof(JetRacerEffects, camera_distance) == 388 &&
              offsetof(JetRacerEffects, side_velocity) == 400);
static_assert(offsetof(JetRacerEffects, burst_frames) == 408 &&
              offsetof(JetRacerEffects, spray_level) == 420 &&
              offsetof(JetRacerEffects, spray_point) == 432 &&
              offsetof(JetRacerEffects, first_particle) == 480 &&
              offsetof(JetRacerEffects, second_point) == 496);
static_assert(offsetof(JetRacerEffects, strips) == 512 &&
              offsetof(JetRacerEffects, ticks) == 1312 &&
              offsetof(JetRacerEffects, countdown) == 1324 &&
              offsetof(JetRacerEffects, shares) == 1332);

constexpr uint32_t kRacerEffects = 0x83CA83C0;
inline uint32_t racer_effects_address(uint32_t i) {
  return kRacerEffects + sizeof(JetRacerEffects) * i;
}
inline JetRacerEffects& racer_effects(uint8_t* base, uint32_t address) {
  return guest::at<JetRacerEffects>(base, address);
}
inline uint32_t strip_address(uint32_t record, uint32_t strip) {
  return record + offsetof(JetRacerEffects, strips) + sizeof(JetSideStrip) * strip;
}

// A hull waterline item, 320 bytes at 0x83CA51C0 + 320 * l (items 10 i to
// 10 i + 9 ride on racer i): a quad on the hull whose crossing with the
// water surface starts and ends a strip's chain.
struct JetEffectItem {
  RaceVec4 world[4];          // +0: corners in the world
  RaceVec4 local[4];          // +64: corners in the item's frame
  be<uint32_t> by_height[4];  // +128: world corners, lowest first
  be<int32_t> submerged;      // +144: corners below the water, 0..4
  uint8_t unused_148[12];
  RaceVec4 middle;         // +160: between the lowest and highest corner
  RaceVec4 offset;         // +176: in the racer's frame
  be<float> water_height;  // +192: under `middle`
  be<float> half_height;   // +196
  be<float> half_length;   // +200
  be<int16_t> roll;        // +204: about Z, 16-bit angle
  be<int16_t> yaw;         // +206: about Y, 16-bit angle
  uint8_t unused_208[64];
  RaceVec4 line_start;  // +272: waterline, back to front
  RaceVec4 line_end;    // +288
  uint8_t unused_304[16];
};
static_assert(sizeof(JetEffectItem) == 320 && offsetof(JetEffectItem, by_height) == 128 &&
              offsetof(JetEffectItem, middle) == 160 &&
              offsetof(JetEffectItem, water_height) == 192 &&
              offsetof(JetEffectItem, roll) == 204 && offsetof(JetEffectItem, line_start) == 272 &&
              offsetof(JetEffectItem, line_end) == 288);

constexpr uint32_t kEffectItems = 0x83CA51C0;
constexpr uint32_t kEffectItemCount = 40;
constexpr uint32_t kItemsPerRacer = 10;
inline uint32_t effect_item_address(uint32_t l) { return kEffectItems + sizeof(JetEffectItem) * l; }
inline JetEffectItem& effect_item(uint8_t* base, uint32_t l) {
  return guest::at<JetEffectItem>(base, effect_item_address(l));
}

// A spray particle, 64 bytes; the pool of 40 is reached through
// `kParticlePool`.
struct JetParticle {
  RaceVec4 position;  // +0
  RaceVec4 velocity;  // +16: per unit of frame step
  be<float> drag;     // +32
  be<float> opacity;  // +36
  be<int16_t> life;   // +40: ticks; -1 free
  uint8_t unused_42[2];
  be<float> size;     // +44
  be<int16_t> angle;  // +48
  be<int16_t> spin;   // +50: per frame
  uint8_t unused_52;
  uint8_t flag;  // +53
  uint8_t unused_54[10];
};
static_assert(sizeof(JetParticle) == 64 && offsetof(JetParticle, life) == 40 &&
              offsetof(JetParticle, size) == 44 && offsetof(JetParticle, flag) == 53);

constexpr uint32_t kParticleCount = 40;
constexpr Global<be<uint32_t>> kParticlePool{0x834E7494};  // address of particle 0

// The effect generator: an `MtRandom` seeded at every race start.
constexpr uint32_t kEffectRandom = 0x83CA9900;
constexpr uint32_t kEffectRandomSeed = 12345;

// Set to 1 once the effect records of the race are laid out.
constexpr Global<be<uint32_t>> kEffectsReady{0x834E7D84};

}  // namespace velra::game::watercraft
