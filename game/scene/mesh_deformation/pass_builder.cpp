// Character deformation pass builder: the body, second model, accessory and
// worn items of one character slot, each handed with its job record to the
// part-list expander or the item executor; and the out-of-range test that
// keeps a character far off the event camera from being drawn at all.
#include "core/engine/shader_state.h"
#include "scene/mesh_deformation/pass_jobs.h"
#include "velra_pch.h"

using namespace velra::game::mesh_deformation;
using guest::r32;

namespace {

// CharacterState fields.
constexpr uint32_t kCharacterStates = 0x833B8520;
constexpr uint32_t kCharacterStateBytes = 152;
constexpr uint32_t kCharacterCode = 1;
constexpr uint32_t kModelSlot = 3;
constexpr uint32_t kAccessoryIndex = 5;
constexpr uint32_t kActive = 10;
constexpr uint32_t kSuppressMode1 = 75;

constexpr uint32_t kEnableBytes = 0x833B8510;  // by model slot
constexpr uint32_t kBodyModels = 0x834262C4;
constexpr uint32_t kSecondModels = 0x834262D4;
constexpr uint32_t kAccessoryModels = 0x8342632C;
constexpr uint32_t kGirlIndex = 0x82BE4B58;
constexpr uint32_t kBoneMatrixSets = 0x833B5310;
constexpr uint32_t kBoneMatrixSetBytes = 2048;
constexpr uint32_t kShadingTable = 0x83DC7510;

// Accessory part lists: tag-0x200 table word of the 92-byte package records.
constexpr uint32_t kAccessoryVariantWords = 0x833A1D4C;
constexpr uint32_t kPackageRecordBytes = 92;
constexpr uint32_t kVariantByCode = 0x82289118;
constexpr uint32_t kNoVariant = 5;
constexpr uint32_t kVariantCodes = 25;
constexpr uint32_t kAccessoryRecords = 0x839473E4;  // u16 item id, 20 bytes apart
constexpr uint32_t kAccessoryRecordBytes = 20;

// Scene record.
constexpr uint32_t kViewModeByte = 0x833B4C68;
constexpr uint32_t kSceneNumber = 0x833B4C6E;
constexpr uint32_t kAlternateAccessory = 0x833B4DA1;  // 6 bytes per slot
constexpr uint32_t kAlternateOption = 0x100;

// Worn items: the item-list entry's asset slot (+3), kind (+4) and item data
// (+8, u16 flags at +2); the asset slot records hold the loaded item id.
constexpr uint32_t kEntryAssetSlot = 3;
constexpr uint32_t kEntryKind = 4;
constexpr uint32_t kEntryData = 8;
constexpr uint8_t kPostureKind = 3;
constexpr uint16_t kPostureItemFlag = 0x20;
constexpr uint32_t kAssetSlots = 0x83947740;
constexpr uint32_t kAssetSlotBytes = 20;

// Out-of-range test.
constexpr uint32_t kEventActive = 0x834204BC;
constexpr uint32_t kEventId = 0x833B7454;
constexpr uint32_t kEventCamera = 0x839BC1D0;
constexpr uint32_t kFarBones = 0x82E7198C;  // u32 bone numbers, -1 ends
constexpr uint32_t kFarLimit = 0x820BD90C;
constexpr uint32_t kEndOfBones = 0xFFFFFFFFu;

constexpr uint32_t kFrameBytes = 0x100;
constexpr uint32_t kBodyJob = 0xA0;
constexpr uint32_t kAccessoryJob = 0xD0;

uint8_t state_byte(const uint8_t* base, uint32_t slot, uint32_t field) {
  return guest::load_u8(base, kCharacterStates + kCharacterStateBytes * slot + field);
}

// The view mode 1 scenes 0x81 and 0xCE show every girl upright.
bool upright_scene(const uint8_t* base) {
  const uint16_t scene = guest::load_u16(base, kSceneNumber);
  return guest::load_u8(base, kViewModeByte) == 1 && (scene == 0x81 || scene == 0xCE);
}

uint32_t posture_code(PPCContext& ctx, uint8_t* base, uint32_t girl) {
  if (upright_scene(base)) return 1;
  ctx.r3 = girl;
  ctx.r4 = 32;
  sub_82504000(ctx, base);
  if (r32(ctx.r3) == 0) return 0;
  ctx.r3 = girl;
  sub_82503C08(ctx, base);
  return r32(ctx.r3);
}

uint32_t model_part_list(PPCContext& ctx, uint8_t* base, uint32_t slot, uint32_t k) {
  ctx.r3 = slot;
  ctx.r4 = k;
  sub_8248E9E0(ctx, base);
  return r32(ctx.r3);
}

uint32_t accessory_part_list(const uint8_t* base, uint32_t accessory, uint32_t code) {
  const uint32_t w =
      guest::load_u32(base, kAccessoryVariantWords + kPackageRecordBytes * accessory);
  if (w == 0 || code >= kVariantCodes) return 0;
  const uint32_t v = guest::load_u32(base, kVariantByCode + 4 * code);
  return v == kNoVariant ? 0 : guest::load_u32(base, w + 4 * v);
}

// A worn item the builder leaves out: a posture item while every girl is
// shown upright, or a posture-kind entry whose asset slot holds another item.
bool skip_worn_item(const uint8_t* base, uint32_t entry) {
  if (guest::load_u8(base, entry + kEntryKind) != kPostureKind) return false;
  const uint32_t data = guest::load_u32(base, entry + kEntryData);
  if (upright_scene(base) && (guest::load_u16(base, data + 2) & kPostureItemFlag) != 0) return true;
  const uint32_t slot = guest::load_u8(base, entry + kEntryAssetSlot);
  return guest::load_u16(base, entry) !=
         guest::load_u16(base, kAssetSlots + kAssetSlotBytes * slot + 4);
}

}  // namespace

// Out-of-range test of slot r3: during scene event 1, 1 when a listed bone's
// position lies farther than the limit along the event camera's z axis.
PPC_FUNC_IMPL(__imp__sub_82491B60) {
  const uint32_t slot = r32(ctx.r3);
  ctx.r3 = 0;
  if (guest::load_u32(base, kEventActive) == 0 || guest::load_u32(base, kEventId) != 1 ||
      guest::load_u32(base, kFarBones) == kEndOfBones)
    return;
  const velra::game::engine::Mat4 camera = velra::game::engine::load_mat4(base, kEventCamera);
  const float limit = guest::load_f32(base, kFarLimit);
  const uint32_t bones = kBoneMatrixSets + kBoneMatrixSetBytes * slot;
  for (uint32_t p = kFarBones;; p += 4) {
    const uint32_t b = guest::load_u32(base, p);
    if (b == kEndOfBones) return;
    const uint32_t t = bones + kMatrixBytes * b + 48;
    const velra::game::engine::Vec4 q = velra::game::engine::transform_point(
        velra::game::engine::row(camera, 0), velra::game::engine::row(camera, 1),
        velra::game::engine::row(camera, 2), velra::game::engine::row(camera, 3),
        guest::load_f32(base, t), guest::load_f32(base, t + 4), guest::load_f32(base, t + 8));
    if (std::fabs(q[2]) > limit) {
      ctx.r3 = 1;
      return;
    }
  }
}

// Draws character slot r3 with mode word r4: the body and second model, then
// (unless the low byte is 1) the accessory and every worn item. A slot that
// is inactive, disabled, without a body model or out of range draws nothing;
// so does mode word 1 when the slot suppresses it.
PPC_FUNC_IMPL(__imp__sub_8248F500) {
  const uint32_t s = r32(ctx.r3);
  const uint32_t w = r32(ctx.r4);
  const uint32_t b3 = state_byte(base, s, kModelSlot);
  const uint32_t body = guest::load_u32(base, kBodyModels + 4 * b3);
  if (state_byte(base, s, kActive) == 0 || guest::load_u8(base, kEnableBytes + b3) == 0 ||
      body == 0)
    return;
  guest::Frame frame(ctx, base, kFrameBytes);
  const uint32_t sp = frame.sp();
  ctx.r3 = s;
  sub_82491B60(ctx, base);
  if ((ctx.r3 & 0xFF) != 0) return;
  if (w == 1 && state_byte(base, s, kSuppressMode1) != 0) return;

  const PassMode mode = pass_mode(w);
  const uint32_t m = w & 0xFF;
  const uint32_t o = w & kAlternateOption;
  ctx.r3 = kShadingTable;
  sub_82745E08(ctx, base);
  const uint32_t state = r32(ctx.r3);
  const uint32_t accessory = o != 0 ? guest::load_u8(base, kAlternateAccessory + 6 * (s & 0xFF))
                                    : state_byte(base, s, kAccessoryIndex);
  if (m != 1) {
    ctx.r3 = s;
    ctx.r4 = accessory;
    ctx.r5 = mode.pass_code;
    ctx.r6 = o;
    sub_82474F28(ctx, base);
  }
  const uint32_t code = state_byte(base, s, kCharacterCode);
  const uint32_t girl = guest::load_u8(base, kGirlIndex + code);
  const uint32_t skeleton = guest::load_u32(base, kSkeletons + 4 * code);
  const uint32_t posture = posture_code(ctx, base, girl);

  const uint32_t bones = kBoneMatrixSets + kBoneMatrixSetBytes * s;
  const uint32_t body_job = frame.local(kBodyJob);
  store_job(base, body_job, {mode.job_mode, 0, 1, 0, kJobNoItem, 0, 0, 0, mode.attach});
  PassArguments pass{s, state, body, 0, bones, skeleton, body_job, posture};
  pass.list = model_part_list(ctx, base, s, 0);
  run_expander(ctx, base, sp, sub_82490510, pass);
  pass.list = model_part_list(ctx, base, s, 1);
  pass.model = guest::load_u32(base, kSecondModels + 4 * b3);
  run_expander(ctx, base, sp, sub_82490510, pass);
  if (m == 1) return;

  const uint16_t item =
      guest::load_u16(base, kAccessoryRecords + kAccessoryRecordBytes * accessory);
  const uint32_t accessory_job = frame.local(kAccessoryJob);
  store_job(
      base, accessory_job,
      {mode.job_mode, 1, 1, asset_flag_bit(base, item, code), item, o, accessory, 0, mode.attach});
  pass.model = guest::load_u32(base, kAccessoryModels + 4 * accessory);
  pass.list = accessory_part_list(base, accessory, code);
  pass.job = accessory_job;
  run_expander(ctx, base, sp, sub_82490510, pass);

  // The worn-item count is asked again after every item.
  for (uint32_t i = 0;; ++i) {
    ctx.r3 = girl;
    sub_82507680(ctx, base);
    if (i >= (r32(ctx.r3) & 0xFFFF)) return;
    ctx.r3 = girl;
    ctx.r4 = i & 0xFF;
    sub_82507748(ctx, base);
    // An item number past the ones the lookup can name answers 0.
    const uint32_t entry = r32(ctx.r3);
    if (entry == 0 || skip_worn_item(base, entry)) continue;
    ctx.r3 = s;
    ctx.r4 = guest::load_u8(base, entry + kEntryAssetSlot);
    ctx.r5 = code;
    matrix_to_slots(ctx, base, sp, 3, identity_matrix());
    velra::game::engine::set_word_after_matrix(base, sp, 3, 11, w);
    sub_8248FB60(ctx, base);
  }
}
