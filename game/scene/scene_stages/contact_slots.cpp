// Placement rules of the ground contact query's four result slots. Every
// comparison is ordered: a NaN height or distance fails it.
#include "scene/scene_stages/contact_slots.h"

#include "scene/soft_body/vector_math.h"

namespace velra::game::scene {

namespace {
constexpr uint32_t kSlots = 4;
}

// Only the identifiers are cleared; old heights and distances stay in the caller's arrays, so the
// placement rules test over_, count_ or empty() before they read them.
void ContactSlots::reset() {
  for (uint32_t k = 0; k < kSlots; ++k) guest::store_u32(base_, identifiers_ + 4 * k, 0xFFFFFFFFu);
  count_ = 0;
  over_ = 0;
  reference_ = {};
}

bool ContactSlots::empty(uint32_t k) const {
  return static_cast<int32_t>(guest::load_u32(base_, identifiers_ + 4 * k)) < 0;
}

float ContactSlots::height(uint32_t k) const {
  return guest::load_f32(base_, points_ + 16 * k + 4);
}

float ContactSlots::distance(uint32_t k) const {
  return guest::load_f32(base_, distances_ + 4 * k);
}

void ContactSlots::write(uint32_t k, const ContactHit& hit) {
  guest::store_u32(base_, identifiers_ + 4 * k, static_cast<uint32_t>(hit.identifier));
  guest::store_u32(base_, triangles_ + 4 * k, hit.triangle);
  soft_body::store_vec(base_, points_ + 16 * k, hit.point);
  guest::store_f32(base_, distances_ + 4 * k, hit.d2);
}

// The identifier moves along with the rest, so copying an empty slot leaves the target empty too.
void ContactSlots::copy(uint32_t from, uint32_t to) {
  guest::copy_guest(base_, identifiers_ + 4 * to, identifiers_ + 4 * from, 4);
  guest::copy_guest(base_, triangles_ + 4 * to, triangles_ + 4 * from, 4);
  guest::copy_guest(base_, points_ + 16 * to, points_ + 16 * from, 16);
  guest::copy_guest(base_, distances_ + 4 * to, distances_ + 4 * from, 4);
}

void ContactSlots::place_over(const ContactHit& hit) {
  const float y = hit.point[1];
  // Once a hit over a triangle is held, a lower one (or one without a height)
  // is only tallied among the hits over triangles.
  if (over_ > 0 && !(y > height(3))) {
    ++over_;
    return;
  }
  // The first hit over a triangle takes slot 3 even from a higher near hit.
  write(3, hit);
  // On equal heights the newer hit replaces slot 0, and the old entry is not moved down.
  if (empty(0) || !(height(0) > y)) {
    write(0, hit);
    reference_ = {};
  } else if (empty(1) || !(height(1) > y)) {
    write(1, hit);
  }
  ++count_;
  ++over_;
}

void ContactSlots::place_near(const ContactHit& hit, bool first_pass) {
  const float y = hit.point[1];
  // A later near hit must be both closer and higher to take slot 3. This also resets the
  // reference, so the dot product below is then the offset with itself.
  if (count_ == 0 || (distance(3) > hit.d2 && height(3) < y)) {
    write(3, hit);
    reference_ = hit.offset;
  }
  if (empty(0)) {
    write(0, hit);
    reference_ = hit.offset;
    ++count_;
    return;
  }
  const float k = soft_body::dot3(hit.offset, reference_);
  const float y0 = height(0);
  bool promote = y0 < y;
  bool beside = !promote;
  // With slot 0 at height 2 and d2 9, a grid hit at height 2 is promoted with d2 4, but with d2 16
  // is only counted.
  if (y0 == y && first_pass) {
    promote = distance(0) > hit.d2;
    beside = false;
  }
  if (promote) {
    if (k > c0_) {
      copy(0, 2);
    } else {
      // Slot 1 has to move out before slot 0 overwrites it.
      copy(1, 2);
      copy(0, 1);
    }
    write(0, hit);
    reference_ = hit.offset;
  } else if (beside) {
    const uint32_t side = k > c0_ ? 2 : 1;
    if (empty(side) || height(side) < y) write(side, hit);
  }
  // Dropped near hits count too, so the result can exceed four.
  ++count_;
}

}  // namespace velra::game::scene
