// The video elementary stream's header layer: start-code classes and the
// searches over guest bytes, the stream port the layer reads through (a
// buffer object of the streaming library: lock a window, give it back,
// release it as consumed), the bounded bit reader of the header parsers and
// the library words the parsers read. Guest memory, big-endian.
#pragma once

#include <cstdint>

#include "ppc/guest.h"
#include "ppc/ppc_context.h"
#include "sound/movie_player/movie_player_records.h"
#include "sound/video_decoder/guest_bits.h"
#include "sound/movie_player/video_component_records.h"
#include "sound/stream_layer/stream_calls.h"
#include "sound/streaming/buffer_objects.h"

namespace velra::game::video_decoder {

using movie_player::StartCodeClass;
using movie_player::VideoDecoderInstance;
using movie_player::VideoPictureInfo;

// ---- Start codes -------------------------------------------------------------

// Class of the big-endian word 0x000001xx (0 for any other word).
inline uint32_t start_code_class_of(uint32_t word) {
  if (word == 0x100) return StartCodeClass::kPicture;
  if (word == 0x101) return StartCodeClass::kSlice | StartCodeClass::kFirstSlice;
  if (word >= 0x102 && word <= 0x1AF) return StartCodeClass::kSlice;
  switch (word) {
    case 0x1B2: return StartCodeClass::kUserData;
    case 0x1B3: return StartCodeClass::kSequenceHeader;
    case 0x1B5: return StartCodeClass::kExtension;
    case 0x1B7: return StartCodeClass::kSequenceEnd;
    case 0x1B8: return StartCodeClass::kGroup;
    default: return 0;
  }
}

// The first start code in [start, start + count) whose class meets mask (its
// first zero byte), 0 when none. A prefix whose value byte lies past the
// count is not reported, and the value byte of a code passed over never
// counts as a zero of the next prefix.
uint32_t find_start_code_forward(const uint8_t* base, uint32_t start, uint32_t count,
                                 uint32_t mask);
// The last start code in [end - count, end) whose class meets mask, 0 when none.
uint32_t find_start_code_backward(const uint8_t* base, uint32_t end, uint32_t count, uint32_t mask);

// ---- The stream port ----------------------------------------------------------

using streaming::MemRegion;
using PortSlot = streaming::DataBufferInterface;
// The most bytes a window is locked with.
constexpr uint32_t kWholeStream = 0x7FFFFFFF;

inline void port_lock(PPCContext& ctx, uint8_t* base, uint32_t port, uint32_t most,
                      uint32_t region) {
  stream_layer::buffer_call(ctx, base, port, PortSlot::kAcquire, 1, most, region);
}
inline void port_give_back(PPCContext& ctx, uint8_t* base, uint32_t port, uint32_t region) {
  stream_layer::buffer_call(ctx, base, port, PortSlot::kGiveBack, 1, region);
}
inline void port_release(PPCContext& ctx, uint8_t* base, uint32_t port, uint32_t region,
                         uint32_t flag = 0) {
  stream_layer::buffer_call(ctx, base, port, PortSlot::kCommit, flag, region);
}
// Bytes the port has not handed out as consumed yet.
inline int32_t port_unconsumed(PPCContext& ctx, uint8_t* base, uint32_t port) {
  return static_cast<int32_t>(stream_layer::buffer_call(ctx, base, port, PortSlot::kSizeOfKind, 1));
}

// Releases the first `used` bytes of the window locked into `window` as
// consumed and gives the rest back, so that the next lock starts after them;
// `window` keeps the head.
void consume_window(PPCContext& ctx, uint8_t* base, uint32_t port, uint32_t window, uint32_t used);

// ---- Header parsing --------------------------------------------------------------

// Result of a header parser whose header runs past the locked window: the
// window was given back whole and nothing of the header was stored.
constexpr int32_t kHeaderPastWindow = -3;
// Result of a picture header the decoder cannot select routines for.
constexpr int32_t kPictureRefused = -1;
constexpr int32_t kSequenceEnded = -2;

// Bits of a header in a locked window of `length` bytes, from the first bit
// after the four start-code bytes.
inline GuestBits header_bits(const uint8_t* base, uint32_t address, int32_t length) {
  return GuestBits(base, address, length > 0 ? static_cast<uint32_t>(length) : 0, 32);
}

// ---- Library words ------------------------------------------------------------

constexpr uint32_t kScanTableWord = 0x83DEE4D4;     // address of the scan order table
constexpr uint32_t kIntraDefaultWord = 0x83DEE4E4;  // address of the 64-float intra default
constexpr uint32_t kMatrixScale = 0x820032B4;       // f32 scale of every matrix entry
constexpr uint32_t kPictureTypeWords = 0x8204D508;  // one word per picture_coding_type
// Decode dispatch tables: five entries (by picture_coding_type) per row group.
constexpr uint32_t kDispatchA = 0x82E91DD0;
constexpr uint32_t kDispatchB = 0x82E91D30;  // four row groups
constexpr uint32_t kDispatchC = 0x82E91DA8;
constexpr uint32_t kDispatchD = 0x82E91D80;
constexpr uint32_t kDispatchE = 0x82E91DF8;
constexpr uint32_t kMatrixEntries = 64;

constexpr uint32_t kErrBadInstance = 0xFF03020C;

}  // namespace velra::game::video_decoder
