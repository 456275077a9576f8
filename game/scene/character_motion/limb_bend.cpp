// The bend of a two-bone limb: from the aim frame at the base joint, the
// angles at the base joint and at the target by the law of cosines (with the
// segment lengths of the blended skeleton while a skeleton blend runs), the
// matrices of the upper and the lower segment with their fixed twists, and
// the frame of the middle joint (elbow or knee) for the end bone.
#include "platform/crt/crt.h"
#include "scene/character_motion/limb_solve.h"
#include "velra_pch.h"

using namespace velra::game::character_motion;

namespace {

using guest::load_f32;
using guest::load_u32;
using guest::load_u8;
using guest::r32;

// LimbRecord fields (76 bytes, four inside the CharacterBody).
constexpr uint32_t kLimbDescriptor = 32;   // u32: address of the LimbDescriptor
constexpr uint32_t kLimbUpper = 36;        // f32: upper segment length a
constexpr uint32_t kLimbLower = 40;        // f32: lower segment length b
constexpr uint32_t kLimbBlendUpper = 44;   // f32: a of the blend skeleton
constexpr uint32_t kLimbBlendLower = 48;   // f32: b of the blend skeleton
constexpr uint32_t kLimbSpread = 56;       // f32: a*a - b*b
constexpr uint32_t kLimbBlendSpread = 64;  // f32: a*a - b*b of the blend skeleton
constexpr uint32_t kLimbDistance = 68;     // f32: base joint to target
constexpr uint32_t kLimbDistance2 = 72;    // f32: its square
// LimbDescriptor bytes (constant game data, one record per limb).
constexpr uint32_t kDescUpperBone = 2;
constexpr uint32_t kDescLowerBone = 3;
constexpr uint32_t kDescUpperTwist = 14;  // signed x, y, z
constexpr uint32_t kDescLowerTwist = 17;  // signed x, y, z
constexpr uint32_t kDescKeepsSign = 21;
constexpr uint32_t kDescArm = 22;

constexpr uint32_t kTwo = 0x821CE4A4;        // the 2 of the law of cosines
constexpr uint32_t kTwistUnit = 0x8228B9A4;  // radians per twist step; also the folded angle
constexpr uint32_t kShortReach = 0x8228A57C;
constexpr uint32_t kBendLimit = 0x82064494;

// CharacterBody fields read here.
constexpr uint32_t kBodyBlendBits = 399;
constexpr uint8_t kBendClampBit = 0x02;
constexpr uint32_t kBodyBlendA = 400;
constexpr uint32_t kBodyBlendB = 401;

// th = acos(q) while q is below one; a q of one or more (or not a number)
// gives the straight angle.
float bend_angle(PPCContext& ctx, uint8_t* base, float q) {
  if (q < load_f32(base, kLimbOne)) return velra::crt::math_acos(ctx, base, q);
  return load_f32(base, kLimbZero);
}

}  // namespace

// Limb bend (r3 = CharacterBody, r4 = BoneMatrixSet, r5 = PoseBlock (not
// read), r6 = LimbRecord): expects the aim frame in the work matrix, writes
// the upper and lower segment bones of the limb's descriptor and leaves the
// middle joint frame (z along the lower segment) in the work matrix. The
// matrix stack is as deep on return as on entry.
PPC_FUNC_IMPL(__imp__sub_82514BC8) {
  const uint32_t body = r32(ctx.r3), bones = r32(ctx.r4), limb = r32(ctx.r6);
  const uint32_t desc = load_u32(base, limb + kLimbDescriptor);
  const bool arm = load_u8(base, desc + kDescArm) != 0;
  auto f = [&](uint32_t field) { return load_f32(base, limb + field); };

  // Segment values, blended toward the blend skeleton by the limb's level.
  float a = f(kLimbUpper), b = f(kLimbLower), c = f(kLimbSpread);
  const uint8_t level = load_u8(base, body + (arm ? kBodyBlendA : kBodyBlendB));
  if (level != 0) {
    const float w = load_f32(base, kBlendPerLevel) * static_cast<float>(level);
    const float v = load_f32(base, kLimbOne) - w;
    a = guest::fma(f(kLimbBlendUpper), w, f(kLimbUpper) * v);
    b = guest::fma(f(kLimbLower), v, f(kLimbBlendLower) * w);
    c = guest::fma(f(kLimbSpread), v, f(kLimbBlendSpread) * w);
  }

  // Bend angles at the base joint and at the target.
  const float dist = f(kLimbDistance), dist2 = f(kLimbDistance2);
  const float two = load_f32(base, kTwo), unit = load_f32(base, kTwistUnit);
  float th1 = unit, th2 = unit;
  if (dist > load_f32(base, kShortReach)) {
    th1 = bend_angle(ctx, base, (dist2 + c) / (two * (dist * a)));
    th2 = bend_angle(ctx, base, (dist2 - c) / (two * (dist * b)));
  }
  if ((load_u8(base, body + kBodyBlendBits) & kBendClampBit) != 0) {
    const float limit = load_f32(base, kBendLimit);
    if (!(limit > th1)) th1 = limit;
    if (!(limit > th2)) th2 = limit;
  }
  if (load_u8(base, desc + kDescKeepsSign) == 0) {
    th1 = -th1;
    th2 = -th2;
  }

  guest::Frame frame(ctx, base, 160);
  WorkMatrix m(ctx, base, frame.local(80));
  // The fixed twist of a segment, stored with its bone; the work matrix is
  // kept on the stack meanwhile.
  auto twisted_bone = [&](uint32_t twist, uint32_t bone_field) {
    auto s = [&](uint32_t k) {
      return static_cast<float>(static_cast<int8_t>(load_u8(base, desc + twist + k))) * unit;
    };
    sub_8262CC10(ctx, base);
    m.rotate_zyx(s(0), s(1), s(2));
    m.store(bone_matrix(bones, load_u8(base, desc + bone_field)));
    sub_8262CC70(ctx, base);
  };
  m.rotate_y(th1);
  twisted_bone(kDescUpperTwist, kDescUpperBone);
  // The lower segment starts at the unblended upper length.
  const float zero = load_f32(base, kLimbZero);
  m.translate(zero, zero, f(kLimbUpper));
  m.rotate_y(-th2 - th1);
  twisted_bone(kDescLowerTwist, kDescLowerBone);
}
