// The video component's small interface-table entries: the module start-up of
// the core library, the release of an instance's core (which saves the
// instance's configuration back into the module configuration for the next
// instance), the stop of a core, the entry of operations this component does
// not support, and two empty entries.
#include "sound/movie_player/picture_store_records.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::movie_player;
using guest::r32;

uint32_t record_error(PPCContext& ctx, uint8_t* base, uint32_t instance, uint32_t code) {
  ctx.r3 = instance;
  ctx.r4 = code;
  sub_829D0B90(ctx, base);
  return code;
}

// The picture store's core, 0 when there is no store or no core.
uint32_t store_core(const uint8_t* base, uint32_t store) {
  return store != 0 ? guest::load_u32(base, store + PictureStore::kCore) : 0;
}

}  // namespace

// Module start-up: starts the core library (eight instances, its work area)
// and clears the module configuration; answers 0, or 0xFF000F13 (the library
// refused) / 0xFF000F01 (it failed otherwise) after recording it in the module
// error record.
PPC_FUNC_IMPL(__imp__sub_829C89B0) {
  ctx.r3 = kCoreLibraryInstances;
  ctx.r4 = kCoreLibraryWork;
  sub_829D6490(ctx, base);
  const uint32_t result = r32(ctx.r3);
  if (result != 0) {
    ctx.r3 = record_error(ctx, base, 0,
                          result == kCoreStartRefused ? kErrCoreStartRefused : kErrCoreStartFailed);
    return;
  }
  guest::fill_guest(base, kVideoConfig, 0, PictureStore::kConfigSize);
  guest::fill_guest(base, kVideoFixedBuffers, 0, 8);
  guest::fill_guest(base, kVideoFrameBuffers, 0, PictureStore::kFrameBuffersSize);
  guest::store_u32(base, kModuleWord0A4, 0);
  ctx.r3 = 0;
}

// Releases the decoder core of the instance r3 after saving its store's
// configuration, frame buffers and user-data description into the module
// configuration; answers 0 (also without a core), or records and answers
// 0xFF000F0C when the release fails, the store keeping its core.
PPC_FUNC_IMPL(__imp__sub_829C9A50) {
  const uint32_t instance = r32(ctx.r3);
  const uint32_t store = guest::load_u32(base, instance + kInstancePictureStore);
  const uint32_t core = store_core(base, store);
  if (core == 0) {
    ctx.r3 = 0;
    return;
  }
  guest::copy_guest(base, kVideoConfig, store + PictureStore::kConfig, PictureStore::kConfigSize);
  guest::copy_guest(base, kVideoFixedBuffers, store + PictureStore::kFixedBuffers, 8);
  guest::copy_guest(base, kVideoFrameBuffers, store + PictureStore::kFrameBuffers,
                    PictureStore::kFrameBuffersSize);
  guest::store_u32(base, kModuleUserDataBlock,
                   guest::load_u32(base, store + PictureStore::kUserData + UserDataTable::kBlock));
  guest::store_u32(base, kModuleUserDataCount,
                   guest::load_u32(base, store + PictureStore::kUserData + UserDataTable::kCount));
  guest::store_u32(
      base, kModuleUserDataSize,
      guest::load_u32(base, store + PictureStore::kUserData + UserDataTable::kBufferSize));
  ctx.r3 = core;
  sub_829C8620(ctx, base);
  if (r32(ctx.r3) != 0) {
    ctx.r3 = record_error(ctx, base, instance, kErrCoreRelease);
    return;
  }
  guest::store_u32(base, store + PictureStore::kCore, 0);
  ctx.r3 = 0;
}

// Releases the decoder core r3 through the core library; answers its result.
PPC_FUNC_IMPL(__imp__sub_829C8620) { sub_829D6310(ctx, base); }

// Stops the decoder core of the instance r3 when it has one; answers 0.
PPC_FUNC_IMPL(__imp__sub_829C8628) {
  const uint32_t instance = r32(ctx.r3);
  const uint32_t core = store_core(base, guest::load_u32(base, instance + kInstancePictureStore));
  if (core != 0) {
    ctx.r3 = core;
    sub_829D9780(ctx, base);
  }
  ctx.r3 = 0;
}

// An operation the video component does not support: records 0xFF000F0D on
// the instance r3 and answers it.
PPC_FUNC_IMPL(__imp__sub_829C8660) {
  ctx.r3 = record_error(ctx, base, r32(ctx.r3), kErrUnsupported);
}

// Empty entry of the video component's interface table.
PPC_FUNC_IMPL(__imp__sub_829C804C) {}
// Empty entry of the video component's interface table.
PPC_FUNC_IMPL(__imp__sub_829C861C) {}
