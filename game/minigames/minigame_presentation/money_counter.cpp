// Changes of the minigame money counter record, and the first-use set-up of
// the minigame display record (the casino screens' one at 0x83AB38C0). The
// changes are not translated yet: they report their call.
#include "guest.h"
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

namespace {

constexpr uint32_t kFirstEntryWord12 = 0x8397564C;  // +12 of the table at 0x83975640
constexpr uint32_t kScreenKind = 0x82E22544;

}  // namespace

// r3 = counter record, r4 = change kind, r5, r6 = amounts, r7 = frames.
PPC_FUNC_IMPL(__imp__sub_824704F8) { velra::game::unbuilt_routine(ctx, base, 0x824704F8); }
// r3 = counter record, r4 = amount of the change; the counter sound.
PPC_FUNC_IMPL(__imp__sub_82470498) { velra::game::unbuilt_routine(ctx, base, 0x82470498); }
// First use of the display record r3: marks it set up (+16), takes its flag
// (+12) from the first entry of the table at 0x83975640 and its two layout
// values (+8, +10) from the screen kind word. Later calls change nothing.
PPC_FUNC_IMPL(__imp__sub_82470418) {
  const uint32_t record = guest::r32(ctx.r3);
  if (guest::load_u8(base, record + 16) != 0) return;
  guest::store_u8(base, record + 16, 1);
  guest::store_u32(base, record + 12, guest::load_u32(base, kFirstEntryWord12) == 0 ? 1 : 0);
  const bool kind_two = guest::load_u32(base, kScreenKind) == 2;
  guest::store_u16(base, record + 8, kind_two ? 70 : 800);
  guest::store_u16(base, record + 10, kind_two ? 350 : 400);
}
