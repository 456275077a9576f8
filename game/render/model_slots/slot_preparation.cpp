// Preparation of the model slots for a frame: bone matrices in world space
// with their inverses, the derived matrices, the frame's parameters, a
// pending variant change, the attached meshes, part visibility by variant,
// the 240-byte records and the hand-off record for the graphics and model
// layer. The frame stamp is written last, so a slot is prepared at most once
// per present counter value.
#include "core/engine/shader_state.h"
#include "platform/kernel/kernel_exports.h"
#include "render/model_slots/model_slots.h"
#include "scene/soft_body/vector_math.h"

namespace velra::game::model_slots {

namespace {

using engine::Mat4;

constexpr uint32_t kPresentCounter = 0x834A391C;
constexpr uint32_t kLastPresentSeen = 0x83DC89D4;
constexpr uint32_t kFrameMatrixCount = 0x8398402C;
constexpr uint32_t kPauseByte = 0x833B74B1;
constexpr uint32_t kRequestedVariants = 0x833B7320;  // u32 per first body slot
constexpr uint32_t kPoseTables = 0x833B5310;         // 2,048 bytes per character
constexpr uint32_t kWorldMatrices = 0x833B7340;      // 64 bytes per character
constexpr uint32_t kStepFactor = 0x833B84CC;
constexpr uint32_t kFirstModelData = 0x834262C4;
constexpr uint32_t kFirstModelDataSecond = 0x834262D4;
constexpr uint32_t kSecondBodyModelData = 0x8342632C;
constexpr uint32_t kAssetModelData = 0x834262E8;
constexpr uint32_t kPlacedModelData = 0x83426328;  // asset slot 16
constexpr uint32_t kPlacement = 0x8394E878;
constexpr uint32_t kPlacementAngles = kPlacement + 0x60;
constexpr uint32_t kPlacementEvent = kPlacement + 7403;
constexpr uint32_t kSharedDerived = 0x83AB8320;
constexpr uint32_t kSharedDerivedBase = 0x82B77110;
constexpr uint32_t kCurrentMatrix = 0x834C1230;
constexpr uint32_t kZeroFiller = 0x823E9434;      // float K1
constexpr uint32_t kUnitFactor = 0x82063DE0;      // float K2
constexpr uint32_t kAngleToRadians = 0x823EB9AC;  // float KA
constexpr uint32_t kPoseSize = 2048;
constexpr uint32_t kDerivedOffset = 4096;         // from the bone matrices
constexpr uint32_t kInverseDerivedOffset = 4736;  // from the bone matrices

// The derived matrices: bone b turned by the three angles (integer units)
// into derived matrix j, in this order.
struct DerivedMatrix {
  uint8_t source;
  uint8_t j;
  int32_t x, y, z;
};
constexpr DerivedMatrix kDerivedMatrices[] = {
    {8, 4, 0, -0x4000, 0},       {4, 5, 0, 0x4000, 0},
    {6, 2, -0x4000, 0, -0x4000}, {7, 3, -0x4000, 0x8000, 0x4000},
    {14, 8, 0, 0x4000, 0},       {10, 9, 0, -0x4000, 0},
    {12, 6, -0x4000, 0, 0x4000}, {13, 7, -0x4000, 0x8000, -0x4000},
};

// The inverse of m through the scene code's matrix inverse (its determinant
// is not kept), in the frame layout these routines use.
Mat4 inverse(PPCContext& ctx, uint8_t* base, const Mat4& m) {
  return soft_body::frame_inverse(ctx, base, m, soft_body::InverseFrame{0x100, 0x80, 0x60});
}

// Axis rotation by radians through the scene code's builders.
Mat4 rotation(PPCContext& ctx, uint8_t* base, PPCFunc* builder, float radians) {
  guest::Frame frame(ctx, base, 0x80);
  const uint32_t result = frame.local(0x40);
  ctx.r3 = result;
  ctx.f1 = radians;
  builder(ctx, base);
  return engine::load_mat4(base, result);
}

void store_bone(uint8_t* base, uint32_t slot, uint32_t k, const Mat4& m, const Mat4& inverse_m) {
  engine::store_mat4(base, slot + offsetof(ModelSlot, bones) + 64 * k, m);
  engine::store_mat4(base, slot + offsetof(ModelSlot, inverse_bones) + 64 * k, inverse_m);
}

// The model in asset slot 16 stands where its placement puts it: every bone
// is the placement matrix (rotations X, Y, Z, then the position).
void placed_bones(PPCContext& ctx, uint8_t* base, uint32_t slot) {
  const float ka = guest::load_f32(base, kAngleToRadians);
  auto radians = [&](int i) {
    return static_cast<float>(
               static_cast<int32_t>(guest::load_u32(base, kPlacementAngles + 4 * i))) *
           ka;
  };
  Mat4 r{};
  for (int i = 0; i < 4; ++i) r.m[i][i] = 1.0f;
  PPCFunc* builders[3] = {sub_82417988, sub_82417A58, sub_82417B28};
  for (int i = 0; i < 3; ++i) r = engine::multiply(r, rotation(ctx, base, builders[i], radians(i)));
  Mat4 t{};
  for (int i = 0; i < 4; ++i) t.m[i][i] = 1.0f;
  for (int i = 0; i < 3; ++i) t.m[3][i] = guest::load_f32(base, kPlacement + 4 * i);
  const Mat4 w = engine::multiply(r, t);
  const Mat4 w_inverse = inverse(ctx, base, w);
  for (uint32_t k = 0; k < kBones; ++k) store_bone(base, slot, k, w, w_inverse);
}

// A character's bones: its pose in model space carried by its world matrix.
void character_bones(PPCContext& ctx, uint8_t* base, uint32_t slot, uint32_t character) {
  const Mat4 world = engine::load_mat4(base, kWorldMatrices + 64 * character);
  for (uint32_t k = 0; k < kBones; ++k) {
    const Mat4 pose = engine::load_mat4(base, kPoseTables + kPoseSize * character + 64 * k);
    const Mat4 bone = engine::multiply(pose, world);
    store_bone(base, slot, k, bone, inverse(ctx, base, bone));
  }
}

// Turns the current matrix by -x, -y, -z through the matrix stack's rotations.
void turn_current(PPCContext& ctx, uint8_t* base, const DerivedMatrix& d) {
  const std::pair<PPCFunc*, int32_t> turns[3] = {
      {sub_8262C4E0, -d.x}, {sub_8262C540, -d.y}, {sub_8262C5A0, -d.z}};
  for (const auto& [turn, angle] : turns) {
    ctx.r3 = kCurrentMatrix;
    ctx.r4 = guest::sign_extend(angle);
    turn(ctx, base);
  }
}

// Applies one variant link: its target record gets its owner fields and is
// set up again from the variant's description (no arena).
void apply_link(PPCContext& ctx, uint8_t* base, uint32_t slot, const VariantLink& link,
                uint32_t description) {
  const ElementTarget* target = element_target(link.type);
  if (target == nullptr || !target->variant) return;
  const uint32_t record = slot + target->array + target->record_size * link.index;
  guest::store_u32(base, record + target->owner, slot);
  guest::store_u32(base, record + target->owner + 4, link.model_index);
  ctx.r3 = record;
  ctx.r4 = description;
  ctx.r5 = 0;
  target->set_up(ctx, base);
}

// Posts {c, n, dirty, hold, buffer word} into the first free entry of the
// hand-off queue, under its lock; a full queue drops the record.
void hand_off(PPCContext& ctx, uint8_t* base, uint32_t character, uint32_t n, const ModelSlot& s,
              uint32_t buffer_word) {
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t record = frame.local(0x50);
  guest::store_u32(base, record, s.dirty);
  guest::store_u32(base, record + 4, s.hold);
  guest::store_u32(base, record + 8, buffer_word);
  ctx.r3 = kHandOffLock;
  RtlEnterCriticalSection(ctx, base);
  guest::store_u32(base, kHandOffWord, 0);
  for (uint32_t i = 0; i < kHandOffEntries; ++i) {
    auto& entry = guest::at<HandOffEntry>(base, kHandOffQueue + sizeof(HandOffEntry) * i);
    if ((entry.character & 0x80000000u) == 0) continue;
    entry.character = character;
    entry.slot = n;
    ctx.r3 = kHandOffQueue + sizeof(HandOffEntry) * i + 8;
    ctx.r4 = record;
    ctx.r5 = 12;
    sub_82781618(ctx, base);
    break;
  }
  ctx.r3 = kHandOffLock;
  RtlLeaveCriticalSection(ctx, base);
}

void prepare(PPCContext& ctx, uint8_t* base, uint32_t n, uint32_t character, uint32_t first_body,
             uint32_t index, uint32_t group, uint32_t model_data, uint32_t second_data,
             uint32_t flags) {
  ctx.r3 = n;
  ctx.r4 = character;
  ctx.r5 = first_body;
  ctx.r6 = index;
  ctx.r7 = group;
  ctx.r8 = model_data;
  ctx.r9 = second_data;
  ctx.r10 = flags;
  sub_82473BA0(ctx, base);
}

}  // namespace

}  // namespace velra::game::model_slots

using namespace velra::game::model_slots;
using guest::r32;

// Prepares every slot of character r3 (flag word r4): the first body slot,
// the second body slot (and, under flag 0x100, the alternate one instead of
// the asset slots), and each asset slot that holds an item of the character.
// A held item counts for character 0 while its event runs.
PPC_FUNC_IMPL(__imp__sub_824747D8) {
  const uint32_t c = r32(ctx.r3), flags = r32(ctx.r4);
  const uint32_t a = first_body_index(base, c);
  prepare(ctx, base, kFirstBodySlots + a, c, a, a, kGroupFirstBody,
          guest::load_u32(base, kFirstModelData + 4 * a),
          guest::load_u32(base, kFirstModelDataSecond + 4 * a), flags);
  const uint32_t b = second_body_index(base, c);
  prepare(ctx, base, kSecondBodySlots + b, c, a, b, kGroupSecondBody,
          guest::load_u32(base, kSecondBodyModelData + 4 * b), 0, flags);
  const bool alternate = (flags & kFlagAlternateSecondBody) != 0;
  if (alternate) {
    const uint32_t b2 = alternate_second_body_index(base, c);
    prepare(ctx, base, kSecondBodySlots + b2, c, a, b2, kGroupSecondBody,
            guest::load_u32(base, kSecondBodyModelData + 4 * b2), 0, flags);
  }
  for (uint32_t s = 0; s < kAssetSlotCount; ++s) {
    const bool matched = holds_item_of(base, c, s, [&] {
      if (c != 0 || guest::load_u8(base, kPlacementEvent) == 0) return false;
      ctx.r3 = 0;
      sub_824FE498(ctx, base);
      return r32(ctx.r3) != 0;
    });
    if (matched && !alternate)
      prepare(ctx, base, kAssetSlots + s, c, a, s, kGroupAsset,
              guest::load_u32(base, kAssetModelData + 4 * s), 0, flags);
  }
}

// Prepares slot r3 for the present counter's frame: r4 = character, r5 = its
// first body slot index, r6 = index in the group, r7 = group, r8 and r9 =
// model data addresses, r10 = flag word. The first call of a frame empties
// the frame matrix pool; a slot already stamped with this frame, or without
// model data, is left alone. A buffer index other than 0 or 1 names no
// buffer: no per-buffer word is cleared and the hand-off carries 0 for it.
PPC_FUNC_IMPL(__imp__sub_82473BA0) {
  const uint32_t n = r32(ctx.r3), c = r32(ctx.r4), a = r32(ctx.r5), index = r32(ctx.r6),
                 group = r32(ctx.r7), model_data = r32(ctx.r8), second_data = r32(ctx.r9),
                 flags = r32(ctx.r10);
  const uint32_t present = guest::load_u32(base, kPresentCounter);
  if (present != guest::load_u32(base, kLastPresentSeen)) {
    guest::store_u32(base, kLastPresentSeen, present);
    guest::store_u32(base, kFrameMatrixCount, 0);
  }
  const uint32_t slot = slot_address(n);
  ModelSlot& s = slot_at(base, slot);
  if (s.frame_stamp == present) return;
  if (model_data == 0 && second_data == 0) return;

  s.draw_word = flags;
  s.visibility = 0;
  s.character_bit0 = static_cast<uint8_t>(c & 1);
  const uint8_t hold = guest::load_u8(base, kPauseByte);
  s.hold = hold;
  s.group_index = static_cast<uint8_t>(index);
  s.group = static_cast<uint8_t>(group);
  s.requested_variant = guest::load_u8(base, kRequestedVariants + 4 * a + 3);
  s.character = static_cast<uint8_t>(c);
  s.slot_number = static_cast<uint8_t>(n);
  s.first_body = static_cast<uint8_t>(a);
  s.model_data[0] = model_data;
  s.model_data[1] = second_data;

  if (s.dirty & kDirtyParts) {
    s.sag_scale = guest::load_f32(base, kUnitFactor);
    const float filler = guest::load_f32(base, kZeroFiller);
    for (auto& lane : s.motion_factor.v) lane = filler;
  }
  if (hold == 0) {
    const uint32_t source = (s.dirty & kDirtyChainSets) ? kPoseTables + kPoseSize * c
                                                        : slot + offsetof(ModelSlot, bones);
    for (uint32_t k = 0; k < kBones; ++k)
      guest::copy_guest(base, slot + offsetof(ModelSlot, previous_positions) + 16 * k,
                        source + 64 * k + 48, 16);
  }
  if (model_data != 0 && model_data == guest::load_u32(base, kPlacedModelData)) {
    placed_bones(ctx, base, slot);
  } else {
    character_bones(ctx, base, slot, c);
  }
  const uint32_t bones = slot + offsetof(ModelSlot, bones);
  s.bone_matrices = bones;
  s.inverse_bone_matrices = slot + offsetof(ModelSlot, inverse_bones);
  s.previous_step_factor = float{s.step_factor};
  s.step_factor = guest::load_f32(base, kStepFactor);

  ctx.r3 = c;
  ctx.r4 = bones;
  sub_82471AE0(ctx, base);
  ctx.r3 = c;
  ctx.r4 = bones;
  sub_82483C38(ctx, base);

  const uint32_t u = current_buffer(base, s);
  if (u != kNoBuffer) s.buffer_words[1 - u] = 0;
  if (s.hold == 0) {
    s.buffer_words[0] = 1;
    s.buffer_words[1] = 1;
    s.dirty = static_cast<uint16_t>(s.dirty | s.held_dirty);
    s.held_dirty = 0;
  } else {
    s.held_dirty = static_cast<uint8_t>(s.held_dirty | (s.dirty & 0xFF));
  }

  const uint8_t v = s.requested_variant;
  if (s.link_count != 0 && s.variant != v && v < kVariantCount) {
    ctx.r3 = slot;
    ctx.r4 = v;
    sub_824739D0(ctx, base);
  }

  const uint32_t meshes = s.rigid_part_count;
  for (uint32_t i = 0; i < meshes; ++i) {
    const uint32_t mesh = slot + offsetof(ModelSlot, rigid_parts) + sizeof(RigidPart) * i;
    if (s.dirty & kDirtyAttachedMeshes) {
      ctx.r3 = mesh;
      sub_82480648(ctx, base);
    } else if (s.rigid_parts[i].kind != 3) {
      ctx.r3 = c;
      ctx.r4 = mesh;
      sub_82480800(ctx, base);
    }
  }

  for (uint32_t i = 0; i < s.part_count; ++i) {
    ModelPart& part = s.parts[i];
    const uint32_t table = part.variant_table, words = part.variant_words;
    if (table == 0 || words == 0) continue;
    for (uint32_t w = 0; w < words; w += 2) {
      if (guest::load_u32(base, table + 4 * w) == v) {
        part.hidden = guest::load_u32(base, table + 4 * w + 4);
        break;
      }
    }
  }

  for (uint32_t i = 0; i < s.rope_chain_count; ++i) {
    ctx.r3 = slot + offsetof(ModelSlot, rope_chains) + sizeof(RopeChain) * i;
    ctx.r4 = i;
    ctx.r5 = c;
    sub_82483EA0(ctx, base);
  }

  hand_off(ctx, base, c, n, s, u != kNoBuffer ? uint32_t{s.buffer_words[u]} : 0);
  s.frame_stamp = present;
}

// The eight derived matrices of character r3's slot whose bone matrices are
// at r4, with the matrix stack's current matrix saved around them.
PPC_FUNC_IMPL(__imp__sub_82471AE0) {
  const uint32_t c = r32(ctx.r3), bones = r32(ctx.r4);
  sub_8262CC10(ctx, base);
  for (const DerivedMatrix& d : kDerivedMatrices) {
    ctx.r3 = c;
    ctx.r4 = d.source;
    ctx.r5 = 128u + d.j;
    ctx.r6 = guest::sign_extend(d.x);
    ctx.r7 = guest::sign_extend(d.y);
    ctx.r8 = guest::sign_extend(d.z);
    ctx.r9 = bones;
    sub_82471970(ctx, base);
  }
  sub_8262CC70(ctx, base);
}

// One derived matrix: r4 = source bone, r5 = 128 + j, r6..r8 = angles x, y,
// z (integer units), r9 = the bone matrices. Bone b turned by -x, -y, -z
// becomes derived matrix j, its inverse the inverse derived matrix j, and
// the base matrix turned the same way the shared derived rotation j.
PPC_FUNC_IMPL(__imp__sub_82471970) {
  const uint32_t source = r32(ctx.r4), j = r32(ctx.r5) - 128u, bones = r32(ctx.r9);
  const DerivedMatrix d{static_cast<uint8_t>(source), static_cast<uint8_t>(j),
                        static_cast<int32_t>(r32(ctx.r6)), static_cast<int32_t>(r32(ctx.r7)),
                        static_cast<int32_t>(r32(ctx.r8))};
  const uint32_t derived = bones + kDerivedOffset + 64 * j;
  guest::copy_guest(base, kCurrentMatrix, bones + 64 * source, 64);
  turn_current(ctx, base, d);
  guest::copy_guest(base, derived, kCurrentMatrix, 64);
  ctx.r3 = kCurrentMatrix;
  ctx.r4 = 0;
  ctx.r5 = derived;
  sub_8278DDC0(ctx, base);
  guest::copy_guest(base, bones + kInverseDerivedOffset + 64 * j, kCurrentMatrix, 64);
  guest::copy_guest(base, kCurrentMatrix, kSharedDerivedBase, 64);
  turn_current(ctx, base, d);
  guest::copy_guest(base, kSharedDerived + 64 * j, kCurrentMatrix, 64);
}

// Variant v (r4) of slot r3: every link with a description for v sets its
// target up again from that description; the current variant itself is
// left to the frame update.
PPC_FUNC_IMPL(__imp__sub_824739D0) {
  const uint32_t slot = r32(ctx.r3), v = r32(ctx.r4);
  ModelSlot& s = slot_at(base, slot);
  for (uint32_t k = 0; k < s.link_count && k < kMaxLinks; ++k) {
    const VariantLink& link = s.links[k];
    const uint32_t description = link.values[v];
    if (description == kNoLinkValue) continue;
    apply_link(ctx, base, slot, link, description);
  }
}
