// Calls the video decoder's entry routines make on one decoder instance: its
// check, its error report, and the stream port's window operations (lock a
// window of the next bytes, give it back unconsumed, release it consumed).
#pragma once

#include <cstdint>

#include "ppc/guest.h"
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

// Reads a bit string most significant bit first from [address, address +
// length) of guest memory. Bits past the end read as 0 and nothing past the
// end is loaded; overrun() tells whether a consumed bit lay past the end.
class BitReader {
 public:
  BitReader(const uint8_t* base, uint32_t address, uint32_t length)
      : base_(base), address_(address), bits_(uint64_t{length} * 8) {}

  uint32_t peek(uint32_t n) const {
    uint32_t value = 0;
    for (uint32_t i = 0; i < n; ++i) value = value << 1 | bit(position_ + i);
    return value;
  }
  uint32_t read(uint32_t n) {
    const uint32_t value = peek(n);
    position_ += n;
    return value;
  }
  void skip(uint32_t n) { position_ += n; }
  bool overrun() const { return position_ > bits_; }
  uint64_t bit_position() const { return position_; }
  // Whole bytes touched so far (bits rounded up).
  uint64_t bytes_used() const { return (position_ + 7) / 8; }

 private:
  uint32_t bit(uint64_t at) const {
    if (at >= bits_) return 0;
    const uint8_t byte = guest::load_u8(base_, address_ + static_cast<uint32_t>(at / 8));
    return (byte >> (7 - at % 8)) & 1;
  }

  const uint8_t* base_;
  uint32_t address_;
  uint64_t bits_;
  uint64_t position_ = 0;
};

}  // namespace velra::game::video_decoder
