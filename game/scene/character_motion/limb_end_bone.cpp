// The end bone of a limb (hand or foot): placed at the end of the lower
// segment, turned from the root's orientation by its own pose angles (not by
// the bend of the limb), turned further by the event attachment of its kind
// of limb, and followed by its optional extra child bone.
#include "scene/character_motion/limb_solve.h"
#include "velra_pch.h"

using namespace velra::game::character_motion;

namespace {

using guest::load_f32;
using guest::load_u32;
using guest::load_u8;
using guest::r32;

// LimbRecord fields (76 bytes, four inside the CharacterBody).
constexpr uint32_t kLimbDescriptor = 32;  // u32: address of the LimbDescriptor
constexpr uint32_t kLimbLower = 40;       // f32: lower segment length b
// LimbDescriptor bytes (constant game data, one record per limb).
constexpr uint32_t kDescEndBone = 0;
constexpr uint32_t kDescExtraBone = 4;  // 0xFF = none
constexpr uint32_t kDescEndAngles = 8;  // three pose float indices about x, y, z
constexpr uint32_t kDescExtraAngle = 13;
constexpr uint32_t kDescArm = 22;
constexpr uint8_t kNoExtraBone = 0xFF;

constexpr uint32_t kBodyBoneOffsets = 40;  // CharacterBody: the BoneOffsetTable

}  // namespace

// Limb end bone (r3 = CharacterBody, r4 = BoneMatrixSet, r5 = PoseBlock, r6 =
// LimbRecord): expects the middle joint frame in the work matrix; writes the
// end bone and, when the descriptor names one, its extra child, which the
// work matrix holds on return.
PPC_FUNC_IMPL(__imp__sub_82514FD8) {
  const uint32_t body = r32(ctx.r3), bones = r32(ctx.r4), pose = r32(ctx.r5);
  const uint32_t limb = r32(ctx.r6);
  const uint32_t desc = load_u32(base, limb + kLimbDescriptor);
  auto d = [&](uint32_t field) { return static_cast<uint32_t>(load_u8(base, desc + field)); };
  auto p = [&](uint32_t index) { return load_f32(base, pose_float(pose, index)); };

  guest::Frame frame(ctx, base, 224);
  const uint32_t turned = frame.local(144);
  WorkMatrix c(ctx, base, frame.local(80));
  const float zero = load_f32(base, kLimbZero);
  c.translate(zero, zero, load_f32(base, limb + kLimbLower));
  guest::copy_guest(base, kWorkMatrix, bone_matrix(bones, kRootBone), 48);
  c.rotate_zyx(p(d(kDescEndAngles)), p(d(kDescEndAngles + 1)), p(d(kDescEndAngles + 2)));

  const bool arm = d(kDescArm) != 0;
  const bool attached = load_u8(base, arm ? kArmAttachmentValid : kLegAttachmentValid) != 0;
  if (attached) {
    multiply_matrices(ctx, base, turned, kWorkMatrix, arm ? kArmAttachment : kLegAttachment);
    guest::copy_guest(base, kWorkMatrix, turned, 48);  // the position row stays
  }
  c.store(bone_matrix(bones, d(kDescEndBone)));

  const uint32_t extra = d(kDescExtraBone);
  if (extra != kNoExtraBone) {
    const uint32_t skeleton = load_u32(base, body + kBodyBoneOffsets);
    c.translate_by(bone_offset(skeleton, extra));
    c.rotate_x(p(d(kDescExtraAngle)));
    c.store(bone_matrix(bones, extra));
  }
}
