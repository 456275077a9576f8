// The item deformation executor: one worn item of a character slot, drawn
// through its matrix list, its part list or mesh by mesh. Without a
// character the item is shown on its own in the rest pose of its skeleton,
// and an item of type 2 first runs one step of secondary motion as a
// temporary character; everything borrowed for that is given back.
#include <array>
#include <vector>

#include "core/engine/shader_state.h"
#include "scene/mesh_deformation/deformation_data.h"
#include "scene/mesh_deformation/deformation_render.h"
#include "scene/mesh_deformation/pass_jobs.h"
#include "velra_pch.h"

using namespace velra::game::mesh_deformation;
using guest::r32;
using velra::game::engine::Mat4;

namespace {

using namespace velra::game::deformation;

constexpr uint32_t kPackages = 0x833A16F0;  // ModelPackageRecord by asset slot

constexpr uint32_t kShadingTable = 0x83DC7510;
constexpr uint32_t kSkeletonByVariant = 0x8224426C;
constexpr uint32_t kVariantCount = 5;
constexpr uint32_t kDefaultSkeleton = 25;

constexpr uint32_t kBoneMatrixSets = 0x833B5310;
constexpr uint32_t kBoneMatrixSetBytes = 2048;
constexpr uint32_t kSavedBones = 0x833A2630;
// Bones raised by the lift constant when an item stands on its own.
constexpr std::array<uint32_t, 8> kLiftedBones = {4, 5, 10, 11, 24, 25, 28, 29};
constexpr uint32_t kLift = 0x82289490;
constexpr uint32_t kTranslationY = 52;

// Item records: pointer table by item id; u16 type at +0.
constexpr uint32_t kItemRecords = 0x82BEB0F0;
constexpr uint32_t kItemIdLimit = 794;
constexpr uint16_t kSimulatedItemType = 2;
constexpr uint32_t kFirstEffectItem = 330;
constexpr uint32_t kLastEffectItem = 365;

// The temporary character.
constexpr uint32_t kCharacterCode = 1;
constexpr uint32_t kModelSlot = 3;
constexpr uint32_t kItemField = 6;  // u16
constexpr uint32_t kActive = 10;
constexpr uint8_t kTemporaryModelSlot = 3;
constexpr uint32_t kSlot3Enable = 0x833B8513;
constexpr uint32_t kPauseByte = 0x833B74B1;
constexpr uint32_t kFlaggedRecords = 0x839850D0;
constexpr uint32_t kFlaggedRecordCount = 0x83985110;
constexpr uint32_t kRecordFlag = 8;
constexpr uint32_t kResourceRecords = 0x83AB85A0;
constexpr uint32_t kResourceRecordBytes = 55392;
constexpr uint32_t kResourceStamp = 0xD80C;
constexpr uint32_t kFirstAssetResource = 8;
constexpr uint32_t kStampCounter = 0x834A391C;
constexpr uint32_t kGeometryQueue = 0x82E22750;
constexpr uint32_t kSecondaryMotionSlot = 3;

// Girl numbers of the character codes below 25; every other code gives 9.
constexpr uint32_t kOtherGirl = 9;
constexpr uint32_t girl_number(uint32_t code) {
  switch (code) {
    case 1: return 0;
    case 5: return 1;
    case 7: return 2;
    case 10: return 8;
    case 12: return 3;
    case 13: return 4;
    case 15: return 6;
    case 20: return 7;
    case 21: return 5;
    default: return kOtherGirl;
  }
}

constexpr uint32_t kFrameBytes = 0xC0;
constexpr uint32_t kJobLocal = 0x98;

uint32_t state_field(uint32_t slot, uint32_t field) {
  return kCharacterStates + kCharacterStateSize * slot + field;
}

void block_copy(PPCContext& ctx, uint8_t* base, uint32_t to, uint32_t from, uint32_t bytes) {
  ctx.r3 = to;
  ctx.r4 = from;
  ctx.r5 = bytes;
  sub_829F0280(ctx, base);
}

uint32_t variant_index(PPCContext& ctx, uint8_t* base, uint32_t variant, uint32_t asset) {
  ctx.r3 = variant;
  ctx.r4 = asset;
  sub_8248EA58(ctx, base);
  return r32(ctx.r3);
}

// What a temporary character borrows and gives back.
struct BorrowedState {
  uint8_t code, model_slot, active, enable, pause;
  uint16_t item;
  std::vector<uint32_t> flags;
};

// Runs the item in asset slot `asset` (model X) as character slot s for one
// step: secondary motion of slot 3, the slot preparation and frame update of
// its resource record and the geometry queue.
void run_temporary_character(PPCContext& ctx, uint8_t* base, uint32_t s, uint32_t asset,
                             uint32_t model, uint16_t item, uint32_t skeleton, uint32_t pass_code) {
  BorrowedState saved{guest::load_u8(base, state_field(s, kCharacterCode)),
                      guest::load_u8(base, state_field(s, kModelSlot)),
                      guest::load_u8(base, state_field(s, kActive)),
                      guest::load_u8(base, kSlot3Enable),
                      guest::load_u8(base, kPauseByte),
                      guest::load_u16(base, state_field(s, kItemField)),
                      {}};
  const uint32_t listed = guest::load_u32(base, kFlaggedRecordCount);
  for (uint32_t i = 0; i < listed; ++i) {
    const uint32_t record = guest::load_u32(base, kFlaggedRecords + 4 * i);
    saved.flags.push_back(guest::load_u32(base, record + kRecordFlag));
  }
  guest::store_u16(base, state_field(s, kItemField), item);
  guest::store_u8(base, state_field(s, kCharacterCode), static_cast<uint8_t>(skeleton));
  guest::store_u8(base, state_field(s, kActive), 1);
  guest::store_u8(base, kSlot3Enable, 1);
  guest::store_u8(base, state_field(s, kModelSlot), kTemporaryModelSlot);
  guest::copy_guest(base, kRootMatrices + 64 * s, kRootMatrixTemplate, 64);
  for (uint32_t i = 0; i < listed; ++i)
    guest::store_u32(base, guest::load_u32(base, kFlaggedRecords + 4 * i) + kRecordFlag, 1);

  // A resource record stamped neither this frame nor the last starts empty.
  const uint32_t resource = kResourceRecords + kResourceRecordBytes * (kFirstAssetResource + asset);
  const uint32_t counter = guest::load_u32(base, kStampCounter);
  const uint32_t stamp = guest::load_u32(base, resource + kResourceStamp);
  if (stamp != counter && stamp != counter - 1) {
    guest::store_u16(base, resource, 0xFFFF);
    guest::store_u8(base, kPauseByte, 0);
  }

  ctx.r3 = kSecondaryMotionSlot;
  sub_8248A530(ctx, base);
  ctx.r3 = s;
  ctx.r4 = kSecondaryMotionSlot;
  sub_8248A640(ctx, base);
  ctx.r3 = kFirstAssetResource + asset;
  ctx.r4 = s;
  ctx.r5 = kTemporaryModelSlot;
  ctx.r6 = asset;
  ctx.r7 = 2;
  ctx.r8 = model;
  ctx.r9 = 0;
  ctx.r10 = pass_code;
  sub_82473BA0(ctx, base);
  ctx.r3 = resource;
  ctx.r4 = pass_code;
  sub_82474A20(ctx, base);
  ctx.r3 = kGeometryQueue;
  sub_82489700(ctx, base);

  guest::store_u8(base, kSlot3Enable, saved.enable);
  guest::store_u8(base, state_field(s, kCharacterCode), saved.code);
  guest::store_u8(base, kPauseByte, saved.pause);
  guest::store_u8(base, state_field(s, kModelSlot), saved.model_slot);
  guest::store_u16(base, state_field(s, kItemField), saved.item);
  guest::store_u8(base, state_field(s, kActive), saved.active);
  for (uint32_t i = 0; i < listed; ++i)
    guest::store_u32(base, guest::load_u32(base, kFlaggedRecords + 4 * i) + kRecordFlag,
                     saved.flags[i]);
}

// The rest pose of skeleton k in the bone matrices B, the lifted bones
// raised, every matrix then carried by M.
void pose_on_its_own(PPCContext& ctx, uint8_t* base, uint32_t k, uint32_t bones, const Mat4& m) {
  ctx.r3 = k;
  ctx.r4 = bones;
  ctx.r5 = 1;
  sub_82510D58(ctx, base);
  const float lift = guest::load_f32(base, kLift);
  for (const uint32_t b : kLiftedBones) {
    const uint32_t y = bones + kMatrixBytes * b + kTranslationY;
    guest::store_f32(base, y, guest::load_f32(base, y) + lift);
  }
  for (uint32_t b = 0; b < kBoneMatrixCount; ++b) {
    const uint32_t at = bones + kMatrixBytes * b;
    velra::game::engine::store_mat4(
        base, at, velra::game::engine::multiply(velra::game::engine::load_mat4(base, at), m));
  }
}

}  // namespace

// Draws the item of asset slot r4 for character slot r3 and character code
// r5 (255: no character), with the matrix M by value from r6 and the mode
// word after it (the caller's +0x74). An asset slot past the slot count, not loaded,
// without an item or without a model draws nothing.
PPC_FUNC_IMPL(__imp__sub_8248FB60) {
  const uint32_t s = r32(ctx.r3);
  const uint32_t a = r32(ctx.r4);
  const uint32_t c = r32(ctx.r5);
  const Mat4 m = matrix_from_slots(ctx, base, 3);
  const uint32_t w = velra::game::engine::word_after_matrix(ctx, base, 3, 11);
  guest::Frame frame(ctx, base, kFrameBytes);
  const uint32_t sp = frame.sp();
  if (static_cast<int32_t>(a) >= static_cast<int32_t>(guest::load_u32(base, kAssetSlotCount)))
    return;
  const uint32_t record = kAssetSlots + kAssetSlotSize * (a & 0xFF);
  const uint16_t item = guest::load_u16(base, record + 4);
  const uint32_t model = guest::load_u32(base, kAssetBuffers + 4 * a);
  if (guest::load_u8(base, record) != kAssetLoaded || item == kNoAsset || model == 0) return;

  const PassMode mode = pass_mode(w);
  ctx.r3 = kShadingTable;
  sub_82745E08(ctx, base);
  const uint32_t state = r32(ctx.r3);
  const uint32_t t = variant_index(ctx, base, c, a);
  const uint32_t k =
      t < kVariantCount ? guest::load_u32(base, kSkeletonByVariant + 4 * t) : kDefaultSkeleton;
  const uint32_t bones = kBoneMatrixSets + kBoneMatrixSetBytes * s;

  if (c == kNoCharacter) {
    block_copy(ctx, base, kSavedBones, bones, kBoneMatrixSetBytes);
    pose_on_its_own(ctx, base, k, bones, m);
    if (item < kItemIdLimit &&
        guest::load_u16(base, guest::load_u32(base, kItemRecords + 4 * item)) == kSimulatedItemType)
      run_temporary_character(ctx, base, s, a, model, item, k, mode.pass_code);
  }

  const auto& package =
      guest::at<ModelPackageRecord>(base, kPackages + sizeof(ModelPackageRecord) * a);
  const uint32_t matrix_lists = package.tag_B00;
  const uint32_t girl = c < 25 ? girl_number(c) : kOtherGirl;
  const uint32_t matrix_list =
      matrix_lists != 0 ? guest::load_u32(base, matrix_lists + 4 * girl) : 0;
  uint32_t part_list = 0;
  const uint32_t variants = package.variants;
  if (variants != 0) {
    const uint32_t t2 = variant_index(ctx, base, k, a);
    if (t2 < kVariantCount) part_list = guest::load_u32(base, variants + 4 * t2);
  }

  const uint32_t job = frame.local(kJobLocal);
  const bool effect = item >= kFirstEffectItem && item <= kLastEffectItem;
  store_job(base, job,
            {mode.job_mode, 1, 0, asset_flag_bit(base, item, c), item, 0, 0, effect ? 1u : 0u,
             mode.attach});
  const PassArguments pass{s,     state,
                           model, matrix_list != 0 ? matrix_list : part_list,
                           bones, guest::load_u32(base, kSkeletons + 4 * c),
                           job,   0};
  if (matrix_list != 0) {
    run_expander(ctx, base, sp, sub_82490740, pass);
  } else if (part_list != 0) {
    run_expander(ctx, base, sp, sub_82490510, pass);
  } else {
    ctx.r3 = state;
    ctx.r4 = model;
    matrix_to_slots(ctx, base, sp, 2, velra::game::engine::load_mat4(base, bones));
    sub_82491958(ctx, base);
  }

  if (c == kNoCharacter) block_copy(ctx, base, bones, kSavedBones, kBoneMatrixSetBytes);
}
