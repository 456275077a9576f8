// Anchored elements of the online screens: an element placed relative to an
// anchor object with an offset of its own and a uniform scale, the 4 x 4
// transform composed for it, and the readiness test of a linked object.
// Matrices are 16 big-endian floats in row order; points are row vectors
// multiplied on the left, so a translation sits in row 3.
#include <array>
#include <bit>

#include "scene/scene_timeline/camera_math.h"
#include "velra_pch.h"

namespace {

using velra::game::scene_timeline::lane_add;
using velra::game::scene_timeline::lane_mul;

constexpr uint32_t kZeroConstant = 0x823E9434;  // the offset lanes of a fresh element
constexpr uint32_t kUnitConstant = 0x82063DE0;  // the scale of a fresh element, and S's z

// Anchored element fields.
constexpr uint32_t kCleared = 4;
constexpr uint32_t kOffset = 16;  // 4 x f32
constexpr uint32_t kAnchor = 32;  // anchor object; its position vector is at +16
constexpr uint32_t kScale = 36;
constexpr uint32_t kAnchorPosition = 16;

using Mat4 = std::array<float, 16>;

Mat4 load_matrix(const uint8_t* base, uint32_t address) {
  Mat4 m;
  for (uint32_t i = 0; i < 16; ++i) m[i] = guest::load_f32(base, address + 4 * i);
  return m;
}
void store_matrix(uint8_t* base, uint32_t address, const Mat4& m) {
  for (uint32_t i = 0; i < 16; ++i) guest::store_f32(base, address + 4 * i, m[i]);
}

// a x b, each entry a four-lane dot product of a row of a and a column of b,
// products and sums in lane order.
Mat4 product(const Mat4& a, const Mat4& b) {
  Mat4 out;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      float sum = lane_mul(a[4 * i], b[j]);
      for (int k = 1; k < 4; ++k) sum = lane_add(sum, lane_mul(a[4 * i + k], b[4 * k + j]));
      out[4 * i + j] = sum;
    }
  }
  return out;
}

// The identity with row 3 = (x, y, z, 1) of the vector at `address`.
Mat4 translation(const uint8_t* base, uint32_t address) {
  Mat4 t{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  for (uint32_t k = 0; k < 3; ++k) t[12 + k] = guest::load_f32(base, address + 4 * k);
  return t;
}

}  // namespace

// Anchored element initialiser: r3 = element. No anchor, the offset's four
// lanes and the scale set from their image constants.
PPC_FUNC_IMPL(__imp__sub_82566E00) {
  const uint32_t e = guest::r32(ctx.r3);
  guest::store_u32(base, e + kCleared, 0);
  guest::store_u32(base, e + kAnchor, 0);
  const uint32_t zero = guest::load_u32(base, kZeroConstant);
  for (uint32_t k = 0; k < 4; ++k) guest::store_u32(base, e + kOffset + 4 * k, zero);
  guest::store_u32(base, e + kScale, guest::load_u32(base, kUnitConstant));
}

// Anchored element transform: r3 = result matrix, r4 = element, the input
// matrix m by value in argument slots 3 to 10 (r6 to r10, then the caller's
// argument area). Result = S x T(q) x m x T(o): S the diagonal (s, s, K, 1)
// of the element's scale, T(q) the anchor's position and T(o) the element's
// offset as translations (their w lanes take no part). S and S x T(q) x m are
// written into the result first and read back, as the game composes it. An
// element without an anchor is placed as if the anchor stood at the origin.
PPC_FUNC_IMPL(__imp__sub_82566EC8) {
  const uint32_t result = guest::r32(ctx.r3);
  const uint32_t e = guest::r32(ctx.r4);
  Mat4 m;
  for (uint32_t n = 0; n < 8; ++n) {
    const uint64_t word = guest::call_argument(ctx, base, 3 + n);
    m[2 * n] = std::bit_cast<float>(static_cast<uint32_t>(word >> 32));
    m[2 * n + 1] = std::bit_cast<float>(static_cast<uint32_t>(word));
  }

  const float s = guest::load_f32(base, e + kScale);
  Mat4 scale{};
  scale[0] = s;
  scale[5] = s;
  scale[10] = guest::load_f32(base, kUnitConstant);
  scale[15] = 1.0f;
  store_matrix(base, result, scale);

  const uint32_t anchor = guest::load_u32(base, e + kAnchor);
  Mat4 placed = load_matrix(base, result);
  if (anchor != 0) placed = product(placed, translation(base, anchor + kAnchorPosition));
  store_matrix(base, result, product(placed, m));

  store_matrix(base, result, product(load_matrix(base, result), translation(base, e + kOffset)));
}

// Readiness test of a linked object: r3 = object x. r3 = 1 when x+4 is set,
// p = x+36 and q = x+32 are set, p+36 and p+44 are set and q's byte +464 is
// 1; else 0.
PPC_FUNC_IMPL(__imp__sub_825668D0) {
  const uint32_t x = guest::r32(ctx.r3);
  const uint32_t p = guest::load_u32(base, x + 36);
  const uint32_t q = guest::load_u32(base, x + 32);
  const bool ready = guest::load_u32(base, x + 4) != 0 && p != 0 && q != 0 &&
                     guest::load_u32(base, p + 36) != 0 && guest::load_u32(base, p + 44) != 0 &&
                     guest::load_u8(base, q + 464) == 1;
  ctx.r3 = ready ? 1 : 0;
}
