// Static initialiser of the model-instance pool's lock and counters.
#include "platform/kernel/kernel_exports.h"
#include "velra_pch.h"

namespace {

constexpr uint32_t kPoolLock = 0x83C0C7C0;
constexpr uint32_t kPoolCountA = 0x83C0C7E0;
constexpr uint32_t kPoolCountB = 0x83C0C7DC;
constexpr uint32_t kPoolExit = 0x82A717C0;

}  // namespace

// Initialises the critical section the pool routines enter before they touch
// the pool, clears the two pool counters and registers the (empty) exit
// routine.
PPC_FUNC_IMPL(__imp__sub_82A0D898) {
  guest::Frame frame(ctx, base, 96);
  ctx.r3 = kPoolLock;
  RtlInitializeCriticalSection(ctx, base);
  guest::store_u32(base, kPoolCountA, 0);
  guest::store_u32(base, kPoolCountB, 0);
  ctx.r3 = kPoolExit;
  sub_829ECB08(ctx, base);
}
