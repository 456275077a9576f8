// The decoder library's life: initialisation of its one state record (the
// default parameters, the default error record, the frame-rate record, the
// node classes and the empty player table), the late step and the library
// lock; shutdown, which destroys every player still in the table and stops
// the classes; the player validity check every public routine starts with;
// the configuration block and the parked sound stream handle the audio side
// keeps between movies.
#include "sound/movie_player/instance_check.h"
#include "sound/video_decoder/decoder_library_records.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::video_decoder;
using guest::r32;
using L = DecoderLibraryState;
using velra::game::movie_player::MoviePlayer;

uint32_t call1(PPCContext& ctx, uint8_t* base, PPCFunc* fn, uint32_t a) {
  return static_cast<uint32_t>(velra::game::movie_player::call_routine(ctx, base, fn, a));
}
uint32_t call2(PPCContext& ctx, uint8_t* base, PPCFunc* fn, uint32_t a, uint32_t b) {
  return static_cast<uint32_t>(velra::game::movie_player::call_routine(ctx, base, fn, a, b));
}

uint32_t align_up(uint32_t value, uint32_t alignment) {
  return (value + alignment - 1) & ~(alignment - 1);
}

}  // namespace

// Library initialisation with the initialisation record r3 (class table,
// rate value): the library datum and the version word 14000, the file-system
// module started, the state record set up; a class installation that fails
// is answered as it is and leaves the lock uncreated. Otherwise the late
// step, the library lock, and 0.
PPC_FUNC_IMPL(__imp__sub_829D0D48) {
  const uint32_t record = r32(ctx.r3);
  guest::store_u32(base, kLibraryDatum, kLibraryDatumValue);
  guest::store_u32(base, kVersionWord, kLibraryVersion);
  sub_829D0A28(ctx, base);
  if (const uint32_t result = call1(ctx, base, sub_829D0C90, record); result != 0) {
    ctx.r3 = result;
    return;
  }
  sub_829D0A38(ctx, base);
  sub_829D0A68(ctx, base);
  ctx.r3 = 0;
}

// Library state set-up from the initialisation record r3: the 139 words
// cleared, the default parameters copied from the image, the record's two
// words kept, the default error record cleared, the frame-rate record built
// from the rate value, the slot reader identities taken, the two words at
// +516 and +520 and the player table cleared, then the node classes
// installed (class method 0 on each); answers the installation's result.
// Running it again forgets every player in the table.
PPC_FUNC_IMPL(__imp__sub_829D0C90) {
  const uint32_t record = r32(ctx.r3);
  const uint32_t state = L::kAddress;
  ctx.r3 = state;
  ctx.r4 = 0;
  ctx.r5 = L::kWordCount;
  sub_829D33D0(ctx, base);
  guest::copy_guest(base, state + L::kDefaults, kDefaultParameters, kDefaultParametersSize);
  guest::copy_guest(base, state + L::kInitRecord, record, 8);
  guest::store_u32(base, state + L::kWord408, 0);
  call1(ctx, base, sub_829D0B88, state + L::kErrorRecord);
  call2(ctx, base, sub_829C5240, state + L::kRateRecord,
        guest::load_u32(base, record + DecoderLibraryInit::kRate));
  call1(ctx, base, sub_829D28D0, state + L::kSlotIdentities);
  call1(ctx, base, sub_829D0990, state);
  guest::fill_guest(base, state + L::kPlayers, 0, 4 * velra::game::movie_player::kRegistrySize);
  ctx.r3 = call2(ctx, base, sub_829D1800, state + L::kClassTable,
                 guest::load_u32(base, record + DecoderLibraryInit::kClassTable));
}

// Version check (r3 unused, version r4): 1 for 14000, else 0.
PPC_FUNC_IMPL(__imp__sub_829D0980) { ctx.r3 = r32(ctx.r4) == kLibraryVersion ? 1 : 0; }

// Library shutdown: every player still in the table destroyed in table
// order (each destruction frees its entry), the frame-rate record and the
// reader identities released, the node classes stopped (class method 1),
// the lock disposed of, the header-info pool and the file-system module
// stopped. Answers the class stop's result when it is not 0, else the last
// destruction's result (0 when there was none).
PPC_FUNC_IMPL(__imp__sub_829D0B08) {
  uint32_t destroyed = 0;
  for (uint32_t i = 0; i < velra::game::movie_player::kRegistrySize; ++i) {
    const uint32_t player = guest::load_u32(base, library_word(L::kPlayers) + 4 * i);
    if (player != 0) destroyed = call1(ctx, base, sub_829C3FA0, player);
  }
  call1(ctx, base, sub_829DEB28, library_word(L::kRateRecord));
  call1(ctx, base, sub_829DEB28, library_word(L::kSlotIdentities));
  const uint32_t stopped = call1(ctx, base, sub_829D1840, library_word(L::kClassTable));
  sub_829D0AA8(ctx, base);
  sub_829D0A60(ctx, base);
  sub_829D0A30(ctx, base);
  ctx.r3 = stopped != 0 ? stopped : destroyed;
}

// Player validity check of r3: 0 for a non-null player whose state word is
// not 0 (a player in error state passes too), which becomes the last checked
// player; -1 otherwise, with the last checked player left as it was.
PPC_FUNC_IMPL(__imp__sub_829D09F8) {
  const uint32_t player = r32(ctx.r3);
  if (player == 0 || guest::load_u32(base, player + MoviePlayer::kState) == 0) {
    ctx.r3 = guest::sign_extend(-1);
    return;
  }
  guest::store_u32(base, kCheckedPlayer, player);
  ctx.r3 = 0;
}

// Configuration block = the 7-word record r3, words 2 and 6 (the two sound
// buffers' addresses) raised to a multiple of 32.
PPC_FUNC_IMPL(__imp__sub_829CF350) {
  const uint32_t record = r32(ctx.r3);
  for (uint32_t i = 0; i < kLibraryConfigWords; ++i) {
    uint32_t value = guest::load_u32(base, record + 4 * i);
    if (i == 2 || i == 6) value = align_up(value, kConfigAlignment);
    guest::store_u32(base, kLibraryConfig + 4 * i, value);
  }
}

// The parked sound stream handle (0 = none).
PPC_FUNC_IMPL(__imp__sub_829CFA98) { ctx.r3 = guest::load_u32(base, kParkedSoundHandle); }
// Parks the sound stream handle r3 for the next movie; answers 0.
PPC_FUNC_IMPL(__imp__sub_829CFB60) {
  guest::store_u32(base, kParkedSoundHandle, r32(ctx.r3));
  ctx.r3 = 0;
}

// Clears the words +516 and +520 of the library state r3.
PPC_FUNC_IMPL(__imp__sub_829D0990) {
  const uint32_t state = r32(ctx.r3);
  guest::store_u32(base, state + L::kWord516, 0);
  guest::store_u32(base, state + L::kWord520, 0);
}

// File-system module start-up and shut-down (reference-counted there).
PPC_FUNC_IMPL(__imp__sub_829D0A28) { sub_829A8180(ctx, base); }
PPC_FUNC_IMPL(__imp__sub_829D0A30) { sub_829A81E8(ctx, base); }

// Late initialisation: the default error record gets its first code and the
// frame hook is cleared, then the header-info pool starts.
PPC_FUNC_IMPL(__imp__sub_829D0A38) {
  sub_829C2F88(ctx, base);
  sub_829D3620(ctx, base);
}

// Shutdown step: the header-info pool stops.
PPC_FUNC_IMPL(__imp__sub_829D0A60) { sub_829D3630(ctx, base); }

// Creates the library lock in its 32 bytes and keeps its handle (0 when the
// section could not be made).
PPC_FUNC_IMPL(__imp__sub_829D0A68) {
  guest::store_u32(base, kLockHandle, call2(ctx, base, sub_829B5ED8, kLockMemory, kLockMemorySize));
}

// Disposes of the library lock, when there is one, and forgets its handle.
PPC_FUNC_IMPL(__imp__sub_829D0AA8) {
  const uint32_t lock = guest::load_u32(base, kLockHandle);
  if (lock == 0) return;
  call1(ctx, base, sub_829B5FB8, lock);
  guest::store_u32(base, kLockHandle, 0);
}
