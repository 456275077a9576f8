// The deformation data blocks of model instances: a signed block with a
// table of simulation entries and, from layout version 2 on, a table of named
// link points. These routines find entries and points and send the entries'
// event routines their release event; sizing and preparing a block in its
// instance memory are not translated yet.
#include "ppc/unbuilt_routine.h"
#include "render/model_instances/model_instances.h"

using namespace velra::game::model_instances;
using guest::r32;

namespace {

constexpr uint32_t kReleaseEvent = 4;
constexpr uint32_t kPointNameLength = 32;

// Entry j of a signed block in pointer form, 0 when there is none.
uint32_t entry_address(const uint8_t* base, uint32_t block, int32_t j) {
  if (!signed_as(base, block, kDeformationSignature)) return 0;
  if (guest::load_u32(base, block + offsetof(DeformationBlock, prepared)) == 0 || j < 0 ||
      j >= block_count(base, block)) {
    return 0;
  }
  const uint32_t entries = guest::load_u32(base, block + offsetof(DeformationBlock, entries));
  return guest::load_u32(base, entries + 4 * static_cast<uint32_t>(j));
}

bool same_name(const uint8_t* base, uint32_t a, uint32_t b, uint32_t length) {
  for (uint32_t i = 0; i < length; ++i) {
    const uint8_t x = guest::load_u8(base, a + i);
    if (x != guest::load_u8(base, b + i)) return false;
    if (x == 0) return true;
  }
  return true;
}

}  // namespace

// Bytes of instance memory block r3 needs; 0 for no block or a bad signature.
PPC_FUNC_IMPL(__imp__sub_82491C68) {
  velra::game::unbuilt_routine_result(ctx, base, 0x82491C68, 0);
}

// Prepares block r3 in instance memory r4 (pointer form, entries laid out);
// 1 on success, 0 for no block or a bad signature.
PPC_FUNC_IMPL(__imp__sub_82491D90) {
  velra::game::unbuilt_routine_result(ctx, base, 0x82491D90, 0);
}

// Release event of block r3: every signed entry whose control record has an
// event routine gets (r3 = 4, r4 = entry, r5 = the routine's user data).
// r3 = 1 for a signed block, else 0.
PPC_FUNC_IMPL(__imp__sub_82491ED8) {
  const uint32_t block = r32(ctx.r3);
  if (!signed_as(base, block, kDeformationSignature)) {
    ctx.r3 = 0;
    return;
  }
  for (int32_t j = 0; j < block_count(base, block); ++j) {
    const uint32_t entry = entry_address(base, block, j);
    if (!signed_as(base, entry, kSimulationSignature)) continue;
    const uint32_t control = guest::load_u32(base, entry + offsetof(SimulationBlock, control));
    if (control == 0) continue;
    const uint32_t routine = guest::load_u32(base, control + kControlRoutine);
    if (routine == 0) continue;
    ctx.r3 = kReleaseEvent;
    ctx.r4 = entry;
    ctx.r5 = guest::load_u32(base, control + kControlUserData);
    guest::call_indirect(ctx, base, routine);
  }
  ctx.r3 = 1;
}

// Entry r4 of block r3: its address when the block is signed, in pointer
// form and 0 <= r4 < its count; else 0.
PPC_FUNC_IMPL(__imp__sub_82492000) {
  ctx.r3 = entry_address(base, r32(ctx.r3), static_cast<int32_t>(r32(ctx.r4)));
}

// The LinkPointTable of block r3 (layout version above 1), else 0.
PPC_FUNC_IMPL(__imp__sub_82492088) {
  const uint32_t block = r32(ctx.r3);
  uint32_t table = 0;
  if (signed_as(base, block, kDeformationSignature) &&
      guest::load_u32(base, block + offsetof(DeformationBlock, version)) > 1) {
    table = guest::load_u32(base, block + offsetof(DeformationBlock, link_table));
  }
  ctx.r3 = table;
}

// The first named point of table r3 whose name is the text r4 (32 characters
// at most); 0 for no table or name, a bad signature or an empty table.
PPC_FUNC_IMPL(__imp__sub_824924F0) {
  const uint32_t table = r32(ctx.r3);
  const uint32_t name = r32(ctx.r4);
  ctx.r3 = 0;
  if (table == 0 || name == 0 || !signed_as(base, table, kLinkPointSignature)) return;
  const auto& t = guest::at<LinkPointTable>(base, table);
  if (t.count.get() == 0 || t.enabled.get() == 0) return;
  for (uint32_t i = 0; i < t.count.get(); ++i) {
    const uint32_t point = guest::load_u32(base, t.points.get() + 4 * i);
    if (point == 0 || guest::load_u32(base, point + kPointNamed) != 1) continue;
    if (same_name(base, point + kPointName, name, kPointNameLength)) {
      ctx.r3 = point;
      return;
    }
  }
}
