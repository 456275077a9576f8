// Shutdown of the sound and movie streaming library: the counted module
// shut-down, the core shut-down, the output module stop and the server stop.
#include "sound/streaming/library_records.h"
#include "sound/streaming/library_startup.h"
#include "sound/streaming/server_threads.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::streaming;

// Tear-downs of the last shut-down before the callback entries go: stream
// handles, output slots, file layer, stream readers, decoder table.
constexpr uint32_t kFirstStops[] = {
    0x829AF7E0, 0x829B0390, 0x829B15E0, 0x829B2800, 0x829B1468, kEmptyRoutine,
};
// And after them: callback groups, audio streams, error report, memory data
// sources, file-reader objects, region-list objects.
constexpr uint32_t kSecondStops[] = {
    0x829B0D00, 0x829B16F8, 0x829B0598, 0x829B3A50, 0x829A81E8, 0x829B4630, kEmptyRoutine,
};

void remove_entry(PPCContext& ctx, uint8_t* base, uint32_t group, uint32_t entry) {
  ctx.r3 = group;
  ctx.r4 = entry;
  sub_829B11A8(ctx, base);
}

}  // namespace

// Counted module shut-down. Only the call that brings the count from 1 to 0
// tears the modules down, removes the three callback entries of the first
// start-up, lets any thread inside the global lock leave it, stops the lock
// module and closes, one notice each, the stream handles still open. A call
// at count 0 (a shut-down without its start-up) is ignored, so the count
// never goes negative and a later start-up still sets everything up.
PPC_FUNC_IMPL(__imp__sub_829A5650) {
  const int32_t count = static_cast<int32_t>(guest::load_u32(base, kStartupCount));
  if (count <= 0) return;
  guest::store_u32(base, kStartupCount, static_cast<uint32_t>(count - 1));
  if (count != 1) return;
  run_routines(ctx, base, kFirstStops);
  remove_entry(ctx, base, kServiceGroup, kServiceEntry);
  remove_entry(ctx, base, kIoGroup, guest::load_u32(base, kIoEntryIndex));
  remove_entry(ctx, base, kMovieGroup, guest::load_u32(base, kMovieEntryIndex));
  run_routines(ctx, base, kSecondStops);
  for (uint32_t round = 0; round < kDrainRounds; ++round) {
    sub_829B0518(ctx, base);
    sub_829B0558(ctx, base);
  }
  sub_829B04A0(ctx, base);
  for (uint32_t index = 0; index < kHandleCount; ++index) {
    const uint32_t handle = stream_handle(index);
    if (guest::load_u8(base, handle + StreamHandle::kInUse) == 0) continue;
    ctx.r3 = kTextHandleLeftOpen;
    sub_829B0B20(ctx, base);
    ctx.r3 = handle;
    sub_829AF7A8(ctx, base);
  }
}

// Core shut-down, twin of the core set-up: the lock modules, the device
// registry (closing every file still open) and the host-file device.
PPC_FUNC_IMPL(__imp__sub_829A5478) {
  sub_829AAF08(ctx, base);
  sub_829A7BA8(ctx, base);
  sub_829AB028(ctx, base);
  sub_829AAAC0(ctx, base);
}

// Counted stop of the directory-set module (atomic count 0x82E7394C): the
// last stop disposes of its lock.
PPC_FUNC_IMPL(__imp__sub_829A7BA8) {
  if (atomic_add_s32(base, kDirectorySetStarts, -1) == 0) sub_829B4DB0(ctx, base);
}

// Stops the sound output module; its result.
PPC_FUNC_IMPL(__imp__sub_829A54B0) { sub_829ACBC8(ctx, base); }

// Server stop: 1 when stopped. The threads of a start in mode 0 or 2 are
// stopped (counted); a stop without a start, or after a start in a mode above
// 2, gives 0 after a text. The tick's mode becomes "stopped" unless the server
// was not started.
PPC_FUNC_IMPL(__imp__sub_829A5D30) {
  using namespace velra::game::streaming;
  if (atomic_exchange_u32(base, kServerThreads + offsetof(ServerThreadBlock, started), 0) == 0) {
    report_text(ctx, base, kTextServerNotStarted);
    ctx.r3 = 0;
    return;
  }
  uint32_t result = 1;
  const uint32_t mode = guest::load_u32(base, kServerStartMode);
  if (mode == 0 || mode == 2) {
    sub_829A5C28(ctx, base);
  } else if (mode != 1) {
    report_text(ctx, base, kTextServerStoredMode);
    result = 0;
  }
  ctx.r3 = guest::sign_extend(kModeStopped);
  sub_829B4AA8(ctx, base);
  ctx.r3 = result;
}
