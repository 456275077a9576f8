// The last stage of a character's body update: the transition counter, the
// ramps of the two skeleton blend levels, the attachment matrices that bind
// the limbs to an outside object during the race and the pushing contest,
// then the four limbs and the bones that follow them.
#include "core/engine/shader_state.h"
#include "scene/character_motion/character_body.h"
#include "scene/character_motion/limb_solve.h"
#include "scene/character_motion/motion_records.h"
#include "velra_pch.h"

using namespace velra::game::character_motion;
namespace engine = velra::game::engine;

namespace {

using guest::load_f32;
using guest::r32;

constexpr uint32_t kZero = 0x823E9434;
constexpr uint32_t kOne = 0x82063DE0;
constexpr guest::Global<uint8_t> kPauseByte{0x833B74B1};
constexpr guest::Global<be<uint32_t>> kEventActive{0x834204BC};
constexpr guest::Global<be<int32_t>> kEventId{0x833B7454};
constexpr int32_t kRaceEvent = 1;
constexpr int32_t kContestEvent = 5;

// The event attachments (the arms' and the legs' matrix and valid byte)
// are the ones the limb set-up reads.

// CharacterState bytes that ask for the attachments during the race.
constexpr uint32_t kArmAttachRequest = 144;
constexpr uint32_t kLegAttachRequest = 145;
// The race's matrices of each character.
constexpr uint32_t kRacerMatrices = 0x83C0E200;
constexpr uint32_t kRacerMatrixSize = 384;
// The pushing contest's surface record.
constexpr uint32_t kContestSurface = 0x83CAF200;

constexpr uint8_t kBlendTop = 30;

// The limb stages, each run for one limb before the next limb starts, and the
// bones that follow the limbs.
constexpr uint32_t kLimbStages[3] = {0x825141F0, 0x82514BC8, 0x82514FD8};
constexpr uint32_t kFollowingBones = 0x825153A0;

uint8_t ramp(uint8_t level, bool rises, uint8_t step) {
  if (rises) return level < kBlendTop - step ? static_cast<uint8_t>(level + step) : kBlendTop;
  return level >= 11 ? static_cast<uint8_t>(level - 10) : 0;
}

// Attachment matrix 2 during the contest: the rotation that turns the up
// direction onto the surface normal, about the root's position.
void contest_attachment(PPCContext& ctx, uint8_t* base, uint32_t bones) {
  guest::Frame frame(ctx, base, 304);
  const uint32_t normal = frame.local(80), rotation = frame.local(96), shift = frame.local(160),
                 back = frame.local(224);
  const uint32_t root = bone_matrix(bones, kRootBone) + 48;
  const float px = load_f32(base, root), py = load_f32(base, root + 4),
              pz = load_f32(base, root + 8);
  ctx.r3 = normal;
  ctx.r4 = kContestSurface;
  guest::call_indirect(ctx, base, 0x8269F0A8);
  const float c0 = load_f32(base, kZero), c1 = load_f32(base, kOne);
  ctx.r3 = rotation;
  engine::set_vreg(ctx, 1, {c0, c1, c0, c0});
  engine::set_vreg(ctx, 2, engine::load_vec4(base, normal));
  sub_82742C08(ctx, base);
  translation_matrix(ctx, base, shift, -px, -py, -pz);
  multiply_matrices(ctx, base, kLegAttachment, shift, rotation);
  translation_matrix(ctx, base, back, px, py, pz);
  multiply_matrices(ctx, base, kLegAttachment, kLegAttachment, back);
}

}  // namespace

// Blend step and limbs: r3 = CharacterBody, r4 = BoneMatrixSet, r5 =
// PoseBlock. Owns the two attachment matrices and their valid bytes, which it
// clears on every call before computing its own character's attachments.
PPC_FUNC_IMPL(__imp__sub_82513930) {
  const uint32_t body_at = r32(ctx.r3), bones = r32(ctx.r4), pose = r32(ctx.r5);
  CharacterBody& body = guest::at<CharacterBody>(base, body_at);
  if (body.transitionActive != 0) {
    const uint16_t frame = body.transitionFrame, length = body.transitionLength;
    if (frame < length) {
      const uint16_t next = static_cast<uint16_t>(frame + 1);
      body.transitionFrame = next;
      body.transitionFraction = static_cast<float>(next) / static_cast<float>(length);
    } else {
      body.transitionFraction = load_f32(base, kOne);
    }
  }
  if (kPauseByte(base) == 0) {
    body.blendA = ramp(body.blendA, (body.blendDirection & kBlendARises) != 0, 3);
    body.blendB = ramp(body.blendB, (body.blendDirection & kBlendBRises) != 0, 5);
  }
  guest::store_u8(base, kArmAttachmentValid, 0);
  guest::store_u8(base, kLegAttachmentValid, 0);
  const bool event = kEventActive(base) != 0;
  const uint32_t character = body.slot;
  if (event && kEventId(base) == kRaceEvent) {
    const uint32_t state = character_state(character);
    const uint32_t racer = kRacerMatrices + kRacerMatrixSize * character;
    if (guest::load_u8(base, state + kArmAttachRequest) != 0) {
      const engine::Mat4 inverse =
          engine::scene_inverse(ctx, base, engine::load_mat4(base, racer + 320));
      engine::store_mat4(base, kArmAttachment,
                         engine::multiply(inverse, engine::load_mat4(base, racer + 64)));
      guest::store_u8(base, kArmAttachmentValid, 1);
    }
    if (guest::load_u8(base, state + kLegAttachRequest) != 0) {
      engine::Mat4 x = engine::load_mat4(base, bone_matrix(bones, kRootBone));
      const engine::Mat4 w = engine::load_mat4(base, racer);
      for (int c = 0; c < 4; ++c) x.m[3][c] = w.m[3][c];
      engine::store_mat4(base, kLegAttachment,
                         engine::multiply(engine::scene_inverse(ctx, base, x), w));
      guest::store_u8(base, kLegAttachmentValid, 1);
    }
  }
  if (event && kEventId(base) == kContestEvent) {
    contest_attachment(ctx, base, bones);
    guest::store_u8(base, kLegAttachmentValid, 1);
  }
  for (uint32_t k = 0; k < kLimbs; ++k) {
    for (uint32_t stage : kLimbStages) {
      ctx.r3 = body_at;
      ctx.r4 = bones;
      ctx.r5 = pose;
      ctx.r6 = limb_record(body_at, k);
      guest::call_indirect(ctx, base, stage);
    }
  }
  ctx.r3 = character;
  ctx.r4 = body.skeleton;
  ctx.r5 = bones;
  guest::call_indirect(ctx, base, kFollowingBones);
}
