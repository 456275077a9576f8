// Constructors of the online screens' menu objects and their shared
// record. The three-item selector is built; the others are not translated
// yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

namespace {

constexpr uint32_t kSelectorBaseTable = 0x823BD958;
constexpr uint32_t kSelectorTable = 0x823BD900;
constexpr uint32_t kSelectorItems = 3;

}  // namespace

PPC_FUNC_IMPL(__imp__sub_8255FC28) { unbuilt_routine(ctx, base, 0x8255FC28); }

// Three-item selector constructor: r3 = object, r4 = parent node, r5 = the
// three item node words, f1 = the width its menu is laid out with. Node head
// cleared, selection 0, the items copied, count 3, the merged flag word
// cleared; r3 = the object.
PPC_FUNC_IMPL(__imp__sub_82563730) {
  const uint32_t o = guest::r32(ctx.r3);
  guest::store_u32(base, o, kSelectorBaseTable);
  guest::store_u32(base, o + 4, guest::r32(ctx.r4));
  for (uint32_t offset : {16u, 20u, 24u, 28u}) guest::store_u32(base, o + offset, 0);
  guest::store_u8(base, o + 32, 0);
  guest::store_u8(base, o + 33, 1);
  guest::store_u32(base, o + 36, 0);
  guest::store_u32(base, o + 52, 0);
  guest::copy_guest(base, o + 40, guest::r32(ctx.r5), 4 * kSelectorItems);
  guest::store_u32(base, o + 52, kSelectorItems);
  guest::store_f32(base, o + 56, static_cast<float>(ctx.f1));
  guest::store_u32(base, o + 144, 0);
  guest::store_u32(base, o, kSelectorTable);
  ctx.r3 = o;
}

PPC_FUNC_IMPL(__imp__sub_8255B3A0) { unbuilt_routine(ctx, base, 0x8255B3A0); }
