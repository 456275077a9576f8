// Start-up and exit of the guest C runtime: the platform start-up that runs
// the initialisers and the game's main routine, atexit, and the exit
// processing that runs the registered routines last-registered first.
#include <fmt/format.h>

#include <vector>

#include "crt.h"

namespace {

using namespace velra::crt;

// The word naming a routine that runs before both initialiser lists.
constexpr uint32_t kStartupHookWord = 0x8204DF20;
// The C-level initialisers: each returns a status in r3; the first non-zero
// status stops start-up.
constexpr uint32_t kCInitBegin = 0x82A81CA0;
constexpr uint32_t kCInitEnd = 0x82A81CAC;
// The static initialisers of the game, in link order; 0 and 0xFFFFFFFF are
// empty slots.
constexpr uint32_t kInitTableBegin = 0x82A80010;
constexpr uint32_t kInitTableEnd = 0x82A81C9C;
// Set when exit processing starts; a second entry stops the title.
constexpr uint32_t kExitStartedWord = 0x82E956AC;
// The game's main routine (it never returns during play).
constexpr uint32_t kGameMain = 0x8258DD38;

using guest::r32;

// Exit processing: r3 = exit code, r4 = non-zero for the quick exit (the exit
// list is skipped), r5 = non-zero to return to the caller instead of ending
// the title. The exit list is read once: routines registered while it runs
// are not called by this walk.
void exit_processing(PPCContext& ctx, uint8_t* base, uint32_t code, bool quick,
                     bool return_to_caller) {
  if (guest::load_u32(base, kExitStartedWord) != 0) {
    end_title(0, "exit processing entered a second time (KeBugCheck 0)");
  }
  guest::store_u32(base, kExitStartedWord, 1);
  if (!quick) {
    const DataPage& page = data_page(base);
    const uint32_t first = page.exit_begin;
    const uint32_t end = page.exit_end;
    if (first != 0 && end > first) {
      std::vector<uint32_t> routines;
      routines.reserve((end - first) / 4);
      for (uint32_t at = first; at < end; at += 4) routines.push_back(guest::load_u32(base, at));
      for (auto it = routines.rbegin(); it != routines.rend(); ++it) {
        if (*it != 0) guest::call_indirect(ctx, base, *it);
      }
    }
  }
  if (!return_to_caller) end_title(static_cast<int>(code), "the title called exit");
}

}  // namespace

// Platform start-up: the runtime's initialisation, the game's main routine,
// then (should main ever return) the exit clean-up and the end of the title.
// The main routine is reached through the function table, so the start-up
// links whether or not its body is present.
PPC_FUNC_IMPL(__imp__sub_82784C18) {
  guest::Frame frame(ctx, base, 96);
  ctx.r3 = 1;
  sub_827866B8(ctx, base);
  const uint32_t status = r32(ctx.r3);
  if (status != 0) {
    end_title(255, fmt::format("a C initialiser failed with status {}", status));
  }
  guest::call_indirect(ctx, base, kGameMain);
  const uint32_t code = r32(ctx.r3);
  sub_829EFCC0(ctx, base);
  log_info(fmt::format("the game's main routine returned {}", code));
  end_title(static_cast<int>(code), "the game's main routine returned");
}

// The runtime's start-up walk: the start-up hook, the C-level initialisers
// (stopping at the first non-zero status, which is returned), then every
// static initialiser of the table in order. r3 = 0 when all ran.
PPC_FUNC_IMPL(__imp__sub_827866B8) {
  guest::Frame frame(ctx, base, 112);
  ensure_exit_list(base);
  if (const uint32_t hook = guest::load_u32(base, kStartupHookWord)) {
    guest::call_indirect(ctx, base, hook);
  }
  ctx.r3 = 0;
  for (uint32_t at = kCInitBegin; at < kCInitEnd && r32(ctx.r3) == 0; at += 4) {
    if (const uint32_t routine = guest::load_u32(base, at))
      guest::call_indirect(ctx, base, routine);
  }
  if (r32(ctx.r3) != 0) return;
  for (uint32_t at = kInitTableBegin; at < kInitTableEnd; at += 4) {
    const uint32_t routine = guest::load_u32(base, at);
    if (routine != 0 && routine != 0xFFFFFFFFu) guest::call_indirect(ctx, base, routine);
  }
  ctx.r3 = 0;
}

// atexit: r3 = routine; appended to the exit list under the exit-list lock.
// 0, or -1 when the list cannot grow (then it is unchanged).
PPC_FUNC_IMPL(__imp__sub_829ECB08) {
  ctx.r3 = append_exit_routine(base, r32(ctx.r3)) ? 0 : 0xFFFFFFFFFFFFFFFFull;
}

// Exit processing (see exit_processing).
PPC_FUNC_IMPL(__imp__sub_829EFB40) {
  exit_processing(ctx, base, r32(ctx.r3), r32(ctx.r4) != 0, r32(ctx.r5) != 0);
}

// exit(r3): exit processing, then the title ends with that code.
PPC_FUNC_IMPL(__imp__sub_829EFCA0) {
  ctx.r4 = 0;
  ctx.r5 = 0;
  sub_829EFB40(ctx, base);
}

// Quick exit(r3): skips the exit list, then the title ends.
PPC_FUNC_IMPL(__imp__sub_829EFCB0) {
  ctx.r4 = 1;
  ctx.r5 = 0;
  sub_829EFB40(ctx, base);
}

// Clean-up: runs the exit list and returns to its caller.
PPC_FUNC_IMPL(__imp__sub_829EFCC0) {
  ctx.r3 = 0;
  ctx.r4 = 0;
  ctx.r5 = 1;
  sub_829EFB40(ctx, base);
}

// Release of the runtime's lock set at the end of the exit list. The runtime's
// locks are host locks that live for the process, so nothing is left to free.
PPC_FUNC_IMPL(__imp__sub_829EBAF8) {}
