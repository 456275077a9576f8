// No memory watch is ever armed in this runtime: both totals are zero.
#include "orun/mmio_handler.h"

namespace orun {

uint64_t MMIOHandler::watch_fault_count() { return 0; }

uint64_t MMIOHandler::watch_fault_microseconds() { return 0; }

}  // namespace orun
