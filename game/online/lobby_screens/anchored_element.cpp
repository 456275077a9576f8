// Element matrices of the online screens: elements placed relative to an
// anchor object with an offset of its own and a uniform scale, elements
// placed at an offset from a record with a position and a yaw, elements
// spinning about Z along a drift, the 4 x 4 transforms composed for them,
// and the readiness test of a linked object.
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
constexpr uint32_t kYawStep = 0x823EB9AC;       // radians per yaw step of an anchor record
constexpr uint32_t kSpinStep = 0x820BD90C;      // radians per step of a spinning element
constexpr uint32_t kDrift = 0x821E3630;         // x, y, z drift per step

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

// The matrix passed by value in argument slots 3 to 10 (r6 to r10, then the
// caller's argument area), two floats per slot, the high word first.
Mat4 matrix_argument(const PPCContext& ctx, const uint8_t* base) {
  Mat4 m;
  for (uint32_t n = 0; n < 8; ++n) {
    const uint64_t word = guest::call_argument(ctx, base, 3 + n);
    m[2 * n] = std::bit_cast<float>(static_cast<uint32_t>(word >> 32));
    m[2 * n + 1] = std::bit_cast<float>(static_cast<uint32_t>(word));
  }
  return m;
}

// The rotation builder's matrix for angle f1, built in a 16-byte aligned
// stack buffer.
Mat4 rotation(PPCContext& ctx, uint8_t* base, void (*builder)(PPCContext&, uint8_t*), float angle) {
  guest::Frame frame(ctx, base, 0xA0);
  const uint32_t r = frame.local(0x50);
  ctx.r3 = r;
  ctx.f1 = angle;
  builder(ctx, base);
  return load_matrix(base, r);
}

// diag(s, s, K, 1) with row 3 = (t, 1).
Mat4 scaled_placement(uint8_t* base, float s, const float t[3]) {
  Mat4 m{};
  m[0] = s;
  m[5] = s;
  m[10] = guest::load_f32(base, kUnitConstant);
  for (uint32_t k = 0; k < 3; ++k) m[12 + k] = t[k];
  m[15] = 1.0f;
  return m;
}

Mat4 translation_of(const float t[3]) {
  Mat4 m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  for (uint32_t k = 0; k < 3; ++k) m[12 + k] = t[k];
  return m;
}

float field(const uint8_t* base, uint32_t record, uint32_t offset) {
  return record != 0 ? guest::load_f32(base, record + offset) : 0.0f;
}

}  // namespace

// Placed element transform: r3 = result matrix, r4 = element E (+32 anchor
// record B with an s32 yaw at +16 and its position at +24; +36 attachment
// record A with an offset turned by the yaw at +0 and one added to E's own
// offset at +16; +40 scale), M by value from r6. Result = S x M x T(w): w
// = (A+0, 1) x R(yaw about Y) + B's position, S = diag(s, s, K, 1) with row
// 3 = A+16 + E+16. The result buffer holds S and S x M on the way; r3 = the
// result. An element whose records are not set yet is placed as if they
// held zeros.
PPC_FUNC_IMPL(__imp__sub_82566948) {
  const uint32_t result = guest::r32(ctx.r3);
  const uint32_t e = guest::r32(ctx.r4);
  const Mat4 m = matrix_argument(ctx, base);
  const uint32_t b = guest::load_u32(base, e + 32), a = guest::load_u32(base, e + 36);
  const int32_t yaw = b != 0 ? static_cast<int32_t>(guest::load_u32(base, b + 16)) : 0;
  const float angle = static_cast<float>(yaw) * guest::load_f32(base, kYawStep);
  const Mat4 r = rotation(ctx, base, sub_82417A58, angle);
  float w[3], u[3];
  for (uint32_t j = 0; j < 3; ++j) {
    float sum = lane_mul(field(base, a, 0), r[j]);
    for (uint32_t k = 1; k < 3; ++k)
      sum = lane_add(sum, lane_mul(field(base, a, 4 * k), r[4 * k + j]));
    sum = lane_add(sum, r[12 + j]);
    w[j] = lane_add(sum, field(base, b, 24 + 4 * j));
    u[j] = lane_add(field(base, a, 16 + 4 * j), guest::load_f32(base, e + 16 + 4 * j));
  }
  store_matrix(base, result, scaled_placement(base, guest::load_f32(base, e + 40), u));
  store_matrix(base, result, product(load_matrix(base, result), m));
  store_matrix(base, result, product(load_matrix(base, result), translation_of(w)));
  ctx.r3 = result;
}

// Spinning element transform: r3 = result matrix, r4 = element E, r5 = step
// number n (s32), M by value from r6. Result = R x S x M x T(q): R the turn
// about Z by n steps, S = diag(s, s, K, 1) (s = E+48) with row 3 = the base
// offset E+32 moved by n times the drift per step, q = E+16. r3 = the
// result.
PPC_FUNC_IMPL(__imp__sub_82567330) {
  const uint32_t result = guest::r32(ctx.r3);
  const uint32_t e = guest::r32(ctx.r4);
  const float n = static_cast<float>(static_cast<int32_t>(guest::r32(ctx.r5)));
  const Mat4 m = matrix_argument(ctx, base);
  const Mat4 r = rotation(ctx, base, sub_82417B28, n * guest::load_f32(base, kSpinStep));
  float p[3], q[3];
  for (uint32_t k = 0; k < 3; ++k) {
    p[k] = lane_add(guest::load_f32(base, e + 32 + 4 * k),
                    lane_mul(n, guest::load_f32(base, kDrift + 4 * k)));
    q[k] = guest::load_f32(base, e + 16 + 4 * k);
  }
  store_matrix(base, result, scaled_placement(base, guest::load_f32(base, e + 48), p));
  store_matrix(base, result, product(r, load_matrix(base, result)));
  store_matrix(base, result, product(load_matrix(base, result), m));
  store_matrix(base, result, product(load_matrix(base, result), translation_of(q)));
  ctx.r3 = result;
}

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
