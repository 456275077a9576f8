// Transform records: an object's placement kept as translation, a rotation in
// the form its mode word selects, and scale. Composition builds the 4x4 matrix
// (scale, then rotation, then translation); decomposition takes a matrix
// apart again. The per-mode rotation converters are routines of the game
// image, found through its two mode tables.
#include <cstddef>

#include "core/engine/shader_state.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::engine;

struct TransformRecord {
  GuestVec4 translation;  // +0
  GuestVec4 rotation;     // +16, in the mode's form
  GuestVec4 scale;        // +32
  be<uint32_t> mode;      // +48
  uint8_t pad[12];
};
static_assert(sizeof(TransformRecord) == 64);
static_assert(offsetof(TransformRecord, rotation) == 16);
static_assert(offsetof(TransformRecord, scale) == 32);
static_assert(offsetof(TransformRecord, mode) == 48);

// Mode tables of the game image: one routine address per mode.
constexpr uint32_t kRotationComposers = 0x82AA5B90;   // r3 = matrix, v1 = rotation, r4 = record
constexpr uint32_t kRotationExtractors = 0x82AA5BA8;  // matrix by value in r3..r10 -> v1

}  // namespace

// Compose: r3 = 64-byte output matrix, r4 = transform record.
PPC_FUNC_IMPL(__imp__sub_827425A8) {
  const uint32_t out = r32(ctx.r3), record_address = r32(ctx.r4);
  guest::Frame frame(ctx, base, 0x100);
  const uint32_t rotation_matrix = frame.local(0x60);
  const uint32_t result = frame.local(0xA0);
  const auto& record = guest::at<TransformRecord>(base, record_address);
  const uint32_t composer = guest::load_u32(base, kRotationComposers + 4 * record.mode);
  ctx.r3 = rotation_matrix;
  ctx.r4 = record_address;
  set_vreg(ctx, 1, get(record.rotation));
  guest::call_indirect(ctx, base, composer);

  const auto& rec = guest::at<TransformRecord>(base, record_address);
  const Vec4 s = get(rec.scale), t = get(rec.translation);
  const Mat4 scale{{{s[0], 0, 0, 0}, {0, s[1], 0, 0}, {0, 0, s[2], 0}, {0, 0, 0, 1}}};
  const Mat4 translation{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {t[0], t[1], t[2], 1}}};
  const Mat4 rotation = load_mat4(base, rotation_matrix);
  store_mat4(base, result, multiply(multiply(scale, rotation), translation));
  for (uint32_t d = 0; d < 64; d += 8) {
    guest::store_u64(base, out + d, guest::load_u64(base, result + d));
  }
}

// Decompose: r3 = transform record; the matrix by value from r4 (its last
// doubleword at the caller's r1 + 88). Translation from row 3, rotation from
// the mode's extractor, scale from the matrix with translation and rotation
// divided out. The mode word is left alone.
PPC_FUNC_IMPL(__imp__sub_82742808) {
  const uint32_t record_address = r32(ctx.r3);
  const Mat4 m = matrix_argument(ctx, base, 1);
  guest::Frame frame(ctx, base, 0x1A0);
  const uint32_t local_record = frame.local(0x60);
  const uint32_t rebuilt = frame.local(0xA0);
  const uint32_t inverse = frame.local(0xE0);
  const uint32_t determinant = frame.local(0x120);

  const float unit = guest::load_f32(base, kK1);
  const float zero = guest::load_f32(base, kK0);
  {
    auto& record = guest::at<TransformRecord>(base, record_address);
    put(record.translation, {m.m[3][0], m.m[3][1], m.m[3][2], unit});
  }
  const uint32_t mode = guest::at<TransformRecord>(base, record_address).mode;
  const uint32_t extractor = guest::load_u32(base, kRotationExtractors + 4 * mode);
  pass_matrix(ctx, base, m, 0);
  guest::call_indirect(ctx, base, extractor);
  const Vec4 rotation = vreg(ctx, 1);

  auto& record = guest::at<TransformRecord>(base, record_address);
  put(record.rotation, rotation);
  auto& local = guest::at<TransformRecord>(base, local_record);
  local.translation = record.translation;
  put(local.rotation, rotation);
  put(local.scale, {unit, unit, unit, zero});
  local.mode = 0;
  ctx.r3 = rebuilt;
  ctx.r4 = local_record;
  sub_827425A8(ctx, base);

  ctx.r3 = inverse;
  ctx.r4 = determinant;
  pass_matrix(ctx, base, load_mat4(base, rebuilt), 2);
  sub_8241E808(ctx, base);
  const Mat4 inv = load_mat4(base, inverse);
  auto element = [&](int i, int j) {
    return dot4(row(m, i), {inv.m[0][j], inv.m[1][j], inv.m[2][j], inv.m[3][j]});
  };
  auto& out = guest::at<TransformRecord>(base, record_address);
  put(out.scale, {element(0, 0), element(1, 1), element(2, 2), zero});
}
