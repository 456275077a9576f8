// Times of the video node's pictures: the copy of a picture's header time
// code, its presentation time in 90 kHz ticks from the input's time stamps,
// the frame rate and its picture counter, and its timing statistics.
//
// A time stamp dates the picture that begins in its packet; the pictures
// after it under the same time stamp are placed by their counter distance
// from that picture, and pictures of earlier groups since the time stamp are
// carried over when the counter restarts at a new group.
#include <algorithm>

#include "sound/movie_player/time_records.h"
#include "sound/movie_player/video_component_calls.h"

namespace {

using namespace velra::game::movie_player;
using namespace velra::game::movie_player::video;
using guest::r32;
using L = LastTimeStamp;

constexpr uint32_t kTimingBaseTime = InstanceTiming::kStreamBase - MoviePlayer::kClockBlock;

// Ticks of n pictures at the rate in thousandths (0 for rate 0).
int64_t ticks(PPCContext& ctx, uint8_t* base, int32_t n, int32_t rate) {
  return static_cast<int64_t>(call(ctx, base, sub_829C7718, {arg(n), arg(rate)}));
}

// Frame rate in thousandths of the frame_rate_code: 0 for a code past the
// table's nine words.
int32_t frame_rate(const uint8_t* base, int32_t code) {
  if (code < 0 || static_cast<uint32_t>(code) >= kFrameRateIndices) return 0;
  return load_s32(base, kFrameRateTable + 4 * static_cast<uint32_t>(code));
}

// The two 16-byte time-stamp entries are the same.
bool same_entry(const uint8_t* base, uint32_t a, uint32_t b) {
  for (uint32_t k = 0; k < L::kEntrySize; k += 4) {
    if (guest::load_u32(base, a + k) != guest::load_u32(base, b + k)) return false;
  }
  return true;
}

}  // namespace

// Presentation time of the picture whose start code lies at r5 (information
// record r4) of the player r3 into the 64-bit word r6, and the raw time of a
// new time stamp into r7; r8 = the group changed. Both are -1 when the
// position is 0 or no time stamp of the input covers it.
PPC_FUNC_IMPL(__imp__sub_829CA108) {
  const uint32_t player = r32(ctx.r3);
  const uint32_t info = r32(ctx.r4);
  const uint32_t position = r32(ctx.r5);
  const uint32_t time_out = r32(ctx.r6);
  const uint32_t raw_out = r32(ctx.r7);
  const uint64_t new_group = ctx.r8;
  guest::store_u64(base, time_out, ~uint64_t{0});
  guest::store_u64(base, raw_out, ~uint64_t{0});
  if (position == 0) return;
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t entry = frame.local(0x50);
  call(ctx, base, sub_829D4390, {player, input_channel(base, player), position, entry});
  if (static_cast<int64_t>(guest::load_u64(base, entry)) < 0) return;
  const uint64_t time = call(
      ctx, base, sub_829C9100,
      {player + MoviePlayer::kClockBlock, picture_store(base, player) + PictureStore::kRecord280,
       info, entry, new_group, raw_out});
  guest::store_u64(base, time_out, time);
}

// Presentation time in 90 kHz ticks (r3, 64-bit, not negative) of the
// picture with the information record r5 under the time stamp entry r6, for
// the timing record r3 and the last time stamp record r4; r7 = the group
// changed. The first time stamp sets the base time so that its picture lies
// at its counter's worth of ticks; a new time stamp's time goes to the
// 64-bit word r8.
PPC_FUNC_IMPL(__imp__sub_829C9100) {
  const uint32_t timing = r32(ctx.r3);
  const uint32_t record = r32(ctx.r4);
  const uint32_t info = r32(ctx.r5);
  const uint32_t entry = r32(ctx.r6);
  const bool new_group = r32(ctx.r7) != 0;
  const uint32_t raw_out = r32(ctx.r8);
  const int32_t rate = frame_rate(base, load_s32(base, info + HeaderResults::kRateIndex));
  const int32_t counter = load_s32(base, info + HeaderResults::kTemporalReference);
  const int64_t time = static_cast<int64_t>(guest::load_u64(base, entry));
  int64_t origin = static_cast<int64_t>(guest::load_u64(base, timing + kTimingBaseTime));
  if (origin < 0) {
    origin = std::max<int64_t>(time - ticks(ctx, base, counter, rate), 0);
    guest::store_u64(base, timing + kTimingBaseTime, static_cast<uint64_t>(origin));
  }
  int64_t elapsed = time - origin;
  if (elapsed < 1) elapsed = 0;

  const uint32_t held = record + L::kEntry;
  if (!same_entry(base, held, entry)) {
    guest::copy_guest(base, held, entry, L::kEntrySize);
    store_s32(base, record + L::kCounter, counter);
    store_s32(base, record + L::kCarried, 0);
    store_s32(base, record + L::kSpread,
              load_s32(base, info + HeaderResults::kCodingType) == kPictureB ? 1 : 0);
    guest::store_u64(base, raw_out, static_cast<uint64_t>(time));
    ctx.r3 = static_cast<uint64_t>(elapsed);
    return;
  }
  if (new_group) {
    store_s32(base, record + L::kCarried,
              load_s32(base, record + L::kCarried) + load_s32(base, record + L::kSpread) + 1);
    store_s32(base, record + L::kCounter, 0);
    store_s32(base, record + L::kSpread, 0);
  }
  const int32_t distance = counter - load_s32(base, record + L::kCounter);
  store_s32(base, record + L::kSpread, std::max(load_s32(base, record + L::kSpread), distance));
  const int64_t at =
      elapsed + ticks(ctx, base, load_s32(base, record + L::kCarried) + distance, rate);
  ctx.r3 = static_cast<uint64_t>(at > 0 ? at : 0);
}

// Captures the time code of the picture information r3 into the time code
// r4: the frame-rate code, the group's drop-frame flag, hours, minutes,
// seconds and pictures, the temporal position, the signed duration byte as a
// 16-bit word, and a half count of 0.
PPC_FUNC_IMPL(__imp__sub_829C7D18) {
  const uint32_t info = guest::r32(ctx.r3);
  const uint32_t code = guest::r32(ctx.r4);
  guest::store_u32(base, code + TimeCode::kRateIndex,
                   guest::load_u32(base, info + HeaderResults::kRateIndex));
  for (uint32_t k = 0; k < 5; ++k) {
    guest::store_u32(base, code + TimeCode::kDropFrame + 4 * k,
                     guest::load_u32(base, info + HeaderResults::kDropFrame + 4 * k));
  }
  guest::store_u32(base, code + TimeCode::kExtra,
                   guest::load_u32(base, info + HeaderResults::kTemporalReference));
  const auto duration =
      static_cast<int8_t>(guest::load_u8(base, info + HeaderResults::kDurationByte));
  guest::store_u16(base, code + TimeCode::kDuration, static_cast<uint16_t>(int16_t{duration}));
  guest::store_u16(base, code + TimeCode::kPosition, 0);
}
// Timing statistics of the picture buffer r4 of the player r3 with the value
// r5: the buffer's presentation value and rate from its time record (the
// value moved by the duration sum +3820 less the origin +3780), its order
// words, and the largest value seen at +4108 with the rate that came with it
// at +4112.
PPC_FUNC_IMPL(__imp__sub_829C8400) {
  using PB = PictureBuffer;
  using T = InstanceTiming;
  const uint32_t player = r32(ctx.r3);
  const uint32_t entry = r32(ctx.r4);
  const int32_t value = static_cast<int32_t>(r32(ctx.r5));
  const uint32_t ticks_word = guest::load_u32(base, entry + PB::kRecordTicks);
  const uint32_t sum = guest::load_u32(base, player + MoviePlayer::kDurationSum);
  guest::store_u32(base, entry + PB::kFrameWord1, guest::load_u32(base, entry + PB::kRecordRate));
  guest::store_u32(base, entry + PB::kFrameWord0,
                   ticks_word + sum - guest::load_u32(base, player + T::kOrderOrigin));
  guest::store_u32(base, entry + PB::kWord76, ticks_word);
  guest::store_u32(base, entry + PB::kWord80, ticks_word + sum);
  if (load_s32(base, player + MoviePlayer::kLatestTime) < value) {
    store_s32(base, player + MoviePlayer::kLatestTime, value);
    guest::store_u32(base, player + MoviePlayer::kLatestRate,
                     guest::load_u32(base, entry + PB::kFrameWord1));
  }
}

// Value of the current time code of the player r3, kept in the time record
// +3524: once per picture (while the record is not valid) the current time
// code +3492 is converted with its temporal position taken as 0, and that
// copy, its value and rate fill the record, which becomes valid.
PPC_FUNC_IMPL(__imp__sub_829C7BB0) {
  using namespace velra::game::movie_player;
  const uint32_t player = guest::r32(ctx.r3);
  const uint32_t cache = player + MoviePlayer::kStartRecord;
  if (guest::load_u32(base, cache + TimeRecord::kValid) != 0) return;
  guest::Frame frame(ctx, base, 0x80);
  const uint32_t copy = frame.local(0x50);
  guest::copy_guest(base, copy, player + InstanceTiming::kTimeCode, TimeCode::kSize);
  guest::store_u32(base, copy + TimeCode::kExtra, 0);
  ctx.r3 = copy;
  ctx.r4 = cache + TimeRecord::kTicks;
  ctx.r5 = cache + TimeRecord::kRate;
  sub_829C57B8(ctx, base);
  guest::copy_guest(base, cache + TimeRecord::kCode, copy, TimeCode::kSize);
  guest::store_u32(base, cache + TimeRecord::kValid, 1);
}
