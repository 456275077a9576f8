// The process-wide critical region.
#include "orun/host_sync.h"
#include "orun/kernel/global_critical_region.h"

#include <mutex>

namespace orun {

namespace {

// One mutex, built on first use. Being recursive, it lets its holder enter again; each enter needs
// its own leave.
orun::HostRecursiveMutex& Region() {
  static orun::HostRecursiveMutex region;
  return region;
}

}  // namespace

void EnterGlobalCriticalRegion() { Region().lock(); }

void LeaveGlobalCriticalRegion() { Region().unlock(); }

}  // namespace orun
