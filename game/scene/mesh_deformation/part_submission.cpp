// Deformed part submission: the parts of one model object of a character
// slot get their world matrices from the slot's bone matrices, the matrix
// handed down and each draw entry's own matrix; every part is stored as the
// model's node matrix and leaves as a command list from the frame's scratch
// memory, drawn at once, queued or run through its first command by the
// job's mode.
#include <utility>

#include "scene/mesh_deformation/deform_draw.h"
#include "velra_pch.h"

using namespace velra::game::mesh_deformation;
using guest::r32;
using velra::game::engine::load_mat4;
using velra::game::engine::multiply;
using velra::game::engine::store_mat4;

namespace {

// CharacterState records: +3 model slot.
constexpr uint32_t kCharacterStates = 0x833B8520;
constexpr uint32_t kCharacterStateBytes = 152;
constexpr uint32_t kModelSlotField = 3;

// Item records: pointer table by item id; u16 type at +0.
constexpr uint32_t kItemRecords = 0x82BEB0F0;
constexpr uint32_t kItemIdLimit = 794;
constexpr uint16_t kWornItemType = 2;

// Effect parameters of the items 330 to 365: u32 item id, u32 enable, two words.
constexpr uint32_t kEffectParams = 0x82D63750;
constexpr uint32_t kFirstEffectItem = 330;
constexpr uint32_t kEffectItemCount = 36;

// SpecialItemTable: 64 records of 80 bytes (matrix, +64 part, +68 state).
constexpr uint32_t kSpecialItems = 0x83C206F0;
constexpr uint32_t kSpecialItemCount = 0x83456248;
constexpr uint32_t kSpecialItemLimit = 64;
constexpr uint32_t kSpecialItemBytes = 80;

// Alternate accessory bytes of a slot, 6 bytes apart.
constexpr uint32_t kAlternateAccessory = 0x833B4DA1;

// Model resource: the two part tables (count +0x20, record array +0x2C).
constexpr uint32_t kPartTableField = 0x24;
constexpr uint32_t kMeshTableField = 0x34;
constexpr uint32_t kTableCount = 0x20;
constexpr uint32_t kTableRecords = 0x2C;
constexpr uint32_t kMeshSkinned = 60;
constexpr uint32_t kMeshWantsState = 80;
constexpr uint32_t kNodeContainer = 80;
constexpr uint32_t kNodeFlag = 128;

// Render queue of the queued parts.
constexpr uint32_t kQueue = 1;

// Frame of the part submission: outgoing arguments up to +0x118, the
// command list and the four part matrices above them.
constexpr uint32_t kFrameBytes = 0x300;
constexpr uint32_t kListLocal = 0x180;
constexpr uint32_t kPartMatrices = 0x200;

// Skin set of an unattached skinned part by its remapped bone number; the
// bones 24 and 25 take a counter each (18 then 20, 19 then 21).
constexpr uint8_t kSkinSets[28] = {0, 0, 0, 10, 0, 22, 6, 8, 0,  11, 0, 23, 7,  9,
                                   0, 0, 0, 0,  2, 14, 1, 3, 15, 0,  0, 0,  12, 13};

uint32_t model_resource(const uint8_t* base, uint32_t model) {
  return guest::load_u32(base, guest::load_u32(base, model));
}

// Record i of a part table (0 when i is not below its count).
uint32_t table_record(const uint8_t* base, uint32_t resource, uint32_t field, uint32_t i) {
  const uint32_t table = resource + guest::load_u32(base, resource + field);
  if (i >= guest::load_u32(base, table + kTableCount)) return 0;
  return guest::load_u32(base, guest::load_u32(base, table + kTableRecords) + 4 * i);
}

uint32_t mesh_word(const uint8_t* base, uint32_t mesh, uint32_t field) {
  return mesh == 0 ? 0 : guest::load_u32(base, mesh + field);
}

bool worn_item(const uint8_t* base, uint32_t item) {
  if (item >= kItemIdLimit) return false;
  const uint32_t record = guest::load_u32(base, kItemRecords + 4 * item);
  return record != 0 && guest::load_u16(base, record) == kWornItemType;
}

// A command object of the frame's scratch memory with its class and no next
// command; 0 when the scratch memory has none.
uint32_t new_command(PPCContext& ctx, uint8_t* base, const CommandClass& cls) {
  ctx.r3 = cls.bytes;
  sub_8275A6E0(ctx, base);
  const uint32_t command = r32(ctx.r3);
  if (command == 0) return 0;
  guest::store_u32(base, command + kCommandClass, cls.table);
  guest::store_u32(base, command + kCommandNext, 0);
  return command;
}

uint32_t new_mesh_draw(PPCContext& ctx, uint8_t* base, uint32_t part, uint32_t state,
                       const Mat4& world) {
  const uint32_t command = new_command(ctx, base, kMeshDrawCommand);
  if (command == 0) return 0;
  guest::store_u32(base, command + kMeshDrawPart, part);
  guest::store_u32(base, command + kMeshDrawZero, 0);
  guest::store_u32(base, command + kMeshDrawState, state);
  store_mat4(base, command + kMeshDrawMatrix, world);
  return command;
}

// A world-matrix, two- or three-matrix command holding `matrices`.
uint32_t new_matrix_command(PPCContext& ctx, uint8_t* base, const CommandClass& cls,
                            std::initializer_list<const Mat4*> matrices) {
  const uint32_t command = new_command(ctx, base, cls);
  if (command == 0) return 0;
  uint32_t at = command + kMatrixCommandFirst;
  for (const Mat4* m : matrices) {
    store_mat4(base, at, *m);
    at += kMatrixBytes;
  }
  return command;
}

void append(uint8_t* base, uint32_t list, uint32_t command) {
  if (command != 0) list_append(base, list, command);
}

void insert_after_head(uint8_t* base, uint32_t list, uint32_t command) {
  if (command != 0) list_insert_after_head(base, list, command);
}

void start_list(uint8_t* base, uint32_t list, uint32_t head) {
  guest::store_u32(base, list + kListHead, head);
  guest::store_u32(base, list + kListTail, head);
}

void build_draw(PPCContext& ctx, uint8_t* base, uint32_t list, uint32_t mesh) {
  ctx.r3 = list;
  ctx.r4 = mesh;
  ctx.r5 = 1;
  ctx.r6 = 0;
  sub_8275AF58(ctx, base);
}

// A matrix for the node services of the model object: its first 56 bytes in
// r4 to r10, its last doubleword at the caller's +0x58.
void pass_node_matrix(PPCContext& ctx, uint8_t* base, uint32_t sp, const Mat4& m) {
  matrix_to_slots(ctx, base, sp, 1, m);
}

struct Submission {
  PPCContext& ctx;
  uint8_t* base;
  uint32_t sp;
  uint32_t slot;
  uint32_t state;
  uint32_t model;
  Mat4 model_matrix;
  uint32_t bones;
  uint32_t skeleton;
  uint32_t job;
  uint32_t model_slot;
  uint32_t c24 = 18, c25 = 19;

  uint32_t job_word(uint32_t field) const { return guest::load_u32(base, job + field); }
  uint32_t item() const { return guest::load_u16(base, job + kJobItem); }
  uint32_t list() const { return sp + kListLocal; }
  uint32_t part_matrix(uint32_t k) const { return sp + kPartMatrices + kMatrixBytes * k; }
  Mat4 bone(uint32_t b) const { return load_mat4(base, bones + kMatrixBytes * b); }

  uint32_t skin_set(uint32_t b) {
    if (b == 24) return std::exchange(c24, 20);
    if (b == 25) return std::exchange(c25, 21);
    return b < std::size(kSkinSets) ? kSkinSets[b] : 0;
  }

  // Attached part: W = bone b x M x E as node 0 of the part, drawn at once
  // (mode 0) or queued with its matrix (mode 2).
  void attached(uint32_t part, uint32_t pa, uint32_t b, const Mat4& entry) {
    const Mat4 world = multiply(multiply(bone(b), model_matrix), entry);
    pass_node_matrix(ctx, base, sp, world);
    guest::store_u32(base, sp + 0x64, part);
    guest::store_u32(base, sp + 0x6C, 0);
    ctx.r3 = model;
    sub_82758940(ctx, base);
    const uint32_t mode = job_word(kJobMode);
    if (mode == 0) {
      ctx.r3 = model;
      ctx.r4 = part;
      ctx.r5 = 0;
      ctx.r6 = 255;
      sub_82758628(ctx, base);
    } else if (mode == 2) {
      start_list(base, list(), 0);
      append(base, list(), new_mesh_draw(ctx, base, pa, state, world));
      append(base, list(), new_matrix_command(ctx, base, kWorldMatrixCommand, {&world}));
      ctx.r3 = list();
      ctx.r4 = kQueue;
      ctx.r5 = 0;
      ctx.r6 = guest::sign_extend(-1);
      ctx.r7 = 0;
      sub_8275BC68(ctx, base);
    }
  }

  void extra_pass(uint32_t b, uint32_t pa, uint32_t mb, bool skinned) {
    ctx.r3 = slot;
    ctx.r4 = job_word(kJobAccessory);
    ctx.r5 = job_word(kJobAlternateSlot);
    sub_8253D000(ctx, base);
    ctx.r3 = r32(ctx.r3) & 0xFFFF;
    sub_8253D070(ctx, base);
    if (r32(ctx.r3) == 0 || job_word(kJobMode) != 0) return;
    const uint32_t alternate = job_word(kJobAlternateSlot);
    const auto copy_matrices = [&](uint32_t count) {
      for (uint32_t k = 0; k < count; ++k)
        guest::copy_guest(base, sp + 0x50 + kMatrixBytes * k, part_matrix(1 + k), kMatrixBytes);
    };
    if (!skinned) {
      guest::store_u32(base, sp + 0x54, alternate);
    } else if (b == 21 || b == 18) {
      copy_matrices(3);
      guest::store_u32(base, sp + 0x114, alternate);
    } else {
      copy_matrices(2);
      guest::store_u32(base, sp + 0xD4, alternate);
    }
    ctx.r3 = slot;
    ctx.r4 = model_slot;
    ctx.r5 = job_word(kJobAccessory);
    ctx.r6 = b;
    ctx.r7 = mb;
    ctx.r8 = pa;
    ctx.r9 = part_matrix(0);
    ctx.r10 = state;
    if (!skinned) {
      sub_8253D120(ctx, base);
    } else if (b == 21 || b == 18) {
      sub_8253D1F8(ctx, base);
    } else {
      sub_8253D348(ctx, base);
    }
  }

  void effect_command(uint32_t mb) {
    const uint32_t q = item();
    if (job_word(kJobEffect) != 1 || q >= kItemIdLimit || q - kFirstEffectItem >= kEffectItemCount)
      return;
    const uint32_t record = kEffectParams + 16 * (q - kFirstEffectItem);
    if (guest::load_u32(base, record) != q || guest::load_u32(base, record + 4) != 1) return;
    const uint32_t command = new_command(ctx, base, kEffectParamCommand);
    if (command == 0) return;
    guest::store_u32(base, command + kEffectParamMesh, mb);
    guest::copy_guest(base, command + kEffectParamWords, record + 8, 8);
    guest::store_u32(base, command + kEffectParamZero, 0);
    list_append(base, list(), command);
  }

  void shading_command(uint32_t mb, bool skinned, bool shading_flag) {
    const uint32_t asset = job_word(kJobAsset);
    uint32_t slot_word = 0;
    if (asset != 0) {
      if (!worn_item(base, item())) return;
      slot_word = job_word(kJobAlternateSlot) == 0
                      ? job_word(kJobAccessory)
                      : guest::load_u8(base, kAlternateAccessory + 6 * (slot & 0xFF));
    }
    guest::store_u32(base, sp + 0x54, shading_flag ? 1 : 0);
    ctx.r3 = list();
    ctx.r4 = model_slot;
    ctx.r5 = slot;
    ctx.r6 = skinned ? 1 : 0;
    ctx.r7 = job_word(kJobMode);
    ctx.r8 = mb;
    ctx.r9 = asset;
    ctx.r10 = slot_word;
    sub_824B7130(ctx, base);
  }

  void submit(uint32_t mb) {
    if (job_word(kJobMode) == 1) {
      // A list without a head (every allocation failed) is not run.
      if (guest::load_u32(base, list() + kListHead) == 0) return;
      ctx.r3 = list();
      sub_8248EB08(ctx, base);
      return;
    }
    build_draw(ctx, base, list(), mb);
  }

  void unattached(uint32_t part, uint32_t pa, uint32_t mb, uint32_t b, const Mat4& entry,
                  bool skinned, bool shading_flag) {
    switch (b) {
      case 4: b = 24; break;
      case 8: b = 26; break;
      case 10: b = 25; break;
      case 14: b = 27; break;
      default: break;
    }
    const Mat4 identity = identity_matrix();
    for (uint32_t k = 0; k < 4; ++k) store_mat4(base, part_matrix(k), identity);
    if (!skinned) {
      if (b >= kBoneMatrixCount) return;  // no such bone matrix: the part is left out
      store_mat4(base, part_matrix(0), multiply(multiply(entry, bone(b)), model_matrix));
    } else {
      matrix_to_slots(ctx, base, sp, 3, entry);
      matrix_to_slots(ctx, base, sp, 11, model_matrix);
      velra::game::engine::set_word_after_matrix(base, sp, 11, 19, part_matrix(0));
      ctx.r3 = skin_set(b);
      ctx.r4 = bones;
      ctx.r5 = skeleton;
      sub_8248EC80(ctx, base);
    }
    const Mat4 m0 = load_mat4(base, part_matrix(0));

    ctx.r3 = guest::load_u32(base, model) + kNodeContainer;
    ctx.r4 = part;
    sub_82758A68(ctx, base);
    ctx.r4 = 0;
    sub_82758DF0(ctx, base);
    const uint32_t node = r32(ctx.r3);
    store_mat4(base, node, m0);
    guest::store_u8(base, node + kNodeFlag, 0);

    start_list(base, list(), new_mesh_draw(ctx, base, pa, state, m0));
    if (skinned) {
      const Mat4 m1 = load_mat4(base, part_matrix(1)), m2 = load_mat4(base, part_matrix(2)),
                 m3 = load_mat4(base, part_matrix(3));
      insert_after_head(base, list(),
                        b == 21 || b == 18
                            ? new_matrix_command(ctx, base, kThreeMatrixCommand, {&m1, &m2, &m3})
                            : new_matrix_command(ctx, base, kTwoMatrixCommand, {&m1, &m2}));
    }
    const uint32_t q = item();
    if (worn_item(base, q) && job_word(kJobAsset) != 0) extra_pass(b, pa, mb, skinned);
    if (q >= 450 && q <= 453) {
      const uint32_t count = guest::load_u32(base, kSpecialItemCount);
      if (count != kSpecialItemLimit) {
        const uint32_t record = kSpecialItems + kSpecialItemBytes * count;
        store_mat4(base, record, m0);
        guest::store_u32(base, record + 64, pa);
        guest::store_u32(base, record + 68, state);
        guest::store_u32(base, kSpecialItemCount, count + 1);
      }
    }
    if (job_word(kJobMeshState) != 0 && mesh_word(base, mb, kMeshWantsState) != 0) {
      const uint32_t command = new_command(ctx, base, kMeshStateCommand);
      if (command != 0) guest::store_u32(base, command + kMeshStateMesh, mb);
      append(base, list(), command);
    }
    if (job_word(kJobMode) == 2)
      append(base, list(), new_matrix_command(ctx, base, kWorldMatrixCommand, {&m0}));
    const bool bracket = job_word(kJobFlagBracket) == 1;
    if (bracket) append(base, list(), new_command(ctx, base, kFlagBeginCommand));
    effect_command(mb);
    shading_command(mb, skinned, shading_flag);
    if (bracket) append(base, list(), new_command(ctx, base, kFlagEndCommand));
    submit(mb);
  }
};

}  // namespace

// Draws the parts of one model object of a character slot: r3 = slot, r4 =
// state index, r5 = model object (0 = nothing), r6 = draw entry array (0 =
// nothing), the matrix M by value from r7 (r7 to r10 and the caller's area
// to +0x6F), caller +0x74 the slot's bone matrices, +0x7C the skeleton, +0x84
// the DeformJob. Parts on a bone (attach flag 1) are placed by the bone and
// only drawn when the job draws attached parts; the others get one matrix,
// or their skin set's matrices when their mesh is skinned. A bone number of
// 32 or above names no matrix of the set: such a part is left out. Commands
// the scratch memory cannot hold are left out of their list.
PPC_FUNC_IMPL(__imp__sub_824908E0) {
  const uint32_t model = r32(ctx.r5), entries = r32(ctx.r6);
  if (model == 0 || entries == 0) return;
  const uint32_t slot = r32(ctx.r3), state = r32(ctx.r4);
  const Mat4 model_matrix = matrix_from_slots(ctx, base, 4);
  const uint32_t bones = guest::stack_arg<uint32_t>(ctx, base, 12);
  const uint32_t skeleton = guest::stack_arg<uint32_t>(ctx, base, 13);
  const uint32_t job = guest::stack_arg<uint32_t>(ctx, base, 14);
  guest::Frame frame(ctx, base, kFrameBytes);
  Submission s{
      ctx,
      base,
      frame.sp(),
      slot,
      state,
      model,
      model_matrix,
      bones,
      skeleton,
      job,
      guest::load_u8(base, kCharacterStates + kCharacterStateBytes * slot + kModelSlotField)};

  pass_node_matrix(ctx, base, s.sp, identity_matrix());
  ctx.r3 = guest::load_u32(base, model);
  sub_827580E0(ctx, base);

  for (uint32_t entry = entries;; entry += kDeformDrawEntryBytes) {
    const int32_t part = static_cast<int32_t>(guest::load_u32(base, entry + kEntryPart));
    if (part == kEndOfEntries) return;
    const uint32_t i = static_cast<uint32_t>(part);
    const uint32_t b = guest::load_u32(base, entry + kEntryBone);
    const Mat4 entry_matrix = load_mat4(base, entry + kEntryMatrix);
    const bool shading_flag = b == 1 || b == 5 || b == 11;
    const uint32_t resource = model_resource(base, model);
    const uint32_t pa = table_record(base, resource, kPartTableField, i);
    const uint32_t mb = table_record(base, resource, kMeshTableField, i);
    const bool skinned = mesh_word(base, mb, kMeshSkinned) != 0;
    if (guest::load_u32(base, entry + kEntryAttach) == 1) {
      if (s.job_word(kJobAttach) != 1 || b >= kBoneMatrixCount) continue;
      s.attached(i, pa, b, entry_matrix);
      continue;
    }
    s.unattached(i, pa, mb, b, entry_matrix, skinned, shading_flag);
  }
}

// Draws every mesh of a model object with one matrix: r3 = state index, r4 =
// model object (0 = nothing), the matrix W by value from r5 (r5 to r10 and
// the caller's doubleword at +0x50). Each part leaves as a mesh draw followed
// by three identity matrices; the part count is read again for every part.
PPC_FUNC_IMPL(__imp__sub_82491958) {
  const uint32_t model = r32(ctx.r4);
  if (model == 0) return;
  const uint32_t state = r32(ctx.r3);
  const Mat4 world = matrix_from_slots(ctx, base, 2);
  const Mat4 identity = identity_matrix();
  guest::Frame frame(ctx, base, kFrameBytes);
  const uint32_t list = frame.local(kListLocal);
  for (uint32_t i = 0;; ++i) {
    const uint32_t resource = model_resource(base, model);
    const uint32_t table = resource + guest::load_u32(base, resource + kPartTableField);
    if (i >= guest::load_u32(base, table + kTableCount)) return;
    const uint32_t pa = table_record(base, resource, kPartTableField, i);
    const uint32_t mb = table_record(base, resource, kMeshTableField, i);
    start_list(base, list, new_mesh_draw(ctx, base, pa, state, world));
    insert_after_head(
        base, list,
        new_matrix_command(ctx, base, kThreeMatrixCommand, {&identity, &identity, &identity}));
    build_draw(ctx, base, list, mb);
  }
}
