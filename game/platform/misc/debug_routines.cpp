// Debug services of the system library and two trivial routines of the
// platform libraries.
//
// A retail console has no debugger attached: a debug break is reported on the
// "cpu" log and execution goes on, as a trap does; debug output goes to the
// "guest" log. A guest loop may print the same text on every pass: each text
// is logged once and its repetitions counted.
#include <fmt/format.h>

#include <spdlog/logger.h>

#include "orun/logging.h"
#include "platform/kernel/kernel.h"

namespace {
using velra::platform::kernel::r32;
}

// Debug break.
PPC_FUNC_IMPL(__imp__sub_82782468) {
  guest::log_cpu(fmt::format("debug break (caller {:08X})", r32(ctx.lr)));
}

// Debug output of the zero-terminated text at r3.
PPC_FUNC_IMPL(__imp__sub_827848A8) {
  const uint32_t text = r32(ctx.r3);
  if (text == 0) return;
  std::string line = guest::read_cstring(base, text, 4096);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  ORUN_LOG_LIMITED_AT(orun::GetCategoryLogger("guest"), spdlog::level::info, "{}", line);
}

// Error exit of the image decoder (r3 = its decoder record): the decoder gave
// up on an image. Reported; the decoder's caller sees its failure result.
PPC_FUNC_IMPL(__imp__sub_827D0FB8) {
  ORUN_LOG_ERROR_LIMITED(orun::GetCategoryLogger("guest"),
                         "image decoder error (decoder record {:08X})", r32(ctx.r3));
}

// Empty routine: returns at once.
PPC_FUNC_IMPL(__imp__sub_827D8868) {}

// Routine that only answers 1.
PPC_FUNC_IMPL(__imp__sub_8296E490) { ctx.r3 = 1; }
