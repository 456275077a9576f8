// Locking a whole resource's memory for the CPU and unlocking it again.
//
// The CPU and the GPU share guest memory here, so a lock hands out the
// resource's data address as it lies. What a lock does keep is the
// resource's count of open locks in bits 8 to 11 of its first word: a lock
// raises it, an unlock lowers it, and the unlock that closes the last lock
// writes the resource's pending cache range back. Both are logged.
#include <atomic>

#include "d3d.h"
#include "orun/kernel/global_critical_region.h"
#include "velra_pch.h"

namespace {

using namespace velra::platform::d3d;
using guest::r32;

constexpr uint32_t kLockCountShift = 8;
constexpr uint32_t kLockCountMask = 0xFu << kLockCountShift;

uint32_t lock_count(uint32_t common) { return (common & kLockCountMask) >> kLockCountShift; }
uint32_t with_lock_count(uint32_t common, uint32_t count) {
  return (common & ~kLockCountMask) | (count << kLockCountShift);
}

// Nothing pending in a resource's cache range word (+20).
constexpr uint32_t kNothingPending = 0xFFFF0000u;
// Common-word bit: the base address at +24 is used as it is.
constexpr uint32_t kBaseUnconverted = 0x00200000u;

// One less open lock in the common word at `address`, as one compare-and-swap
// retried until it holds (the guest's reserved load and conditional store).
// A count that is already 0 stays 0 rather than borrowing from the bits
// above it. The word before the update.
uint32_t lower_lock_count(uint8_t* base, uint32_t address) {
  auto* host = reinterpret_cast<uint32_t*>(guest::host_ptr(base, address));
  std::atomic_ref<uint32_t> word(*host);
  uint32_t raw = word.load();
  for (;;) {
    const uint32_t old = guest::byteswap(raw);
    if (lock_count(old) == 0) return old;
    if (word.compare_exchange_weak(raw, guest::byteswap(old - (1u << kLockCountShift)))) {
      return old;
    }
  }
}

}  // namespace

namespace velra::platform::d3d {

void close_resource_lock(PPCContext& ctx, uint8_t* base, uint32_t resource) {
  const uint32_t data = guest::load_u32(base, resource + 24) & 0xFFFFFFFCu;
  orun::EnterGlobalCriticalRegion();
  const uint32_t old = lower_lock_count(base, resource);
  orun::LeaveGlobalCriticalRegion();
  if (lock_count(old) != 1) return;
  const uint32_t pending = guest::load_u32(base, resource + 20);
  if (pending == kNothingPending) return;
  guest::store_u32(base, resource + 20, kNothingPending);
  uint32_t address = data;
  if ((guest::load_u32(base, resource) & kBaseUnconverted) == 0) {
    address = (data & 0x1FFFFFFFu) + 0xC0000000u + (data >= 0xE0000000u ? 0x1000u : 0u);
  }
  ctx.r3 = address + 128 * (pending >> 16);
  ctx.r4 = address + 128 * (pending & 0xFFFFu);
  sub_82706998(ctx, base);
}

}  // namespace velra::platform::d3d

// Lock the whole resource r3 for the CPU: r4 = lock kind, r5 = offset (0),
// r6 = the data's GPU address, r7 = 0, r8 = the data's address again, r9 =
// size in bytes, r10 = lock flags, ninth argument = memory attributes. r3 =
// the CPU address of the data (the header's base address, word +24 without
// its two low bits). The open-lock count stays at 15 rather than running into
// bit 12. Logged {resource, flags, size, CPU address}.
PPC_FUNC_IMPL(__imp__sub_826F4998) {
  const uint32_t resource = r32(ctx.r3);
  const uint32_t address = guest::load_u32(base, resource + 24) & 0xFFFFFFFCu;
  const uint32_t common = guest::load_u32(base, resource);
  const uint32_t count = lock_count(common);
  if (count < 0xF) guest::store_u32(base, resource, with_lock_count(common, count + 1));
  record_call(0x826F4998, "Lock", {resource, r32(ctx.r10), r32(ctx.r9), address});
  ctx.r3 = address;
}

// Unlock: r3 = resource, r4 / r5 = start and end of the range the CPU wrote.
// Closes one lock (close_resource_lock: a resource locked by another route,
// whose count is 0, keeps 0). Logged {resource, start, end}.
PPC_FUNC_IMPL(__imp__sub_826F4C28) {
  const uint32_t resource = r32(ctx.r3);
  const uint32_t start = r32(ctx.r4), end = r32(ctx.r5);
  close_resource_lock(ctx, base, resource);
  record_call(0x826F4C28, "Unlock", {resource, start, end});
}
