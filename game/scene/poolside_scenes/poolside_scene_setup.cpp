// The poolside scene's load: the arena, its 189 elements, the emitter pool,
// the instance set and animated objects, the links of its records, the four
// animation records and its item and prop set-ups.
#include <array>

#include "ppc/guest.h"
#include "scene/location_scenes/instance_set_setup.h"
#include "scene/location_scenes/scene_steps.h"
#include "velra_pch.h"

namespace velra::game::location_scenes {
namespace {

using guest::load_f32;
using guest::load_u32;
using guest::store_f32;
using guest::store_u32;

constexpr uint32_t kInstanceSet = 0x82E3ABA0;
constexpr uint32_t kInstancePointers = 0x834BDC98;
constexpr uint32_t kInstanceIndices = 0x82B7F748;
constexpr uint32_t kInstanceCount = 39;
constexpr uint32_t kListHeaders = 0x83C63BD8;
constexpr uint32_t kAnimRecords = 0x83C6D010;
constexpr uint32_t kArenaCommitSlot = 1;

void arena_commit(PPCContext& ctx, uint8_t* base, uint32_t object, uint32_t bytes) {
  ctx.r4 = bytes;
  guest::call_virtual(ctx, base, object, kArenaCommitSlot);
}

constexpr InstanceSetRow kPoolsideInstances{.set = kInstanceSet,
                                            .pointers = kInstancePointers,
                                            .indices = kInstanceIndices,
                                            .count = kInstanceCount,
                                            .storage = kListHeaders,
                                            .storage_data = 0x82E71060,
                                            .records = 0x83C68190};

// The instance set's 39 element pointers into the shared elements, its three
// list headers, and its own set-up.
void instance_set(PPCContext& ctx, uint8_t* base, uint32_t object) {
  instance_set_setup(ctx, base, object, kPoolsideInstances);
}

// Animation records 0 to 3 in consecutive arena blocks, committed as one sum.
void anim_records(PPCContext& ctx, uint8_t* base, uint32_t object) {
  uint32_t cursor = load_u32(base, object + 16);
  uint32_t total = 0;
  for (uint32_t k = 0; k < 4; ++k) {
    ctx.r3 = kAnimRecords + 80 * k;
    ctx.r4 = cursor;
    ctx.r5 = load_u32(base, object + 36);
    guest::call_indirect(ctx, base, 0x825B5C58);
    cursor += guest::r32(ctx.r3);
    total += guest::r32(ctx.r3);
  }
  arena_commit(ctx, base, object, total);
}

using namespace steps;
constexpr SceneStep kPoolsideLoad[] = {
    reserve(0x02539810),
    commit(0x00047360),
    load_props_with_assets(0x82E387E0, 189),
    call(0x825E83F8),
    call(0x825E8B18),
    call(0x825E99A8),
    emitter_pool(512),
    named(instance_set),
    call(0x825EC9C8),
    named_records(0x82B7FB58, 3, LinkValue::SharedRecords),
    placement_records(0x83C65A88, 5, LinkValue::PropTable),
    animated_object(0x82E3ABE8, 0x82B7FB94, 0x82B7FAF0),
    call(0x825F0018),
    named_records(0x82B7FC84, 1, LinkValue::PropTable),
    placement_records(0x83C64E58, 11, LinkValue::PropTable),
    animated_object(0x82E3AC9C, 0x82B7FC94, 0x82B7FC50),
    named(anim_records),
    call(0x825F2028),
    call_with(0x825F2EF8, 0x82E3AE60),
    call(0x825F3340),
    call(0x825F3630),
    call(0x825F3D60),
    call(0x825F3EC8),
    call(0x825F4470),
};

// The 41 chain vectors {i d, c, c, c}, the chain's spacing, and the chain
// built in the arena.
void chain_setup(PPCContext& ctx, uint8_t* base) {
  const uint32_t object = guest::r32(ctx.r3);
  const float c = load_f32(base, 0x823E9434), d = load_f32(base, 0x823EC7A8);
  for (uint32_t i = 0; i < 41; ++i) {
    const uint32_t at = 0x834BDE60 + 16 * i;
    store_f32(base, at, static_cast<float>(i) * d);
    for (uint32_t k = 1; k < 4; ++k) store_f32(base, at + 4 * k, c);
  }
  store_f32(base, load_u32(base, 0x82E3AAA0), d);
  ctx.r3 = 0x82E3AA70;
  ctx.r4 = 188;
  ctx.r5 = object + 4;
  ctx.r6 = object + 16;
  ctx.r7 = object + 36;
  guest::call_indirect(ctx, base, 0x825B1990);
  arena_commit(ctx, base, object, guest::r32(ctx.r3));
}

}  // namespace
}  // namespace velra::game::location_scenes

using namespace velra::game::location_scenes;

PPC_FUNC_IMPL(__imp__sub_825E6138) { scene_steps(ctx, base, kPoolsideLoad); }
PPC_FUNC_IMPL(__imp__sub_825E99A8) { chain_setup(ctx, base); }
