// The four result slots of the ground contact query and the two rules that
// place its hits: slot 3 keeps the single best hit, slot 0 the highest, and
// slots 1 and 2 further hits below slot 0, chosen by the side on which they
// lie relative to the offset last placed in slot 3 or slot 0.
//
// The slots are four parallel arrays in guest memory owned by the query's
// caller: s32 identifiers (negative = empty), u32 triangle addresses, 16-byte
// hit points (y = height) and f32 squared horizontal distances.
#pragma once

#include <cstdint>

#include "core/engine/shader_state.h"

namespace velra::game::scene {

using Vec4 = engine::Vec4;

// One candidate hit as the query hands it to the rules.
struct ContactHit {
  int32_t identifier = 0;
  uint32_t triangle = 0;
  Vec4 point{};   // Q, its y lane is the hit's height
  float d2 = 0;   // squared horizontal distance to Q
  Vec4 offset{};  // H = (Q.x - px, c0, Q.z - pz, c0), near hits only
};

class ContactSlots {
 public:
  ContactSlots(uint8_t* base, uint32_t triangles, uint32_t points, uint32_t distances,
               uint32_t identifiers, float c0)
      : base_(base),
        triangles_(triangles),
        points_(points & ~15u),
        distances_(distances),
        identifiers_(identifiers),
        c0_(c0) {}

  // Empties all four slots and starts the per-query state afresh.
  void reset();
  // A hit over a triangle (its d2 is c0).
  void place_over(const ContactHit& hit);
  // A hit beside a triangle within the radius; first_pass is true for the
  // grid cell's triangles, false for the flat set.
  void place_near(const ContactHit& hit, bool first_pass);

  // Hits counted so far: the query's result.
  uint32_t count() const { return count_; }

 private:
  bool empty(uint32_t k) const;
  float height(uint32_t k) const;
  float distance(uint32_t k) const;
  void write(uint32_t k, const ContactHit& hit);
  void copy(uint32_t from, uint32_t to);

  uint8_t* base_;
  uint32_t triangles_, points_, distances_, identifiers_;
  float c0_;
  uint32_t count_ = 0;  // n
  uint32_t over_ = 0;   // n_in, hits over a triangle met so far
  Vec4 reference_{};    // R
};

}  // namespace velra::game::scene
