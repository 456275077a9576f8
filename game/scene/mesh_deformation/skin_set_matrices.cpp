// Skin set matrices: a skinned part is drawn with up to four matrices, and
// which bone matrices they are, shifted by which joint offsets of the
// skeleton, is a small program per skin set in the game image.
#include "scene/mesh_deformation/deform_draw.h"
#include "velra_pch.h"

using namespace velra::game::mesh_deformation;
using guest::r32;
using velra::game::engine::load_mat4;
using velra::game::engine::multiply;
using velra::game::engine::store_mat4;

namespace {

// 16-byte records by skin set number: u8 count, then the operation bytes.
constexpr uint32_t kSkinSetTable = 0x82D635A0;
constexpr uint32_t kSkinSetBytes = 16;
constexpr uint32_t kK1 = 0x82063DE0;  // w of the translation row

constexpr uint8_t kEndOfSequence = 0xFF;
constexpr uint8_t kTranslateFlag = 0x80;
constexpr uint8_t kNegateFlag = 0x40;
constexpr uint8_t kJointMask = 0x3F;
constexpr uint32_t kJointBytes = 16;

}  // namespace

// Runs the program of skin set r3: r4 = the slot's bone matrices, r5 = the
// skeleton's joint offsets, the entry matrix E by value from r6 (r6 to r10,
// then the caller's +0x58 to +0x6F; homed at +0x30), the model matrix M by
// value at the caller's +0x70 to
// +0xAF, and at the caller's +0xB4 the array that receives the count's
// matrices. Each sequence of operations, closed by 0xFF, works on one matrix
// C: a byte below 0x40 copies that bone matrix, 0x40 to 0x7F moves by the
// negated joint offset, 0x80 and above by the joint offset (T x C); the
// closing byte writes E x C x M. C carries over from one sequence to the
// next. C starts as the identity, and a bone of 32 or above, which the set
// does not hold, copies the identity.
PPC_FUNC_IMPL(__imp__sub_8248EC80) {
  const uint32_t record = kSkinSetTable + kSkinSetBytes * r32(ctx.r3);
  const uint32_t bones = r32(ctx.r4), skeleton = r32(ctx.r5);
  const uint32_t count = guest::load_u8(base, record);
  if (count == 0) return;
  const float w = guest::load_f32(base, kK1);
  const Mat4 entry = matrix_from_slots(ctx, base, 3);
  const Mat4 model = matrix_from_slots(ctx, base, 11);
  uint32_t out = velra::game::engine::word_after_matrix(ctx, base, 11, 19);
  uint32_t p = record + 1;
  Mat4 c = identity_matrix();
  for (uint32_t i = 0; i < count; ++i) {
    for (uint8_t op = guest::load_u8(base, p++); op != kEndOfSequence;
         op = guest::load_u8(base, p++)) {
      if ((op & (kTranslateFlag | kNegateFlag)) == 0) {
        c = op < kBoneMatrixCount ? load_mat4(base, bones + kMatrixBytes * op) : identity_matrix();
        continue;
      }
      const uint32_t joint = skeleton + kJointBytes * (op & kJointMask);
      const float sign = (op & kTranslateFlag) != 0 ? 1.0f : -1.0f;
      Mat4 t = identity_matrix();
      for (uint32_t k = 0; k < 3; ++k) t.m[3][k] = sign * guest::load_f32(base, joint + 4 * k);
      t.m[3][3] = w;
      c = multiply(t, c);
    }
    store_mat4(base, out, multiply(multiply(entry, c), model));
    out += kMatrixBytes;
  }
}
