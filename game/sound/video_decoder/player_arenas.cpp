// The player arena pool: the arena module's start and shutdown, the pool of
// eight PlayerArena records with its report callback, arena creation (a
// memory block of more than 8,222 bytes split into four 1 KB work areas,
// with a chunk information record and a settings entry taken from their
// pools) and destruction, and the arena's header block and set-up values.
// The movie player's open, close and query routines are its callers.
#include "sound/movie_player/frame_records.h"
#include "sound/video_decoder/player_arena_records.h"
#include "sound/video_decoder/record_pools.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::video_decoder;
using A = PlayerArena;
using guest::r32;
using velra::game::movie_player::PictureDescription;

uint32_t word(const uint8_t* base, uint32_t address) { return guest::load_u32(base, address); }

uint32_t call(PPCContext& ctx, uint8_t* base, PPCFunc* fn, uint32_t a = 0, uint32_t b = 0,
              uint32_t c = 0) {
  ctx.r3 = a;
  ctx.r4 = b;
  ctx.r5 = c;
  fn(ctx, base);
  return r32(ctx.r3);
}

void report(PPCContext& ctx, uint8_t* base, uint32_t text) {
  call(ctx, base, sub_829D0F68, 0, 0, text);
}

}  // namespace

// Arena module start (r3 ignored), once while the initialisation count is
// 0: the module constant, the pool start, the movie player's set-up step,
// the chunk information pool and the settings table, then count := 1.
PPC_FUNC_IMPL(__imp__sub_829D1128) {
  if (static_cast<int32_t>(word(base, kArenaModuleCount)) > 0) return;
  guest::store_u32(base, kArenaModuleConstant, kArenaModuleConstantValue);
  sub_829D0FB0(ctx, base);
  sub_829DBB20(ctx, base);
  sub_829D1608(ctx, base);
  sub_829DBC18(ctx, base);
  guest::store_u32(base, kArenaModuleCount, word(base, kArenaModuleCount) + 1);
  guest::store_u32(base, kArenaModuleWord, 0);
}

// Arena module shutdown: while the module is started, the movie player's
// shutdown step between the empty routine's calls, then count -= 1; a
// second shutdown does nothing.
PPC_FUNC_IMPL(__imp__sub_829D0DC0) {
  if (static_cast<int32_t>(word(base, kArenaModuleCount)) <= 0) return;
  sub_829DEB28(ctx, base);
  sub_829DBB28(ctx, base);
  sub_829DEB28(ctx, base);
  guest::store_u32(base, kArenaModuleCount, word(base, kArenaModuleCount) - 1);
}

// Pool start: the whole pool area cleared (every arena free), capacity 8,
// pool flag 1, then the decoder's output preparation.
PPC_FUNC_IMPL(__imp__sub_829D0FB0) {
  reset_pool(base, kArenaPool);
  call(ctx, base, sub_829D0FA0, 1);
  sub_829DBB08(ctx, base);
}

// Pool flag := r3.
PPC_FUNC_IMPL(__imp__sub_829D0FA0) {
  guest::store_u32(base, ArenaPoolHeader::kPoolFlag, r32(ctx.r3));
}

// Report callback := r3 (0 = none) with its user word r4.
PPC_FUNC_IMPL(__imp__sub_829D0E10) {
  guest::store_u32(base, ArenaPoolHeader::kReportCallback, r32(ctx.r3));
  guest::store_u32(base, ArenaPoolHeader::kReportUser, r32(ctx.r4));
}

// Reports the failure text r5 (r3, r4 unused): the report count goes up and
// the callback, when set, is called with (user word, text address).
PPC_FUNC_IMPL(__imp__sub_829D0F68) {
  const uint32_t text = r32(ctx.r5);
  guest::store_u32(base, ArenaPoolHeader::kReportCount,
                   word(base, ArenaPoolHeader::kReportCount) + 1);
  const uint32_t callback = word(base, ArenaPoolHeader::kReportCallback);
  if (callback == 0) return;
  ctx.r3 = word(base, ArenaPoolHeader::kReportUser);
  ctx.r4 = text;
  guest::call_indirect(ctx, base, callback);
}

// The first free arena in pool order, 0 when none.
PPC_FUNC_IMPL(__imp__sub_829D0E28) { ctx.r3 = first_free_record(base, kArenaPool); }

// Sets up the arena r3 for the memory block r4 of r5 bytes: cleared, in
// use, the four work areas from the block's address rounded up to 32.
PPC_FUNC_IMPL(__imp__sub_829D0E68) {
  const uint32_t arena = r32(ctx.r3), block = r32(ctx.r4), size = r32(ctx.r5);
  guest::fill_guest(base, arena, 0, A::kSize);
  const uint32_t first = (block + 31) & ~31u;
  for (uint32_t i = 0; i < A::kWorkAreaCount; ++i) {
    guest::store_u32(base, arena + A::kWorkAreas + 4 * i, first + A::kWorkAreaSize * i);
  }
  guest::store_u32(base, arena + A::kBlockAddress, block);
  guest::store_u32(base, arena + A::kBlockSize, size);
  guest::store_u32(base, arena + A::kWord88, 0xFFFFFFFF);
  guest::store_u32(base, arena + A::kWord40, 1);
  guest::store_u32(base, arena + A::kInUse, 1);
}

// 1 when a memory block of r3 bytes (signed) is large enough for an arena.
PPC_FUNC_IMPL(__imp__sub_829D0EF0) {
  ctx.r3 = static_cast<int32_t>(r32(ctx.r3)) >= A::kMinBlockSize ? 1 : 0;
}

// Creates an arena over the memory block r3 of r4 bytes: the arena's
// address, or 0. No free arena: 0 without a report. A block too small, or
// no chunk information record or settings entry left: the failure's own
// text is reported and 0 answered, the arena free again and the in-use
// count as it was.
PPC_FUNC_IMPL(__imp__sub_829D1000) {
  const uint32_t block = r32(ctx.r3), size = r32(ctx.r4);
  const uint32_t arena = call(ctx, base, sub_829D0E28);
  if (arena == 0) {
    ctx.r3 = 0;
    return;
  }
  if (call(ctx, base, sub_829D0EF0, size) == 0) {
    report(ctx, base, kTextBlockTooSmall);
    ctx.r3 = 0;
    return;
  }
  call(ctx, base, sub_829D0E68, arena, block, size);
  const auto fail = [&](uint32_t text) {
    report(ctx, base, text);
    call(ctx, base, sub_829D0F08, arena);
    ctx.r3 = 0;
  };
  const uint32_t chunk_info = call(ctx, base, sub_829D14A8);
  if (chunk_info == 0) return fail(kTextNoChunkInfo);
  guest::store_u32(base, arena + A::kChunkInfo, chunk_info);
  const uint32_t settings = call(ctx, base, sub_829DBC20);
  if (settings == 0) return fail(kTextNoSettingsEntry);
  guest::store_u32(base, arena + A::kSettingsEntry, settings);
  add_to_count(base, kArenaPool, 1);
  ctx.r3 = arena;
}

// Destroys the arena r3 (0 = nothing): it is free again and its chunk
// information record and settings entry go back to their pools. The in-use
// count only falls for an arena that creation finished (it holds a settings
// entry). An arena that is already free is left alone, so a second destroy
// cannot give back records that another arena has taken since.
PPC_FUNC_IMPL(__imp__sub_829D0F08) {
  const uint32_t arena = r32(ctx.r3);
  if (arena == 0 || word(base, arena + A::kInUse) == 0) return;
  const uint32_t settings = word(base, arena + A::kSettingsEntry);
  const uint32_t chunk_info = word(base, arena + A::kChunkInfo);
  guest::store_u32(base, arena + A::kInUse, 0);
  call(ctx, base, sub_829D12D8, chunk_info);
  call(ctx, base, sub_829DBBF0, settings);
  if (settings != 0) add_to_count(base, kArenaPool, -1);
}

// Side-data mode of the arena r3 := r4 (arena 0: nothing).
PPC_FUNC_IMPL(__imp__sub_829D1190) {
  if (const uint32_t arena = r32(ctx.r3)) guest::store_u32(base, arena + A::kMode, r32(ctx.r4));
}

// Attaches the header block r4 of r5 bytes to the arena r3: the block's
// set-up chunk (its payload, or {0, 0} when the block has none) becomes the
// region of the arena's chunk information record. Attaching again replaces
// the block.
PPC_FUNC_IMPL(__imp__sub_829D1198) {
  const uint32_t arena = r32(ctx.r3), block = r32(ctx.r4), length = r32(ctx.r5);
  if (arena == 0) return;
  guest::store_u32(base, arena + A::kHeaderAddress, block);
  guest::store_u32(base, arena + A::kHeaderLength, length);
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t region = frame.local(0x50), payload = frame.local(0x58);
  guest::store_u32(base, region, block);
  guest::store_u32(base, region + 4, length);
  ctx.r3 = region;
  ctx.r4 = kSetupChunkTag;
  ctx.r5 = kStopChunkTag;
  ctx.r6 = payload;
  sub_829B68C0(ctx, base);
  call(ctx, base, sub_829D1500, word(base, arena + A::kChunkInfo), word(base, payload),
       word(base, payload + 4));
  guest::store_u32(base, arena + A::kHeaderAttached, 1);
}

// The header block of the arena r3 into the words r4 (address) and r5
// (length); 0 and 0 while none is attached.
PPC_FUNC_IMPL(__imp__sub_829D1230) {
  const uint32_t arena = r32(ctx.r3);
  const bool attached = word(base, arena + A::kHeaderAttached) == 1;
  guest::store_u32(base, r32(ctx.r4), attached ? word(base, arena + A::kHeaderAddress) : 0);
  guest::store_u32(base, r32(ctx.r5), attached ? word(base, arena + A::kHeaderLength) : 0);
}

// Set-up values of the arena r3 for the caller's picture description r4
// into the words r5 and r6: the arena's chunk information record reads its
// table entry with the description's word +76 as the entry size.
PPC_FUNC_IMPL(__imp__sub_829D1260) {
  const uint32_t arena = r32(ctx.r3);
  ctx.r3 = word(base, arena + A::kChunkInfo);
  ctx.r4 = word(base, r32(ctx.r4) + PictureDescription::kTime);
  sub_829D1518(ctx, base);
}
