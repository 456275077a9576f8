// Locking a whole resource's memory for the CPU and unlocking it again.
//
// The CPU and the GPU share guest memory here, so a lock hands out the
// resource's data address as it lies and an unlock has no cache to write
// back. What a lock does keep is the resource's count of open locks in bits
// 8 to 11 of its first word: a lock raises it, an unlock lowers it. Both are
// logged.
#include "d3d.h"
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

}  // namespace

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
// Lowers the open-lock count (a resource locked by another route, whose count
// is 0, keeps 0). Logged {resource, start, end}.
PPC_FUNC_IMPL(__imp__sub_826F4C28) {
  const uint32_t resource = r32(ctx.r3);
  const uint32_t common = guest::load_u32(base, resource);
  if (const uint32_t count = lock_count(common); count != 0) {
    guest::store_u32(base, resource, with_lock_count(common, count - 1));
  }
  record_call(0x826F4C28, "Unlock", {resource, r32(ctx.r4), r32(ctx.r5)});
}
