// The video component's step: the unit of work the movie server performs on
// one decoder instance. It pulls video elementary-stream data out of the
// instance's input channel, cuts it into units that begin with a start code
// and hands each to the handler of its start-code class (sequence end,
// headers, the first slice of a picture, everything else as garbage), as many
// units as the data allows; around the loop it applies the display option,
// decodes a preset header, and propagates the end of the input. Also here:
// the end-of-input test of a unit, the first readable region, the sequence
// end's consumption and bookkeeping and the input byte total.
//
// A unit handler that asks for the next unit but consumed nothing would see
// the same unit again: the loop ends there, and the next step tries again.
#include "sound/movie_player/video_component_calls.h"
#include "sound/movie_player/time_records.h"

namespace {

using namespace velra::game::movie_player;
using namespace velra::game::movie_player::video;
using guest::r32;
using velra::game::stream_layer::buffer_call;
using velra::game::streaming::DataBufferInterface;
using velra::game::streaming::kData;
using velra::game::streaming::kFreeSpace;
using VDI = MoviePlayer;
using SC = StartCodeClass;
using Q = PictureStore;

// One unit at the head of the input, as its handlers see it.
struct Unit {
  PPCContext& ctx;
  uint8_t* base;
  uint32_t instance;
  uint32_t store;   // PictureStore
  uint32_t buffer;  // the input channel's chunk buffer
  int32_t length;
  uint32_t cls;
  uint32_t more;     // address of the "next unit" word
  uint32_t scratch;  // 16 bytes of the dispatcher's frame
  int32_t result = 0;

  void next() const { guest::store_u32(base, more, 1); }
  int32_t opt(uint32_t k) const { return option(ctx, base, instance, k); }
  // The first readable region of the input in the dispatcher's scratch.
  uint32_t first_region() const {
    call(ctx, base, sub_829C74E0, {instance, scratch});
    return scratch;
  }
};

// What a handler did with its unit: finished it, or left it to the next row
// of its class.
enum class Handled { kDone, kPassOn };

// Sequence end: bookkeeping, then by options 49 and 57 it is measured and
// consumed (49), consumed (57 alone) or left to be the end of input (neither).
Handled sequence_end(Unit& u) {
  call(u.ctx, u.base, sub_829C7538, {u.instance});
  if (u.opt(49) != 0) {
    if (call_s32(u.ctx, u.base, sub_829CAB08, {u.instance, u.buffer}) == 0) u.next();
    return Handled::kDone;
  }
  if (u.opt(57) == 0) return Handled::kPassOn;
  call(u.ctx, u.base, sub_829C8FC8, {u.instance, u.buffer});
  u.next();
  return Handled::kDone;
}

// Sequence header, group of pictures or picture: the decoder core consumes
// it. A usable unit of an accepted class opens the stream to every class; a
// refused sequence header makes the stream wait for the next one.
Handled header_unit(Unit& u) {
  const uint32_t status = u.scratch + 8;
  store_s32(u.base, status, 0);
  u.result = call_s32(u.ctx, u.base, sub_829CAD78,
                      {u.instance, u.first_region(), u.buffer, u.cls, status});
  if (u.result != 0) return Handled::kDone;
  const int32_t st = load_s32(u.base, status);
  if (st == 0) {
    if ((guest::load_u32(u.base, u.store + PictureStore::kAcceptedClasses) & u.cls) != 0) {
      guest::store_u32(u.base, u.store + PictureStore::kAcceptedClasses, SC::kAcceptAll);
    }
    guest::store_u32(u.base, u.store + PictureStore::kDecoding, 1);
  }
  if (u.cls == SC::kSequenceHeader && st == kCoreUnusable) {
    guest::store_u32(u.base, u.store + PictureStore::kAcceptedClasses, SC::kAcceptSequence);
  }
  u.next();
  return Handled::kDone;
}

// True when the decoder core holds a picture size other than the one the
// picture store was laid out for: the core has read a later sequence header
// of another size, which the player refused. Its pictures would be decoded
// past the planes of the store's frames.
bool core_size_differs(const Unit& u) {
  const int32_t width = load_s32(u.base, u.instance + VDI::kStreamWidth);
  if (width <= 0) return false;
  const uint32_t core = guest::load_u32(u.base, u.store + Q::kCore);
  return load_s32(u.base, core + VideoDecoderInstance::kHorizontalSize) != width ||
         load_s32(u.base, core + VideoDecoderInstance::kVerticalSize) !=
             load_s32(u.base, u.instance + VDI::kStreamHeight);
}

// First slice of a picture: the skip decision chooses between skipping the
// picture and decoding it. A picture of another size than the stream's is
// always passed over, until a sequence header of the stream's size comes.
Handled first_slice(Unit& u) {
  if (core_size_differs(u) ||
      call_s32(u.ctx, u.base, sub_829CA518, {u.instance, u.first_region()}) != 0) {
    u.result = call_s32(u.ctx, u.base, sub_829C9750, {u.instance, u.buffer});
    if (u.result == 0) u.next();
  } else {
    u.result = call_s32(u.ctx, u.base, sub_829CA610, {u.instance, u.buffer});
  }
  return Handled::kDone;
}

// Anything else (garbage before a start code, a slice, an extension, user
// data): discarded up to the next boundary start code.
Handled discard(Unit& u) {
  const int32_t n = call_s32(u.ctx, u.base, sub_829C9868, {u.instance, u.buffer, SC::kBoundary});
  if (n > 0) u.next();
  return Handled::kDone;
}

// The unit handlers by start-code class, tried in order: a row takes the unit
// when its class set meets the unit's class (or equals it, for an exact row;
// a row of class set 0 takes every unit). Rows that need a complete unit
// first end the input or wait for data when the unit is not whole yet.
struct UnitRow {
  uint32_t classes;
  bool exact;
  bool needs_whole_unit;
  Handled (*handler)(Unit&);
};
constexpr UnitRow kUnitRows[] = {
    {SC::kSequenceEnd, true, false, sequence_end},
    {SC::kHeaders, false, true, header_unit},
    {SC::kFirstSlice, false, true, first_slice},
    {0, false, true, discard},
};

bool row_takes(const UnitRow& row, uint32_t cls) {
  if (row.exact) return cls == row.classes;
  return row.classes == 0 || (cls & row.classes) != 0;
}

// A unit that is not whole yet (skip word 0): at the end of the input it
// sets the end-of-input flag, otherwise, when it holds only its start code,
// the instance starves until more data comes. Answers true when the unit is
// finished by that.
bool unit_not_whole(Unit& u, bool skip) {
  if (skip) return false;
  if (call_s32(u.ctx, u.base, sub_829C90A8, {u.instance, arg(u.length), u.cls}) == 1) {
    call(u.ctx, u.base, sub_829C41D0, {u.instance});
    return true;
  }
  if (u.length <= 4) {
    guest::store_u32(u.base, u.instance + MoviePlayer::kInputStarved, 1);
    return true;
  }
  return false;
}

// Widens the 32-bit counter into the 64-bit total at instance + offset.
void widen_total(PPCContext& ctx, uint8_t* base, uint32_t instance, uint32_t offset,
                 uint32_t counter) {
  const uint64_t total =
      call(ctx, base, sub_829D29F8, {guest::load_u64(base, instance + offset), counter});
  guest::store_u64(base, instance + offset, total);
}

}  // namespace

// Video step entry of the video component's interface table: the instance r3.
PPC_FUNC_IMPL(__imp__sub_829CB440) { sub_829CB3A8(ctx, base); }

// One video step of the instance r3: nothing while video is off (option 5)
// or the output is finished; else the display option, the preset header in
// start-up (state 2), the decode loop, then the end propagation and the
// finish test. Answers the decode loop's result.
PPC_FUNC_IMPL(__imp__sub_829CB3A8) {
  const uint32_t instance = r32(ctx.r3);
  if (option(ctx, base, instance, 5) == 0 || call_s32(ctx, base, sub_829C7060, {instance}) == 1) {
    ctx.r3 = 0;
    return;
  }
  call(ctx, base, sub_829C6F80, {instance});
  if (load_s32(base, instance + VDI::kState) == 2) call(ctx, base, sub_829C6FE0, {instance});
  const uint64_t result = call(ctx, base, sub_829CB308, {instance});
  call(ctx, base, sub_829CAA98, {instance});
  call(ctx, base, sub_829C8B78, {instance});
  ctx.r3 = result;
}

// Decode loop of the instance r3: until a stop request (+96), a failing unit
// finder or handler, or a handler that asks for no further unit, finds the
// unit at the head of the input and handles it; a handler that asks for the
// next unit without having consumed a byte (discard total +2472 unchanged)
// ends the loop too. Then the input total is brought up to date. Answers
// 0 or the first non-zero result.
PPC_FUNC_IMPL(__imp__sub_829CB308) {
  const uint32_t instance = r32(ctx.r3);
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t length = frame.local(0x50), cls = frame.local(0x54);
  const uint32_t skip = frame.local(0x58), more = frame.local(0x5C);
  uint64_t result = 0;
  while (load_s32(base, instance + VDI::kStopRequest) == 0) {
    for (uint32_t word : {length, cls, skip, more}) guest::store_u32(base, word, 0);
    result = call(ctx, base, sub_829C9E48, {instance, length, cls, skip});
    if (r32(result) != 0) break;
    const uint64_t consumed = guest::load_u64(base, instance + VDI::kDiscarded);
    result = call(ctx, base, sub_829CB080,
                  {instance, guest::load_u32(base, length), guest::load_u32(base, cls),
                   guest::load_u32(base, skip), more});
    if (r32(result) != 0 || guest::load_u32(base, more) == 0) break;
    if (guest::load_u64(base, instance + VDI::kDiscarded) == consumed) break;
  }
  call(ctx, base, sub_829C84C0, {instance});
  ctx.r3 = result;
}

// Handles one unit (instance r3, length r4, class r5, skip r6, next-unit word
// r7): the first-slice class only counts while a picture is being decoded;
// the starvation word is cleared; the unit goes to the handler row of its
// class. Answers 0 or the handler's non-zero result; *r7 = 1 when the loop
// may go on with the next unit. An input channel without a chunk buffer ends
// the unit with 0.
PPC_FUNC_IMPL(__imp__sub_829CB080) {
  const uint32_t instance = r32(ctx.r3);
  const int32_t length = static_cast<int32_t>(r32(ctx.r4));
  uint32_t cls = r32(ctx.r5);
  const bool skip = r32(ctx.r6) != 0;
  const uint32_t more = r32(ctx.r7);
  guest::store_u32(base, more, 0);
  const uint32_t store = picture_store(base, instance);
  guest::store_u32(base, instance + MoviePlayer::kInputStarved, 0);
  if (!(guest::load_u32(base, store + PictureStore::kAcceptedClasses) == SC::kAcceptAll &&
        guest::load_u32(base, store + PictureStore::kDecoding) != 0)) {
    cls &= SC::kBoundary;
  }
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t buffer = input_buffer(ctx, base, instance, frame.local(0x50));
  if (buffer == 0) {
    ctx.r3 = 0;
    return;
  }
  if ((cls & SC::kMarksHeader) != 0) call(ctx, base, sub_829C41F0, {instance, 1});
  Unit u{ctx, base, instance, store, buffer, length, cls, more, frame.local(0x58)};
  bool checked = false;
  for (const UnitRow& row : kUnitRows) {
    if (!row_takes(row, cls)) continue;
    if (row.needs_whole_unit && !checked) {
      checked = true;
      if (unit_not_whole(u, skip)) break;
    }
    if (row.handler(u) == Handled::kDone) break;
  }
  ctx.r3 = arg(u.result);
}

// End-of-input test of a unit (instance r3, length r4, class r5): 1 for a
// sequence end; for a unit of at most its start code, 1 when the input
// channel is finished; else 0.
PPC_FUNC_IMPL(__imp__sub_829C90A8) {
  const uint32_t instance = r32(ctx.r3);
  const int32_t length = static_cast<int32_t>(r32(ctx.r4));
  if (r32(ctx.r5) == SC::kSequenceEnd) {
    ctx.r3 = 1;
  } else if (length <= 4) {
    ctx.r3 = call_s32(ctx, base, sub_829C7698, {instance}) == 1 ? 1 : 0;
  } else {
    ctx.r3 = 0;
  }
}

// First readable region of the instance r3's input into the MemRegion r4;
// {0, 0} when the channel cannot be read.
PPC_FUNC_IMPL(__imp__sub_829C74E0) {
  const uint32_t instance = r32(ctx.r3);
  const uint32_t out = r32(ctx.r4);
  guest::Frame frame(ctx, base, 0x80);
  const uint32_t split = frame.local(0x50);
  const bool read = read_input_split(ctx, base, instance, split) == 0;
  guest::store_u32(base, out, read ? guest::load_u32(base, split + SplitData::kAddress0) : 0);
  guest::store_u32(base, out + 4, read ? guest::load_u32(base, split + SplitData::kLength0) : 0);
}

// Sequence end handling of the instance r3 with the chunk buffer r4: when
// the sequence's duration could be measured, the sequence ends at the head
// are consumed and 0 answered; else -1.
PPC_FUNC_IMPL(__imp__sub_829CAB08) {
  const uint32_t instance = r32(ctx.r3);
  const uint32_t buffer = r32(ctx.r4);
  if (call_s32(ctx, base, sub_829CA070, {instance}) == -1) {
    ctx.r3 = arg(-1);
    return;
  }
  call(ctx, base, sub_829C8FC8, {instance, buffer});
  ctx.r3 = 0;
}

// Consumes every sequence end code at the head of the chunk buffer r4 of the
// instance r3, four bytes each, counting them as consumed input; the chunk
// that is no sequence end goes back unused.
PPC_FUNC_IMPL(__imp__sub_829C8FC8) {
  const uint32_t instance = r32(ctx.r3);
  const uint32_t buffer = r32(ctx.r4);
  guest::Frame frame(ctx, base, 0x60);
  const uint32_t region = frame.local(0x50);
  const auto take = [&] {
    guest::fill_guest(base, region, 0, 8);
    buffer_call(ctx, base, buffer, DataBufferInterface::kAcquire, kData, 4, region);
  };
  take();
  while (load_s32(base, region + 4) == 4 &&
         start_code_class(ctx, base, guest::load_u32(base, region)) == SC::kSequenceEnd) {
    buffer_call(ctx, base, buffer, DataBufferInterface::kCommit, kFreeSpace, region);
    call(ctx, base, sub_829C7648, {instance, 4});
    take();
  }
  buffer_call(ctx, base, buffer, DataBufferInterface::kGiveBack, kData, region);
}

// Sequence end bookkeeping of the instance r3: the input position mark
// (+8264) is set once, 4 bytes past the input's read total; the latest time
// record is kept as the end record when none is saved yet.
PPC_FUNC_IMPL(__imp__sub_829C7538) {
  const uint32_t instance = r32(ctx.r3);
  if (load_s32(base, instance + VDI::kInputMark) < 0) {
    const uint32_t read =
        r32(call(ctx, base, sub_829D26E8, {instance, input_channel(base, instance)}));
    guest::store_u32(base, instance + VDI::kInputMark, read + 4);
  }
  if (load_s32(base, instance + VDI::kEndTimeRecord + TimeRecord::kTicks) < 0) {
    guest::copy_guest(base, instance + VDI::kEndTimeRecord, instance + MoviePlayer::kLatestRecord,
                      TimeRecord::kSize);
  }
}

// Input accounting of the instance r3: the running count of bytes that
// entered the input's chunk buffer, widened into the 64-bit total +2464.
PPC_FUNC_IMPL(__imp__sub_829C84C0) {
  const uint32_t instance = r32(ctx.r3);
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t buffer = input_buffer(ctx, base, instance, frame.local(0x50));
  if (buffer == 0) return;
  const uint32_t received = frame.local(0x54), consumed = frame.local(0x58);
  guest::store_u32(base, received, 0);
  guest::store_u32(base, consumed, 0);
  call(ctx, base, sub_829D2D68, {buffer, received, consumed});
  widen_total(ctx, base, instance, VDI::kInputTotal, guest::load_u32(base, received));
}
