// Running a command chain of the mesh deformation front-end at once: the
// readiness test of the chain's first command and, when it passes, its main
// method, which carries the call down the chain.
#include "guest.h"
#include "velra_pch.h"

namespace {

constexpr uint32_t kReadySlot = 8 / 4;  // class-table word +8
constexpr uint32_t kRunSlot = 32 / 4;   // class-table word +32

}  // namespace

// r3 = the word that holds the chain's first command. Calls the command's
// readiness method (r3 = the command) and, when it answers non-zero, its main
// method with r3 = r4 = the command. r3 = the last result (0 when not ready).
PPC_FUNC_IMPL(__imp__sub_8248EB08) {
  const uint32_t command = guest::load_u32(base, guest::r32(ctx.r3));
  guest::call_virtual(ctx, base, command, kReadySlot);
  if (guest::r32(ctx.r3) == 0) return;
  ctx.r4 = command;
  guest::call_virtual(ctx, base, command, kRunSlot);
}
