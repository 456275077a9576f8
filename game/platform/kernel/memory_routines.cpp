// Memory services of the system library: virtual and physical allocation,
// page protection, and the attributed heap allocation of the title libraries.
//
// The attribute word of the attributed allocation: bits 16-23 name the
// allocator (kept only for the log), bits 24-27 the alignment (0: the heap's
// 16 bytes, else 1 << code, at least 4 KiB for physical memory), bit 30 asks
// for zeroed memory, bit 31 for physical memory. Heap blocks come from the
// guest C runtime's heap, physical ones from the kernel's physical window; a
// release goes by where the block lies, so a mismatched attribute word cannot
// free a block through the wrong allocator.
#include <fmt/format.h>

#include "kernel.h"
#include "platform/crt/crt.h"

namespace {

using namespace velra::platform::kernel;

constexpr uint32_t kAttrZero = 1u << 30;
constexpr uint32_t kAttrPhysical = 1u << 31;
uint32_t attr_alignment_code(uint32_t attributes) { return (attributes >> 24) & 0xF; }

bool in_physical_window(uint32_t address) {
  return address >= orun::kPhysicalWindowBegin && address < orun::kPhysicalWindowEnd;
}

}  // namespace

// Virtual allocation: r3 = address (0 any), r4 = size, r5 = type, r6 =
// protection. The address, or 0 with the status kept as the last error.
PPC_FUNC_IMPL(__imp__sub_82782168) {
  const auto result = Kernel().AllocateVirtual(r32(ctx.r3), r32(ctx.r4), r32(ctx.r5), r32(ctx.r6));
  if (result.address == 0) set_last_error(ErrorFromStatus(result.status));
  ctx.r3 = result.address;
}

// Physical allocation: r3 = size, r4 = highest physical address, r5 =
// alignment (0 default), r6 = protection. The guest address or 0.
PPC_FUNC_IMPL(__imp__sub_827824C8) {
  const uint32_t address =
      Kernel().AllocatePhysical(r32(ctx.r3), r32(ctx.r4), r32(ctx.r5), r32(ctx.r6));
  if (address == 0) set_last_error(kErrorNotEnoughMemory);
  ctx.r3 = address;
}

// Set the protection of r4 bytes at r3 to r5; nothing when r4 = 0.
PPC_FUNC_IMPL(__imp__sub_82782550) {
  if (r32(ctx.r4) == 0) return;
  Kernel().ProtectVirtual(r32(ctx.r3), r32(ctx.r4), r32(ctx.r5));
}

// Free the physical allocation r3.
PPC_FUNC_IMPL(__imp__sub_82782560) {
  const uint32_t block = r32(ctx.r3);
  if (block == 0) return;
  Kernel().FreePhysical(block);
}

// Protection of the page at r3 (0 when not committed).
PPC_FUNC_IMPL(__imp__sub_82782570) { ctx.r3 = Kernel().QueryProtection(r32(ctx.r3)); }

// Virtual free: r3 = address, r4 = size, r5 = type (0x8000 release, 0x4000
// decommit). 1, or 0 with the last error set.
PPC_FUNC_IMPL(__imp__sub_82784840) {
  const uint32_t type = r32(ctx.r5);
  if (type != orun::kMemRelease && type != orun::kMemDecommit) {
    set_last_error(kErrorInvalidParameter);
    ctx.r3 = 0;
    return;
  }
  ctx.r3 = check(Kernel().FreeVirtual(r32(ctx.r3), r32(ctx.r4), type)) ? 1 : 0;
}

// Attributed allocation: r3 = size, r4 = attribute word. The block or 0.
PPC_FUNC_IMPL(__imp__sub_827855A0) {
  const uint32_t size = r32(ctx.r3);
  const uint32_t attributes = r32(ctx.r4);
  const uint32_t code = attr_alignment_code(attributes);
  uint32_t block = 0;
  if ((attributes & kAttrPhysical) != 0 || code > 4) {
    const uint32_t alignment = std::max<uint32_t>(code ? 1u << code : 0, orun::kPageSize);
    block =
        Kernel().AllocatePhysical(size ? size : 1, 0xFFFFFFFFu, alignment, orun::kPageReadWrite);
  } else {
    block = velra::crt::heap_allocate(base, size);
    if (block != 0 && (attributes & kAttrZero) != 0) guest::fill_guest(base, block, 0, size);
  }
  if (block == 0) {
    log_warning(fmt::format("attributed allocation of {:#x} bytes (attributes {:08X}) failed", size,
                            attributes));
  }
  ctx.r3 = block;
}

// Attributed release: r3 = block (0 ignored), r4 = attribute word.
PPC_FUNC_IMPL(__imp__sub_82785638) {
  const uint32_t block = r32(ctx.r3);
  if (block == 0) return;
  if (in_physical_window(block)) {
    Kernel().FreePhysical(block);
  } else {
    velra::crt::heap_free(base, block);
  }
}
