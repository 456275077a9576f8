// The movie module's start-up and shut-down: the counted start-up that
// brings the streaming library's modules, the module's two locks, its
// settings and its three server callbacks up on the first call, the matching
// shut-down that destroys the handles still in use and tears everything down
// again, the module lock that every movie interface routine takes, and the
// forwarders through which the module reports.
#include <string>

#include "platform/crt/crt.h"
#include "sound/movie_player/movie_module_records.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::movie_player;
using guest::r32;

void report(PPCContext& ctx, uint8_t* base, uint32_t text) {
  ctx.r3 = text;
  sub_829C14A8(ctx, base);
}

// Puts the text into a report buffer of this call's own (cut to what it
// holds) and posts it as a library notice. The game's thread and the stream
// thread both report, so no message is built in a buffer that the other
// could clear or overwrite before it is posted.
void post_report(PPCContext& ctx, uint8_t* base, const std::u16string& text) {
  guest::Frame frame(ctx, base, kReportBufferSize + 80);
  const uint32_t buffer = frame.local(80);
  guest::fill_guest(base, buffer, 0, kReportBufferSize);
  const size_t length = text.size() < kReportBufferSize ? text.size() : kReportBufferSize - 1;
  velra::crt::put_units(base, buffer, text, false, length);
  velra::crt::put_terminator(base, buffer, length, false);
  ctx.r3 = buffer;
  sub_829C14A0(ctx, base);
}

void remove_entry(PPCContext& ctx, uint8_t* base, uint32_t group, uint32_t entry_word) {
  ctx.r3 = group;
  ctx.r4 = guest::load_u32(base, entry_word);
  sub_829B11A8(ctx, base);
}

// Registers function in the first free entry of group and keeps the entry
// number in entry_word.
void register_first_free(PPCContext& ctx, uint8_t* base, uint32_t group, uint32_t entry_word) {
  const uint32_t function = r32(ctx.r3), user = r32(ctx.r4), name = r32(ctx.r5);
  ctx.r3 = group;
  ctx.r4 = function;
  ctx.r5 = user;
  ctx.r6 = name;
  sub_829B10D0(ctx, base);
  guest::store_u32(base, entry_word, r32(ctx.r3));
}

void dispose_lock(PPCContext& ctx, uint8_t* base, uint32_t lock_word) {
  const uint32_t lock = guest::load_u32(base, lock_word);
  if (lock == 0) return;
  ctx.r3 = lock;
  sub_829B5FB8(ctx, base);
  guest::store_u32(base, lock_word, 0);
}

}  // namespace

// Module start-up: r3 = the game's 32-byte start-up record. The first call
// (start count 0) makes the wait lock and the module lock, starts the library
// core, its file-system module and both buffer-object modules, clears and
// fills MovieModuleBlock from the settings, starts the video library with the
// value timing figure x scale + offset (one fused multiply-add, truncated
// toward zero with saturation), sets the decoder defaults, installs the
// stream layer's error hook and registers the three server callbacks; every
// call then counts. A null record is reported and not counted. A video
// library that does not start is reported and the module runs on.
PPC_FUNC_IMPL(__imp__sub_829C10F8) {
  const uint32_t params = r32(ctx.r3);
  if (params == 0) {
    report(ctx, base, kTextNullStartup);
    return;
  }
  guest::Frame frame(ctx, base, 128);
  const uint32_t settings = frame.local(80);
  guest::store_u32(base, settings + MovieModuleSettings::kTimingFigure,
                   guest::load_u32(base, params + MovieStartupParams::kTimingFigure));
  guest::store_u32(base, settings + MovieModuleSettings::kFactorA, 1);
  guest::store_u32(base, settings + MovieModuleSettings::kFactorB, 0);
  guest::store_u32(base, settings + MovieModuleSettings::kServerPlacement,
                   guest::load_u32(base, params + MovieStartupParams::kServerPlacement));
  for (uint32_t i = 0; i < 4; ++i) {
    guest::store_u32(base, settings + MovieModuleSettings::kCarried + 4 * i,
                     guest::load_u32(base, params + MovieStartupParams::kCarried + 4 * i));
  }

  if (guest::load_u32(base, kStartCount) == 0) {
    sub_829C1280(ctx, base);
    sub_829C1530(ctx, base);
    sub_829A5510(ctx, base);
    sub_829A8180(ctx, base);
    sub_829B39E8(ctx, base);
    sub_829B45C8(ctx, base);
    ctx.r3 = settings;
    sub_829C0B38(ctx, base);
    guest::store_u32(base, kTickCounterB, 0);

    const float figure = guest::load_f32(base, settings + MovieModuleSettings::kTimingFigure);
    const float value = guest::fma(figure, guest::load_f32(base, kTimingScale),
                                   guest::load_f32(base, kTimingOffset));
    ctx.r3 = guest::sign_extend(guest::to_s32(value));
    sub_829C1030(ctx, base);
    if (r32(ctx.r3) != 0) report(ctx, base, kTextVideoStartFailed);
    guest::store_u32(base, kInitialised, 1);
    ctx.r3 = settings;
    sub_829C0C30(ctx, base);
    sub_829B13E8(ctx, base);
    ctx.r3 = kErrorForwarder;
    ctx.r4 = 0;
    sub_829B1320(ctx, base);
    sub_829C1B48(ctx, base);
    ctx.r3 = settings;
    sub_829C0AD0(ctx, base);
  }
  guest::store_u32(base, kStartCount, guest::load_u32(base, kStartCount) + 1);
}

// Module shut-down. Only the call that brings the start count to 0 tears
// down: it destroys every handle in use in index order (the drain flag is set
// and cleared once when there was none), removes the three server callbacks,
// shuts the video library and the library's modules down, lets every thread
// inside or waiting for the module lock through with 1,024 enter-and-leave
// passes of both locks, and disposes of the wait lock and the module lock. A
// shut-down without its start-up only makes the count negative.
PPC_FUNC_IMPL(__imp__sub_829C0F50) {
  const uint32_t count = guest::load_u32(base, kStartCount) - 1;
  guest::store_u32(base, kStartCount, count);
  if (count != 0) return;
  uint32_t destroyed = 0;
  for (uint32_t index = 0; index < kHandleCount; ++index) {
    const uint32_t handle = movie_handle(index);
    if (guest::load_u32(base, handle + MovieHandle::kInUse) != 1) continue;
    ctx.r3 = handle;
    sub_829C0700(ctx, base);
    ++destroyed;
  }
  if (destroyed == 0) {
    for (uint32_t flag : {1u, 0u}) {
      ctx.r3 = 0;
      ctx.r4 = flag;
      sub_829CE258(ctx, base);
    }
  }
  sub_829C1358(ctx, base);
  sub_829C13E8(ctx, base);
  sub_829C13A0(ctx, base);
  sub_829C1580(ctx, base);
  sub_829B1468(ctx, base);
  sub_829C0CB0(ctx, base);
  sub_829A5650(ctx, base);
  sub_829B4630(ctx, base);
  sub_829B3A50(ctx, base);
  sub_829A81E8(ctx, base);
  for (uint32_t pass = 0; pass < kDrainPasses; ++pass) {
    sub_829C1478(ctx, base);
    sub_829C13F8(ctx, base);
    sub_829C1428(ctx, base);
    sub_829C1488(ctx, base);
  }
  sub_829C12D0(ctx, base);
  sub_829C1438(ctx, base);
}

// Applies the settings record r3: MovieModuleBlock cleared, the server busy
// word cleared, the timing figure (bit copy), factors and server placement
// stored and the module marked started.
PPC_FUNC_IMPL(__imp__sub_829C0B38) {
  const uint32_t settings = r32(ctx.r3);
  guest::fill_guest(base, MovieModuleBlock::kAddress, 0, MovieModuleBlock::kStartupCleared);
  ctx.r3 = 0;
  sub_829CE1A0(ctx, base);
  const auto copy = [&](uint32_t field, uint32_t from) {
    guest::store_u32(base, module_word(field), guest::load_u32(base, settings + from));
  };
  copy(MovieModuleBlock::kTimingFigure, MovieModuleSettings::kTimingFigure);
  copy(MovieModuleBlock::kFactorA, MovieModuleSettings::kFactorA);
  copy(MovieModuleBlock::kFactorB, MovieModuleSettings::kFactorB);
  copy(MovieModuleBlock::kServerPlacement, MovieModuleSettings::kServerPlacement);
  guest::store_u32(base, module_word(MovieModuleBlock::kStarted), 1);
  guest::store_u32(base, module_word(MovieModuleBlock::kWord60), 0);
  guest::store_u32(base, module_word(MovieModuleBlock::kTickBusy), 0);
  guest::store_u32(base, module_word(MovieModuleBlock::kSuspend), 0);
}

// Registers the three server callbacks (r3, the settings, is not read): the
// tick in group 2's fixed slot 2, the main-thread callback in group 5 and
// the stream-thread callback in group 6, each with user word 0.
PPC_FUNC_IMPL(__imp__sub_829C0AD0) {
  ctx.r3 = kTickSlot;
  ctx.r4 = kTickCallback;
  ctx.r5 = 0;
  ctx.r6 = kTextTickName;
  sub_829C1310(ctx, base);
  ctx.r3 = kMainCallback;
  ctx.r4 = 0;
  ctx.r5 = kTextMainName;
  sub_829C13B0(ctx, base);
  ctx.r3 = kStreamCallback;
  ctx.r4 = 0;
  ctx.r5 = kTextStreamName;
  sub_829C1368(ctx, base);
}

// Registers r3 = function, r4 = user word, r5 = name in the first free entry
// of group 6 and keeps the entry number.
PPC_FUNC_IMPL(__imp__sub_829C1368) { register_first_free(ctx, base, kStreamGroup, kStreamEntry); }
// The same in group 5.
PPC_FUNC_IMPL(__imp__sub_829C13B0) { register_first_free(ctx, base, kMainGroup, kMainEntry); }
// Registers r4 = function, r5 = user word, r6 = name at entry r3 of group 2
// and keeps the entry number.
PPC_FUNC_IMPL(__imp__sub_829C1310) {
  const uint32_t entry = r32(ctx.r3);
  ctx.r7 = ctx.r6;
  ctx.r6 = ctx.r5;
  ctx.r5 = ctx.r4;
  ctx.r4 = entry;
  ctx.r3 = kTickGroup;
  sub_829B1258(ctx, base);
  guest::store_u32(base, kTickEntry, entry);
}

// Remove the tick callback's entry of group 2.
PPC_FUNC_IMPL(__imp__sub_829C1358) { remove_entry(ctx, base, kTickGroup, kTickEntry); }
// Remove the main-thread callback's entry of group 5.
PPC_FUNC_IMPL(__imp__sub_829C13E8) { remove_entry(ctx, base, kMainGroup, kMainEntry); }
// Remove the stream-thread callback's entry of group 6.
PPC_FUNC_IMPL(__imp__sub_829C13A0) { remove_entry(ctx, base, kStreamGroup, kStreamEntry); }

// Makes the wait lock in its 32 bytes, keeps its address and clears the
// callback entry words.
PPC_FUNC_IMPL(__imp__sub_829C1280) {
  ctx.r3 = kWaitLockMemory;
  ctx.r4 = kLockMemorySize;
  sub_829B5ED8(ctx, base);
  guest::store_u32(base, kWaitLock, r32(ctx.r3));
  for (uint32_t word : {kSpareEntryWord, kTickEntry, kStreamEntry, kMainEntry}) {
    guest::store_u32(base, word, 0);
  }
}

// Makes the module lock in its 32 bytes and keeps its address; a lock that
// cannot be made is reported and stays 0.
PPC_FUNC_IMPL(__imp__sub_829C1530) {
  ctx.r3 = kModuleLockMemory;
  ctx.r4 = kLockMemorySize;
  sub_829B5ED8(ctx, base);
  const uint32_t lock = r32(ctx.r3);
  guest::store_u32(base, kModuleLock, lock);
  if (lock == 0) report(ctx, base, kTextModuleLockFailed);
}

// Disposes of the module lock, when there is one.
PPC_FUNC_IMPL(__imp__sub_829C1438) { dispose_lock(ctx, base, kModuleLock); }
// Disposes of the wait lock, when there is one.
PPC_FUNC_IMPL(__imp__sub_829C12D0) { dispose_lock(ctx, base, kWaitLock); }

// Enters the module lock: 0, or -1 after a report when there is none.
PPC_FUNC_IMPL(__imp__sub_829C1478) {
  ctx.r3 = guest::load_u32(base, kModuleLock);
  sub_829B6048(ctx, base);
}
// Leaves the module lock: 0, or -1 after a report when there is none.
PPC_FUNC_IMPL(__imp__sub_829C1488) {
  ctx.r3 = guest::load_u32(base, kModuleLock);
  sub_829B60E0(ctx, base);
}
// Enters the wait lock; answers 1.
PPC_FUNC_IMPL(__imp__sub_829C13F8) {
  ctx.r3 = guest::load_u32(base, kWaitLock);
  sub_829B6048(ctx, base);
  ctx.r3 = 1;
}
// Leaves the wait lock.
PPC_FUNC_IMPL(__imp__sub_829C1428) {
  ctx.r3 = guest::load_u32(base, kWaitLock);
  sub_829B60E0(ctx, base);
}

// Address of MovieModuleBlock.
PPC_FUNC_IMPL(__imp__sub_829C0AB8) { ctx.r3 = MovieModuleBlock::kAddress; }
// MovieModuleBlock +60.
PPC_FUNC_IMPL(__imp__sub_829C0C08) {
  ctx.r3 = guest::load_u32(base, module_word(MovieModuleBlock::kWord60));
}
// MovieModuleBlock +56: 1 after start-up.
PPC_FUNC_IMPL(__imp__sub_829C0BE0) {
  ctx.r3 = guest::load_u32(base, module_word(MovieModuleBlock::kStarted));
}
// Stores r3 as the module's last error code and answers it.
PPC_FUNC_IMPL(__imp__sub_829C0C80) {
  guest::store_u32(base, module_word(MovieModuleBlock::kLastError), r32(ctx.r3));
}

namespace velra::game::movie_player {

void report_text(PPCContext& ctx, uint8_t* base, std::string_view text) {
  post_report(ctx, base, std::u16string(text.begin(), text.end()));
}

}  // namespace velra::game::movie_player

// The stream layer's error hook: r3 = user word, r4 = text, already
// formatted, posted through the module's report buffer as it stands (a '%' in
// it is no conversion).
PPC_FUNC_IMPL(__imp__sub_829C0AC8) {
  const uint32_t text = r32(ctx.r4);
  std::u16string units;
  if (text != 0) {
    for (char c : guest::read_cstring(base, text, kReportBufferSize - 1)) {
      units.push_back(static_cast<unsigned char>(c));
    }
  }
  post_report(ctx, base, units);
}

// The module's report: r3 = format text of the image, r4 to r10 its values.
// The text is formatted into a cleared buffer of its own (cut to 255
// characters) and posted as a library notice.
PPC_FUNC_IMPL(__imp__sub_829C14A8) {
  std::u16string text;
  const uint32_t format = r32(ctx.r3);
  if (format == 0 || !velra::crt::format_narrow(
                         base, format, velra::crt::ArgumentReader::registers(ctx, base, 1), text)) {
    text.clear();
  }
  post_report(ctx, base, text);
}

// The library's server-entry test on the busy word r3.
PPC_FUNC_IMPL(__imp__sub_829C1498) { sub_829B1050(ctx, base); }
