// The process-wide critical region.
#include "orun/kernel/global_critical_region.h"

#include <mutex>

namespace orun {

namespace {

std::recursive_mutex& Region() {
  static std::recursive_mutex region;
  return region;
}

}  // namespace

void EnterGlobalCriticalRegion() { Region().lock(); }

void LeaveGlobalCriticalRegion() { Region().unlock(); }

}  // namespace orun
