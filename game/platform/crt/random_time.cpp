// rand() with a generator per guest thread, and time().
//
// Every thread starts with the seed 1. The seed lives with the host thread
// that runs the guest thread; it belongs to the runtime set-up it was first
// used under, so a fresh guest image starts every thread afresh.
#include <chrono>

#include "crt.h"

namespace {

struct ThreadSeed {
  uint32_t generation = 0;
  uint32_t seed = 1;
};
thread_local ThreadSeed t_seed;

}  // namespace

// rand(): seed = seed x 214013 + 2531011; the result is bits 16-30 (0-32767).
PPC_FUNC_IMPL(__imp__sub_829ECBE8) {
  const uint32_t generation = velra::crt::data_page(base).generation;
  if (t_seed.generation != generation) t_seed = {generation, 1};
  t_seed.seed = t_seed.seed * 214013u + 2531011u;
  ctx.r3 = (t_seed.seed >> 16) & 0x7FFFu;
}

// time(r3): seconds since 1970 (UTC) as a 64-bit value in r3, also stored at
// r3 when that is not 0.
PPC_FUNC_IMPL(__imp__sub_829EE950) {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  const int64_t seconds = std::chrono::duration_cast<std::chrono::seconds>(now).count();
  const uint32_t out = guest::r32(ctx.r3);
  if (out != 0) guest::store_u64(base, out, static_cast<uint64_t>(seconds));
  ctx.r3 = static_cast<uint64_t>(seconds);
}
