// Static initialisers of the engine's start-up objects: records built by
// their constructors, lock objects' critical sections, and records whose
// few words are set inline.
#include "platform/kernel/kernel_exports.h"
#include "velra_pch.h"

namespace {

// Runs `constructor` on `object`, then registers `destructor`.
void construct_and_register(PPCContext& ctx, uint8_t* base, uint32_t object,
                            void (*constructor)(PPCContext&, uint8_t*), uint32_t destructor) {
  guest::Frame frame(ctx, base, 96);
  ctx.r3 = object;
  constructor(ctx, base);
  ctx.r3 = destructor;
  sub_829ECB08(ctx, base);
}

void register_exit_routine(PPCContext& ctx, uint8_t* base, uint32_t destructor) {
  guest::Frame frame(ctx, base, 96);
  ctx.r3 = destructor;
  sub_829ECB08(ctx, base);
}

void clear_words(uint8_t* base, uint32_t first, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) guest::store_u32(base, first + 4 * i, 0);
}

}  // namespace

PPC_FUNC_IMPL(__imp__sub_82A70078) {
  construct_and_register(ctx, base, 0x83DC4EE8, sub_8273BB60, 0x82A729A8);
}
PPC_FUNC_IMPL(__imp__sub_82A70318) {
  construct_and_register(ctx, base, 0x83DC74E0, RtlInitializeCriticalSection, 0x82A72A20);
}
PPC_FUNC_IMPL(__imp__sub_82A703D8) {
  construct_and_register(ctx, base, 0x83DC7510, sub_827455A0, 0x82A72A28);
}
PPC_FUNC_IMPL(__imp__sub_82A70438) {
  construct_and_register(ctx, base, 0x83DC78C0, sub_82749E50, 0x82A72A48);
}
PPC_FUNC_IMPL(__imp__sub_82A704F8) {
  construct_and_register(ctx, base, 0x83DC78F8, sub_8274B4F8, 0x82A72A50);
}
// The lock objects: only their critical sections (after the table word).
PPC_FUNC_IMPL(__imp__sub_82A6FF80) {
  construct_and_register(ctx, base, 0x82E54AEC, RtlInitializeCriticalSection, 0x82A72978);
}
PPC_FUNC_IMPL(__imp__sub_82A6FFB8) {
  construct_and_register(ctx, base, 0x82E54B0C, RtlInitializeCriticalSection, 0x82A72990);
}
PPC_FUNC_IMPL(__imp__sub_82A71458) {
  construct_and_register(ctx, base, 0x82A9B33C, RtlInitializeCriticalSection, 0x82A72BF0);
}

// The vector random-number state, seeded from the time base (no exit routine).
PPC_FUNC_IMPL(__imp__sub_82A702E8) {
  ctx.r3 = 0x83DC74C0;
  sub_827423A0(ctx, base);
}

// Two 44-byte resource records: their six words +20 to +40 cleared.
PPC_FUNC_IMPL(__imp__sub_82A6F2F0) {
  clear_words(base, 0x83D9FAC4, 6);
  register_exit_routine(ctx, base, 0x82A727D8);
}
PPC_FUNC_IMPL(__imp__sub_82A6FB18) {
  clear_words(base, 0x83DA3BF0, 6);
  register_exit_routine(ctx, base, 0x82A72948);
}

// The first halfword of each of nine 1592-byte records.
PPC_FUNC_IMPL(__imp__sub_82A6F3A8) {
  for (uint32_t k = 0; k < 9; ++k) guest::store_u16(base, 0x83D9FAE0 + 1592 * k, 0);
}

// 308 index records: word +0 its index, word +4 cleared.
PPC_FUNC_IMPL(__imp__sub_82A6FEB8) {
  for (uint32_t k = 0; k < 308; ++k) {
    guest::store_u32(base, 0x82AA7D00 + 16 * k, k);
    guest::store_u32(base, 0x82AA7D04 + 16 * k, 0);
  }
  register_exit_routine(ctx, base, 0x82A72970);
}

PPC_FUNC_IMPL(__imp__sub_82A70420) {
  guest::store_u32(base, 0x8397D22C, 0);
  register_exit_routine(ctx, base, 0x82A72A40);
}

PPC_FUNC_IMPL(__imp__sub_82A70530) {
  clear_words(base, 0x83DC8618, 4);
  register_exit_routine(ctx, base, 0x82A72AB8);
}
