// Messages of the translated code on the log category "cpu": trap
// instructions, calls through pointers that lead nowhere, and free-form lines.
#include "ppc/ppc_memory.h"
#include "orun/logging.h"

namespace {
spdlog::logger* CpuLog() {
  static spdlog::logger* const logger = orun::GetCategoryLogger("cpu");
  return logger;
}
}  // namespace

namespace guest {

void log_cpu(std::string_view text) { ORUN_LOG_WARN(CpuLog(), "{}", text); }

void trap(PPCContext& ctx, uint32_t type) {
  ORUN_LOG_WARN(CpuLog(), "tw/td trap hit (type {})", type);
}

void report_unresolved_call(uint32_t target) {
  ORUN_LOG_ERROR(CpuLog(), "Indirect call to {:08X} resolves to no function; call skipped",
                 target);
}

}  // namespace guest
