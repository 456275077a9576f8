// The picture data loop of a video decoder instance: after the picture
// header, the slices of the picture are walked start code by start code
// through the stream port; each slice header is read here and the slice's
// macroblocks are handed to the slice-data routine the picture type
// installed (+732). When the slices stop before the last macroblock, the
// picture's end-of-picture routine fills the rest. The stop request +5520 is
// read between slices (it may be set from another thread).
//
// A picture whose slice-data routine, or a routine that routine calls, is
// missing (0: field and D pictures, empty table entries) is refused: its
// slices are passed over undecoded and it counts as incomplete, but the end
// routine is not run either, since its fill would need the same routines.
#include <algorithm>
#include <span>

#include "sound/movie_player/movie_player_records.h"
#include "sound/video_decoder/decoder_calls.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::video_decoder;
using guest::load_u32;
using guest::r32;
using guest::store_u32;
using velra::game::movie_player::kEndRoutineTable;
using velra::game::streaming::MemRegion;
using VDI = velra::game::movie_player::VideoDecoderInstance;

constexpr uint32_t kAnyClass = 0xFFFFFFFF;
constexpr uint32_t kSliceClass = 1;
constexpr uint32_t kStartCodeBytes = 4;
constexpr uint32_t kQuantiserBits = 5;
constexpr uint32_t kExtraSliceBits = 9;  // extra_bit_slice and one byte of information

// The slice-data loops of I, P and B pictures and the instance routines
// each of them calls.
constexpr uint32_t kIntraLoop = 0x82A73A00, kPredictedLoop = 0x82A74630;
constexpr uint32_t kBidirectionalLoop = 0x82A73FD8;
constexpr uint32_t kIntraLoopSlots[] = {VDI::kKernelPairA, VDI::kRoutineB, VDI::kEndRoutine};
constexpr uint32_t kPredictedLoopSlots[] = {VDI::kSkippedRoutine, VDI::kKernelPairA,
                                            VDI::kKernelPairB,    VDI::kRoutineB,
                                            VDI::kRoutineD,       VDI::kEndRoutine};
constexpr uint32_t kBidirectionalLoopSlots[] = {
    VDI::kSkippedRoutine, VDI::kKernelPairA, VDI::kKernelPairB, VDI::kRoutineB,  VDI::kRoutineDCopy,
    VDI::kRoutineC,       VDI::kRoutineD,    VDI::kRoutineE,    VDI::kEndRoutine};

// Whether the picture's slices can be decoded: a slice-data routine is
// installed and, for the loops above, every routine the loop calls.
bool slices_decodable(const uint8_t* base, uint32_t decoder) {
  std::span<const uint32_t> slots;
  switch (load_u32(base, decoder + VDI::kSliceRoutine)) {
    case 0: return false;
    case kIntraLoop: slots = kIntraLoopSlots; break;
    case kPredictedLoop: slots = kPredictedLoopSlots; break;
    case kBidirectionalLoop: slots = kBidirectionalLoopSlots; break;
    default: return true;
  }
  return std::all_of(slots.begin(), slots.end(),
                     [&](uint32_t slot) { return load_u32(base, decoder + slot) != 0; });
}

int32_t s32(const uint8_t* base, uint32_t address) {
  return static_cast<int32_t>(load_u32(base, address));
}
void put_s32(uint8_t* base, uint32_t address, int32_t value) {
  store_u32(base, address, static_cast<uint32_t>(value));
}

}  // namespace

// Selects the end-of-picture routine of the decoder r3 for a new picture:
// +5500 := -1, +5496 := the routine table's word for +448.
PPC_FUNC_IMPL(__imp__sub_829DEB00) {
  const uint32_t decoder = r32(ctx.r3);
  put_s32(base, decoder + VDI::kLastDecoded, -1);
  store_u32(base, decoder + VDI::kEndRoutine,
            load_u32(base, kEndRoutineTable + 4 * load_u32(base, decoder + VDI::kEndRoutineIndex)));
}

// Decodes the slices of the current picture of the decoder r3 from the
// stream port r4. The walk ends at a start code that is not a slice's, when
// fewer than four bytes are left, or when the picture's last macroblock
// (+864) is reached; an incomplete picture counts in +616 and gets the end
// routine with +852 one past the last macroblock (a refused picture counts
// without it). r3 = 0 (also after a stop request, which skips the end
// routine), or the reported code of a failed start-code search.
PPC_FUNC_IMPL(__imp__sub_829DDD78) {
  const uint32_t decoder = r32(ctx.r3), port = r32(ctx.r4);
  store_u32(base, decoder + VDI::kCallbackCountdown, load_u32(base, decoder + VDI::kOutputA));
  ctx.r3 = decoder;
  sub_829DEB00(ctx, base);
  const uint32_t stop = load_u32(base, decoder + VDI::kStopRequest);
  store_u32(base, decoder + VDI::kPictureAddend, 0);
  if (stop != 0) {
    ctx.r3 = 0;
    return;
  }
  const bool decodable = slices_decodable(base, decoder);
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t window = frame.local(0x50);
  for (;;) {
    ctx.r3 = decoder;
    ctx.r4 = kAnyClass;
    ctx.r5 = port;
    sub_829D82C0(ctx, base);
    if (const uint32_t code = r32(ctx.r3); code != 0) {
      ctx.r3 = report_decoder_error(ctx, base, decoder, code);
      return;
    }
    // A port that hands out nothing leaves the region empty.
    guest::fill_guest(base, window, 0, sizeof(MemRegion));
    port_lock(ctx, base, port, kWholeStream, window);
    port_give_back(ctx, base, port, window);
    const auto& w = guest::at<MemRegion>(base, window);
    if (w.length < static_cast<int32_t>(kStartCodeBytes)) break;
    ctx.r3 = w.address;
    sub_829D87C0(ctx, base);
    if ((r32(ctx.r3) & kSliceClass) == 0) break;
    if (!decodable) {
      // The start code is dropped; the next search passes over the slice.
      ctx.r3 = port;
      ctx.r4 = 1;
      ctx.r5 = kStartCodeBytes;
      sub_829D72C0(ctx, base);
      if (r32(ctx.r3) < kStartCodeBytes) break;
      continue;
    }
    ctx.r3 = decoder;
    ctx.r4 = port;
    sub_829DDB60(ctx, base);
    if (s32(base, decoder + VDI::kFillEnd) >= s32(base, decoder + VDI::kLastMacroblock)) break;
    if (load_u32(base, decoder + VDI::kStopRequest) != 0) {
      ctx.r3 = 0;
      return;
    }
  }
  const int32_t last = s32(base, decoder + VDI::kLastMacroblock);
  if (!decodable || s32(base, decoder + VDI::kFillEnd) != last) {
    put_s32(base, decoder + VDI::kSliceStart, 0);
    put_s32(base, decoder + VDI::kFillEnd, last + 1);
    store_u32(base, decoder + VDI::kSliceRow, load_u32(base, decoder + VDI::kMbHeight));
    store_u32(base, decoder + VDI::kFirstCount, load_u32(base, decoder + VDI::kFirstCount) + 1);
    const uint32_t end_routine = load_u32(base, decoder + VDI::kEndRoutine);
    if (decodable && end_routine != 0) {
      ctx.r3 = decoder;
      guest::call_indirect(ctx, base, end_routine);
    }
  }
  store_u32(base, decoder + VDI::kPicturesDone, load_u32(base, decoder + VDI::kPicturesDone) + 1);
  const uint32_t addend = load_u32(base, decoder + VDI::kPictureAddend);
  if (addend != 0) {
    store_u32(base, decoder + VDI::kFirstCount,
              load_u32(base, decoder + VDI::kFirstCount) + addend);
  }
  ctx.r3 = 0;
}

// Reads the slice header at the stream port r4 for the decoder r3 and hands
// the slice's macroblocks to the slice-data routine (+732) with the port
// standing on the byte of the first macroblock bit (+5392 the bit in it).
// Sets the slice's row (+856), the previous macroblock address (+852, one
// before the row's first), the quantiser scale (+776) and resets the
// predictors. A header whose extra information runs to the end of the locked
// window is dropped: the window is released as consumed (so the next
// start-code search starts past it) and no macroblock is decoded. No result.
PPC_FUNC_IMPL(__imp__sub_829DDB60) {
  const uint32_t decoder = r32(ctx.r3), port = r32(ctx.r4);
  const uint32_t window = decoder + VDI::kDataWindow;
  port_lock(ctx, base, port, kWholeStream, window);
  const auto& w = guest::at<MemRegion>(base, window);
  const uint32_t length = w.length < 0 ? 0 : static_cast<uint32_t>(w.length.get());
  GuestBits bits(base, w.address, length);
  const int32_t row = static_cast<int32_t>(bits.read(32) & 0xFF) - 1;
  put_s32(base, decoder + VDI::kSliceRow, row);
  put_s32(base, decoder + VDI::kSliceStart, -1);
  put_s32(base, decoder + VDI::kFillEnd,
          static_cast<int32_t>(static_cast<uint32_t>(s32(base, decoder + VDI::kMbWidth)) *
                               static_cast<uint32_t>(row)) -
              1);
  store_u32(base, decoder + VDI::kQuantiserScale, bits.read(kQuantiserBits));
  ctx.r3 = decoder + VDI::kForwardMotion;
  sub_82A73E10(ctx, base);
  ctx.r3 = decoder + VDI::kBackwardMotion;
  sub_82A73E10(ctx, base);
  ctx.r3 = decoder;
  sub_82A73E28(ctx, base);
  // Every flag bit read lies inside the window: the first one too (a window
  // too short for it is dropped like one that ends in the extra information).
  bool inside = bits.bit_position() / 8 < length;
  while (inside && bits.peek(1) == 1) {
    bits.skip(kExtraSliceBits);
    inside = bits.bit_position() / 8 < length;
  }
  if (!inside) {
    port_release(ctx, base, port, window);
    return;
  }
  bits.skip(1);
  store_u32(base, decoder + VDI::kMbBitOffset, static_cast<uint32_t>(bits.bit_position() % 8));
  consume_window(ctx, base, port, window, static_cast<uint32_t>(bits.bit_position() / 8));
  ctx.r3 = decoder;
  ctx.r4 = port;
  guest::call_indirect(ctx, base, load_u32(base, decoder + VDI::kSliceRoutine));
}
