// Page-granular allocation inside one window of the guest address space.
//
// The kernel has two: the virtual window 0x40000000-0x7FFFFFFF (allocations
// from the bottom, guest stacks from the top) and the physical window
// 0xA0000000-0xDFFFFFFF (kept below the shifted high region so that every block
// is contiguous in host memory). A block is a region of whole 4 KiB pages; each
// page records its protection, 0 while it is reserved but not committed (so a
// protection of 0 is refused as invalid).
// Committed pages are zero-filled when they are committed. Blocks never
// overlap; all calls are thread-safe.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

#include "orun/host_sync.h"
#include "orun/kernel/kernel_status.h"

namespace orun {

class Memory;

constexpr uint32_t kPageSize = 0x1000;

// Allocation types and protections of the virtual-memory calls.
constexpr uint32_t kMemCommit = 0x1000;
constexpr uint32_t kMemReserve = 0x2000;
constexpr uint32_t kMemDecommit = 0x4000;
constexpr uint32_t kMemRelease = 0x8000;
constexpr uint32_t kPageReadWrite = 0x04;

constexpr uint32_t kVirtualWindowBegin = 0x40000000;
constexpr uint64_t kVirtualWindowEnd = 0x80000000;
constexpr uint32_t kPhysicalWindowBegin = 0xA0000000;
constexpr uint64_t kPhysicalWindowEnd = 0xE0000000;

// A run of committed guest pages of one protection.
struct GuestRegion {
  uint32_t address;
  uint32_t size;
  uint32_t protect;
};

class GuestHeap {
 public:
  enum class Kind : uint8_t { kAllocation, kStack };

  struct Result {
    uint32_t address;  // 0 on failure
    Status status;
  };

  GuestHeap(Memory& memory, uint32_t begin, uint64_t end);
  GuestHeap(const GuestHeap&) = delete;
  GuestHeap& operator=(const GuestHeap&) = delete;

  bool Contains(uint32_t address) const { return address >= begin_ && address < end_; }

  // A new region of size bytes (rounded up to pages), aligned, ending at or
  // below limit: the lowest such place, or the highest with top_down. Committed
  // with protect when commit is set, else only reserved.
  Result Allocate(uint32_t size, uint32_t alignment, uint64_t limit, bool top_down, bool commit,
                  uint32_t protect, Kind kind);
  // A new region at a fixed, page-aligned place.
  Result AllocateAt(uint32_t address, uint32_t size, bool commit, uint32_t protect, Kind kind);
  // Commits pages inside one region; pages not yet committed are zero-filled,
  // committed ones keep their contents and take the new protection.
  Status Commit(uint32_t address, uint32_t size, uint32_t protect);
  // Returns pages of one region to reserved (size 0: to the region's end).
  Status Decommit(uint32_t address, uint32_t size);
  // Frees the region that starts at address; it must be of the given kind.
  Status Release(uint32_t address, Kind kind);
  // Records a new protection for committed pages of one region. size 0 does
  // nothing. old_protect receives the first page's protection.
  Status Protect(uint32_t address, uint32_t size, uint32_t protect, uint32_t* old_protect);
  // The protection of the page holding address; 0 when not committed.
  uint32_t QueryProtection(uint32_t address) const;
  // Bytes not taken by any region.
  uint64_t free_bytes() const;
  // The committed pages inside [begin, end), in address order, as runs of one
  // protection (a run never spans two regions), clipped to the range.
  void AppendCommitted(uint32_t begin, uint64_t end, std::vector<GuestRegion>& out) const;
  // Forgets every region: the whole window is free again. For a memory image
  // that was reset underneath the heap (Memory::Reset), whose regions are gone.
  void Reset();

 private:
  struct Region {
    uint32_t size;
    Kind kind;
    std::vector<uint32_t> page_protect;  // 0: reserved, not committed
  };
  struct ZeroRange {
    uint32_t address;
    uint32_t size;
  };

  bool TakeAt(uint32_t address, uint32_t size);
  void Give(uint32_t address, uint32_t size);
  Region* FindRegion(uint32_t address, uint32_t size, uint32_t* region_base);
  const Region* FindRegion(uint32_t address, uint32_t* region_base) const;
  Result Finish(uint32_t address, uint32_t size, bool commit, uint32_t protect, Kind kind,
                std::unique_lock<HostMutex>& lock);
  bool CommitAndZero(const std::vector<ZeroRange>& ranges);

  Memory& memory_;
  const uint32_t begin_;
  const uint64_t end_;
  mutable HostMutex mutex_;
  std::map<uint32_t, uint64_t> free_;  // start -> end of each free range
  std::map<uint32_t, Region> regions_;
};

}  // namespace orun
