// The auxiliary bones 24 to 31 of a character: each spreads part of the twist
// between two neighbouring main bones by turning the axes of the turned bone
// onto the base bone's x axis and interpolating the rotations, with weights
// from three per-character bytes; bones 12 and 6 take part of the
// orientation of bone 2 the same way.
#include "scene/character_motion/limb_solve.h"
#include "velra_pch.h"

using namespace velra::game::character_motion;

namespace {

using guest::load_f32;
using guest::load_u8;
using guest::r32;

constexpr uint32_t kTwistWeights = 0x833B7330;  // per character: three weight bytes
constexpr uint32_t kWeightScale = 0x821CB0B8;
constexpr uint32_t kBaseShare = 0x82064494;     // how far bones 4 and 10 follow
constexpr uint32_t kCarrierShare = 0x821CD7A4;  // how far carriers 28 and 29 return

constexpr uint32_t kRotationBlend = 0x8262C8C0;

constexpr uint32_t kRowX = 0, kRowY = 16, kPosition = 48;

class TwistBones {
 public:
  TwistBones(PPCContext& ctx, uint8_t* base, uint32_t bones)
      : ctx_(ctx), base_(base), bones_(bones) {}

  uint32_t bone(uint32_t b) const { return bone_matrix(bones_, b); }

  // rows 0-2 of out = slerp(rotation of a, rotation of b, t).
  void slerp(uint32_t out, uint32_t a, uint32_t b, float t) {
    ctx_.r3 = out;
    ctx_.r4 = a;
    ctx_.r5 = b;
    ctx_.f1 = t;
    guest::call_indirect(ctx_, base_, kRotationBlend);  // through the table, where a hook sits
  }

  // The work matrix = the axes of the bone at turned rotated so that its row
  // `row` lies along the same row of the bone at onto.
  void aligned(uint32_t turned, uint32_t onto, uint32_t row) {
    ctx_.r3 = 0;
    ctx_.r4 = turned + row;
    ctx_.r5 = onto + row;
    sub_8262C6A8(ctx_, base_);
    multiply_matrices(ctx_, base_, kWorkMatrix, turned, kWorkMatrix);
  }

  void copy_position(uint32_t to, uint32_t from) {
    guest::copy_guest(base_, bone(to) + kPosition, bone(from) + kPosition, 16);
  }

  // Carrier q takes bone b's axes turned onto bone a's x axis, at bone a;
  // auxiliary h lies between a and q by t.
  void group(uint32_t a, uint32_t b, uint32_t h, uint32_t q, float t) {
    aligned(bone(b), bone(a), kRowX);
    guest::copy_guest(base_, bone(q), kWorkMatrix, 48);
    copy_position(q, a);
    slerp(bone(h), bone(a), bone(q), t);
  }

  // Upper twist of a limb: base bone a turns part of the way toward its
  // auxiliary h and moves to it; carrier q returns part of the way to h.
  void shared_twist(uint32_t a, uint32_t b, uint32_t h, uint32_t q, float t, float base_share,
                    float carrier_share) {
    group(a, b, h, q, t);
    copy_position(h, q);
    slerp(bone(a), bone(a), bone(h), base_share);
    copy_position(a, h);
    slerp(bone(q), bone(h), bone(q), carrier_share);
  }

  // Bone n takes part t of bone 2's axes turned so that its y axis lies
  // along bone n's.
  void bleed(uint32_t n, float t) {
    aligned(bone(2), bone(n), kRowY);
    slerp(bone(n), bone(n), kWorkMatrix, t);
  }

 private:
  PPCContext& ctx_;
  uint8_t* base_;
  uint32_t bones_;
};

}  // namespace

// Twist and auxiliary bones of character r3 (r4, the bone offsets, and r5 are
// not read: the bones are found through the character index).
PPC_FUNC_IMPL(__imp__sub_825153A0) {
  const uint32_t character = r32(ctx.r3);
  const uint32_t weights = kTwistWeights + 4 * character;
  const float scale = load_f32(base, kWeightScale);
  float t[3];
  for (uint32_t i = 0; i < 3; ++i) t[i] = static_cast<float>(load_u8(base, weights + i)) * scale;
  const float base_share = load_f32(base, kBaseShare);
  const float carrier_share = load_f32(base, kCarrierShare);

  TwistBones bones(ctx, base, bone_matrix_set(character));
  bones.shared_twist(4, 5, 24, 28, t[0], base_share, carrier_share);
  bones.shared_twist(10, 11, 25, 29, t[0], base_share, carrier_share);
  bones.group(14, 21, 27, 31, t[1]);
  bones.copy_position(27, 14);
  bones.group(8, 18, 26, 30, t[1]);
  bones.copy_position(26, 8);
  bones.bleed(12, t[2]);
  bones.bleed(6, t[2]);
}
