// The guest's virtual and physical allocations and the guest stacks, on the
// kernel's two heaps.
#include "orun/kernel/kernel_state.h"

#include <algorithm>
#include "orun/logging.h"
#include "orun/runtime.h"

namespace orun {

namespace {

// Serves guest memory calls from two GuestHeap members, one over the virtual window and one over
// the physical window, and returns guest status codes or addresses. An explicit virtual address is
// widened to whole pages and checked against its window before the heap sees it. Guest stacks
// share the virtual heap with ordinary allocations but carry their own kind, which the matching
// free passes again. Failed guest requests are logged here, while a failed stack allocation is
// left to its caller.
constexpr uint64_t RoundUpToPage(uint64_t value) {
  return (value + kPageSize - 1) & ~uint64_t(kPageSize - 1);
}

}  // namespace

// The address and flags choose one of three routes: address 0 lets the heap pick a place, an
// address with the reserve flag claims that place, and an address with commit alone commits pages
// there. On failure the returned address is 0.
KernelState::VirtualAllocation KernelState::AllocateVirtual(uint32_t address, uint32_t size,
                                                            uint32_t type, uint32_t protect) {
  GuestHeap::Result result{0, kStatusInvalidParameter};
  const bool commit = (type & kMemCommit) != 0;
  if (size == 0 || (type & (kMemCommit | kMemReserve)) == 0) {
    // Bad request: result stays invalid parameter.
  } else if (address == 0) {
    result = virtual_heap_.Allocate(size, kPageSize, kVirtualWindowEnd, false, commit, protect,
                                    GuestHeap::Kind::kAllocation);
  } else {
    const uint32_t first = address & ~(kPageSize - 1);
    // The sum is 64-bit so that a range near the top of the address space cannot wrap past the
    // window check. With pages of 0x1000 bytes, address 0x12345 and size 0x1000 give first 0x12000
    // and end 0x14000, so two pages are taken.
    const uint64_t end = RoundUpToPage(uint64_t(address) + size);
    if (first < kVirtualWindowBegin || end > kVirtualWindowEnd) {
      // Outside the virtual window: invalid parameter.
    } else if (type & kMemReserve) {
      result = virtual_heap_.AllocateAt(first, static_cast<uint32_t>(end - first), commit, protect,
                                        GuestHeap::Kind::kAllocation);
    } else {
      const Status status =
          virtual_heap_.Commit(first, static_cast<uint32_t>(end - first), protect);
      result = {StatusSucceeded(status) ? first : 0u, status};
    }
  }
  if (!StatusSucceeded(result.status)) {
    ORUN_LOG_WARN_LIMITED(GetCategoryLogger("kernel"),
                          "virtual allocation at {:08X} of {:#x} bytes (type {:#x}, protect {:#x}) "
                          "failed: {:08X}",
                          address, size, type, protect, result.status);
    result.address = 0;
  }
  return {result.address, result.status};
}

// The type is compared as a whole value, so release and decommit combined is an invalid parameter,
// and so is a release with a non-zero size.
Status KernelState::FreeVirtual(uint32_t address, uint32_t size, uint32_t type) {
  Status status = kStatusInvalidParameter;
  if (type == kMemRelease) {
    // A release takes a whole allocation, named by its start.
    if (size == 0) status = virtual_heap_.Release(address, GuestHeap::Kind::kAllocation);
  } else if (type == kMemDecommit) {
    status = virtual_heap_.Decommit(address, size);
  }
  if (!StatusSucceeded(status)) {
    ORUN_LOG_WARN_LIMITED(GetCategoryLogger("kernel"),
                          "virtual free at {:08X} of {:#x} bytes (type {:#x}) failed: {:08X}",
                          address, size, type, status);
  }
  return status;
}

// A zero size succeeds before any lookup and leaves old_protect unwritten. Only the start address
// picks the heap; the rest of the range is for that heap to judge.
Status KernelState::ProtectVirtual(uint32_t address, uint32_t size, uint32_t protect,
                                   uint32_t* old_protect) {
  if (size == 0) return kStatusSuccess;
  GuestHeap* heap = virtual_heap_.Contains(address)    ? &virtual_heap_
                    : physical_heap_.Contains(address) ? &physical_heap_
                                                       : nullptr;
  const Status status =
      heap ? heap->Protect(address, size, protect, old_protect) : kStatusMemoryNotAllocated;
  if (!StatusSucceeded(status)) {
    ORUN_LOG_WARN_LIMITED(GetCategoryLogger("kernel"),
                          "protection {:#x} for {:#x} bytes at {:08X} not set: {:08X}", protect,
                          size, address, status);
  }
  return status;
}

uint32_t KernelState::QueryProtection(uint32_t address) const {
  if (virtual_heap_.Contains(address)) return virtual_heap_.QueryProtection(address);
  if (physical_heap_.Contains(address)) return physical_heap_.QueryProtection(address);
  return 0;
}

uint32_t KernelState::AllocatePhysical(uint32_t size, uint32_t max_address, uint32_t alignment,
                                       uint32_t protect) {
  if (alignment < kPageSize) alignment = kPageSize;
  // max_address is an inclusive offset into the physical window, while the heap takes an exclusive
  // guest address. An offset of 0x0FFFFFFF becomes the window's begin plus 0x10000000; 64-bit
  // arithmetic keeps 0xFFFFFFFF from wrapping to a tiny limit.
  const uint64_t limit = kPhysicalWindowBegin + uint64_t(max_address) + 1;
  const GuestHeap::Result result = physical_heap_.Allocate(size, alignment, limit, false, true,
                                                           protect, GuestHeap::Kind::kAllocation);
  if (!StatusSucceeded(result.status)) {
    ORUN_LOG_WARN_LIMITED(
        GetCategoryLogger("kernel"),
        "physical allocation of {:#x} bytes (highest address {:08X}, alignment {:#x}, "
        "protect {:#x}) failed: {:08X}",
        size, max_address, alignment, protect, result.status);
    return 0;
  }
  return result.address;
}

Status KernelState::FreePhysical(uint32_t address) {
  const Status status = physical_heap_.Release(address, GuestHeap::Kind::kAllocation);
  if (!StatusSucceeded(status)) {
    ORUN_LOG_WARN_LIMITED(GetCategoryLogger("kernel"), "physical free at {:08X} failed: {:08X}",
                          address, status);
  }
  return status;
}

// The pages are committed at once. Only the address is passed on, and CreateThreadObject takes 0
// to mean that no memory was found.
uint32_t KernelState::AllocateStack(uint32_t size) {
  return virtual_heap_
      .Allocate(size, kPageSize, kVirtualWindowEnd, true, true, kPageReadWrite,
                GuestHeap::Kind::kStack)
      .address;
}

void KernelState::FreeStack(uint32_t base) { virtual_heap_.Release(base, GuestHeap::Kind::kStack); }

std::vector<GuestRegion> KernelState::QueryGuestRegions(uint32_t begin, uint64_t end) const {
  std::vector<GuestRegion> out;
  virtual_heap_.AppendCommitted(begin, end, out);
  if (const Runtime* runtime = Runtime::instance()) {
    const uint64_t image_begin = runtime->image().image_base;
    // Clips the image to the queried range, whose end is exclusive. An image at 0x1000 to 0x5000
    // queried from 0x2000 to 0x3000 yields one region of 0x1000 bytes; without overlap, from is
    // not below to and nothing is added.
    const uint64_t from = std::max<uint64_t>(image_begin, begin);
    const uint64_t to = std::min<uint64_t>(image_begin + runtime->image().image_size, end);
    if (from < to) {
      out.push_back(
          {static_cast<uint32_t>(from), static_cast<uint32_t>(to - from), kPageReadWrite});
    }
  }
  physical_heap_.AppendCommitted(begin, end, out);
  // The regions arrive source by source, virtual heap, image, then physical heap, so address order
  // has to be made here.
  std::sort(out.begin(), out.end(),
            [](const GuestRegion& a, const GuestRegion& b) { return a.address < b.address; });
  return out;
}

}  // namespace orun
