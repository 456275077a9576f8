// Life cycle of the model object library: its initialisation by the lobby,
// which creates the two library heaps over the library's own memory, and on a
// later initialisation first returns every model object to its default parts
// and empties the heaps again, and the release rule as a routine.
#include "render/model_library/model_library.h"
#include "velra_pch.h"

using namespace velra::game;

namespace {

// Block header fields of the library heaps.
constexpr uint32_t kHeaderSize = 0;
constexpr uint32_t kHeaderInUse = 4;
constexpr uint32_t kHeaderLast = 8;
constexpr uint32_t kFirstHeapBytes = 0x10000;

// Walks a heap's blocks from its first header. A heap with a block in use is
// left as it is (false); one whose blocks are all free counts as empty again
// (its first word cleared, true).
bool empty_heap(uint8_t* base, uint32_t heap) {
  uint32_t header = guest::load_u32(base, heap);
  if (header == 0) return false;
  for (;;) {
    if (guest::load_u32(base, header + kHeaderInUse) != 0) return false;
    if (guest::load_u32(base, header + kHeaderLast) != 0) {
      guest::store_u32(base, heap, 0);
      return true;
    }
    header += (guest::load_u32(base, header + kHeaderSize) + 31) & ~15u;
  }
}

}  // namespace

// The release rule: r3 = payload address or 0. A block in use is marked free
// with its size rounded up to whole units; anything else is left alone.
PPC_FUNC_IMPL(__imp__sub_8275C538) { release_library_block(base, guest::r32(ctx.r3)); }

// Initialises the library. When it was initialised before, every model object
// of the ring drops its parts for the default objects, and each heap whose
// blocks are all free is emptied (a first heap with a block in use leaves
// both heaps as they are). Then both heaps are created over the library's
// memory; the ready byte records whether that succeeded, so a heap that still
// holds a live block leaves the library not ready and its objects valid.
PPC_FUNC_IMPL(__imp__sub_8275C648) {
  guest::Frame frame(ctx, base, 112);
  if (guest::load_u8(base, kLibraryReady) != 0) {
    for (uint32_t object = guest::load_u32(base, kModelObjectRing); object != 0;
         object = guest::load_u32(base, object + 28)) {
      ctx.r3 = object;
      sub_8275C888(ctx, base);
      store_default_parts(base, object);
    }
    if (empty_heap(base, kObjectHeap)) empty_heap(base, kCurveHeap);
  }
  ctx.r3 = kObjectHeap;
  ctx.r4 = kLibraryHeapMemory;
  ctx.r5 = kLibraryHeapBytes;
  sub_827620C8(ctx, base);
  guest::store_u8(base, kLibraryReady, static_cast<uint8_t>(ctx.r3));
}

// Creates the two library heaps: r3 = the first heap record (the second
// follows at +8), r4 = memory, r5 = its size. The first heap takes the first
// 64 KB, the second the rest from the next 16-byte boundary; r3 = 1 when both
// were set up, else 0.
PPC_FUNC_IMPL(__imp__sub_827620C8) {
  guest::Frame frame(ctx, base, 112);
  const uint32_t heap = guest::r32(ctx.r3);
  const uint32_t memory = guest::r32(ctx.r4);
  const uint32_t size = guest::r32(ctx.r5);
  ctx.r3 = heap;
  ctx.r4 = memory;
  ctx.r5 = kFirstHeapBytes;
  sub_827510B8(ctx, base);
  if (guest::r32(ctx.r3) == 0) {
    ctx.r3 = 0;
    return;
  }
  const uint32_t second = memory + kFirstHeapBytes;
  const uint32_t pad = (0u - second) & 15u;
  const uint32_t rest = size - kFirstHeapBytes;
  ctx.r3 = heap + 8;
  ctx.r4 = second + pad;
  ctx.r5 = rest > pad ? rest - pad : 0;
  sub_827510B8(ctx, base);
  ctx.r3 = guest::r32(ctx.r3) != 0 ? 1 : 0;
}
