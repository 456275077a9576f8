// Loading of the lobby characters: the per-frame driver that moves every used
// LobbyActor record from its body request through the body set-up to its
// costume parts, and the body set-up itself (record reset, body values,
// catalogue tables, load-slot group state, joint bind matrices, model binding
// and motion tables).
#include <algorithm>

#include "core/engine/shader_state.h"
#include "online/lobby_scene/lobby_loading.h"
#include "scene/soft_body/vector_math.h"
#include "velra_pch.h"

using namespace velra::game::online;
using guest::load_u16;
using guest::load_u32;
using guest::load_u8;
using guest::r32;
using guest::store_u32;
namespace engine = velra::game::engine;

namespace {

constexpr uint8_t kNone = 255;
constexpr uint32_t kJointSection = 16;
constexpr uint32_t kSkinSection = 18;
// Group A region sizes when the body file gives none.
constexpr uint32_t kDefaultRegionSizes[4] = {0x5F000, 0x29000, 0x10000, 0x10000};

uint32_t call_r3(PPCContext& ctx, uint8_t* base, PPCFunc* fn, uint32_t r3) {
  ctx.r3 = r3;
  fn(ctx, base);
  return r32(ctx.r3);
}

// The address of the 64-byte model-space matrix of node j of the model
// object X.
uint32_t node_matrix(PPCContext& ctx, uint8_t* base, uint32_t model, uint32_t j) {
  ctx.r3 = model;
  ctx.r4 = j;
  sub_82758490(ctx, base);
  return r32(ctx.r3);
}

// The inverse of m through the scene code's matrix inverse (its determinant
// is not kept), in the frame layout these routines use.
engine::Mat4 inverse(PPCContext& ctx, uint8_t* base, const engine::Mat4& m) {
  namespace sb = velra::game::soft_body;
  return sb::frame_inverse(ctx, base, m, sb::InverseFrame{0x100, 0x80, 0x60});
}

// The parent's joint index of joint j in the joint section G, or -1 when
// j has no record, no parent, a parent outside the section or a null parent
// entry.
int32_t parent_joint(const uint8_t* base, uint32_t section, uint32_t j) {
  if (section == 0) return -1;
  const uint32_t count = load_u32(base, section + 20);
  const uint32_t records = load_u32(base, section + 32);
  for (uint32_t r = 0; r < count; ++r) {
    const uint32_t record = load_u32(base, records + 4 * r);
    if (record == 0 || load_u16(base, record + 64) != j) continue;
    const int16_t parent = static_cast<int16_t>(load_u16(base, record + 66));
    if (parent < 0 || static_cast<uint32_t>(parent) >= count) return -1;
    const uint32_t parent_record = load_u32(base, records + 4 * static_cast<uint32_t>(parent));
    if (parent_record == 0) return -1;
    return load_u16(base, parent_record + 64);
  }
  return -1;
}

// Bind matrices of every joint: relative to its parent at +3072, the inverse
// of its model-space matrix at +4608.
void set_up_joints(PPCContext& ctx, uint8_t* base, LobbyActor& actor, uint32_t index,
                   uint32_t matrices) {
  const uint32_t holder = actor_model_holder(base, index);
  const uint32_t count = call_r3(ctx, base, sub_8256CC38, holder);
  // The matrix block holds 24 joints of each kind.
  const uint32_t joints = std::min(count, kLobbyJointCapacity);
  actor.joint_count = static_cast<int32_t>(joints);
  if (joints == 0) return;
  const uint32_t model = load_u32(base, holder);
  for (uint32_t j = 0; j < joints; ++j) {
    const uint32_t local = matrices + kBindLocalMatrices + 64 * j;
    ctx.r3 = model;
    ctx.r4 = kJointSection;
    sub_82757A30(ctx, base);
    const int32_t parent = parent_joint(base, r32(ctx.r3), j);
    // Read before the parent's lookup, which may grow the matrix array.
    const uint32_t joint_address = node_matrix(ctx, base, model, j);
    const engine::Mat4 joint = engine::load_mat4(base, joint_address);
    if (parent >= 0) {
      const engine::Mat4 parent_matrix =
          engine::load_mat4(base, node_matrix(ctx, base, model, static_cast<uint32_t>(parent)));
      engine::store_mat4(base, local, engine::multiply(joint, inverse(ctx, base, parent_matrix)));
    } else {
      guest::copy_guest(base, local, joint_address, 64);
    }
    engine::store_mat4(base, local + (kInverseBindMatrices - kBindLocalMatrices),
                       inverse(ctx, base, joint));
  }
}

// The binding object of a body with skinned meshes is bound to the model;
// without them it keeps the four static components.
void set_up_binding(PPCContext& ctx, uint8_t* base, LobbyActor& actor, uint32_t index) {
  const uint32_t holder = actor_model_holder(base, index);
  const uint32_t binding = kActorBindings + kActorBindingBytes * index;
  if (call_r3(ctx, base, sub_8275E6C0, holder) == 0) {
    actor.skinned = 0;
    ctx.r3 = binding;
    sub_8275C888(ctx, base);
    for (uint32_t c = 0; c < 4; ++c) store_u32(base, binding + 4 + 4 * c, kStaticComponents[c]);
    return;
  }
  actor.skinned = 1;
  ctx.r4 = holder;
  ctx.r5 = 0;
  guest::call_virtual(ctx, base, binding, 2);
  ctx.r3 = load_u32(base, holder);
  ctx.r4 = kSkinSection;
  sub_82757A30(ctx, base);
  const uint32_t skin = r32(ctx.r3);
  guest::call_virtual(ctx, base, load_u32(base, binding + 8), 24);
  ctx.r4 = skin;
  guest::call_virtual(ctx, base, load_u32(base, binding + 4), 1);
}

}  // namespace

// ---- Per-frame driver of the lobby characters' loading: r3 = the lobby
// scene block (0x83C27194), handed unchanged to the part routines. For every
// used record (+464): parts pending (+467) are prepared until the assembly
// reports every part built (ready: +466 = 1, +467 = 0, +0 = 0); a record
// waiting for its body file (+465) gets its body built once the slot's
// request is idle with the wanted body id loaded, and its parts prepared; an
// idle record with a body id requests the body file (releasing the slot first
// when it is busy with another id). Then every record with parts pending or
// ready runs its two load-slot groups' frame updates.
PPC_FUNC_IMPL(__imp__sub_825686B8) {
  guest::Frame frame(ctx, base, 0x80);
  const uint32_t block = r32(ctx.r3);
  for (uint32_t i = 0; i < kLobbyActorRecords; ++i) {
    LobbyActor& a = lobby_actor(base, i);
    if (a.slot_in_use == 0 || a.model_loaded != 0) continue;
    const uint32_t record = lobby_actor_address(i);
    if (a.body_built != 0) {
      ctx.r4 = record;
      if (call_r3(ctx, base, sub_82568850, block) == 0) {
        a.body_built = 0;
        a.model_loaded = 1;
        a.present = 0;
      }
      continue;
    }
    auto& request = actor_asset_request(base, i);
    if (a.body_requested != 0) {
      if (request.state != kNone || request.byte3 != a.body_id) continue;
      call_r3(ctx, base, sub_8256A8D0, i);
      a.body_built = 1;
      a.body_requested = 0;
      ctx.r4 = record;
      call_r3(ctx, base, sub_82568850, block);
      continue;
    }
    if (a.body_id == kNone) continue;
    if (request.byte2 != a.body_id) {
      if (request.state != kNone) call_r3(ctx, base, sub_8266AE40, i);
      request.state = 0;
      request.byte1 = 0;
      request.byte2 = a.body_id;
      velra::game::sound_manager::asset_manager(base).work_pending = 1;
    }
    a.body_requested = 1;
  }
  for (uint32_t i = 0; i < kLobbyActorRecords; ++i) {
    const LobbyActor& a = lobby_actor(base, i);
    if (a.slot_in_use == 0 || (a.model_loaded == 0 && a.body_built == 0)) continue;
    ctx.r4 = lobby_actor_address(i);
    call_r3(ctx, base, sub_825691D8, block);
    // Group A's update leaves the record in r4 for group B's.
    call_r3(ctx, base, sub_825692E0, block);
  }
}

// ---- Body set-up of the lobby character r3 (0-16) from its loaded files:
// clears the record's bytes +0 to +463 (its load state and part ids stay),
// clears its matrix and work blocks, takes the body flag, joint lists and
// the four scaled body values from the body file and the kind and part-list
// tables from the catalogue (an id the catalogue does not list leaves them),
// resets both load-slot groups and cuts their memory into regions, builds the
// bind matrices of at most 24 joints, binds the model (or the static
// components without skinned meshes) and relocates the motion tables; the
// character then asks for its first action (+480 = 1).
PPC_FUNC_IMPL(__imp__sub_8256A8D0) {
  guest::Frame frame(ctx, base, 0x90);
  const uint32_t index = r32(ctx.r3);
  const uint32_t record = lobby_actor_address(index);
  LobbyActor& a = lobby_actor(base, index);
  const ActorAssetSlot& slot = actor_asset_slot(base, index);

  guest::fill_guest(base, record, 0, offsetof(LobbyActor, slot_in_use));
  a.index = static_cast<uint8_t>(index);
  const uint32_t zero = load_u32(base, kLobbyZero);
  for (const uint32_t offset : {24u, 28u, 32u, 40u, 44u}) store_u32(base, record + offset, zero);
  a.yaw = 0;
  a.target_yaw = 0;

  const uint32_t matrices = kActorMatrixBlocks + kActorMatrixBlockBytes * index;
  guest::fill_guest(base, matrices, 0, kActorMatrixBlockBytes);
  a.matrix_block = matrices;
  const uint32_t work = kActorWorkBlocks + kActorWorkBlockBytes * index;
  guest::fill_guest(base, work, 0, kActorWorkBlockBytes);
  a.work_block = work;

  const uint32_t body = slot.body_file;
  const uint32_t flags = body + load_u32(base, body + 4);
  a.body_flag = load_u8(base, flags);
  a.joint_flags = flags + 1;
  a.joint_list = body + load_u32(base, body + 8);
  const uint32_t values = body + load_u32(base, body + 12);
  const float scale = guest::load_f32(base, kFileValueScale);
  auto body_value = [&](uint32_t k) {
    return static_cast<float>(static_cast<int32_t>(load_u32(base, values + 4 * k))) * scale;
  };
  for (uint32_t k = 0; k < 3; ++k) a.body_values[k] = body_value(k);
  a.body_value4 = body_value(3);

  const uint32_t catalogue = load_u32(base, kCharacterCatalogueWord);
  if (const uint32_t entry = catalogue_body_entry(base, catalogue, a.body_id); entry != 0) {
    if (const uint32_t kinds = load_u32(base, entry + 52); kinds != 0)
      a.kind_table = catalogue + kinds;
    if (const uint32_t lists = load_u32(base, entry + 56); lists != 0)
      a.part_list_table = catalogue + lists;
  }
  a.group_a_block = slot.group_a_block;
  a.group_b_block = slot.group_b_block;

  for (uint32_t k = 0; k < kLoadSlots; ++k) {
    a.group_a_selectors[k] = kNone;
    a.group_a_slots[2 * k] = kNone;
    a.group_a_slots[2 * k + 1] = kNone;
    a.group_a_requests[k] = 0xFFFF;
    a.group_a_held[2 * k] = 0xFFFF;
    a.group_a_held[2 * k + 1] = 0xFFFF;
  }
  ctx.r4 = index;
  call_r3(ctx, base, sub_82569478, kLobbySceneBlock);
  for (uint32_t k = 0; k < kLoadSlots; ++k) {
    a.group_b_selectors[k] = kNone;
    a.group_b_requests[k] = 0xFFFF;
    a.group_b_held[2 * k] = 0xFFFF;
    a.group_b_held[2 * k + 1] = 0xFFFF;
  }
  ctx.r4 = index;
  ctx.r5 = 0;
  call_r3(ctx, base, sub_825695C0, kLobbySceneBlock);

  set_up_joints(ctx, base, a, index, matrices);
  set_up_binding(ctx, base, a, index);

  store_u32(base, record + kAnimEnded, 1);
  call_r3(ctx, base, sub_8256DC20, index);
  a.requested_action = 1;
}

// ---- Group A of the lobby character r4 (r3 is not read): the slot numbers
// 5 x index + k of the slots' first held values, and the slots' memory cut
// from the group's block into four regions, each made read-write. The sizes
// come from the body file's region-size block above version 5, else
// 0x5F000, 0x29000, 0x10000 and 0x10000.
PPC_FUNC_IMPL(__imp__sub_82569478) {
  guest::Frame frame(ctx, base, 0x80);
  const uint32_t index = r32(ctx.r4);
  LobbyActor& a = lobby_actor(base, index);
  for (uint32_t k = 0; k < kLoadSlots; ++k)
    a.group_a_slots[2 * k] = static_cast<uint8_t>(5 * index + k);

  const uint32_t body = actor_asset_slot(base, index).body_file;
  uint32_t sizes[4];
  const uint32_t size_block = load_u32(base, body + 24);
  for (uint32_t k = 0; k < 4; ++k) {
    sizes[k] = load_u32(base, body) > 5 && size_block != 0
                   ? load_u32(base, body + size_block + 4 * k)
                   : kDefaultRegionSizes[k];
  }
  const uint32_t start = a.group_a_block;
  a.group_a_regions[2] = start;                                              // +564
  a.group_a_regions[0] = start + sizes[0];                                   // +556
  a.group_a_regions[4] = start + sizes[0] + sizes[1];                        // +572
  a.group_a_regions[6] = start + sizes[0] + sizes[1] + sizes[2];             // +580
  a.group_a_regions[8] = start + sizes[0] + sizes[1] + sizes[2] + sizes[3];  // +588
  uint32_t region = start;
  for (uint32_t k = 0; k < 4; ++k) {
    ctx.r3 = region;
    ctx.r4 = sizes[k];
    ctx.r5 = 4;
    sub_82782550(ctx, base);
    region += sizes[k];
  }
}

// ---- Joint count of a lobby body: r3 = the model holder. The number of
// leading node kind entries whose skin count (+60) is 0 or 1, counted while
// below the mesh table's count (and the node kind table's own count). A
// holder, model or model data of 0 has no joints.
PPC_FUNC_IMPL(__imp__sub_8256CC38) {
  const uint32_t holder = r32(ctx.r3);
  const uint32_t model = holder != 0 ? load_u32(base, holder) : 0;
  const uint32_t data = model != 0 ? load_u32(base, model) : 0;
  if (data == 0) {
    ctx.r3 = 0;
    return;
  }
  const uint32_t meshes = load_u32(base, data + load_u32(base, data + 36) + 32);
  const uint32_t kinds = data + load_u32(base, data + 52);
  const uint32_t limit = std::min(meshes, load_u32(base, kinds + 32));
  const uint32_t entries = load_u32(base, kinds + 44);
  uint32_t n = 0;
  while (n < limit) {
    const uint32_t entry = load_u32(base, entries + 4 * n);
    if (entry == 0 || load_u32(base, entry + 60) > 1) break;
    ++n;
  }
  ctx.r3 = n;
}

// ---- Motion tables of the lobby character r3: the entries of the motion
// file's tables (the fourth only above version 3) become guest addresses in
// place, an entry only while it is not above its own address, so that a
// second run changes nothing. The record keeps the entries of the first
// (+296), third (+300), second (+304, 0 when empty) and fourth table (+308,
// 0 when absent); the animation player starts with no animation (+200 = -1).
PPC_FUNC_IMPL(__imp__sub_8256DC20) {
  const uint32_t index = r32(ctx.r3);
  const uint32_t record = lobby_actor_address(index);
  LobbyActor& a = lobby_actor(base, index);
  const uint32_t file = actor_asset_slot(base, index).motion_file;
  const uint32_t tables = load_u32(base, file) > 3 ? 4 : 3;
  uint32_t table[4] = {};
  for (uint32_t t = 0; t < tables; ++t) {
    table[t] = file + load_u32(base, file + 4 + 4 * t);
    const uint32_t count = load_u32(base, table[t]);
    for (uint32_t e = 0; e < count; ++e) {
      const uint32_t at = table[t] + 4 + 4 * e;
      const uint32_t value = load_u32(base, at);
      if (value <= at) store_u32(base, at, file + value);
    }
  }
  a.motion_tables[0] = table[0] + 4;
  a.motion_tables[2] = load_u32(base, table[1]) != 0 ? table[1] + 4 : 0;
  a.motion_tables[1] = table[2] + 4;
  a.motion_tables[3] = tables == 4 ? table[3] + 4 : 0;
  store_u32(base, record + kAnimNumber, 0xFFFFFFFFu);
}
