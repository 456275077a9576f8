// Costume parts of the lobby characters: the look-up of a body's part tables
// in the character catalogue, the preparation of one part kind (the loads its
// part list needs in the two load-slot groups) and its build (the list's
// entries applied to the character: attached joints, bound textures, joint
// offsets, angles and scales, kinds covered by others), the joint attachment
// in group A and the binding of a texture file to a model's meshes.
//
// A part list is a row of entries {u8 type, u8 length, payload}, ended by a
// type of 0; the length is the distance to the next entry. Joint bytes index
// the 64-entry joint arrays and kind bytes the ten done flags of the record:
// entries naming a joint of 64 or more or a kind of 10 or more are ignored,
// so a list can never write into the next character's record.
#include "online/lobby_scene/lobby_loading.h"
#include "velra_pch.h"

using namespace velra::game::online;
using guest::load_u16;
using guest::load_u32;
using guest::load_u8;
using guest::r32;
using guest::store_u32;

namespace {

constexpr uint8_t kNone = 255;
constexpr uint32_t kNoSlot = 0xFFFFFFFFu;

// Calls fn for every entry of the part list R (type, entry address). A
// length of 0 would never reach the next entry: the walk ends there.
template <typename Fn>
void walk_list(const uint8_t* base, uint32_t list, Fn fn) {
  uint32_t entry = list;
  while (const uint8_t type = load_u8(base, entry)) {
    fn(type, entry);
    const uint8_t length = load_u8(base, entry + 1);
    if (length == 0) break;
    entry += length;
  }
}

// Group A slot of the type-1 entries of part kind k, or kNoSlot.
uint32_t group_a_slot(const uint8_t* base, uint32_t kind) {
  const uint32_t slot = load_u8(base, kPartKindSlots + kind);
  return slot < kLoadSlots ? slot : kNoSlot;
}

// Group B slot W of a type-2 entry of kind k naming slot byte b: kind 0 uses
// slots 0 and 1, kinds 1 to 3 each their own slot 2 to 4; kNoSlot otherwise.
uint32_t group_b_slot(uint32_t kind, uint8_t named) {
  if (kind == 0) return named <= 1 ? named : kNoSlot;
  if (kind >= 1 && kind <= 3) return named == kind + 1 ? named : kNoSlot;
  return kNoSlot;
}

// The base id of group B slot 2 that its selector (+598) picks.
uint16_t slot2_base_id(const LobbyActor& a) {
  return a.slot2_base_ids[a.group_b_selectors[2] != 0 ? 0 : 1];
}

// Stops a pending load of group B slot W: the buffer the load goes into (the
// one the selector does not pick) has its queued requests cancelled.
void cancel_pending(PPCContext& ctx, uint8_t* base, LobbyActor& a, uint32_t w) {
  if (a.group_b_pending[w] == 0) return;
  const uint32_t buffer = a.group_b_buffers[2 * w + (a.group_b_selectors[w] != 0 ? 0 : 1)];
  if (buffer != 0) {
    ctx.r3 = buffer;
    sub_8266A128(ctx, base);
  }
  a.group_b_pending[w] = 0;
}

void bind_texture(PPCContext& ctx, uint8_t* base, uint32_t block, uint32_t holder, uint32_t number,
                  uint32_t file) {
  ctx.r3 = block;
  ctx.r4 = holder;
  ctx.r5 = number;
  ctx.r6 = file;
  sub_82569D50(ctx, base);
}

// Whether a type-5 entry's slot value passes: values of 5 and above always;
// below 5 unless the group A slot has a request pending or, for 0 to 3, the
// part id of kind 5 + value is 0.
bool offset_slot_passes(const LobbyActor& a, uint8_t value) {
  if (value >= kLoadSlots) return true;
  if (value <= 3 && a.part_ids[5 + value] == 0) return false;
  return a.group_a_requests[value] == 0;
}

// Degrees of a data file to 16-bit angle units, truncated toward zero.
int32_t angle_units(int16_t degrees) { return int32_t{degrees} * 65536 / 360; }

}  // namespace

// ---- Part tables of a body in the character catalogue: r4 = body id, r5 and
// r6 = addresses of the words that receive the kind table and the part-list
// table (r3 is not read). A body the catalogue does not list, or a table it
// does not have, leaves the word as it was.
PPC_FUNC_IMPL(__imp__sub_825762A8) {
  const uint32_t catalogue = load_u32(base, kCharacterCatalogueWord);
  const uint32_t entry = catalogue_body_entry(base, catalogue, r32(ctx.r4));
  if (entry == 0) return;
  if (const uint32_t kinds = load_u32(base, entry + 52); kinds != 0)
    store_u32(base, r32(ctx.r5), catalogue + kinds);
  if (const uint32_t lists = load_u32(base, entry + 56); lists != 0)
    store_u32(base, r32(ctx.r6), catalogue + lists);
}

// ---- Preparation of part kind r5 (part id r6) of the lobby character r4;
// r7 = the word that receives the part list (r3 is not read). r3 = 0 when the
// kind is done or the part cannot be resolved (no tables for the body, no id
// table for the kind, an id or list index out of range), with no list; r3 = 1
// while the part still needs its build: the list when every load it needs is
// in place, else 0. Preparing starts the loads: group A slots are asked for
// (type 1), group B textures requested with any other pending load of the
// slot cancelled (types 2 and 8), slot 2's base id set (type 7). A kind
// beyond the body's kind count answers 1 with no list.
PPC_FUNC_IMPL(__imp__sub_825696D0) {
  guest::Frame frame(ctx, base, 0x90);
  const uint32_t record = r32(ctx.r4), kind = r32(ctx.r5), output = r32(ctx.r7);
  const uint8_t part = static_cast<uint8_t>(ctx.r6);
  LobbyActor& a = guest::at<LobbyActor>(base, record);
  store_u32(base, output, 0);
  ctx.r3 = 0;
  if (a.kinds_done[kind] != 0) return;

  // Both words start at 0, so that a body without tables resolves nothing.
  const uint32_t kind_word = frame.local(0x50), list_word = frame.local(0x54);
  store_u32(base, kind_word, 0);
  store_u32(base, list_word, 0);
  ctx.r3 = kPartsBlock;
  ctx.r4 = a.body_id;
  ctx.r5 = kind_word;
  ctx.r6 = list_word;
  sub_825762A8(ctx, base);
  const uint32_t kinds = load_u32(base, kind_word), lists = load_u32(base, list_word);
  ctx.r3 = 0;
  if (kinds == 0 || lists == 0) return;
  ctx.r3 = 1;
  if (kind >= load_u32(base, kinds)) return;

  const uint32_t catalogue = load_u32(base, kCharacterCatalogueWord);
  const uint32_t ids_offset = load_u32(base, kinds + 4 + 4 * kind);
  ctx.r3 = 0;
  if (ids_offset == 0) return;
  const uint32_t ids = catalogue + ids_offset;
  if (part >= load_u32(base, ids)) return;
  const uint32_t list_index = load_u32(base, ids + 4 + 4 * part);
  if (list_index >= load_u32(base, lists)) return;
  const uint32_t list = catalogue + load_u32(base, lists + 4 + 4 * list_index);

  bool ready = true;
  walk_list(base, list, [&](uint8_t type, uint32_t entry) {
    switch (type) {
      case 1: {
        const uint32_t v = group_a_slot(base, kind);
        if (v == kNoSlot) return;
        const uint16_t first = a.group_a_held[2 * v], second = a.group_a_held[2 * v + 1];
        if (first != 0 && second != 0) ready = false;
        if (first == 0 || second == 0 || a.group_a_requests[v] != 0) a.group_a_flags[v] = 0;
        a.group_a_requests[v] = 0;
        return;
      }
      case 2: {
        const uint32_t w = group_b_slot(kind, load_u8(base, entry + 2));
        if (w == kNoSlot) return;
        const uint16_t id = load_u16(base, entry + 3);
        if (id == a.group_b_held[2 * w] || id == a.group_b_held[2 * w + 1]) {
          cancel_pending(ctx, base, a, w);
        } else {
          ready = false;
          if (id != a.group_b_requests[w]) cancel_pending(ctx, base, a, w);
        }
        a.group_b_requests[w] = id;
        return;
      }
      case 7:
        a.slot2_base_ids[a.group_b_selectors[2] != 0 ? 0 : 1] = load_u16(base, entry + 2);
        return;
      case 8: {
        const uint16_t id = static_cast<uint16_t>(slot2_base_id(a) + load_u16(base, entry + 3));
        if (id == a.group_b_held[4] || id == a.group_b_held[5]) return;
        ready = false;
        a.group_b_requests[2] = id;
        return;
      }
      default: return;
    }
  });
  if (ready) store_u32(base, output, list);
  ctx.r3 = 1;
}

// ---- Build of part kind r5 of the lobby character r4 from its part list r6
// (0 = none; r3 = the lobby scene block, handed on). A kind already done is
// left alone. The entries select the load-slot buffers and attach joints
// (type 1; kinds 7 and 8 also name the joint they adjust), bind textures
// (types 2 and 8), set the part value (4), the offset and angles of the
// adjusted joint (5), mark covered kinds done (6) and scale joints (9). The
// final step binds the kind's own textures of the body, and the kind is done.
PPC_FUNC_IMPL(__imp__sub_82568AF0) {
  guest::Frame frame(ctx, base, 0x90);
  const uint32_t block = r32(ctx.r3), record = r32(ctx.r4), kind = r32(ctx.r5);
  const uint32_t list = r32(ctx.r6);
  LobbyActor& a = guest::at<LobbyActor>(base, record);
  if (a.kinds_done[kind] != 0) return;
  const uint32_t holder = actor_model_holder(base, a.index);

  if (list != 0 && load_u8(base, list) != 0) {
    walk_list(base, list, [&](uint8_t type, uint32_t entry) {
      const uint8_t named = load_u8(base, entry + 2);
      switch (type) {
        case 1: {
          const uint32_t v = group_a_slot(base, kind);
          if (v == kNoSlot || named >= kLobbyAttachJoints) return;
          a.group_a_selectors[v] = a.group_a_held[2 * v + 1] == 0 ? 1 : 0;
          ctx.r3 = block;
          ctx.r4 = record;
          ctx.r5 = named;
          ctx.r6 = 0;
          ctx.r7 = load_u8(base, entry + 5);
          sub_82569C68(ctx, base);
          if (kind == 7) a.adjusted_joints[0] = named;
          if (kind == 8) a.adjusted_joints[1] = named;
          return;
        }
        case 2: {
          const uint32_t w = group_b_slot(kind, named);
          if (w == kNoSlot) return;
          const uint32_t selector = load_u16(base, entry + 3) == a.group_b_held[2 * w + 1] ? 1 : 0;
          a.group_b_selectors[w] = static_cast<uint8_t>(selector);
          bind_texture(ctx, base, block, holder, named, a.group_b_buffers[2 * w + selector]);
          return;
        }
        case 4: {
          const float c1 = guest::load_f32(base, kPartValueScale);
          const float inner =
              guest::fma(c1, static_cast<float>(static_cast<int8_t>(load_u8(base, entry + 3))),
                         static_cast<float>(static_cast<int8_t>(named)));
          a.part_value = c1 * inner;
          return;
        }
        case 5: {
          if (!offset_slot_passes(a, named) || !offset_slot_passes(a, load_u8(base, entry + 5)))
            return;
          be<float>* offsets = &a.joint_offsets[kind == 8 ? 6 : 0];
          const float c0 = guest::load_f32(base, kPartOffsetScale);
          const float c13 = guest::load_f32(base, kAngleToRadians);
          for (uint32_t i = 0; i < 3; ++i) {
            const auto offset = static_cast<int16_t>(load_u16(base, entry + 8 + 2 * i));
            const auto degrees = static_cast<int16_t>(load_u16(base, entry + 14 + 2 * i));
            offsets[i] = static_cast<float>(offset) * c0;
            offsets[3 + i] = static_cast<float>(angle_units(degrees)) * c13;
          }
          return;
        }
        case 6:
          if (named < kLobbyPartKinds) a.kinds_done[named] = 1;
          return;
        case 8: {
          const uint16_t id = static_cast<uint16_t>(slot2_base_id(a) + load_u16(base, entry + 3));
          const uint32_t selector = id == a.group_b_held[5] ? 1 : 0;
          a.group_b_selectors[2] = static_cast<uint8_t>(selector);
          bind_texture(ctx, base, block, holder, named, a.group_b_buffers[4 + selector]);
          return;
        }
        case 9:
          if (named < kLobbyAttachJoints) {
            a.joint_scales[named] = static_cast<float>(load_u16(base, entry + 3)) *
                                    guest::load_f32(base, kJointScaleUnit);
          }
          return;
        default: return;
      }
    });
  }

  // The body's own textures of kinds 0 to 3, in the buffers the group B
  // selectors pick.
  if (kind == 0) {
    if (a.flags501[0] != 0 && a.group_a_selectors[0] != kNone && a.group_b_selectors[1] != kNone)
      bind_texture(ctx, base, block, 0, 0, a.group_b_buffers[2 + a.group_b_selectors[1]]);
    if (a.flags501[1] != 0 && a.group_a_selectors[1] != kNone && a.group_b_selectors[0] != kNone)
      bind_texture(ctx, base, block, 0, 0, a.group_b_buffers[a.group_b_selectors[0]]);
  } else if (kind <= 3) {
    const uint8_t selector = a.group_b_selectors[1 + kind];
    if (a.flags501[0] != 0 && a.group_a_selectors[0] != kNone && selector != kNone)
      bind_texture(ctx, base, block, 0, 1, a.group_b_buffers[2 + 2 * kind + selector]);
  }
  a.kinds_done[kind] = 1;
}

// ---- Joint attachment: r4 = the lobby character, r5 = joint b, r6 = id, r7 =
// node number (r3 is not read). Joint b loses its attached part (joint 0 also
// its second draw pass start); an id below 0xFFFF records the node number and
// selects, in the first group A slot holding the id, the held value equal to
// it (a slot without a selection yet compares its first, then its second held
// value). A joint of 64 or more is ignored. r3 = 0.
PPC_FUNC_IMPL(__imp__sub_82569C68) {
  LobbyActor& a = guest::at<LobbyActor>(base, r32(ctx.r4));
  const uint32_t joint = r32(ctx.r5), id = r32(ctx.r6);
  ctx.r3 = 0;
  if (joint >= kLobbyAttachJoints) return;
  a.part_holders[joint] = 0;
  if (joint == 0) a.second_pass_node = 0;
  if (id >= 0xFFFF) return;
  a.part_nodes[joint] = static_cast<uint8_t>(ctx.r7);
  for (uint32_t i = 0; i < kLoadSlots; ++i) {
    uint8_t& selector = a.group_a_selectors[i];
    const uint32_t first = selector <= 1 ? selector : 0;
    if (a.group_a_held[2 * i + first] == id) {
      selector = static_cast<uint8_t>(first);
      return;
    }
    if (a.group_a_held[2 * i + (1 - first)] == id) {
      selector = static_cast<uint8_t>(1 - first);
      return;
    }
  }
}

// ---- Texture binding on a model: r4 = model holder, r5 = texture number n,
// r6 = texture file or 0 (r3 is not read). Every binding record of every
// sub-part of every mesh that names texture n points at the file's texture
// (the file's word +20, + 12, from its start) or, without a file, at the
// model's own texture section n. A holder of 0 is a model without meshes.
PPC_FUNC_IMPL(__imp__sub_82569D50) {
  guest::Frame frame(ctx, base, 0x90);
  const uint32_t holder = r32(ctx.r4), number = r32(ctx.r5), file = r32(ctx.r6);
  const uint32_t model = holder != 0 ? load_u32(base, holder) : 0;
  const uint32_t data = model != 0 ? load_u32(base, model) : 0;
  if (data == 0) return;
  const uint32_t texture = file != 0 ? file + load_u32(base, file + 20) + 12 : 0;
  auto own_texture = [&] {
    const uint32_t directory = data + load_u32(base, data + 20);
    const uint32_t section = load_u32(base, directory + 24) + number;
    return data + load_u32(base, data + 16 * section + 20) + 12;
  };
  const uint32_t meshes = load_u32(base, data + load_u32(base, data + 36) + 32);
  for (uint32_t m = 0; m < meshes; ++m) {
    ctx.r3 = holder;
    ctx.r4 = m;
    sub_827589B8(ctx, base);
    const uint32_t mesh = r32(ctx.r3);
    if (mesh == 0) continue;
    const uint32_t parts = load_u32(base, mesh + 20), part_array = load_u32(base, mesh + 32);
    for (uint32_t p = 0; p < parts; ++p) {
      const uint32_t part = load_u32(base, part_array + 4 * p);
      if (part == 0) continue;
      const uint32_t records = part + load_u32(base, part + 28);
      const uint32_t count = load_u32(base, part + 24);
      for (uint32_t r = 0; r < count; ++r) {
        const uint32_t binding = records + 64 * r;
        const uint32_t named = load_u32(base, binding + 8);
        if (named == 0xFFFFFFFFu || named != number) continue;
        store_u32(base, binding + 12, file != 0 ? texture : own_texture());
      }
    }
  }
}
