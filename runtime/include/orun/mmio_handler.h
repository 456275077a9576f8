// The memory watch of the runtime: guest pages the GPU plugin asks to watch
// fault on access and are handled here. This runtime installs no watch (the
// plugin that would ask for one is outside), so the counters stay at zero;
// the host's diagnostics read them as totals that only grow.
#pragma once

#include <cstdint>

namespace orun {

class MMIOHandler {
 public:
  // Faults taken on watched pages since start; 0 without a memory watch.
  static uint64_t watch_fault_count();
  // Time spent handling them, in whole microseconds; 0 without a memory watch.
  static uint64_t watch_fault_microseconds();
};

}  // namespace orun
