// The system's damaged-disc screen. On the console it tells the player that
// the disc cannot be read and leaves the title; the offline console has no
// system interface to draw it, so the error is logged with the user it was
// shown for and the title ends through the C runtime's exit, as the title's
// own fatal paths end it: the exit list runs, then the process ends.
#include <fmt/format.h>

#include "platform/kernel/kernel.h"
#include "velra_pch.h"

namespace {
// The exit code of the title's own fatal paths.
constexpr uint32_t kFatalExitCode = 1;
}  // namespace

// Damaged-disc screen for user r3. Does not return.
PPC_FUNC_IMPL(__imp__sub_82780F88) {
  const uint32_t user = guest::r32(ctx.r3);
  velra::platform::kernel::log_error(fmt::format(
      "damaged-disc screen for user {}: the game data cannot be read, the title ends", user));
  ctx.r3 = kFatalExitCode;
  sub_829EFCA0(ctx, base);
}
