// Page-granular regions in one window of the guest address space.
#include "orun/kernel/guest_heap.h"

#include <algorithm>

#include <cstring>
#include <iterator>

#include "orun/memory.h"
#include "orun/runtime.h"

namespace orun {

namespace {

// The mask needs a page size that is a power of two. Working in 64 bits keeps a value near 4 GiB
// from wrapping to 0.
uint64_t RoundUpToPage(uint64_t value) {
  return (value + kPageSize - 1) & ~uint64_t(kPageSize - 1);
}

}  // namespace

// The end is exclusive and 64 bits wide, so a window may reach 4 GiB. All of it starts as one free
// range.
GuestHeap::GuestHeap(Memory& memory, uint32_t begin, uint64_t end)
    : memory_(memory), begin_(begin), end_(end) {
  free_.emplace(begin, end);
}

void GuestHeap::Reset() {
  std::lock_guard lock(mutex_);
  regions_.clear();
  free_.clear();
  free_.emplace(begin_, end_);
}

// Cuts a span out of the one free range that holds it whole and keeps what is left on either side.
// Taking 0x2000 bytes at 0x3000 from a free range 0x1000-0x9000 leaves 0x1000-0x3000 and
// 0x5000-0x9000. The caller holds mutex_.
bool GuestHeap::TakeAt(uint32_t address, uint32_t size) {
  const uint64_t end = uint64_t(address) + size;
  auto it = free_.upper_bound(address);
  if (it == free_.begin()) return false;
  --it;
  const uint32_t range_begin = it->first;
  const uint64_t range_end = it->second;
  if (end > range_end) return false;
  free_.erase(it);
  if (range_begin < address) free_.emplace(range_begin, address);
  if (end < range_end) free_.emplace(static_cast<uint32_t>(end), range_end);
  return true;
}

// Puts a span back and joins it to free ranges that touch it, so neighbours don't stay split and
// fail a larger request later. With 0x1000-0x3000 and 0x5000-0x9000 free, giving back
// 0x3000-0x5000 leaves the single range 0x1000-0x9000.
void GuestHeap::Give(uint32_t address, uint32_t size) {
  uint32_t begin = address;
  uint64_t end = uint64_t(address) + size;
  auto next = free_.lower_bound(address);
  if (next != free_.end() && next->first == end) {
    end = next->second;
    next = free_.erase(next);
  }
  if (next != free_.begin()) {
    auto previous = std::prev(next);
    if (previous->second == begin) {
      begin = previous->first;
      free_.erase(previous);
    }
  }
  free_.emplace(begin, end);
}

// Finds the region that holds the whole span; one that runs on into a neighbouring region gives
// null. The caller keeps mutex_ for as long as it uses the pointer.
GuestHeap::Region* GuestHeap::FindRegion(uint32_t address, uint32_t size, uint32_t* region_base) {
  auto it = regions_.upper_bound(address);
  if (it == regions_.begin()) return nullptr;
  --it;
  if (uint64_t(address) + size > uint64_t(it->first) + it->second.size) return nullptr;
  // With size 0 the test above lets the region's end address through; this one refuses it.
  if (address >= uint64_t(it->first) + it->second.size) return nullptr;
  *region_base = it->first;
  return &it->second;
}

const GuestHeap::Region* GuestHeap::FindRegion(uint32_t address, uint32_t* region_base) const {
  auto it = regions_.upper_bound(address);
  if (it == regions_.begin()) return nullptr;
  --it;
  if (address >= uint64_t(it->first) + it->second.size) return nullptr;
  *region_base = it->first;
  return &it->second;
}

bool GuestHeap::CommitAndZero(const std::vector<ZeroRange>& ranges) {
  for (const ZeroRange& range : ranges) {
    if (!memory_.Zero(range.address, range.size)) return false;
  }
  return true;
}

// Records a span already taken from free_. Called with the lock held, it may return with it
// released. A page_protect entry of 0 means reserved but not committed.
GuestHeap::Result GuestHeap::Finish(uint32_t address, uint32_t size, bool commit, uint32_t protect,
                                    Kind kind, std::unique_lock<HostMutex>& lock) {
  Region region{size, kind, std::vector<uint32_t>(size / kPageSize, commit ? protect : 0)};
  regions_.emplace(address, std::move(region));
  if (!commit) return {address, kStatusSuccess};
  // The region is the caller's now; zero it without holding up other calls.
  lock.unlock();
  // If zeroing fails, the region is removed and its span becomes free again, so the caller is left
  // with nothing to release.
  if (!CommitAndZero({{address, size}})) {
    lock.lock();
    regions_.erase(address);
    Give(address, size);
    return {0, kStatusNoMemory};
  }
  return {address, kStatusSuccess};
}

// First fit from either end of the window, with limit as an exclusive upper bound. Alignment must
// be a power of two for the masks to work, and committing with protection 0 is refused because 0
// marks an uncommitted page.
GuestHeap::Result GuestHeap::Allocate(uint32_t size, uint32_t alignment, uint64_t limit,
                                      bool top_down, bool commit, uint32_t protect, Kind kind) {
  if (size == 0 || alignment == 0 || (alignment & (alignment - 1)) != 0 ||
      (commit && protect == 0)) {
    return {0, kStatusInvalidParameter};
  }
  if (alignment < kPageSize) alignment = kPageSize;
  const uint64_t bytes = RoundUpToPage(size);
  if (limit > end_) limit = end_;

  std::unique_lock lock(mutex_);
  // 0 stands for "nothing found", so this search never hands out address 0.
  uint64_t found = 0;
  if (top_down) {
    for (auto it = free_.rbegin(); it != free_.rend() && !found; ++it) {
      const uint64_t range_end = it->second < limit ? it->second : limit;
      // Skipping ranges that are too short, or cut too short by limit, also keeps the subtraction
      // below from going under the range's start.
      if (range_end < it->first + bytes) continue;
      // Rounding down can fall below the range, hence the next test. For 0x3000 bytes aligned to
      // 0x10000 in 0x10000-0x25000, 0x22000 becomes 0x20000, which fits.
      const uint64_t start = (range_end - bytes) & ~uint64_t(alignment - 1);
      if (start >= it->first) found = start;
    }
  } else {
    for (auto it = free_.begin(); it != free_.end() && !found; ++it) {
      const uint64_t start = (uint64_t(it->first) + alignment - 1) & ~uint64_t(alignment - 1);
      const uint64_t range_end = it->second < limit ? it->second : limit;
      if (start + bytes <= range_end) found = start;
    }
  }
  if (!found) return {0, kStatusNoMemory};
  // The result needs no check: the span was found free under the same lock.
  TakeAt(static_cast<uint32_t>(found), static_cast<uint32_t>(bytes));
  return Finish(static_cast<uint32_t>(found), static_cast<uint32_t>(bytes), commit, protect, kind,
                lock);
}

GuestHeap::Result GuestHeap::AllocateAt(uint32_t address, uint32_t size, bool commit,
                                        uint32_t protect, Kind kind) {
  if (size == 0 || address % kPageSize != 0 || (commit && protect == 0)) {
    return {0, kStatusInvalidParameter};
  }
  const uint64_t bytes = RoundUpToPage(size);
  // A span outside the window is an invalid parameter; one inside it that isn't wholly free is a
  // conflict.
  if (address < begin_ || address + bytes > end_) return {0, kStatusInvalidParameter};
  std::unique_lock lock(mutex_);
  if (!TakeAt(address, static_cast<uint32_t>(bytes))) return {0, kStatusConflictingAddresses};
  return Finish(address, static_cast<uint32_t>(bytes), commit, protect, kind, lock);
}

// Widens the span to whole pages, which must all lie in one region. Pages already committed keep
// their contents and only change protection.
Status GuestHeap::Commit(uint32_t address, uint32_t size, uint32_t protect) {
  if (size == 0 || protect == 0) return kStatusInvalidParameter;
  const uint32_t first = address & ~(kPageSize - 1);
  const uint64_t end = RoundUpToPage(uint64_t(address) + size);
  std::vector<ZeroRange> fresh;
  {
    std::lock_guard lock(mutex_);
    uint32_t region_base = 0;
    Region* region = FindRegion(first, static_cast<uint32_t>(end - first), &region_base);
    if (!region) return kStatusConflictingAddresses;
    for (uint64_t page = first; page < end; page += kPageSize) {
      uint32_t& page_protect = region->page_protect[(page - region_base) / kPageSize];
      if (page_protect == 0) {
        // Neighbouring fresh pages grow into one range, so each run is zeroed by a single call.
        if (!fresh.empty() && uint64_t(fresh.back().address) + fresh.back().size == page) {
          fresh.back().size += kPageSize;
        } else {
          fresh.push_back({static_cast<uint32_t>(page), kPageSize});
        }
      }
      page_protect = protect;
    }
  }
  return CommitAndZero(fresh) ? kStatusSuccess : kStatusNoMemory;
}

// Marks pages uncommitted without touching their contents; a later Commit zeroes them. Size 0
// means from the address's page to the region's end, which is why the region is looked up first.
Status GuestHeap::Decommit(uint32_t address, uint32_t size) {
  std::lock_guard lock(mutex_);
  uint32_t region_base = 0;
  const uint32_t first = address & ~(kPageSize - 1);
  const Region* found = FindRegion(first, &region_base);
  if (!found) return kStatusMemoryNotAllocated;
  const uint64_t region_end = uint64_t(region_base) + found->size;
  const uint64_t end = size == 0 ? region_end : RoundUpToPage(uint64_t(address) + size);
  Region* region = FindRegion(first, static_cast<uint32_t>(end - first), &region_base);
  if (!region) return kStatusMemoryNotAllocated;
  for (uint64_t page = first; page < end; page += kPageSize) {
    region->page_protect[(page - region_base) / kPageSize] = 0;
  }
  return kStatusSuccess;
}

// Frees a whole region, given its exact base address and the kind it was allocated with.
Status GuestHeap::Release(uint32_t address, Kind kind) {
  std::lock_guard lock(mutex_);
  auto it = regions_.find(address);
  if (it == regions_.end() || it->second.kind != kind) return kStatusMemoryNotAllocated;
  const uint32_t size = it->second.size;
  regions_.erase(it);
  Give(address, size);
  return kStatusSuccess;
}

Status GuestHeap::Protect(uint32_t address, uint32_t size, uint32_t protect,
                          uint32_t* old_protect) {
  if (size == 0) return kStatusSuccess;
  if (protect == 0) return kStatusInvalidParameter;
  const uint32_t first = address & ~(kPageSize - 1);
  const uint64_t end = RoundUpToPage(uint64_t(address) + size);
  std::lock_guard lock(mutex_);
  uint32_t region_base = 0;
  Region* region = FindRegion(first, static_cast<uint32_t>(end - first), &region_base);
  if (!region) return kStatusMemoryNotAllocated;
  const size_t first_page = (first - region_base) / kPageSize;
  const size_t pages = (end - first) / kPageSize;
  // All pages are checked before one is changed, so a refused call leaves every protection as it
  // was.
  for (size_t i = 0; i < pages; ++i) {
    if (region->page_protect[first_page + i] == 0) return kStatusNotCommitted;
  }
  // Reports the first page's protection only, even when the others differ.
  if (old_protect) *old_protect = region->page_protect[first_page];
  for (size_t i = 0; i < pages; ++i) region->page_protect[first_page + i] = protect;
  return kStatusSuccess;
}

// 0 means either no region or an uncommitted page.
uint32_t GuestHeap::QueryProtection(uint32_t address) const {
  std::lock_guard lock(mutex_);
  uint32_t region_base = 0;
  const Region* region = FindRegion(address, &region_base);
  if (!region) return 0;
  return region->page_protect[(address - region_base) / kPageSize];
}

// Reserved pages don't count as free, committed or not. The sum may be spread over several ranges,
// so one allocation of that size can still fail.
uint64_t GuestHeap::free_bytes() const {
  std::lock_guard lock(mutex_);
  uint64_t total = 0;
  for (const auto& [begin, end] : free_) total += end - begin;
  return total;
}

// Appends runs of equally protected committed pages, clipped to begin and end, in address order.
// Runs stop at a region's edge, so touching regions give separate entries.
void GuestHeap::AppendCommitted(uint32_t begin, uint64_t end, std::vector<GuestRegion>& out) const {
  std::lock_guard lock(mutex_);
  for (const auto& [region_base, region] : regions_) {
    for (size_t i = 0; i < region.page_protect.size();) {
      const uint32_t protect = region.page_protect[i];
      size_t j = i + 1;
      while (j < region.page_protect.size() && region.page_protect[j] == protect) ++j;
      const uint64_t run_begin = uint64_t{region_base} + i * kPageSize;
      const uint64_t run_end = uint64_t{region_base} + j * kPageSize;
      const uint64_t from = std::max<uint64_t>(run_begin, begin);
      const uint64_t to = std::min<uint64_t>(run_end, end);
      // Uncommitted runs and runs wholly outside the asked range are dropped here.
      if (protect != 0 && from < to) {
        out.push_back({static_cast<uint32_t>(from), static_cast<uint32_t>(to - from), protect});
      }
      i = j;
    }
  }
}

}  // namespace orun
