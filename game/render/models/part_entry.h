// The 80-byte part entries of a model slot (at +0xAA10): trail and aim parts
// and the other part kinds laid out from the part stream. Every entry starts
// with its kind byte and ends with the owning slot and the model index; the
// bytes between are laid out by kind.
#pragma once

#include <cstddef>
#include <cstdint>

#include "guest.h"

namespace velra::game::model_slots {

using guest::be;

// Part kinds that own an entry layout of their own.
constexpr uint8_t kPartTrail = 9;
constexpr uint8_t kPartCleared768 = 12;  // takes 768 cleared bytes from the data cursor
constexpr uint8_t kPartAim = 14;

struct PartEntry {  // 80 bytes
  uint8_t kind;
  uint8_t unused1[71];
  be<uint32_t> owner;
  be<uint32_t> model_index;
};
static_assert(sizeof(PartEntry) == 80);

// One recorded point of a trail: its position, how visible it still is (the
// mesh draw's opacity) and its size, and the mesh it was recorded with.
struct TrailPoint {  // 32 bytes
  be<float> position[4];
  be<float> fade;
  be<float> size;
  be<uint32_t> mesh;
  uint8_t unused28[4];
};
static_assert(sizeof(TrailPoint) == 32);

constexpr uint32_t kTrailPoints = 32;
constexpr uint32_t kTrailRingBytes = kTrailPoints * sizeof(TrailPoint);
constexpr int16_t kTrailAgeLimit = 0x3FFF;
constexpr uint16_t kTrailStartSizes = 11;  // points sized from the start-up table

// Kind 9: a ring of 32 points behind a moving source.
struct TrailPart {  // 80 bytes
  uint8_t kind;
  uint8_t unused1[3];
  uint8_t state;             // 1 once updated; the slot's reset sets 0
  uint8_t head;              // ring slot of the next recorded point
  be<uint16_t> start_up;     // points sized from the start-up table so far (up to 11)
  be<uint16_t> mesh;         // drawn at every point, and marked
  be<uint16_t> second_mesh;  // only marked
  be<int16_t> age;           // frames since the reset, up to 0x3FFF
  uint8_t unused14[2];
  be<float> fade;
  be<float> size;
  be<uint32_t> ring;  // kTrailPoints TrailPoint records
  uint8_t unused28[44];
  be<uint32_t> owner;
  be<uint32_t> model_index;
};
static_assert(sizeof(TrailPart) == 80);
static_assert(offsetof(TrailPart, state) == 4 && offsetof(TrailPart, start_up) == 6);
static_assert(offsetof(TrailPart, age) == 12 && offsetof(TrailPart, ring) == 24);
static_assert(offsetof(TrailPart, owner) == offsetof(PartEntry, owner));

// Kind 14: a mesh on a bone that turns toward the line between two points of
// the character.
struct AimPart {  // 80 bytes
  uint8_t kind;
  uint8_t unused1[3];
  be<uint32_t> descriptor;  // AimPartDesc
  uint8_t unused8[64];
  be<uint32_t> owner;
  be<uint32_t> model_index;
};
static_assert(sizeof(AimPart) == 80);
static_assert(offsetof(AimPart, owner) == offsetof(PartEntry, owner));

struct AimPartDesc {
  uint8_t bone;         // in both matrix sets
  uint8_t first_point;  // direction entry selectors
  uint8_t second_point;
  uint8_t unused3;
  be<uint32_t> mesh;
  be<float> offset[3];
  uint8_t unused20[4];
  be<float> lift;  // added to the height of the aim direction
  be<int32_t> yaw_offset;
  be<int32_t> yaw_limit;  // the turn stays within +- this around the offset
  be<int32_t> angles[3];  // final rotations A, B, C
  be<int32_t> pitch_upper;
  be<int32_t> pitch_lower;
};
static_assert(offsetof(AimPartDesc, offset) == 8 && offsetof(AimPartDesc, lift) == 24);
static_assert(offsetof(AimPartDesc, angles) == 36 && offsetof(AimPartDesc, pitch_lower) == 52);

}  // namespace velra::game::model_slots
