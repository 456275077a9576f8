// Decoding of the header units of the video input (sequence header, group of
// pictures, picture): the decoder core consumes the unit from the input's
// chunk buffer; the bytes it consumed are counted; a new sequence header is
// checked against the stream's picture size and the application's size
// callback; then the picture's bookkeeping runs (order word, user data, group
// change, header callback, presentation time, display order, time codes and
// time records) and, once per stream, the stream information and the saved
// copy of the first sequence header that restarts replay.
#include <algorithm>

#include "sound/movie_player/video_component_calls.h"
#include "sound/movie_player/time_records.h"

namespace {

using namespace velra::game::movie_player;
using namespace velra::game::movie_player::video;
using guest::r32;
using VDI = MoviePlayer;
using SC = StartCodeClass;
using Q = PictureStore;
using HR = HeaderResults;

// The consumed-bytes counter of the chunk buffer (side 0, index 1).
uint32_t consumed_counter(PPCContext& ctx, uint8_t* base, uint32_t buffer) {
  return r32(call(ctx, base, sub_829A87D8, {buffer, 0, 1}));
}

// A new sequence header is refused when its picture size differs from the
// stream's, or when the size callback refuses it.
bool refuse_sequence(PPCContext& ctx, uint8_t* base, uint32_t instance, uint32_t store) {
  const int32_t width = load_s32(base, store + PictureStore::kHeader + HR::kWidth);
  const int32_t height = load_s32(base, store + PictureStore::kHeader + HR::kHeight);
  if (load_s32(base, instance + VDI::kStreamWidth) > 0 &&
      (width != load_s32(base, instance + VDI::kStreamWidth) ||
       height != load_s32(base, instance + VDI::kStreamHeight))) {
    return true;
  }
  const uint32_t callback = guest::load_u32(base, instance + VDI::kSizeCallback);
  if (callback == 0) return false;
  ctx.r3 = guest::load_u32(base, instance + VDI::kSizeCallback + 4);
  ctx.r4 = arg(width);
  ctx.r5 = arg(height);
  guest::call_indirect(ctx, base, callback);
  return r32(ctx.r3) != 0;
}

// Order word of a P or B picture in reference-holding mode: 1 when the
// picture comes before the newer reference in display order (a B picture
// not below its temporal reference, or a P picture below it while that one
// is below 512); an I picture resets it.
void update_order_word(uint8_t* base, uint32_t instance, uint32_t store) {
  const int32_t type = load_s32(base, store + PictureStore::kHeader + HR::kCodingType);
  if (type == kPictureI) {
    guest::store_u32(base, store + Q::kOrderWord, 0);
    return;
  }
  const uint32_t newer = guest::load_u32(base, store + Q::kNewerReference);
  if (guest::load_u32(base, instance + VDI::kReferenceMode) != kReferenceHoldingMode ||
      newer == 0) {
    return;
  }
  const int32_t tr = load_s32(base, store + PictureStore::kHeader + HR::kTemporalReference);
  const int32_t held = load_s32(base, newer + PictureBuffer::kTemporalReference);
  if ((type == kPictureB && tr >= held) ||
      (type == kPictureP && tr < held && held < kOrderReferenceBound)) {
    guest::store_u32(base, store + Q::kOrderWord, 1);
  }
}

// Calls the header callback with the header bytes of the region up to and
// including the first slice start code.
void report_header(PPCContext& ctx, uint8_t* base, uint32_t instance, uint32_t address,
                   uint32_t length) {
  const uint32_t callback = guest::load_u32(base, instance + MoviePlayer::kSequenceHeaderCallback);
  if (callback == 0) return;
  const uint32_t slice = r32(call(ctx, base, sub_829D8968, {address, length, SC::kSlice}));
  if (slice == 0) return;
  ctx.r3 = guest::load_u32(base, instance + MoviePlayer::kSequenceHeaderCallback + 4);
  ctx.r4 = address;
  ctx.r5 = slice - address + 4;
  guest::call_indirect(ctx, base, callback);
}

}  // namespace

// Unit decode (instance r3, first readable region r4, chunk buffer r5, class
// r6, status out r7): the core consumes the unit; *r7 = its status (0 done,
// -2 the unit was not usable). Answers 0 or the recorded error.
PPC_FUNC_IMPL(__imp__sub_829CAD78) {
  const uint32_t instance = r32(ctx.r3);
  const uint32_t region = r32(ctx.r4);
  const uint32_t buffer = r32(ctx.r5);
  const uint32_t cls = r32(ctx.r6);
  const uint32_t status = r32(ctx.r7);
  const uint32_t store = picture_store(base, instance);
  const uint32_t core = guest::load_u32(base, store + Q::kCore);
  const uint32_t results = store + PictureStore::kHeader;
  call(ctx, base, sub_829D67F0,
       {core, guest::load_u32(base, store + (PictureStore::kUserData + UserDataTable::kScratch)),
        guest::load_u32(base, store + (PictureStore::kUserData + UserDataTable::kBufferSize))});
  guest::store_u32(base, store + (PictureStore::kUserData + UserDataTable::kScratch) + 4, 0);

  const uint32_t before = consumed_counter(ctx, base, buffer);
  const int32_t st = call_s32(ctx, base, sub_829D8470, {core, buffer});
  store_s32(base, status, st);
  const uint32_t consumed = consumed_counter(ctx, base, buffer) - before;
  const uint64_t r = call(ctx, base, sub_829C76A0, {instance, arg(st), consumed, kErrUnitDecode});
  call(ctx, base, sub_829C7648, {instance, consumed});
  if (r32(r) != 0) {
    ctx.r3 = r;
    return;
  }
  if (st == kCoreUnusable) {
    ctx.r3 = 0;
    return;
  }
  const int32_t got = call_s32(ctx, base, sub_829D8DE8, {core, results});
  store_s32(base, status, got);
  if (got != 0) {
    ctx.r3 = record_error(ctx, base, instance, kErrHeaderResults);
    return;
  }
  if ((cls & SC::kSequenceHeader) != 0 && refuse_sequence(ctx, base, instance, store)) {
    store_s32(base, status, kCoreUnusable);
    ctx.r3 = 0;
    return;
  }
  update_order_word(base, instance, store);
  call(ctx, base, sub_829D6808,
       {core, 0, store + (PictureStore::kUserData + UserDataTable::kScratch) + 4});

  const uint32_t group = guest::load_u32(base, results + HR::kGroupWord);
  const bool new_group = group != guest::load_u32(base, store + PictureStore::kLastGroup);
  if (new_group) guest::store_u32(base, store + PictureStore::kLastGroup, group);
  guest::store_u32(base, store + Q::kNewGroup, new_group ? 1 : 0);

  const uint32_t address = guest::load_u32(base, region);
  const uint32_t length = guest::load_u32(base, region + 4);
  if ((cls & SC::kSequenceHeader) != 0) report_header(ctx, base, instance, address, length);

  const uint32_t picture = r32(call(ctx, base, sub_829D8968, {address, length, SC::kPicture}));
  uint64_t time = 0;
  {
    guest::Frame frame(ctx, base, 0x70);
    const uint32_t time_out = frame.local(0x50), value_out = frame.local(0x58);
    guest::store_u64(base, time_out, ~uint64_t{0});
    guest::store_u64(base, value_out, ~uint64_t{0});
    call(ctx, base, sub_829CA108, {instance, results, picture, time_out, value_out, new_group});
    time = guest::load_u64(base, time_out);
    guest::store_u64(base, store + Q::kPictureTime, guest::load_u64(base, value_out));
  }
  if ((guest::load_u32(base, store + PictureStore::kAcceptedClasses) & cls) == 0) {
    ctx.r3 = 0;
    return;
  }
  call(ctx, base, sub_829C9268, {instance, results, new_group});
  call(ctx, base, sub_829CA180, {instance, results, time, new_group});
  call(ctx, base, sub_829C7BB0, {instance});
  call(ctx, base, sub_829C7C60, {instance});
  ctx.r3 = call(ctx, base, sub_829CAB58, {instance, core, results, region});
}

// Decode-result mapping (instance r3, core status r4, consumed bytes r5,
// error code r6): a status of -2 or -3 is no error once bytes were consumed,
// else the status itself is recorded; any other non-zero status records the
// code. Answers what was recorded, 0 for none.
PPC_FUNC_IMPL(__imp__sub_829C76A0) {
  const uint32_t instance = r32(ctx.r3);
  const int32_t status = static_cast<int32_t>(r32(ctx.r4));
  const int32_t consumed = static_cast<int32_t>(r32(ctx.r5));
  const uint32_t code = r32(ctx.r6);
  if (status == kCoreUnusable || status == kCoreIncomplete) {
    ctx.r3 = consumed > 0 ? 0
                          : arg(static_cast<int32_t>(
                                record_error(ctx, base, instance, static_cast<uint32_t>(status))));
  } else if (status != 0) {
    ctx.r3 = record_error(ctx, base, instance, code);
  } else {
    ctx.r3 = 0;
  }
}

// Stream information of the instance r3 (core r4, header results r5, first
// readable region r6), once per stream (while the bit-rate word +2332 is 0):
// the bit-rate field, the buffer values and the input threshold the output
// waits for (with option 60, the buffer occupancy, or the buffer size for a
// variable rate, at most channel 1's capacity; else 0), the saved header, the
// stream's values and the check of the picture buffers. Answers 0 or the
// recorded error.
PPC_FUNC_IMPL(__imp__sub_829CAB58) {
  const uint32_t instance = r32(ctx.r3);
  const uint32_t core = r32(ctx.r4);
  const uint32_t results = r32(ctx.r5);
  const uint32_t region = r32(ctx.r6);
  if (guest::load_u32(base, instance + VDI::kStreamBitRate) != 0) {
    ctx.r3 = 0;
    return;
  }
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t rate = frame.local(0x50), bytes = frame.local(0x54);
  const uint32_t word = frame.local(0x58), occupancy = frame.local(0x5C);
  for (uint32_t w : {rate, bytes, word, occupancy}) guest::store_u32(base, w, 0);
  if (r32(call(ctx, base, sub_829D8E50, {core, rate})) != 0) {
    ctx.r3 = record_error(ctx, base, instance, kErrBitRate);
    return;
  }
  call(ctx, base, sub_829D8EB0, {core, bytes, word, occupancy});
  const uint32_t bit_rate = guest::load_u32(base, rate);
  const int32_t buffer_bytes = load_s32(base, bytes);
  int32_t threshold = 0;
  if (option(ctx, base, instance, 60) != 0) {
    const int32_t held = load_s32(base, occupancy);
    threshold = held == -1 ? buffer_bytes : held;
    threshold = std::min(threshold, call_s32(ctx, base, sub_829D26D8, {instance, 1}));
  }
  store_s32(base, picture_store(base, instance) + Q::kInputThreshold, threshold);
  call(ctx, base, sub_829C9560, {instance, bit_rate, region});
  call(ctx, base, sub_829C7D68,
       {instance + VDI::kStreamInfo, bit_rate, results, static_cast<uint32_t>(buffer_bytes)});
  ctx.r3 = call(ctx, base, sub_829CA220, {instance, instance + VDI::kStreamInfo});
}

// Saved header of the instance r3 (bit-rate field r4, first readable region
// r5): once, while the saved-header record is free, at most 512 bytes of the
// region, the byte rate (0 and not known for a variable rate) and a copy of
// the start time record.
PPC_FUNC_IMPL(__imp__sub_829C9560) {
  const uint32_t instance = r32(ctx.r3);
  const uint32_t bit_rate = r32(ctx.r4);
  const uint32_t region = r32(ctx.r5);
  const uint32_t saved = r32(call(ctx, base, sub_829C88B0, {instance}));
  if (saved == 0 || guest::load_u32(base, saved + SavedHeader::kValid) != 0) return;
  const int32_t length = load_s32(base, region + 4);
  const uint32_t n = static_cast<uint32_t>(std::clamp<int32_t>(length, 0, SavedHeader::kCapacity));
  guest::store_u32(base, saved + SavedHeader::kLength, n);
  call(ctx, base, sub_829D3618, {saved + SavedHeader::kData, guest::load_u32(base, region), n});
  const bool known = bit_rate != kVariableBitRate;
  guest::store_u32(base, saved + SavedHeader::kByteRate, known ? bit_rate * kByteRatePerUnit : 0);
  guest::store_u32(base, saved + SavedHeader::kByteRateKnown, known ? 1 : 0);
  guest::copy_guest(base, saved + SavedHeader::kTimeRecord, instance + MoviePlayer::kStartRecord,
                    TimeRecord::kSize);
  guest::store_u32(base, saved + SavedHeader::kValid, 1);
}

// Saved-header record of the instance r3: in its saved-header block (+13760)
// while no sequence end has been counted; 0 without a block or after one.
PPC_FUNC_IMPL(__imp__sub_829C88B0) {
  const uint32_t instance = r32(ctx.r3);
  const uint32_t block = guest::load_u32(base, instance + VDI::kBlock13760);
  if (block == 0 || load_s32(base, picture_store(base, instance) + Q::kSequenceEnds) > 0) {
    ctx.r3 = 0;
    return;
  }
  ctx.r3 = block + SavedHeader::kInBlock;
}
