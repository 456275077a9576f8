// Records of the limb colliders and bone-pinned attachments of a model's
// simulation blocks: the collider nodes of a block's list (single limbs and
// limb pairs, posed from the bone matrices every update), the posed points of
// a limb pair, the simulated points and the point rings the pair solver keeps
// outside the limbs, its per-entry scratch, the capsule record it hands to the
// surface height query, and the attachment items that pin points to bones.
// All big-endian guest memory; vectors are four floats on 16-byte bounds.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/engine/shader_state.h"
#include "guest.h"

namespace velra::game::model_instances {

using engine::GuestVec4;
using guest::be;

// Kinds of collider nodes.
constexpr uint32_t kLimbColliderKind = 1;
constexpr uint32_t kLimbPairColliderKind = 2;

// A source vector in a bone's local space and the bone that binds it
// (negative: not bound, the vector is used as it stands).
struct BoundVector {
  GuestVec4 source;   // +0
  be<int32_t> bone;   // +16
  uint8_t pad20[12];  //
};
static_assert(sizeof(BoundVector) == 32);

// The head both kinds of collider node share.
struct ColliderNode {
  be<uint32_t> kind;   // +0
  be<uint32_t> next;   // +4, 0 ends the list
  uint8_t pad8[8];     //
  be<uint32_t> owner;  // +16, the DeformUnit, set before each solver pass
  uint8_t pad20[28];   //
};
static_assert(sizeof(ColliderNode) == 48);
static_assert(offsetof(ColliderNode, owner) == 16);

// Kind 1: one limb of three anchor points.
struct LimbCollider {
  ColliderNode head;        // +0
  BoundVector anchors[3];   // +48 A, +80 B (the joint), +112 C
  uint8_t pad144[4];        //
  be<uint32_t> rings;       // +148, array of PointRing addresses
  uint8_t pad152[2];        //
  be<uint16_t> ring_count;  // +154
  be<float> preference;     // +156, direction preference (0 = none)
  GuestVec4 posed[3];       // +160 A, +176 B, +192 C
};
static_assert(sizeof(LimbCollider) == 208);
static_assert(offsetof(LimbCollider, anchors) == 48);
static_assert(offsetof(LimbCollider, rings) == 148);
static_assert(offsetof(LimbCollider, ring_count) == 154);
static_assert(offsetof(LimbCollider, posed) == 160);

// Indices of a limb's vectors: root, middle, end and bend hint.
constexpr int kLimbRoot = 0, kLimbMiddle = 1, kLimbEnd = 2, kLimbHint = 3;

// Kind 2: two limbs, each of three points and a bend hint.
struct LimbPairCollider {
  ColliderNode head;          // +0
  BoundVector limbs[2][4];    // +48 limb 0 (A, B, C, H), +176 limb 1
  be<float> in_radius;        // +304, scale of the frame rows X and Y
  be<float> cross_radius;     // +308, scale of the frame row Z
  be<float> ring_direction;   // +312, sign picks the crossing directions
  be<float> floor_influence;  // +316, share of a push far from anchors
  uint8_t pad320[24];         //
  be<uint32_t> scratch;       // +344, RingScratch array
  be<uint32_t> points;        // +348, LimbPairPoints
};
static_assert(sizeof(LimbPairCollider) == 352);
static_assert(offsetof(LimbPairCollider, limbs) == 48);
static_assert(offsetof(LimbPairCollider, in_radius) == 304);
static_assert(offsetof(LimbPairCollider, floor_influence) == 316);
static_assert(offsetof(LimbPairCollider, scratch) == 344);
static_assert(offsetof(LimbPairCollider, points) == 348);

// The posed points of a limb pair: per limb A, B, C and the unit hint H.
struct LimbPairPoints {
  GuestVec4 limbs[2][4];  // +0 limb 0, +64 limb 1
};
static_assert(sizeof(LimbPairPoints) == 128);

// The vectors of a simulated point: its position, a direction, and the
// write mask of the position (set bits keep their old value).
struct SimPointVectors {
  GuestVec4 position;   // +0
  uint8_t pad16[16];    //
  GuestVec4 direction;  // +32
  uint8_t pad48[16];    //
  GuestVec4 mask;       // +64
};
static_assert(offsetof(SimPointVectors, direction) == 32);
static_assert(offsetof(SimPointVectors, mask) == 64);

// A simulated point; only the address of its vectors is read here.
struct SimPoint {
  uint8_t pad0[44];
  be<uint32_t> vectors;  // +44, SimPointVectors
};
static_assert(offsetof(SimPoint, vectors) == 44);

// The rings of points of a simulation block.
struct RingSet {
  uint8_t pad0[32];
  be<uint32_t> rings;  // +32, PointRing array
  be<int32_t> count;   // +36
};
static_assert(offsetof(RingSet, count) == 36);

// Kind of a closed ring of points (the only kind the pair solver works on).
constexpr uint32_t kClosedRingKind = 3;

struct PointRing {
  be<uint32_t> kind;     // +0
  uint8_t pad4[4];       //
  be<uint32_t> entries;  // +8, RingEntry array
  be<int32_t> count;     // +12, entry k is joined to entry (k + 1) mod count
  uint8_t pad16[8];      //
};
static_assert(sizeof(PointRing) == 24);

struct RingEntry {
  be<uint32_t> point;  // +0, SimPoint
  uint8_t pad4[8];     //
};
static_assert(sizeof(RingEntry) == 12);

// Per-entry working record of the pair solver, cleared for every ring.
struct RingScratch {
  GuestVec4 displacement;  // +0
  be<float> influence;     // +16, only ever raised
  be<int32_t> limb;        // +20, limb of the push that anchored it, -1 none
  be<float> weight;        // +24, anchor weight along the crossed edge
  uint8_t pad28[4];        //
};
static_assert(sizeof(RingScratch) == 32);

// One limb in its own frame, as the capsule surface query reads it.
struct LimbCapsuleRecord {
  GuestVec4 a;       // +0, root
  GuestVec4 b;       // +16, middle
  GuestVec4 c;       // +32, end
  be<float> len_ab;  // +48
  be<float> sin_a;   // +52, b.y / len_ab
  be<float> sec_a;   // +56, len_ab / |a.x|
  be<float> len_cb;  // +60
  be<float> sin_c;   // +64, b.y / len_cb
  be<float> sec_c;   // +68, len_cb / |c.x|
};
static_assert(sizeof(LimbCapsuleRecord) == 72);

// The attachment items of a simulation block.
struct AttachmentSet {
  uint8_t pad0[24];
  be<uint32_t> items;  // +24, AttachmentItem array
  be<uint32_t> count;  // +28
};
static_assert(offsetof(AttachmentSet, count) == 28);

// Flag of an item that is a direction rather than a point.
constexpr uint32_t kAttachmentDirection = 0x1;

struct AttachmentItem {
  GuestVec4 local;     // +0, point or direction in the bone's space
  be<int32_t> bone;    // +16
  be<uint32_t> point;  // +20, the SimPoint it places
  be<uint32_t> flags;  // +24
  uint8_t pad28[4];    //
};
static_assert(sizeof(AttachmentItem) == 32);

}  // namespace velra::game::model_instances
