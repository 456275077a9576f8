// Calls the video decoder's entry routines make on one decoder instance: its
// check, its error report, and the stream port's window operations (lock a
// window of the next bytes, give it back unconsumed, release it consumed).
#pragma once

#include <cstdint>

#include "ppc/guest.h"
#include "sound/video_decoder/guest_bits.h"
#include "ppc/ppc_context.h"
#include "sound/streaming/buffer_objects.h"
#include "velra_pch.h"

namespace velra::game::video_decoder {

// The longest window a port is asked for: everything it has.
constexpr uint32_t kWholeWindow = 0x7FFFFFFF;

// Whether r3 is a decoder instance in use (the instance check answers 0).
inline bool decoder_valid(PPCContext& ctx, uint8_t* base, uint32_t decoder) {
  ctx.r3 = decoder;
  sub_829D6128(ctx, base);
  return guest::r32(ctx.r3) == 0;
}

// Reports code on the decoder's error callback record (decoder 0: the
// default record); answers the code.
inline uint32_t report_decoder_error(PPCContext& ctx, uint8_t* base, uint32_t decoder,
                                     uint32_t code) {
  ctx.r3 = decoder;
  ctx.r4 = code;
  sub_829D9830(ctx, base);
  return guest::r32(ctx.r3);
}

// One operation of the stream port: slot of its interface table, r4 to r6.
inline void port_call(PPCContext& ctx, uint8_t* base, uint32_t port, uint32_t slot, uint32_t r4,
                      uint32_t r5, uint32_t r6 = 0) {
  ctx.r3 = port;
  ctx.r4 = r4;
  ctx.r5 = r5;
  ctx.r6 = r6;
  guest::call_indirect(ctx, base, guest::load_u32(base, guest::load_u32(base, port) + slot));
}
// Locks the next bytes of the port, all it has, into the MemRegion at region.
inline void lock_window(PPCContext& ctx, uint8_t* base, uint32_t port, uint32_t region) {
  port_call(ctx, base, port, streaming::DataBufferInterface::kAcquire, streaming::kData,
            kWholeWindow, region);
}
// Gives the window at region back unconsumed: the next lock starts at it.
inline void give_back_window(PPCContext& ctx, uint8_t* base, uint32_t port, uint32_t region) {
  port_call(ctx, base, port, streaming::DataBufferInterface::kGiveBack, streaming::kData, region);
}
// Releases the window at region as consumed.
inline void release_window(PPCContext& ctx, uint8_t* base, uint32_t port, uint32_t region) {
  port_call(ctx, base, port, streaming::DataBufferInterface::kCommit, streaming::kFreeSpace,
            region);
}

}  // namespace velra::game::video_decoder
