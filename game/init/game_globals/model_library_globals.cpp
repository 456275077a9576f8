// Exit routines of the render queue's and scratch ring's storage: the queue's
// lists and arena and the scratch ring keep their storage until the game
// exits, when it goes back to the heap. (The model object library's default
// objects get their base tables back through the table-reset rows.)
#include "velra_pch.h"

namespace {

void free_storage_word(PPCContext& ctx, uint8_t* base, uint32_t word) {
  ctx.r3 = guest::load_u32(base, word);
  sub_829EE208(ctx, base);
}

// The render queue: the arena word and six lists of 16 bytes, each starting
// with its storage word.
constexpr uint32_t kRenderQueue = 0x83DC8780;
constexpr uint32_t kRenderQueueLists = 6;
constexpr uint32_t kRenderQueueListBytes = 16;
// The scratch ring's storage word.
constexpr uint32_t kScratchRingStorage = 0x83DC880C;

}  // namespace

// Exit: frees the storage of render-queue lists 6 down to 1, then the arena's.
PPC_FUNC_IMPL(__imp__sub_82A72AE0) {
  guest::Frame frame(ctx, base, 96);
  for (uint32_t list = kRenderQueueLists; list >= 1; --list) {
    free_storage_word(ctx, base, kRenderQueue + kRenderQueueListBytes * list);
  }
  free_storage_word(ctx, base, kRenderQueue);
}

// Exit: frees the scratch ring's storage; the objects in it are not destroyed.
PPC_FUNC_IMPL(__imp__sub_82A72B48) { free_storage_word(ctx, base, kScratchRingStorage); }
