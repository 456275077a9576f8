// Locking a vertex buffer for the CPU through the platform runtime. Vertex
// buffers rest read-only and write-combined (0x402); a writing lock opens
// their pages read-write until the unlock, which gives them their resting
// protection back when it finds them read-write.
#include "scene/animation_sampling/mesh_streams.h"
#include "velra_pch.h"

namespace velra::game::animation_sampling {

using guest::r32;

void lock_vertex_buffer(PPCContext& ctx, uint8_t* base, uint32_t record, uint32_t header,
                        uint32_t flags) {
  auto& lock = guest::at<VertexBufferLock>(base, record);
  lock.header = header;
  const uint32_t address = vertex_buffer_address(base, header);
  const uint32_t size = vertex_buffer_size(base, header);
  {
    guest::Frame frame(ctx, base, 112);
    guest::set_stack_arg(base, frame.sp(), 8, uint32_t{0x03000000});
    ctx.r3 = header;
    ctx.r4 = 10;
    ctx.r5 = 0;
    ctx.r6 = address;
    ctx.r7 = 0;
    ctx.r8 = address;
    ctx.r9 = size;
    ctx.r10 = flags;
    sub_826F4998(ctx, base);
  }
  const uint32_t data = r32(ctx.r3);
  lock.data = data;
  // An equality, not a bit test: 0x1010 opens the pages too.
  if (flags != kLockReadOnly) {
    ctx.r3 = data;
    ctx.r4 = size;
    ctx.r5 = kProtectReadWrite;
    sub_82782550(ctx, base);
  }
}

void release_vertex_buffer(PPCContext& ctx, uint8_t* base, uint32_t record) {
  auto& lock = guest::at<VertexBufferLock>(base, record);
  const uint32_t header = lock.header, data = lock.data;
  ctx.r3 = data;
  sub_82782570(ctx, base);
  if ((r32(ctx.r3) & kProtectReadWrite) != 0) {
    ctx.r3 = data;
    ctx.r4 = vertex_buffer_size(base, header);
    ctx.r5 = kProtectResting;
    sub_82782550(ctx, base);
  }
  ctx.r3 = header;
  ctx.r4 = vertex_buffer_address(base, header);
  ctx.r5 = 0;
  sub_826F4C28(ctx, base);
  lock.data = 0;
}

}  // namespace velra::game::animation_sampling

using namespace velra::game::animation_sampling;

// Lock a whole vertex buffer: r3 = the 8-byte lock record, r4 = the buffer's
// header, r5 = lock flags (0x10 read-only, 0x1000 no-overwrite). Fills the
// record {header, CPU data address}; every lock but a read-only one makes the
// buffer's pages read-write. r3 = the record.
PPC_FUNC_IMPL(__imp__sub_825A7C78) {
  const uint32_t record = guest::r32(ctx.r3);
  lock_vertex_buffer(ctx, base, record, guest::r32(ctx.r4), guest::r32(ctx.r5));
  ctx.r3 = record;
}

// Unlock the buffer of the lock record r3: the pages go back to 0x402 when
// they are read-write, the buffer is unlocked and the record's data word is
// cleared (its header word stays).
PPC_FUNC_IMPL(__imp__sub_825A7C08) { release_vertex_buffer(ctx, base, guest::r32(ctx.r3)); }
