// The rest pose of a character skeleton as 32 bone matrices: every bone at its
// skeleton offset without rotation, placed in the fixed bone hierarchy that
// the byte program at 0x82BDDF6C spells out, the whole raised so that the
// legs stand on the ground. Skeletons, program and constants come from the
// game image.
#include "scene/character_motion/character_body.h"
#include "velra_pch.h"

using namespace velra::game::character_motion;

namespace {

using guest::load_f32;
using guest::r32;

constexpr uint32_t kHierarchy = 0x82BDDF6C;  // the hierarchy program
constexpr uint32_t kZero = 0x823E9434;
constexpr uint32_t kHeightBase = 0x82064494;
constexpr uint32_t kIdentity = 0x82B77110;

// Program bytes, read signed.
constexpr int8_t kPop = -4;
constexpr int8_t kPush = -3;
constexpr int8_t kTakeBone = -2;  // followed by the bone whose matrix becomes current
constexpr int8_t kEnd = -1;

// Bones 24 to 31 repeat these bones twice over.
constexpr uint32_t kRepeatedBones[4] = {4, 10, 8, 14};

}  // namespace

// Fills the 32 matrices at r4 with the rest pose of skeleton r3. Leaves the
// last bone's matrix current.
PPC_FUNC_IMPL(__imp__sub_82510D58) {
  const uint32_t skeleton = skeleton_of(base, r32(ctx.r3));
  const uint32_t out = r32(ctx.r4);
  guest::Frame frame(ctx, base, 160);
  WorkMatrix c(ctx, base, frame.local(80));
  c.load(kIdentity);
  // The y offsets of bones 12, 7 and 3 add up to the leg's length.
  const float legs = load_f32(base, skeleton + 196) + load_f32(base, skeleton + 116) +
                     load_f32(base, skeleton + 52);
  const float zero = load_f32(base, kZero);
  c.translate(zero, -(legs - load_f32(base, kHeightBase)), zero);
  for (uint32_t at = kHierarchy;; ++at) {
    const int8_t op = static_cast<int8_t>(guest::load_u8(base, at));
    if (op == kEnd) break;
    if (op >= 0 && static_cast<uint32_t>(op) < kSkeletonBones) {
      const uint32_t bone = static_cast<uint32_t>(op);
      c.translate_by(bone_offset(skeleton, bone));
      c.store(bone_matrix(out, bone));
    } else if (op == kPop) {
      sub_8262CC70(ctx, base);
    } else if (op == kPush) {
      sub_8262CC10(ctx, base);  // stores nothing when the stack is full
    } else if (op == kTakeBone) {
      c.load(bone_matrix(out, guest::load_u8(base, ++at)));
    }
  }
  for (uint32_t i = 0; i < 8; ++i) {
    guest::copy_guest(base, bone_matrix(out, 24 + i), bone_matrix(out, kRepeatedBones[i % 4]),
                      kMatrixBytes);
  }
}
