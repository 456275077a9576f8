// Animation managers: binding to the arena, start, the phase writers, the
// node evaluator of the procedural class and the evaluation that fills the
// parts' instance matrix lists with one matrix per group key.
#include "scene/animation_evaluators/animation_managers.h"

namespace velra::game::animation_evaluators {
namespace {

constexpr uint32_t kListMethods = 0x823BFB8C;  // the double-buffered list kind
constexpr uint32_t kBaseMethods = 0x823BFBC8;  // the managers' base class

// Instance matrix lists of the double-buffered kind, 140 bytes, and the
// offsets of their method table that the managers use.
constexpr uint32_t kInstanceListSize = 140;
constexpr uint32_t kListStart = 8;
constexpr uint32_t kListFinish = 12;
constexpr uint32_t kListCurrentSlot = 28;  // r3 = the current slot
constexpr uint32_t kListClearSlot = 48;    // r4 = slot
constexpr uint32_t kListAppend = 56;       // r4 = slot, r5 = matrix, f1 = float
// Cleared when a list is carved: capacity, matrix area, float array, the
// header pointer table and the two slot counts.
constexpr uint32_t kClearedListWords[] = {4, 8, 12, 124, 128, 132, 136};

// Arena: word +16 is the next free byte of its general area; method +4 takes
// r4 bytes from there.
constexpr uint32_t kArenaFree = 16;
constexpr uint32_t kArenaTake = 4;

uint32_t part_entry(const AnimationManager& m, uint32_t k) {
  return m.part_entries + sizeof(AnimationPartEntry) * k;
}
uint32_t list_of(const AnimationPartEntry& entry, uint32_t j) {
  return entry.lists + kInstanceListSize * j;
}

void take_from_arena(PPCContext& ctx, uint8_t* base, uint32_t arena, uint32_t bytes) {
  ctx.r4 = bytes;
  guest::call_virtual(ctx, base, arena, kArenaTake / 4);
}

uint32_t current_slot(PPCContext& ctx, uint8_t* base, uint32_t list) {
  guest::call_virtual(ctx, base, list, kListCurrentSlot / 4);
  return guest::r32(ctx.r3);
}

// Calls method `slot` of every list of every part, counts re-read after each.
void call_every_list(PPCContext& ctx, uint8_t* base, uint32_t manager, uint32_t slot) {
  for (uint32_t k = 0; k < manager_at(base, manager).part_count; ++k) {
    const auto& entry =
        guest::at<AnimationPartEntry>(base, part_entry(manager_at(base, manager), k));
    for (uint32_t j = 0; j < entry.list_count; ++j)
      guest::call_virtual(ctx, base, list_of(entry, j), slot / 4);
  }
}

// Appends instance matrix `matrix` to the first part whose draw object is
// `target`: into list total / capacity of the current slot while the lists
// have room; dropped when they are full or no part draws the target.
void append_to_target(PPCContext& ctx, uint8_t* base, uint32_t manager, uint32_t target,
                      uint32_t matrix) {
  const auto& m = manager_at(base, manager);
  const uint32_t parts = m.part_count;
  for (uint32_t q = 0; q < parts; ++q) {
    const auto& d = guest::at<AnimationPartDescriptor>(
        base, m.part_descriptors + sizeof(AnimationPartDescriptor) * q);
    if (d.draw_object != target) continue;
    auto& entry = guest::at<AnimationPartEntry>(base, part_entry(m, q));
    const uint32_t s = current_slot(ctx, base, entry.lists);
    const uint32_t total_at = part_entry(m, q) + 12 + 4 * s;
    const uint32_t total = guest::load_u32(base, total_at);
    const uint32_t cap = entry.capacity, lists = entry.list_count;
    if (cap * lists > total) {
      const uint32_t index = total / cap;
      if (index < lists) {
        ctx.r4 = s;
        ctx.r5 = matrix;
        ctx.f1 = image_float(base, kUnit);
        guest::call_virtual(ctx, base, list_of(entry, index), kListAppend / 4);
        guest::store_u32(base, total_at, guest::load_u32(base, total_at) + 1);
      }
    }
    return;
  }
}

}  // namespace

void call_manager(PPCContext& ctx, uint8_t* base, uint32_t manager, uint32_t slot, uint32_t result,
                  uint32_t index) {
  ctx.r3 = result;
  ctx.r4 = manager;
  ctx.r5 = index;
  guest::call_table_slot(ctx, base, manager_at(base, manager).methods, slot / 4);
}

NodeInput node_input(uint8_t* base, uint32_t manager, uint32_t i, const engine::Mat4& n) {
  const auto& m = manager_at(base, manager);
  const uint32_t rest_at = m.rest_nodes + sizeof(AnimationNodeRest) * i;
  const auto& rest = guest::at<AnimationNodeRest>(base, rest_at);
  const auto& pose =
      guest::at<AnimationNodePose>(base, m.pose_nodes + sizeof(AnimationNodePose) * i);
  const engine::Mat4 r = engine::load_mat4(base, rest_at);
  if (rest.attachment == -1) return {r, image_float(base, kZero)};
  float d[3];
  for (int e = 0; e < 3; ++e)
    d[e] = guest::flush_denormal(static_cast<float>(pose.pivot[e]) - rest.pivot[e]);
  return {engine::multiply(r, n), placed_x(n, d[0], d[1], d[2])};
}

void for_each_group_instance(PPCContext& ctx, uint8_t* base, uint32_t manager, uint32_t i,
                             const engine::Mat4& q, float value, bool groups_once, uint32_t scratch,
                             const InstanceUse& use) {
  const uint32_t c_at = scratch, a_at = scratch + 64, i_at = scratch + 128;
  const uint32_t first_groups =
      guest::at<AnimationGroupHeader>(base, manager_at(base, manager).groups).groups;
  for (uint32_t g = 0;; ++g) {
    const auto& header = guest::at<AnimationGroupHeader>(base, manager_at(base, manager).groups);
    if (g >= header.group_count) break;
    const uint32_t group = (groups_once ? first_groups : static_cast<uint32_t>(header.groups)) +
                           sizeof(AnimationGroup) * g;
    ctx.f1 = indexed_phase(base, manager_at(base, manager), i + g);
    ctx.f2 = value;
    call_manager(ctx, base, manager, kManagerGroupMatrix, c_at, g);
    const engine::Mat4 cq = engine::multiply(engine::load_mat4(base, c_at), q);
    for (uint32_t p = 0; p < guest::at<AnimationGroup>(base, group).part_count; ++p) {
      const uint32_t track_at =
          guest::load_u32(base, guest::at<AnimationGroup>(base, group).tracks + 4 * p);
      const uint32_t keys = guest::at<GroupTrack>(base, track_at).key_count;
      for (uint32_t key = 0; key < keys; ++key) {
        ctx.r3 = a_at;
        ctx.r4 = group;
        ctx.r5 = p;
        ctx.r6 = key;
        sub_825AD988(ctx, base);
        engine::store_mat4(base, i_at, engine::multiply(engine::load_mat4(base, a_at), cq));
        const auto& track = guest::at<GroupTrack>(base, track_at);
        use(track.targets + 40 * guest::load_u32(base, track.target_indices + 4 * key), i_at);
      }
    }
  }
}

}  // namespace velra::game::animation_evaluators

using namespace velra::game::animation_evaluators;

// Binds a manager to its arena: r3 = manager, r4 = AnimationArena, r5 = a word
// kept at +44, r6 = part count n, r7 = n AnimationPartDescriptor records. The
// part entries (20 bytes each) and then each part's instance matrix lists are
// carved from the arena's general area and the lists set up for the part's
// draw object. An arena without free area leaves the manager without parts
// (part count 0, no entries): nothing is built at guest address 0 and the
// arena is not advanced off it. The manager is left stopped.
PPC_FUNC_IMPL(__imp__sub_825AFDA8) {
  const uint32_t manager = guest::r32(ctx.r3), arena = guest::r32(ctx.r4);
  const uint32_t n = guest::r32(ctx.r6), descriptors = guest::r32(ctx.r7);
  auto& m = manager_at(base, manager);
  m.owner_word = guest::r32(ctx.r5);
  m.part_count = n;
  m.arena = arena;
  m.part_descriptors = descriptors;
  const uint32_t entries = guest::load_u32(base, arena + kArenaFree);
  if (entries == 0 && n != 0) {
    m.part_count = 0;
    m.part_entries = 0;
    m.active = 0;
    return;
  }
  if (entries != 0 && static_cast<int32_t>(n) >= 1)
    guest::fill_guest(base, entries, 0, sizeof(AnimationPartEntry) * n);
  take_from_arena(ctx, base, arena, sizeof(AnimationPartEntry) * n);
  m.part_entries = entries;
  for (uint32_t k = 0; k < n; ++k) {
    const auto& d =
        guest::at<AnimationPartDescriptor>(base, descriptors + sizeof(AnimationPartDescriptor) * k);
    const uint32_t count = d.list_count;
    ctx.r3 = m.arena;
    ctx.r4 = count;
    sub_825B0F98(ctx, base);
    const uint32_t first = guest::r32(ctx.r3);
    for (uint32_t j = 0; j < count; ++j)
      guest::store_u32(base, first + 4 + kInstanceListSize * j, d.capacity);
    auto& entry = guest::at<AnimationPartEntry>(base, entries + sizeof(AnimationPartEntry) * k);
    entry.lists = first;
    entry.list_count = count;
    entry.capacity = d.capacity;
    entry.totals[0] = 0;
    entry.totals[1] = 0;
    for (uint32_t j = 0; j < entry.list_count; ++j) {
      ctx.r3 = list_of(entry, j);
      ctx.r4 = d.draw_object;
      ctx.r5 = m.arena;
      ctx.r6 = ctx.r7 = ctx.r8 = 0;
      sub_825AB868(ctx, base);
    }
  }
  m.active = 0;
}

// Carves c instance matrix lists of the double-buffered kind from the arena
// r3 (r4 = c): each gets the list method table and its capacity, storage and
// count words cleared. Returns the first list, or 0 when the arena has no free
// area (nothing is built then).
PPC_FUNC_IMPL(__imp__sub_825B0F98) {
  const uint32_t arena = guest::r32(ctx.r3), count = guest::r32(ctx.r4);
  const uint32_t first = guest::load_u32(base, arena + kArenaFree);
  if (first != 0 && static_cast<int32_t>(count) >= 1) {
    for (uint32_t j = 0; j < count; ++j) {
      const uint32_t list = first + kInstanceListSize * j;
      guest::store_u32(base, list, kListMethods);
      for (uint32_t word : kClearedListWords) guest::store_u32(base, list + word, 0);
    }
  }
  take_from_arena(ctx, base, arena, kInstanceListSize * count);
  ctx.r3 = first;
}

// Starts a stopped manager (r3): phase to the image's zero, every list's
// method +8, active word 1, then the owning class's start method (+16). A
// running manager is left as it is.
PPC_FUNC_IMPL(__imp__sub_825AFF68) {
  const uint32_t manager = guest::r32(ctx.r3);
  auto& m = manager_at(base, manager);
  if (m.active != 0) return;
  guest::store_u32(base, manager + 28, guest::load_u32(base, kZero));
  call_every_list(ctx, base, manager, kListStart);
  m.active = 1;
  guest::call_virtual(ctx, base, manager, kManagerStart / 4);
}

// Advance method of the procedural manager: while running, the phase grows by
// the frame's time step.
PPC_FUNC_IMPL(__imp__sub_825B0028) {
  auto& m = manager_at(base, guest::r32(ctx.r3));
  if (m.active != 0) m.phase = static_cast<float>(m.phase) + kFrameStep(base);
}

// Advance method of the classes that keep a phase at +28 and no active word.
PPC_FUNC_IMPL(__imp__sub_825AE0E8) {
  const uint32_t object = guest::r32(ctx.r3);
  guest::store_f32(base, object + 28, guest::load_f32(base, object + 28) + kFrameStep(base));
}

// Phase reset of the same classes: +28 takes the image's zero.
PPC_FUNC_IMPL(__imp__sub_825AE0D8) {
  const uint32_t object = guest::r32(ctx.r3);
  guest::store_f32(base, object + 28, image_float(base, kZero));
}

// Deleting destructor of the managers' base class: r3 = object, r4 = flags.
// The base method table goes back into +0; bit 0 of r4 frees the object.
PPC_FUNC_IMPL(__imp__sub_825AE090) {
  const uint32_t object = guest::r32(ctx.r3);
  const uint32_t flags = guest::r32(ctx.r4);
  guest::store_u32(base, object, kBaseMethods);
  if ((flags & 1) != 0) {
    ctx.r3 = object;
    sub_829EE200(ctx, base);
  }
  ctx.r3 = object;
}

// Node evaluator of the procedural manager (method +28): r3 = 64-byte result,
// r4 = manager, r5 = node index i. The sway of the node's phase (phase + i x
// step) expressed in the node's rest frame: rest^-1 x P x rest; returns r3.
PPC_FUNC_IMPL(__imp__sub_825AF158) {
  const uint32_t result = guest::r32(ctx.r3), manager = guest::r32(ctx.r4);
  const uint32_t i = guest::r32(ctx.r5);
  {
    guest::Frame frame(ctx, base, 0x150);
    const uint32_t sway = frame.local(0x60), inverse = frame.local(0xA0),
                   determinant = frame.local(0xE0);
    const auto& m = manager_at(base, manager);
    ctx.r3 = sway;
    ctx.r4 = m.parameters;
    ctx.f1 = indexed_phase(base, m, i);
    sub_825B0E70(ctx, base);
    const engine::Mat4 rest = engine::load_mat4(
        base, manager_at(base, manager).rest_nodes + sizeof(AnimationNodeRest) * i);
    engine::pass_matrix(ctx, base, rest, 2);
    ctx.r3 = inverse;
    ctx.r4 = determinant;
    sub_8241E808(ctx, base);
    const engine::Mat4 p = engine::load_mat4(base, sway);
    const engine::Mat4 r_inv = engine::load_mat4(base, inverse);
    engine::store_mat4(base, result, engine::multiply(engine::multiply(r_inv, p), rest));
  }
  ctx.r3 = result;
}

// Evaluation of a running manager (r3): the current slot of every part is
// emptied; then for every node its matrix N (method +28), W (the rest matrix
// for an unattached node, else rest x N) and Q (method +32 of W), and for
// every group of the node its matrix C (method +36 at phase + (i + g) x step);
// every key of every part of the group gives the instance A x (C x Q), which
// goes to the first part drawing the key's target. Finally every list's
// method +12. A stopped manager is left untouched.
PPC_FUNC_IMPL(__imp__sub_825B0050) {
  const uint32_t manager = guest::r32(ctx.r3);
  if (manager_at(base, manager).active == 0) return;
  guest::Frame frame(ctx, base, 0x200);
  const uint32_t n_at = frame.local(0x80), q_at = frame.local(0xC0), c_at = frame.local(0x100);

  for (uint32_t k = 0; k < manager_at(base, manager).part_count; ++k) {
    const uint32_t at = part_entry(manager_at(base, manager), k);
    const uint32_t s = current_slot(ctx, base, guest::at<AnimationPartEntry>(base, at).lists);
    guest::store_u32(base, at + 12 + 4 * s, 0);
    for (uint32_t j = 0; j < guest::at<AnimationPartEntry>(base, at).list_count; ++j) {
      ctx.r4 = s;
      guest::call_virtual(ctx, base, list_of(guest::at<AnimationPartEntry>(base, at), j),
                          kListClearSlot / 4);
    }
  }

  for (uint32_t i = 0; i < manager_at(base, manager).node_count; ++i) {
    call_manager(ctx, base, manager, kManagerNodeMatrix, n_at, i);
    const NodeInput node = node_input(base, manager, i, engine::load_mat4(base, n_at));
    matrix_to_slots(ctx, base, frame.sp(), node.matrix, 3);
    call_manager(ctx, base, manager, kManagerNodeOutput, q_at, i);
    const engine::Mat4 q = engine::load_mat4(base, q_at);
    for_each_group_instance(ctx, base, manager, i, q, node.value, false, c_at,
                            [&](uint32_t target, uint32_t instance) {
                              append_to_target(ctx, base, manager, target, instance);
                            });
  }

  call_every_list(ctx, base, manager, kListFinish);
}
