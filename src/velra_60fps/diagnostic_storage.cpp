// The memory diagnostics' shared storage and region walk.
#include "diagnostic_storage.h"

#include <limits>

#include "orun/kernel/kernel_state.h"
#include "seam.h"

namespace velra::native60 {

namespace {

constexpr uint32_t kPageReadWrite = 0x04;
constexpr uint32_t kPageExecuteReadWrite = 0x40;
constexpr uint32_t kPageGuard = 0x100;

// The highest possible value lets every request pass; only the test setter lowers it, and the seam
// reset restores it.
size_t g_allocation_limit = std::numeric_limits<size_t>::max();

void reset_state() { g_allocation_limit = std::numeric_limits<size_t>::max(); }
const seam::ResetRegistration g_reset{&reset_state};

}  // namespace

bool Native60AllocationAllowed(size_t bytes) { return bytes <= g_allocation_limit; }

std::vector<Native60ScanRegion> Native60WritableRegions(uint32_t begin, uint64_t end,
                                                        uint32_t skip_begin, uint32_t skip_end) {
  std::vector<Native60ScanRegion> out;
  for (const orun::GuestRegion& r : orun::GlobalKernelState().QueryGuestRegions(begin, end)) {
    // The protection is a bit mask: 0x104 passes this test through its 0x04 bit and is then
    // dropped by the guard test below.
    if ((r.protect & (kPageReadWrite | kPageExecuteReadWrite)) == 0) continue;
    if (r.protect & kPageGuard) continue;
    // Only the start of a region counts. With the default 0 and 0 the range is empty and nothing
    // is skipped.
    if (r.address >= skip_begin && r.address < skip_end) continue;
    if (r.size == 0) continue;
    out.push_back({r.address, r.size});
  }
  return out;
}

void SetNative60AllocationLimitForTest(size_t bytes) { g_allocation_limit = bytes; }

}  // namespace velra::native60
