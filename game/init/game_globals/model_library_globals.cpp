// Static initialisers and exit routines of the model object library's globals
// and of the render queue's and scratch ring's storage.
//
// The library's default objects are one vtable word each: the base object of
// every kind (curve, data holder, draw part, animator set, channel store) that
// a model object points at until something of its own is attached. They have
// no exit routine. The render queue's lists and arena and the scratch ring
// keep their storage until the game exits, when it goes back to the heap.
#include "velra_pch.h"

namespace {

// One default object: its address and its vtable.
void store_default_object(PPCContext& ctx, uint8_t* base, uint32_t object, uint32_t vtable) {
  guest::store_u32(base, object, vtable);
  ctx.r3 = object;
}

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

// The default curve object (CurveBase).
PPC_FUNC_IMPL(__imp__sub_82A72B70) { store_default_object(ctx, base, 0x82E55050, 0x823E986C); }
// The default data holder (DataHolderBase).
PPC_FUNC_IMPL(__imp__sub_82A72B88) { store_default_object(ctx, base, 0x82E55054, 0x823E97FC); }
// The default draw part (DrawPartBase).
PPC_FUNC_IMPL(__imp__sub_82A72BA0) { store_default_object(ctx, base, 0x82E55058, 0x823E9954); }
// The default animator set (AnimatorSetBase).
PPC_FUNC_IMPL(__imp__sub_82A72BB8) { store_default_object(ctx, base, 0x82E5505C, 0x823E9A78); }
// The default channel store (ChannelStoreBase).
PPC_FUNC_IMPL(__imp__sub_82A72BD8) { store_default_object(ctx, base, 0x82E55070, 0x823E9C38); }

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
