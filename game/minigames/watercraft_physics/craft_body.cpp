// Two small vector routines shared by the craft physics, the rider code and
// the race events: the world matrix of a rigid body from its orientation
// quaternion and position, and the length limit that rescales a direction
// longer than a threshold. Both are leaves in single precision, each product
// and sum rounded on its own.
#include <cmath>

#include "guest.h"
#include "minigames/watercraft_physics/craft_body.h"
#include "velra_pch.h"

namespace {

constexpr uint32_t kRescaleLength = 0x82063DE0;  // the length a limited vector gets

}  // namespace

// Body matrix: r3 = 64-byte output, r4 = rigid body (+32 position, +64
// quaternion, used as stored: a quaternion off unit length is not normalised).
// Rows 0 to 2 are the rotation for row vectors, row 3 the position bit for
// bit, its w included. Every row goes to its own place in the output.
PPC_FUNC_IMPL(__imp__sub_826320E0) {
  velra::game::watercraft::body_math::write_body_matrix(base, static_cast<uint32_t>(ctx.r3),
                                                        static_cast<uint32_t>(ctx.r4));
}

// Length limit: v1 = vector, f1 = threshold. When x*x + y*y + z*z exceeds
// f1*f1 (never for a value that is not a number), x, y and z are scaled by
// K(0x82063DE0) / sqrt of that sum, so the vector gets that length; w and a
// vector within the threshold stay as they are, bit for bit.
PPC_FUNC_IMPL(__imp__sub_826321E8) {
  __m128 v = _mm_loadu_ps(ctx.v[1].f32);
  v = _mm_shuffle_ps(v, v, _MM_SHUFFLE(0, 1, 2, 3));  // element i in host lane i
  if (!velra::game::watercraft::body_math::limit_length(v, static_cast<float>(ctx.f1),
                                                        guest::load_f32(base, kRescaleLength))) {
    return;
  }
  _mm_storeu_ps(ctx.v[1].f32, _mm_shuffle_ps(v, v, _MM_SHUFFLE(0, 1, 2, 3)));
}
