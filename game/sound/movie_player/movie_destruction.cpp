// Destruction of a movie handle: playback stopped with the server held off,
// every object the creation made released in the reverse order of their
// dependencies, every block of the allocation table given back, a leak
// reported, and the whole record cleared so that its slot is free again.
#include "sound/movie_player/module_lock.h"
#include "sound/movie_player/movie_module_records.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::movie_player;
using guest::r32;

// Interface operation 3 (release) of a buffer or reader object: the word at
// byte 12 of the table its first word points to, called with the object.
constexpr uint32_t kReleaseSlot = 12;

void release_object(PPCContext& ctx, uint8_t* base, uint32_t object) {
  const uint32_t table = guest::load_u32(base, object);
  ctx.r3 = object;
  guest::call_indirect(ctx, base, guest::load_u32(base, table + kReleaseSlot));
}

void set_suspend(PPCContext& ctx, uint8_t* base, uint32_t value) {
  ctx.r3 = value;
  sub_829CE300(ctx, base);
}

}  // namespace

// Destroys the movie handle r3 under the module lock.
PPC_FUNC_IMPL(__imp__sub_829C0700) { under_module_lock(ctx, base, sub_829C05E0); }

// Destruction of the movie handle r3 (nothing for 0; its in-use word is not
// tested): playback stops with the server suspended and the record marked
// free; then the memory reader, the player arena, the file queue, the
// stream reader, the file reader object, the buffer object and the decoder
// instance are released, each only when its word is set; both track slots
// are closed, the allocation table swept, a block count left over reported
// and the 1,380 bytes cleared. The words are only cleared at the end, so a
// second destruction finds all of them 0 and releases nothing.
PPC_FUNC_IMPL(__imp__sub_829C05E0) {
  const uint32_t handle = r32(ctx.r3);
  if (handle == 0) return;
  set_suspend(ctx, base, 1);
  ctx.r3 = handle;
  sub_829BEAE0(ctx, base);
  guest::store_u32(base, handle + MovieHandle::kInUse, 0);
  set_suspend(ctx, base, 0);
  ctx.r3 = handle;
  sub_829C1990(ctx, base);

  const auto field = [&](uint32_t offset) { return guest::load_u32(base, handle + offset); };
  if (const uint32_t output = field(MovieHandle::kPlayerArena)) {
    ctx.r3 = output;
    sub_829C1598(ctx, base);
  }
  if (const uint32_t queue = field(MovieHandle::kFileQueue)) {
    ctx.r3 = queue;
    sub_829B7290(ctx, base);
  }
  if (const uint32_t reader = field(MovieHandle::kReader)) {
    ctx.r3 = reader;
    sub_829CD888(ctx, base);
  }
  for (uint32_t offset : {MovieHandle::kFileReader, MovieHandle::kBufferObject}) {
    if (const uint32_t object = field(offset)) release_object(ctx, base, object);
  }
  if (const uint32_t instance = field(MovieHandle::kInstance)) {
    ctx.r3 = instance;
    sub_829BF730(ctx, base);
  }
  for (uint32_t slot : {MovieHandle::kTrackSlot0, MovieHandle::kTrackSlot1}) {
    ctx.r3 = handle + slot;
    sub_829BD800(ctx, base);
  }
  ctx.r3 = handle;
  sub_829BFE58(ctx, base);
  ctx.r3 = handle;
  sub_829BFB60(ctx, base);
  if (r32(ctx.r3) != 0) {
    ctx.r3 = kTextLeak;
    sub_829C14A8(ctx, base);
  }
  guest::fill_guest(base, handle, 0, MovieHandle::kSize);
  guest::store_u32(base, handle + MovieHandle::kInUse, 0);
}

// Releases the memory reader object of handle r3 (+964) through its
// interface operation 3, when there is one.
PPC_FUNC_IMPL(__imp__sub_829C1990) {
  if (const uint32_t reader = guest::load_u32(base, r32(ctx.r3) + MovieHandle::kMemoryReader)) {
    release_object(ctx, base, reader);
  }
}
