// 2D drawing layer: the list reset, and the frame's draw pass (not
// translated yet: it reports its call and does nothing).
#include "ppc/unbuilt_routine.h"
#include "ui/drawing_2d/draw_list.h"
#include "velra_pch.h"

// Resets the Draw2DList r3: every layer empty (its head link {0, 0}, its tail
// word at the head link), the link and command pointers at their bases.
PPC_FUNC_IMPL(__imp__sub_824DD890) {
  auto& list = velra::game::drawing_2d::draw_list(base, guest::r32(ctx.r3));
  const int32_t layers = list.layer_count;
  for (int32_t k = 0; k < layers; ++k) {
    const uint32_t head = list.heads + 8 * static_cast<uint32_t>(k);
    guest::store_u32(base, head, 0);
    guest::store_u32(base, head + 4, 0);
    guest::store_u32(base, list.tails + 4 * static_cast<uint32_t>(k), head);
  }
  list.next_node = list.pool.get();
  list.next_command = list.area.get();
}
PPC_FUNC_IMPL(__imp__sub_824DD9A8) { velra::game::unbuilt_routine(ctx, base, 0x824DD9A8); }
