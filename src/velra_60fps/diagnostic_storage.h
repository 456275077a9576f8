// What the memory diagnostics share: large host arrays allocated without throwing, and the writable
// guest memory they walk (the runtime's committed regions: the host reserves the whole guest range,
// so only those hold guest data).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

namespace velra::native60 {

// A zero-filled host array of n elements, or null when it cannot be had (the
// scans then switch themselves off rather than bring the game down).
bool Native60AllocationAllowed(size_t bytes);
template <typename T>
std::unique_ptr<T[]> Native60TryAllocate(size_t n) {
  if (!Native60AllocationAllowed(n * sizeof(T))) return nullptr;
  return std::unique_ptr<T[]>(new (std::nothrow) T[n]());
}

// A writable stretch of guest memory.
struct Native60ScanRegion {
  uint32_t address;
  uint32_t bytes;
};
// The committed read-write (or execute-read-write) guest pages in
// [begin, end), guard pages left out, those starting inside [skip_begin,
// skip_end) too.
std::vector<Native60ScanRegion> Native60WritableRegions(uint32_t begin, uint64_t end,
                                                        uint32_t skip_begin = 0,
                                                        uint32_t skip_end = 0);

// ---- Tests ----
// Refuses every allocation of more than `bytes` until the next seam reset.
void SetNative60AllocationLimitForTest(size_t bytes);

}  // namespace velra::native60
