// The records of the body contacts of the race physics: what one step's
// contacts add up to for a body, the contact spheres a body carries, their
// materials, the parameters of a racer's step and the table of link records
// of the linked body pairs; and the length limit the contact and water sums
// go through.
#pragma once

#include <cstddef>
#include <cstdint>

#include "guest.h"
#include "minigames/watercraft_race/race_records.h"
#include "velra_pch.h"

namespace velra::game::watercraft {

// What the contact handlers add for one body in one step (`CraftPhysics`
// +592 for a racer); the contact pass condenses it.
struct ContactAccumulator {
  RaceVec4 total_force;              // +0: force + second_force
  RaceVec4 total_torque;             // +16: torque + second_torque
  RaceVec4 force;                    // +32
  RaceVec4 torque;                   // +48
  RaceVec4 second_force;             // +64
  RaceVec4 second_torque;            // +80
  RaceVec4 other;                    // +96
  RaceVec4 point_sum;                // +112: the mean point once condensed
  RaceVec4 normals[5];               // +128: unit length once condensed, w zero
  be<uint32_t> material_touched[5];  // +208: bit 0 per sphere material
  be<float> least_normal_speed[5];   // +228: per triangle category, from 0 down
  be<uint32_t> touched;              // +248: bit 0 on any sphere contact
  be<uint32_t> linked_touches;       // +252: bit j for linked body j touched
  be<uint32_t> materials;            // +256: bit m per sphere material
  be<uint32_t> sphere_flags;         // +260: flag words of the touching spheres
  be<int32_t> point_count;           // +264: points added to point_sum
  uint8_t unused_268[4];
};
static_assert(sizeof(ContactAccumulator) == 272);
static_assert(offsetof(ContactAccumulator, point_sum) == 112 &&
              offsetof(ContactAccumulator, normals) == 128 &&
              offsetof(ContactAccumulator, material_touched) == 208 &&
              offsetof(ContactAccumulator, least_normal_speed) == 228 &&
              offsetof(ContactAccumulator, touched) == 248 &&
              offsetof(ContactAccumulator, point_count) == 264);

// A sphere material, five of them inside `PhysicsParams`.
struct ContactMaterial {
  be<float> stiffness;      // +0
  be<float> damping;        // +4
  be<float> torque_factor;  // +8
  uint8_t unused_12[28];
};
static_assert(sizeof(ContactMaterial) == 40);
constexpr uint32_t kContactMaterials = kPhysicsParams + 24;
constexpr uint32_t kContactMaterialCount = 5;

// The contact spheres of a body (the body's word +4 holds the list's address).
struct ContactSphereList {
  be<uint32_t> spheres;  // +0: address of the ContactSphere entries
  be<int32_t> count;     // +4
};
struct ContactSphere {
  be<float> centre[3];   // +0: body space
  be<float> radius;      // +12
  be<int32_t> material;  // +16: 0..4
  be<uint32_t> flags;    // +20
  uint8_t unused_24[8];
};
static_assert(sizeof(ContactSphere) == 32 && offsetof(ContactSphere, flags) == 20);

// Per racer, built by the physics step.
struct ContactStepParams {
  be<float> factor;  // +0
  be<float> step;    // +4: the sphere handler acts only above zero
  uint8_t unused_8[8];
  be<uint32_t> link;  // +16: the current pair's link record
};
static_assert(sizeof(ContactStepParams) == 20);

// The triangles of a collision object (the object's word +4 holds the
// list's address) and a triangle: corners A, B, C, its category (the
// material and the accumulator's per-category slots, 0..4) and flag word.
struct TriangleList {
  be<uint32_t> triangles;  // +0
  be<int32_t> count;       // +4
};
struct ContactTriangle {
  RaceVec4 corners[3];   // +0
  be<int32_t> category;  // +48
  be<uint32_t> flags;    // +52
  uint8_t unused_56[8];
};
static_assert(sizeof(ContactTriangle) == 64 && offsetof(ContactTriangle, category) == 48);
constexpr int32_t kTriangleCategories = 5;

// What a sphere set keeps of its pair with a collision object between steps:
// the anchor displacement integrated while it sticks and whether it slides.
struct StickState {
  RaceVec4 anchor;       // +0
  be<uint32_t> sliding;  // +16: 0 sticking, 1 sliding
};
static_assert(offsetof(StickState, sliding) == 16);

// The ten terms of a triangle contact material (inside `PhysicsParams`, one
// per category, the same records as the sphere materials).
struct TriangleMaterial {
  be<float> stiffness;  // +0: times depth and body mass
  be<float> damping;    // +4: times normal speed
  uint8_t unused_8[4];
  be<float> tilt_gain;        // +12: torque about x and z
  be<float> yaw_gain;         // +16: torque about y
  be<float> stick_spring;     // +20: times the anchor
  be<float> tangent_damping;  // +24
  be<float> kinetic_gain;     // +28: times depth
  be<float> friction;         // +32: averaged over the contacts
  be<float> spin_damping;     // +36
};
static_assert(sizeof(TriangleMaterial) == sizeof(ContactMaterial));

// Fields of a body the contacts read.
constexpr uint32_t kBodyContactClass = 0;     // u32
constexpr uint32_t kBodySpheres = 4;          // address of its ContactSphereList
constexpr uint32_t kBodyForceFactor = 16;     // f32
constexpr uint32_t kBodyPosition = 32;        // vec4
constexpr uint32_t kBodyVelocity = 48;        // vec4
constexpr uint32_t kBodyReference = 224;      // vec4, body space
constexpr uint32_t kBodyRegistryIndex = 244;  // s32, -1 not registered

// The link record address of the pair (i, j), 16 x 16 of them.
constexpr uint32_t kBodyLinkTable = 0x834F0990;
constexpr int32_t kBodyLinkRows = 16;
// The contact handler of a first body of class a and a second of class b:
// word b mod 5 of row a mod 3, beside each row's water handler.
constexpr uint32_t kContactHandlers = 0x821CD594;
constexpr uint32_t kContactHandlerRow = 24;

// Limits the vector at `at` with the shared length limit (a vector longer
// than `limit` gets the length ONE) and stores it back.
inline void limit_in_place(PPCContext& ctx, uint8_t* base, uint32_t at, float limit) {
  ctx.v[1] = guest::load_v128(base, at);
  ctx.f1 = limit;
  sub_826321E8(ctx, base);
  guest::store_v128(base, at, ctx.v[1]);
}

}  // namespace velra::game::watercraft
