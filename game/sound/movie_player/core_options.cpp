// The decoder instance's access to the option words of its video decoder
// core (the core is word +0 of the instance's PictureStore, +8240; core 0
// stands for the decoder's default table): one option set, the save of up to
// 16 options into an array and their restore, the three output settings kept
// both in the instance and in the core, and the skip callback the lateness
// test calls in place of its own rule. The instance's rebuild carries these
// across with the save, the restore and the settings.
#include <algorithm>

#include "sound/movie_player/movie_player_records.h"
#include "sound/movie_player/instance_check.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::movie_player;
using guest::r32;
using VDI = MoviePlayer;

constexpr uint32_t kErrCoreRefused = 0xFF000F12;
constexpr uint32_t kSavedOptions = 16;  // the save array holds 64 bytes
constexpr uint32_t kZeroedOption = 5;   // always set to 0 through the instance

// The core of the instance: PictureStore word +0, 0 without a store.
uint32_t core_of(const uint8_t* base, uint32_t instance) {
  const uint32_t store = guest::load_u32(base, instance + VDI::kPictureStore);
  return store != 0 ? guest::load_u32(base, store) : 0;
}

uint32_t set_core_option(PPCContext& ctx, uint8_t* base, uint32_t core, uint32_t k, uint32_t v) {
  ctx.r3 = core;
  ctx.r4 = k;
  ctx.r5 = v;
  sub_829D6388(ctx, base);
  return r32(ctx.r3);
}

}  // namespace

// Public: core option r4 of the instance r3 = r5 (instance 0: the decoder's
// default table); option 5 is always set to 0. 0; the recorded 0xFF000181
// when the instance fails the check; 0xFF000F12, recorded on the instance (on
// the global record for instance 0), when the core refuses the value.
PPC_FUNC_IMPL(__imp__sub_829C6DD0) {
  const uint32_t instance = r32(ctx.r3);
  const uint32_t k = r32(ctx.r4);
  const uint32_t v = r32(ctx.r5);
  uint32_t core = 0;
  if (instance != 0) {
    if (const uint32_t error = check_instance_for<0x829C6DD0>(ctx, base, instance)) {
      ctx.r3 = error;
      return;
    }
    core = core_of(base, instance);
  }
  if (set_core_option(ctx, base, core, k, k == kZeroedOption ? 0 : v) != 0) {
    ctx.r3 = instance;
    ctx.r4 = kErrCoreRefused;
    sub_829D0B90(ctx, base);
    ctx.r3 = kErrCoreRefused;
    return;
  }
  ctx.r3 = 0;
}

// Saves core options 0..n-1 of the instance r3 into the array r4 of r5 bytes:
// n = r5 / 4, at most 16. Answers n, 0 without a core.
PPC_FUNC_IMPL(__imp__sub_829C6E68) {
  const uint32_t instance = r32(ctx.r3);
  const uint32_t array = r32(ctx.r4);
  const uint32_t size = r32(ctx.r5);
  const uint32_t core = core_of(base, instance);
  if (core == 0) {
    ctx.r3 = 0;
    return;
  }
  const uint32_t n = size < 4 * kSavedOptions ? size / 4 : kSavedOptions;
  for (uint32_t i = 0; i < n; ++i) {
    ctx.r3 = core;
    ctx.r4 = i;
    ctx.r5 = array + 4 * i;
    sub_829D6418(ctx, base);
  }
  ctx.r3 = n;
}

// Restores core options 0..r5-1 of the instance r3 from the array r4, as
// the save wrote them: at most 16, the most a save holds. The core's answers
// are not looked at; nothing without a core.
PPC_FUNC_IMPL(__imp__sub_829C6EE0) {
  const uint32_t instance = r32(ctx.r3);
  const uint32_t array = r32(ctx.r4);
  const auto count = static_cast<int32_t>(r32(ctx.r5));
  const uint32_t core = core_of(base, instance);
  if (core == 0 || count <= 0) return;
  const uint32_t n = std::min(static_cast<uint32_t>(count), kSavedOptions);
  for (uint32_t i = 0; i < n; ++i) {
    set_core_option(ctx, base, core, i, guest::load_u32(base, array + 4 * i));
  }
}

// Output settings a = r4, b = r5, c = r6 of the instance r3, kept in the
// instance and, when it has one, in its core; then the decoder's empty hook.
PPC_FUNC_IMPL(__imp__sub_829C6F38) {
  const uint32_t instance = r32(ctx.r3);
  const uint32_t a = r32(ctx.r4);
  const uint32_t b = r32(ctx.r5);
  const uint32_t c = r32(ctx.r6);
  guest::store_u32(base, instance + VDI::kOutputA, a);
  guest::store_u32(base, instance + VDI::kOutputC, c);
  guest::store_u32(base, instance + VDI::kOutputB, b);
  if (const uint32_t core = core_of(base, instance); core != 0) {
    guest::store_u32(base, core + VideoDecoderInstance::kOutputA, a);
    guest::store_u32(base, core + VideoDecoderInstance::kOutputC, c);
    guest::store_u32(base, core + VideoDecoderInstance::kOutputB, b);
  }
  sub_829DEB28(ctx, base);
}

// Public: skip callback of the instance r3 = r4 (0 = the decoder's own
// rule); 0, or the recorded 0xFF000124.
PPC_FUNC_IMPL(__imp__sub_829C5688) {
  const uint32_t instance = r32(ctx.r3);
  const uint32_t callback = r32(ctx.r4);
  if (const uint32_t error = check_instance_for<0x829C5688>(ctx, base, instance)) {
    ctx.r3 = error;
    return;
  }
  guest::store_u32(base, instance + VDI::kSkipCallback, callback);
  ctx.r3 = 0;
}

// Runs the core's empty routine; answers 0 whatever its arguments.
PPC_FUNC_IMPL(__imp__sub_829C6F58) {
  sub_829D62B0(ctx, base);
  ctx.r3 = 0;
}
