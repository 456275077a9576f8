// Static initialiser of the fifteen instance groups of the location scene's
// swarm at 0x83C526E0: each is bound to one word of the table at 0x82B81564
// and to its pair of instance blocks.
#include "velra_pch.h"

namespace {

constexpr uint32_t kGroups = 0x83C526E0;
constexpr uint32_t kGroupBytes = 288;
constexpr uint32_t kGroupWords = 0x82B81564;
constexpr uint32_t kGroupCount = 15;
constexpr uint32_t kPairs[kGroupCount] = {
    0x83C53C70, 0x83C542C0, 0x83C51F10, 0x83C53950, 0x83C523C0, 0x83C537C0, 0x83C54130, 0x83C520A0,
    0x83C53E00, 0x83C53AE0, 0x83C52550, 0x83C545F0, 0x83C53F90, 0x83C54450, 0x83C52230,
};

}  // namespace

// Constructs group i with its word 0x82B81564 + 4i, one item of kind 5 and the
// pair of blocks the table above gives it.
PPC_FUNC_IMPL(__imp__sub_82A21F68) {
  const uint64_t saved_r31 = ctx.r31;
  guest::Frame frame(ctx, base, 96);
  guest::store_u64(base, guest::r32(ctx.r1) + 96 - 16, saved_r31);
  ctx.r31 = kGroups;
  for (uint32_t i = 0; i < kGroupCount; ++i) {
    ctx.r3 = kGroups + kGroupBytes * i;
    ctx.r4 = kGroupWords + 4 * i;
    ctx.r5 = 1;
    ctx.r6 = 5;
    ctx.r7 = kPairs[i];
    sub_825DA7D0(ctx, base);
  }
  ctx.r31 = saved_r31;
}
