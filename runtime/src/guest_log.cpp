// Messages of the translated code on the log category "cpu": trap
// instructions, calls through pointers that lead nowhere, guest ranges cut at
// the top of guest memory, and free-form lines.
// A guest loop can raise any of them on every pass, so each is logged once per
// text and call site and then counted; a cut range, whose numbers can move on
// every pass, once per call site with the numbers of its first cut.
#include <fmt/format.h>

#include "ppc/ppc_memory.h"
#include "orun/logging.h"

namespace {
spdlog::logger* CpuLog() {
  static spdlog::logger* const logger = orun::GetCategoryLogger("cpu");
  return logger;
}

void Report(spdlog::level::level_enum level, const std::source_location& where,
            std::string_view text) {
  orun::LogRepeatLimited(CpuLog(), level, where, text);
}
}  // namespace

namespace guest {

void log_cpu(std::string_view text, std::source_location where) {
  Report(spdlog::level::warn, where, text);
}

void trap(PPCContext& ctx, uint32_t type, std::source_location where) {
  if (!orun::detail::ShouldLog(CpuLog(), spdlog::level::warn)) return;
  Report(spdlog::level::warn, where, fmt::format("tw/td trap hit (type {})", type));
}

void report_unresolved_call(uint32_t target, std::source_location where) {
  if (!orun::detail::ShouldLog(CpuLog(), spdlog::level::err)) return;
  Report(spdlog::level::err, where,
         fmt::format("Indirect call to {:08X} resolves to no function; call skipped", target));
}

void report_range_cut(uint32_t address, uint64_t size, uint64_t kept, std::source_location where) {
  if (!orun::detail::ShouldLog(CpuLog(), spdlog::level::err)) return;
  orun::LogRepeatLimitedPerSite(
      CpuLog(), spdlog::level::err, where,
      fmt::format("Guest range {:08X} of {:#x} bytes runs past the top of guest memory; "
                  "cut to {:#x} bytes",
                  address, size, kept));
}

}  // namespace guest
