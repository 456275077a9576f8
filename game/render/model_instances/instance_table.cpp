// The model instance table: 33 records of 128 bytes at 0x83C0B740, one per
// handle. Handles 0 to 28 are chosen by the callers, 29 to 32 are handed out
// on request. Record 33 would be the deformation job queue's lock, so every
// routine refuses handles above 32 as it refuses negative ones. An instance
// binds a signed deformation block, prepared in the instance memory, to a
// world matrix and bone matrices; two instances may be linked, the entries of
// one attached to named points of the other, until either is released.
#include <string>

#include "core/engine/shader_state.h"
#include "render/model_instances/model_instances.h"

using namespace velra::game::model_instances;
using guest::r32;

namespace {

constexpr uint32_t kFragmentBone8 = 0x822A7AEC;   // entry-name fragment of the first callback
constexpr uint32_t kFragmentBone14 = 0x822A7AF4;  // entry-name fragment of the second callback
constexpr uint32_t kBone8Callback = 0x824ADFA0;
constexpr uint32_t kBone14Callback = 0x824AE568;

bool valid_handle(int32_t h) { return h >= 0 && h <= kLastHandle; }

void set_identity(ModelInstance& r) {
  for (int i = 0; i < 16; ++i) r.matrix[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

// The free state of a record (+88 is left as it is).
void reset(ModelInstance& r) {
  set_identity(r);
  r.block = 0;
  r.link = -1;
  r.solver = 0xFFFFFFFFu;
  r.bones = r.param0 = r.param1 = 0;
  r.memory = r.memory_size = r.release = 0;
  r.pose_pending = 1;
  r.full_request = r.param_request = r.frame_stamp = 0;
}

uint32_t call1(PPCContext& ctx, uint8_t* base, void (*fn)(PPCContext&, uint8_t*), uint32_t a,
               uint32_t b = 0) {
  ctx.r3 = a;
  ctx.r4 = b;
  fn(ctx, base);
  return r32(ctx.r3);
}

// For every link name of every entry of instance `from` that names an
// attachable point of the LinkPointTable of block `to`, runs `act` (attach
// or detach) with the entry and the point's node. `to` is re-read through
// `to_record` before each name when given.
void for_each_linked_node(PPCContext& ctx, uint8_t* base, uint32_t from, uint32_t to_record,
                          void (*act)(PPCContext&, uint8_t*), int32_t set_link = -2) {
  for (int32_t j = 0; j < block_count(base, from); ++j) {
    const uint32_t entry = block_entry(ctx, base, from, j);
    for (int32_t k = 0; k < static_cast<int32_t>(call1(ctx, base, sub_82493090, entry)); ++k) {
      const uint32_t name = call1(ctx, base, sub_82493120, entry, static_cast<uint32_t>(k));
      const uint32_t to = guest::load_u32(base, to_record + offsetof(ModelInstance, block));
      if (to == 0) continue;
      const uint32_t table = call1(ctx, base, sub_82492088, to);
      if (table != 0) {
        const uint32_t point = call1(ctx, base, sub_824924F0, table, name);
        if (point != 0 && guest::load_u32(base, point + kPointAttachable) == 1)
          call1(ctx, base, act, entry, guest::load_u32(base, point + kPointNode));
      }
      if (set_link != -2)
        guest::store_u32(base, to_record + offsetof(ModelInstance, link),
                         static_cast<uint32_t>(set_link));
    }
  }
}

bool name_contains(const uint8_t* base, uint32_t name, uint32_t fragment) {
  if (name == 0) return false;
  return guest::read_cstring(base, name).find(guest::read_cstring(base, fragment)) !=
         std::string::npos;
}

}  // namespace

// Start-up state of the table: every record free, identity matrix, no link,
// solver word -1, posing pending.
PPC_FUNC_IMPL(__imp__sub_824AEC10) {
  for (int32_t h = 0; h < kInstanceCount; ++h) {
    auto& r = instance(base, h);
    reset(r);
    r.spare = 0;
  }
}

// Creates an instance: r3 = DeformationBlock (16-byte aligned), r4 =
// instance memory, r6 = handle, or -1 for the first free one of 29 to 32.
// Whatever the handle held is released first; the block is sized and
// prepared in the memory, and the entries whose names carry the bone
// fragments get the matching attachment callback with the record as user
// data. r3 = the handle, or -1 (the record left free).
PPC_FUNC_IMPL(__imp__sub_824AECD8) {
  const uint32_t block = r32(ctx.r3);
  const uint32_t memory = r32(ctx.r4);
  int32_t handle = static_cast<int32_t>(r32(ctx.r6));
  ctx.r3 = guest::sign_extend(-1);
  if (block == 0 || (block & 15) != 0 || handle > kLastHandle) return;
  if (handle < 0) {
    for (int32_t h = kFirstPoolHandle; h <= kLastHandle && handle < 0; ++h) {
      if (instance(base, h).block.get() == 0) handle = h;
    }
    if (handle < 0) return;
  }
  ctx.r3 = static_cast<uint32_t>(handle);
  sub_824AEF68(ctx, base);

  const uint32_t record = instance_address(handle);
  auto& r = instance(base, handle);
  r.block = block;
  set_identity(r);
  r.link = -1;
  r.solver = 0xFFFFFFFFu;
  r.memory = memory;
  r.bones = r.param0 = r.param1 = r.spare = 0;
  r.memory_size = r.release = r.pose_pending = 0;
  r.full_request = r.param_request = r.frame_stamp = 0;
  r.memory_size = call1(ctx, base, sub_82491C68, block);
  if (memory != 0) {
    ctx.r3 = memory;
    ctx.r4 = 0;
    ctx.r5 = r.memory_size.get();
    sub_829F0480(ctx, base);
    r.pose_pending = call1(ctx, base, sub_82491D90, block, memory);
  }
  if (r.pose_pending.get() == 0) {
    r.block = 0;
    ctx.r3 = guest::sign_extend(-1);
    return;
  }
  r.memory = memory;
  r.release = 0;
  const uint32_t entries = guest::load_u32(base, block + offsetof(DeformationBlock, entries));
  for (int32_t i = 0; i < block_count(base, block); ++i) {
    const uint32_t entry = guest::load_u32(base, entries + 4 * static_cast<uint32_t>(i));
    if (entry == 0) continue;
    const uint32_t name = guest::load_u32(base, entry + offsetof(DeformUnit, word60));
    uint32_t callback = 0;
    if (name_contains(base, name, kFragmentBone8)) {
      callback = kBone8Callback;
    } else if (name_contains(base, name, kFragmentBone14)) {
      callback = kBone14Callback;
    }
    if (callback == 0) continue;
    ctx.r3 = entry;
    ctx.r4 = callback;
    ctx.r5 = record;
    sub_824982A0(ctx, base);
  }
  ctx.r3 = static_cast<uint32_t>(handle);
}

// Stores the world matrix passed by value (r4 to r10 and the caller's +88)
// into instance r3: the registers go to their homes first, so that the
// matrix lies whole at the caller's +32 .. +95.
PPC_FUNC_IMPL(__imp__sub_824AEF10) {
  velra::game::engine::spill_matrix_argument(ctx, base, 1);
  const int32_t handle = static_cast<int32_t>(r32(ctx.r3));
  if (!valid_handle(handle)) return;
  guest::copy_guest(base, instance_address(handle),
                    velra::game::engine::matrix_home(r32(ctx.r1), 1), 64);
}

// Releases instance r3: undoes its link in both directions, sends its
// entries the release event, calls its release routine with (memory, size)
// and returns the record to the free state.
PPC_FUNC_IMPL(__imp__sub_824AEF68) {
  const int32_t handle = static_cast<int32_t>(r32(ctx.r3));
  if (!valid_handle(handle)) return;
  auto& r = instance(base, handle);
  const uint32_t block = r.block;
  if (block != 0) {
    const int32_t link = r.link;
    if (valid_handle(link)) {
      auto& other = instance(base, link);
      if (other.block.get() != 0) {
        for_each_linked_node(ctx, base, block, instance_address(link), sub_824932B8);
        for_each_linked_node(ctx, base, other.block, instance_address(handle), sub_824932B8);
      }
      other.link = -1;
      r.link = -1;
    }
    call1(ctx, base, sub_82491ED8, block);
    if (r.release.get() != 0) {
      ctx.r3 = r.memory.get();
      ctx.r4 = r.memory_size.get();
      guest::call_indirect(ctx, base, r.release);
    }
  }
  reset(r);
}

// Links instance r3 to instance r4: the entries of r3 attach to the named
// points of r4's block; r4 records r3 once a name was looked up there, and r3
// records r4 always.
PPC_FUNC_IMPL(__imp__sub_824AF1C8) {
  const int32_t a = static_cast<int32_t>(r32(ctx.r3));
  const int32_t b = static_cast<int32_t>(r32(ctx.r4));
  if (!valid_handle(a) || !valid_handle(b)) return;
  const uint32_t block = instance(base, a).block;
  if (block == 0) return;
  for_each_linked_node(ctx, base, block, instance_address(b), sub_824931C8, a);
  instance(base, a).link = b;
}

// Entry count of instance r3's block; 0 for a refused handle or a free record.
PPC_FUNC_IMPL(__imp__sub_824AF2D0) {
  const int32_t handle = static_cast<int32_t>(r32(ctx.r3));
  const uint32_t block = valid_handle(handle) ? instance(base, handle).block.get() : 0;
  ctx.r3 = block == 0 ? 0 : guest::sign_extend(block_count(base, block));
}

// Cost of instance r3's work: the sum of its entries' cost estimates; 0 for
// a refused handle, a free record, a bad signature or an unprepared block.
PPC_FUNC_IMPL(__imp__sub_824AF308) {
  const int32_t handle = static_cast<int32_t>(r32(ctx.r3));
  const uint32_t block = valid_handle(handle) ? instance(base, handle).block.get() : 0;
  uint32_t sum = 0;
  if (signed_as(base, block, kDeformationSignature) &&
      guest::load_u32(base, block + offsetof(DeformationBlock, prepared)) != 0) {
    for (int32_t j = 0; j < block_count(base, block); ++j)
      sum += call1(ctx, base, sub_824981C0, block_entry(ctx, base, block, j));
  }
  ctx.r3 = sum;
}

// Stores the four weights of v1, each clamped to 0 .. 1, in the control
// record of entry r4 of instance r3.
PPC_FUNC_IMPL(__imp__sub_824AF3B8) {
  const int32_t handle = static_cast<int32_t>(r32(ctx.r3));
  const int32_t index = static_cast<int32_t>(r32(ctx.r4));
  const guest::v128 weights = ctx.v[1];
  if (!valid_handle(handle)) return;
  const uint32_t block = instance(base, handle).block;
  if (block == 0 || index < 0 || index >= block_count(base, block)) return;
  const uint32_t entry = block_entry(ctx, base, block, index);
  const uint32_t control =
      entry == 0 ? 0 : guest::load_u32(base, entry + offsetof(DeformUnit, settings));
  if (control == 0) return;
  guest::v128 out{};
  for (int i = 0; i < 4; ++i) {
    const float w = guest::flush_denormal(guest::v128_element(weights, i));
    guest::v128_set_element(out, i, w < 0.0f ? 0.0f : (w > 1.0f ? 1.0f : w));
  }
  guest::store_v128(base, (control + kControlWeights) & ~15u, out);
}

namespace {

// Control record of every entry of instance `handle`, in order.
template <typename Fn>
void for_each_control(PPCContext& ctx, uint8_t* base, int32_t handle, Fn fn) {
  if (!valid_handle(handle)) return;
  const uint32_t block = instance(base, handle).block;
  if (block == 0) return;
  for (int32_t j = 0; j < block_count(base, block); ++j) {
    const uint32_t entry = block_entry(ctx, base, block, j);
    const uint32_t control =
        entry == 0 ? 0 : guest::load_u32(base, entry + offsetof(DeformUnit, settings));
    if (control != 0) fn(control);
  }
}

}  // namespace

// Stores r5 in control word r4 of every entry of instance r3 (a negative
// word index is refused).
PPC_FUNC_IMPL(__imp__sub_824AF448) {
  const int32_t k = static_cast<int32_t>(r32(ctx.r4));
  const uint32_t value = r32(ctx.r5);
  if (k < 0) return;
  for_each_control(ctx, base, static_cast<int32_t>(r32(ctx.r3)), [&](uint32_t control) {
    guest::store_u32(base, control + kControlWords + 4 * static_cast<uint32_t>(k), value);
  });
}

// ORs the mask r4 into the option bits of every entry of instance r3.
PPC_FUNC_IMPL(__imp__sub_824AF4C0) {
  const uint32_t mask = r32(ctx.r4);
  for_each_control(ctx, base, static_cast<int32_t>(r32(ctx.r3)), [&](uint32_t control) {
    guest::store_u32(base, control + kControlOptions,
                     guest::load_u32(base, control + kControlOptions) | mask);
  });
}
