// A DeformLink as the chain stages walk it (entry i's node and point, the
// point's position and its lock-masked store), and the two scene helpers the
// bend limits of a chain use: the four-lane arc cosine and the rotation about
// an axis.
#pragma once

#include <cstddef>
#include <cstdint>

#include "guest.h"
#include "scene/soft_body/soft_body.h"
#include "scene/soft_body/vector_math.h"

namespace velra::game::soft_body {

struct LinkView {
  uint8_t* base;
  uint32_t link;
  int32_t count() const {
    return static_cast<int32_t>(guest::load_u32(base, link + offsetof(DeformLink, entryCount)));
  }
  bool inside(int32_t i) const { return i >= 0 && i < count(); }
  uint32_t node(int32_t i) const {
    return guest::load_u32(base, guest::load_u32(base, link + offsetof(DeformLink, entries)) +
                                     sizeof(DeformLinkEntry) * static_cast<uint32_t>(i));
  }
  uint32_t point(int32_t i) const {
    return guest::load_u32(base, node(i) + offsetof(DeformNode, point));
  }
  Vec4 position(int32_t i) const { return load_vec(base, point(i)); }
  void move(int32_t i, const Vec4& value) const { store_locked(base, point(i), value); }
};

// Lane x of the scene code's arc cosine of c (c in all four lanes of v1).
float arc_cosine(PPCContext& ctx, uint8_t* base, float c);

// The rotation matrix by `angle` about `axis`, built by the shared rotation
// helper in a 64-byte area of a stack frame of its own.
Mat4 axis_rotation(PPCContext& ctx, uint8_t* base, const Vec4& axis, float angle);

}  // namespace velra::game::soft_body
