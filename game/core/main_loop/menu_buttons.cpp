// Direction-button tests of the menus: r3 = a menu input record whose byte +0
// is the participant slot; r3 = 1 when the direction is held in that
// participant's direction word (+8), else 0. Records with any of bits 16-19 of
// word +0 set use the alternate layout, with every direction bit 16 higher.
#include "core/main_loop/main_loop.h"

using namespace velra::game;

namespace {

void test_direction(PPCContext& ctx, uint8_t* base, uint32_t basic_bit) {
  ctx.r3 = guest::load_u8(base, r32(ctx.r3));
  sub_824FFF20(ctx, base);
  const uint32_t record = r32(ctx.r3);
  const bool alternate = (guest::load_u32(base, record) & 0x000F0000u) != 0;
  const uint32_t mask = alternate ? basic_bit << 16 : basic_bit;
  ctx.r3 = (guest::load_u32(base, record + 8) & mask) != 0 ? 1 : 0;
}

}  // namespace

PPC_FUNC_IMPL(__imp__sub_8258EC50) { test_direction(ctx, base, 0x1); }  // up
PPC_FUNC_IMPL(__imp__sub_8258ECA0) { test_direction(ctx, base, 0x2); }  // down
PPC_FUNC_IMPL(__imp__sub_8258ECF0) { test_direction(ctx, base, 0x4); }  // left
PPC_FUNC_IMPL(__imp__sub_8258ED40) { test_direction(ctx, base, 0x8); }  // right
