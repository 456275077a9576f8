// Graphics initialisation, once from the game initialisation: the video mode
// into the display block 0x83DC8680, the render context, shader-state cache
// and render helpers, the position-and-colour vertex declaration 0x83DC7740,
// the render queue with its entry pool, and the render targets.
#include "core/display/display.h"
#include "platform/crt/crt.h"
#include "platform/d3d/d3d.h"
#include "platform/kernel/kernel_exports.h"

using namespace velra::game;

namespace {

constexpr uint32_t kPoolBase = kRenderQueue + 140;
constexpr uint32_t kPoolCapacity = kRenderQueue + 144;
using velra::crt::kNoThrowTag;
using velra::platform::d3d::VertexElement;

}  // namespace

PPC_FUNC_IMPL(__imp__sub_8258C178) {
  guest::Frame frame(ctx, base, 0xA0);
  const uint32_t mode = frame.local(0x50);
  const uint32_t elements = frame.local(0x80);
  constexpr uint32_t d = kDisplayBlock;

  guest::store_u32(base, d + 76, 0);
  guest::store_u32(base, d + 84, 0x02800000);
  guest::store_u32(base, d + 92, 0);

  ctx.r3 = mode;
  XGetVideoMode(ctx, base);
  const uint32_t flags = guest::load_u32(base, d + 44);
  // Bit 0 records that the word at offset 12 of the video mode is zero; the other flag bits are
  // kept.
  guest::store_u32(base, d + 44,
                   guest::load_u32(base, mode + 12) == 0 ? (flags | 1) : (flags & ~1u));

  // Bit 0 is stored both as it is and inverted, bit 1 only inverted: options of 1 give 1 at 36, 0
  // at 56 and 1 at 60.
  const uint32_t options = guest::load_u32(base, d + 124);
  guest::store_u32(base, d + 36, options & 1);
  guest::store_u32(base, d + 56, ~options & 1);
  guest::store_u32(base, d + 60, (~options >> 1) & 1);

  ctx.r3 = kRenderContext;
  sub_8273BDD0(ctx, base);
  ctx.r3 = 0x83DC5D40;
  sub_8273F5E0(ctx, base);
  ctx.r3 = 0x83DC7510;
  ctx.r4 = 32;
  sub_82745710(ctx, base);
  // r3 has to be set again because the call before it used the register for another object.
  ctx.r3 = 0x83DC5D40;
  ctx.v[1] = guest::load_v128(base, 0x83DC78C0);
  ctx.v[2] = guest::load_v128(base, 0x83DC78D0);
  ctx.v[3] = guest::load_v128(base, 0x83DC78E0);
  sub_8273E608(ctx, base);
  ctx.r3 = 0x83DC8618;
  sub_8274C100(ctx, base);
  ctx.r3 = 0x83DC870C;
  sub_82755280(ctx, base);
  ctx.r3 = 0x83DC7748;
  sub_827463D0(ctx, base);

  // Position (three floats) and a packed colour.
  auto* list = &guest::at<VertexElement>(base, elements);
  // The colour starts at offset 12, right after three 4-byte floats. The entry with stream 0xFF
  // ends the list.
  const VertexElement declaration[3] = {
      {0, 0, 0x002A23B9u, 0, 0, 0, 0},
      {0, 12, 0x00182886u, 0, 10, 0, 0},
      {0x00FF, 0, 0xFFFFFFFFu, 0, 0, 0, 0},
  };
  for (int i = 0; i < 3; ++i) {
    list[i].stream = declaration[i].stream;
    list[i].offset = declaration[i].offset;
    list[i].type = declaration[i].type;
    list[i].method = declaration[i].method;
    list[i].usage = declaration[i].usage;
    list[i].usage_index = declaration[i].usage_index;
  }
  ctx.r3 = elements;
  sub_826FB278(ctx, base);
  // The result is saved at once, since the next call loads r3 with its own argument.
  guest::store_u32(base, 0x83DC7740, r32(ctx.r3));

  ctx.r3 = 0x82E5501C;
  sub_82755368(ctx, base);

  guest::store_u8(base, 0x8342D1EE, 0);
  guest::store_u8(base, 0x8342D1EF, 0);
  guest::store_u8(base, 0x83983F2F, 1);
  guest::store_u8(base, 0x8342D1F2, 0);
  // Any nonzero word is reduced to 1.
  guest::store_u32(base, 0x834A3250, guest::load_u32(base, 0x83DC5398) != 0 ? 1 : 0);

  guest::store_u32(base, 0x834A3244, kDisplayWidth(base));
  guest::store_u32(base, 0x834A324C, kDisplayHeight(base));
  ctx.r3 = kRenderQueue;
  ctx.r4 = 0x80000;
  ctx.r5 = 512;
  ctx.r6 = 4096;
  ctx.r7 = 512;
  ctx.r8 = 4096;
  ctx.r9 = 512;
  sub_82756F28(ctx, base);

  // The entry pool: 65,536 entries of 16 bytes, halved until an allocation
  // succeeds or nothing is left to halve.
  if (guest::load_u32(base, kPoolBase) == 0) {
    uint32_t capacity = 65536;
    guest::store_u32(base, kPoolCapacity, capacity);
    for (;;) {
      // A count above 0x0FFFFFFF times 16 would wrap in 32 bits, so the largest size is requested
      // instead. The starting count asks for 0x100000 bytes, well below that limit.
      ctx.r3 = capacity > 0x0FFFFFFF ? 0xFFFFFFFFu : capacity * 16;
      // The no-throw tag makes a failed allocation return null, which the loop relies on to try a
      // smaller size.
      ctx.r4 = kNoThrowTag;
      sub_829EEC10(ctx, base);
      // Stored on every attempt, so the base stays 0 if all of them fail.
      guest::store_u32(base, kPoolBase, r32(ctx.r3));
      if (r32(ctx.r3) != 0) break;
      // The count before halving decides the end: after a failure at 1 the capacity becomes 0 and
      // the loop stops. One failure followed by success leaves 32768 entries.
      const uint32_t before = capacity;
      capacity >>= 1;
      guest::store_u32(base, kPoolCapacity, capacity);
      if (before <= 1) break;
    }
  }
  // Read back from the queue so that a pool that already existed and a new one take the same path.
  // Both pointers restart at the pool's base and the word at 156 at zero; after total failure the
  // pointers are null.
  const uint32_t pool = guest::load_u32(base, kPoolBase);
  guest::store_u32(base, kRenderQueue + 148, pool);
  guest::store_u32(base, kRenderQueue + 160, pool);
  guest::store_u32(base, kRenderQueue + 156, 0);

  sub_8254B110(ctx, base);
}
