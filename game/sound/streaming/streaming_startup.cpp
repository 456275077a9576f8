// Start-up of the sound and movie streaming library: the core set-up (file
// devices, root directory, small lock modules), the counted module start-up
// that brings every module of the library up on its first call, the server
// start and the forwarding entry points the game calls.
#include "sound/streaming/library_records.h"
#include "sound/streaming/library_startup.h"
#include "sound/streaming/server_threads.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::streaming;
using guest::r32;

// The module starts of the first start-up, in the order they run. They are
// called through the function table, so a hooked start is reached as well.
constexpr uint32_t kModuleStarts[] = {
    0x829B0430,     // global lock
    kEmptyRoutine,  //
    0x829B45C8,     // region-list objects (and the file-system lock)
    0x829A8180,     // file-reader buffer objects
    0x829B39E8,     // memory data sources
    0x829B0598,     // error report
    0x829B27B0,     // stream readers
    0x829B16A0,     // audio streams and their format records
    0x829B1500,     // file layer
    0x829AFBE8,     // stream output slots (and the output module)
    0x829B13E8,     // decoder table (and the global lock again)
    0x829B0C80,     // callback groups
};

void call_routine(PPCContext& ctx, uint8_t* base, uint32_t routine) {
  guest::call_indirect(ctx, base, routine);
}

}  // namespace

namespace velra::game::streaming {

void run_routines(PPCContext& ctx, uint8_t* base, std::span<const uint32_t> routines) {
  for (const uint32_t routine : routines) call_routine(ctx, base, routine);
}

}  // namespace velra::game::streaming

// Core set-up: r3 = 0, or the address of a word holding the address of the
// root-directory text. Registers the memory-file and host-file devices (the
// host-file one current), starts the registry, the host-file device and two
// small lock modules, and sets the root directory (the default for 0). Not
// counted: every call runs every step, each of which is counted or
// idempotent, so the last call's root directory wins.
PPC_FUNC_IMPL(__imp__sub_829A53D0) {
  const uint32_t root_word = r32(ctx.r3);
  sub_829AAFB8(ctx, base);
  ctx.r3 = kRegistryReportForwarder;
  ctx.r4 = 0;
  sub_829AB830(ctx, base);
  ctx.r3 = kTextMemoryDeviceName;
  ctx.r4 = kMemoryDeviceSetup;
  ctx.r5 = 0;
  sub_829AC038(ctx, base);
  sub_829A99F8(ctx, base);
  ctx.r3 = kTextHostDeviceName;
  ctx.r4 = kHostDeviceSetup;
  ctx.r5 = 0;
  sub_829AC038(ctx, base);
  ctx.r3 = kTextHostDeviceName;
  sub_829ABB08(ctx, base);
  sub_829A7B70(ctx, base);
  sub_829AAEB0(ctx, base);
  ctx.r3 = root_word != 0 ? guest::load_u32(base, root_word) : 0;
  sub_829A9908(ctx, base);
}

// The device registry's error callback: r4 = text, passed on to the
// library's message hook.
PPC_FUNC_IMPL(__imp__sub_829A53C8) {
  ctx.r3 = ctx.r4;
  sub_829A8918(ctx, base);
}

// Counted module start-up. Every call marks the identification word; only
// the first (start count 0) brings the library's modules up in a fixed
// order, installs the decoder error forwarder, clears the stream-handle
// table, registers the library's service routines in callback groups 2, 4
// and 5 and sets the default buffering divisor.
PPC_FUNC_IMPL(__imp__sub_829A5510) {
  guest::store_u32(base, kStartupIdentWord, kTextStartupIdent);
  if (guest::load_u32(base, kStartupCount) == 0) {
    run_routines(ctx, base, kModuleStarts);
    ctx.r3 = kDecoderErrorForwarder;
    ctx.r4 = 0;
    call_routine(ctx, base, kEmptyRoutine);
    ctx.r3 = kDecoderErrorForwarder;
    ctx.r4 = 0;
    sub_829B1320(ctx, base);
    guest::fill_guest(base, kHandleTable, 0, StreamHandle::kSize * kHandleCount);

    ctx.r3 = kServiceGroup;
    ctx.r4 = kServiceEntry;
    ctx.r5 = kServiceRoutine;
    ctx.r6 = 0;
    ctx.r7 = kTextServiceName;
    sub_829B1258(ctx, base);
    ctx.r3 = kIoGroup;
    ctx.r4 = kIoRoutine;
    ctx.r5 = 0;
    ctx.r6 = kTextIoName;
    sub_829B10D0(ctx, base);
    guest::store_u32(base, kIoEntryIndex, r32(ctx.r3));
    ctx.r3 = kMovieGroup;
    ctx.r4 = kMovieRoutine;
    ctx.r5 = 0;
    ctx.r6 = kTextMovieName;
    sub_829B10D0(ctx, base);
    guest::store_u32(base, kMovieEntryIndex, r32(ctx.r3));

    guest::store_u32(base, kPanToZero, 0);
    guest::store_u32(base, kClockWord, 0);
    ctx.r3 = kDefaultBufferingDivisor;
    sub_829AF088(ctx, base);
    call_routine(ctx, base, kEmptyRoutine);
  }
  guest::store_u32(base, kStartupCount, guest::load_u32(base, kStartupCount) + 1);
}

// Starts the sound output module: r3 as its argument; its result.
PPC_FUNC_IMPL(__imp__sub_829A54A8) { sub_829AD178(ctx, base); }

// Installs the library's message hook: r3 = routine, r4 = its user word.
PPC_FUNC_IMPL(__imp__sub_829A58E8) { sub_829A8950(ctx, base); }

// Builds a directory handle set: r3 = root path, r4 = depth limit, r5 =
// memory or 0, r6 = its size, passed on unchanged; answers the set's address
// from the result word the builder fills, or 0.
PPC_FUNC_IMPL(__imp__sub_829A7BE0) {
  guest::Frame frame(ctx, base, 96);
  const uint32_t result = frame.local(80);
  guest::store_u32(base, result, 0);
  ctx.r7 = result;
  sub_829B5038(ctx, base);
  ctx.r3 = guest::load_u32(base, result);
}

// Counted start of the directory-set module (atomic count 0x82E7394C): the
// first start makes its lock.
PPC_FUNC_IMPL(__imp__sub_829A7B70) {
  if (atomic_add_s32(base, kDirectorySetStarts, 1) == 1) sub_829B4CF0(ctx, base);
}

// Decoder error callback: r3 = user word (not read), r4 = text, passed to the
// error report.
PPC_FUNC_IMPL(__imp__sub_829A54B8) {
  ctx.r3 = ctx.r4;
  sub_829B05E0(ctx, base);
}

// The library's entry of callback group 2: the stream-handle service pass,
// then the stream-output tick. Answers 0.
PPC_FUNC_IMPL(__imp__sub_829A54C0) {
  sub_829AF168(ctx, base);
  sub_829B0888(ctx, base);
  ctx.r3 = 0;
}

// The library's entry of callback group 4: the I/O tick. Answers 0.
PPC_FUNC_IMPL(__imp__sub_829A54E8) {
  sub_829B0900(ctx, base);
  ctx.r3 = 0;
}

// Empty routines of the start-up module; nothing calls them.
PPC_FUNC_IMPL(__imp__sub_829A7BA4) {}
PPC_FUNC_IMPL(__imp__sub_829A7BDC) {}

// Server start: r3 = mode (0 or 2: three server threads, 1: none, the game's
// tick runs every group), r4 = a ServerStartParams block or 0. 1 when
// started; 0 after a text for a second start, which changes nothing, or for a
// mode above 2, which leaves the server marked started and the tick's mode at
// group 5 only.
PPC_FUNC_IMPL(__imp__sub_829A6178) {
  using namespace velra::game::streaming;
  const uint32_t mode = guest::r32(ctx.r3);
  const uint32_t params = guest::r32(ctx.r4);
  if (atomic_exchange_u32(base, kServerThreads + offsetof(ServerThreadBlock, started), 1) == 1) {
    report_text(ctx, base, kTextServerStarted);
    ctx.r3 = 0;
    return;
  }
  ctx.r3 = guest::sign_extend(mode == 1 ? kModeEveryGroup : kModeGroupFive);
  sub_829B4AA8(ctx, base);
  guest::store_u32(base, kServerStartMode, mode);
  if (mode == 0 || mode == 2) {
    ctx.r3 = params;
    sub_829A5FD8(ctx, base);
  } else if (mode != 1) {
    report_text(ctx, base, kTextServerMode);
    ctx.r3 = 0;
    return;
  }
  ctx.r3 = 1;
}
