// Time codes of decoded pictures. Every accepted picture gets the instance's
// current time code (+3492): computed from its presentation time when the
// stream carries one at a new group, carried forward from the latest time
// record otherwise, or the bare frame-rate index when there is nothing to go
// by. The time base is established once per stream (option 52) and again
// after a jump of the group time codes by option 53 seconds or backwards.
// Rate tables are indexed by the stream's frame-rate index; an index past them
// reads as index 0 (no rate).
#include <algorithm>

#include "sound/movie_player/picture_store_records.h"
#include "sound/movie_player/time_records.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::movie_player;
using guest::divw;
using guest::r32;
using T = InstanceTiming;

constexpr uint32_t kOptionTimeBase = 52;
constexpr uint32_t kOptionJumpSeconds = 53;
constexpr int32_t kRate2997 = 29970;
constexpr int32_t kRate5994 = 59940;

int32_t word(const uint8_t* base, uint32_t address) {
  return static_cast<int32_t>(guest::load_u32(base, address));
}
void put(uint8_t* base, uint32_t address, int32_t value) {
  guest::store_u32(base, address, static_cast<uint32_t>(value));
}

// Entry of a rate table for a frame-rate index from the stream.
int32_t rate_entry(const uint8_t* base, uint32_t table, uint32_t index) {
  return word(base, table + 4 * (index < kFrameRateIndices ? index : 0));
}

int32_t option(PPCContext& ctx, uint8_t* base, uint32_t instance, uint32_t k) {
  ctx.r3 = instance;
  ctx.r4 = k;
  sub_829C4FB0(ctx, base);
  return static_cast<int32_t>(r32(ctx.r3));
}

}  // namespace

// Time-base rule of the picture: instance r3, header results r4, presentation
// time r5 (64-bit, negative = none), r6 non-zero at a new group. With option
// 52 at 0 the time base is established now (option 52 = 1) unless the picture
// has no time, belongs to a group, does not ask for it at once (byte +87) and
// either starts no new group or its group time code did not jump; then the
// current time code is chosen. Any other option value but 1 does nothing.
PPC_FUNC_IMPL(__imp__sub_829CA180) {
  const uint32_t instance = r32(ctx.r3);
  const uint32_t header = r32(ctx.r4);
  const uint64_t time = ctx.r5;
  const uint64_t new_group = ctx.r6;
  const int32_t established = option(ctx, base, instance, kOptionTimeBase);
  if (established == 0) {
    bool wait = static_cast<int64_t>(time) < 0 &&
                guest::load_u32(base, header + HeaderResults::kGroupWord) != 0 &&
                guest::load_u8(base, header + HeaderResults::kBaseAtOnce) == 0;
    if (wait && r32(new_group) != 0) {
      ctx.r3 = instance;
      ctx.r4 = header;
      sub_829C77C0(ctx, base);
      wait = r32(ctx.r3) == 0;
    }
    if (wait) return;
    ctx.r3 = instance;
    ctx.r4 = kOptionTimeBase;
    ctx.r5 = 1;
    sub_829C4FF8(ctx, base);
  } else if (established != 1) {
    return;
  }
  ctx.r3 = instance;
  ctx.r4 = header;
  ctx.r5 = time;
  ctx.r6 = new_group;
  sub_829C9468(ctx, base);
}

// Source of the current time code: instance r3, header results r4, time r5
// (64-bit), new group r6. A new group with a time computes it from the time;
// otherwise the latest time record carries it (advanced by its duration at a
// new group, whose position then starts display-order entries 0 and the
// picture's); without a latest record and without saved headers only the
// frame-rate index is kept.
PPC_FUNC_IMPL(__imp__sub_829C9468) {
  const uint32_t instance = r32(ctx.r3);
  const uint32_t header = r32(ctx.r4);
  const auto time = static_cast<int64_t>(ctx.r5);
  const bool new_group = r32(ctx.r6) != 0;
  const uint32_t code = instance + T::kTimeCode;
  const uint32_t latest = instance + T::kLatestRecord;
  if (new_group && time >= 0) {
    ctx.r3 = static_cast<uint64_t>(time);
    ctx.r4 = guest::load_u32(base, header + HeaderResults::kRateIndex);
    ctx.r5 = guest::load_u32(base, header + HeaderResults::kDropFrame);
    ctx.r6 = guest::load_u32(base, header + HeaderResults::kTemporalReference);
    ctx.r7 = code;
    sub_829C7888(ctx, base);
  } else if (guest::load_u32(base, latest + TimeRecord::kValid) != 0) {
    if (new_group) {
      ctx.r3 = latest + TimeRecord::kCode;
      ctx.r4 = code;
      sub_829C7A68(ctx, base);
      const uint16_t position = guest::load_u16(base, instance + T::kPosition);
      const uint32_t t = guest::load_u32(base, header + HeaderResults::kTemporalReference);
      const uint32_t table = instance + T::kDisplayOrder;
      guest::store_u16(base, table + 2, position);
      guest::store_u16(base, table + 4 * (t % kDisplayOrderEntries) + 2, position);
    } else {
      guest::copy_guest(base, code, latest + TimeRecord::kCode, TimeCode::kSize);
    }
  } else if (guest::load_u32(base, instance + MoviePlayer::kBlock13760) == 0) {
    guest::store_u32(base, code + TimeCode::kRateIndex,
                     guest::load_u32(base, header + HeaderResults::kRateIndex));
    for (uint32_t offset = TimeCode::kDropFrame; offset <= TimeCode::kPictures; offset += 4) {
      guest::store_u32(base, code + offset, 0);
    }
  }
}

// Time to time code: time r3 (90 kHz, 64-bit), frame-rate index r4, drop
// flag r5, temporal reference r6, out time code r7. The time gives a field
// count (its parity the low byte of +30); the picture count less the temporal
// reference (not below 0) is split into hours, minutes, seconds and pictures
// at the nominal rate, or by drop-frame counting at 29.97 and 59.94.
PPC_FUNC_IMPL(__imp__sub_829C7888) {
  const uint64_t time = ctx.r3;
  const uint32_t index = r32(ctx.r4);
  const uint32_t drop = r32(ctx.r5);
  const auto tref = static_cast<int32_t>(r32(ctx.r6));
  const uint32_t out = r32(ctx.r7);
  const int32_t rate = rate_entry(base, kFrameRateTable, index);
  ctx.r3 = time;
  ctx.r4 = guest::sign_extend(2 * rate);
  ctx.r5 = 90000000;
  sub_829D8D60(ctx, base);
  const auto fields = static_cast<int32_t>(r32(ctx.r3));

  guest::store_u32(base, out + TimeCode::kRateIndex, index);
  guest::store_u32(base, out + TimeCode::kDropFrame, drop);
  guest::store_u16(base, out + TimeCode::kPosition, static_cast<uint16_t>(fields & 1));
  const int32_t n = std::max(divw(fields, 2) - tref, 0);

  int32_t hours, minutes, seconds, pictures;
  if (drop == 0 || (rate != kRate2997 && rate != kRate5994)) {
    const int32_t fps = rate_entry(base, kNominalRateTable, index);
    const int32_t s = divw(n, fps);
    pictures = n - s * fps;
    seconds = s % 60;
    minutes = (s / 60) % 60;
    hours = s / 3600;
  } else {
    const uint32_t table = rate == kRate2997 ? kDropTable2997 : kDropTable5994;
    const auto count = [&](uint32_t offset) { return word(base, table + offset); };
    using D = DropFrameCounts;
    hours = divw(n, count(D::kPerHour));
    int32_t d = n - hours * count(D::kPerHour);
    const int32_t block = divw(d, count(D::kPerBlock));
    d -= block * count(D::kPerBlock);
    int32_t m;
    if (d < count(D::kFirstMinute)) {
      m = 0;
      seconds = divw(d, count(D::kPerSecond));
      pictures = d - seconds * count(D::kPerSecond);
    } else {
      d -= count(D::kFirstMinute);
      m = divw(d, count(D::kOtherMinute)) + 1;
      d -= (m - 1) * count(D::kOtherMinute);
      if (d < count(D::kFirstSecond)) {
        seconds = 0;
        pictures = count(D::kDropped) + d;
      } else {
        d -= count(D::kFirstSecond);
        seconds = divw(d, count(D::kPerSecond)) + 1;
        pictures = d - (seconds - 1) * count(D::kPerSecond);
      }
    }
    minutes = count(D::kBlockMinutes) * block + m;
  }
  put(base, out + TimeCode::kHours, hours);
  put(base, out + TimeCode::kMinutes, minutes);
  put(base, out + TimeCode::kSeconds, seconds);
  put(base, out + TimeCode::kPictures, pictures);
}

// Advances the time code r3 by its duration and position into r4: one picture
// plus half the fields, carried into seconds, minutes and hours (no wrap at
// 24); with drop frame, pictures 0 and 1 at second 0 of a minute that is not a
// tenth become 2. The out code's +30 is the field parity.
PPC_FUNC_IMPL(__imp__sub_829C7A68) {
  const uint32_t src = r32(ctx.r3);
  const uint32_t out = r32(ctx.r4);
  const auto at = [&](uint32_t offset) { return word(base, src + offset); };
  const uint32_t index = guest::load_u32(base, src + TimeCode::kRateIndex);
  const uint32_t drop = guest::load_u32(base, src + TimeCode::kDropFrame);
  const int32_t k = guest::load_u16(base, src + TimeCode::kDuration) +
                    guest::load_u16(base, src + TimeCode::kPosition);
  const int32_t parity = k % 2;
  const int32_t fps = rate_entry(base, kNominalRateTable, index);
  int32_t pictures = at(TimeCode::kPictures) + at(TimeCode::kExtra) + 1 + k / 2;
  const int32_t carry = divw(pictures, fps);
  pictures -= carry * fps;
  int32_t seconds = at(TimeCode::kSeconds) + carry;
  const int32_t carry2 = seconds / 60;
  seconds -= 60 * carry2;
  int32_t minutes = at(TimeCode::kMinutes) + carry2;
  const int32_t carry3 = minutes / 60;
  minutes -= 60 * carry3;
  const int32_t hours = at(TimeCode::kHours) + carry3;
  if (drop != 0 && seconds == 0 && minutes % 10 != 0 && (pictures == 0 || pictures == 1)) {
    pictures = 2;
  }
  guest::store_u32(base, out + TimeCode::kRateIndex, index);
  guest::store_u32(base, out + TimeCode::kDropFrame, drop);
  put(base, out + TimeCode::kHours, hours);
  put(base, out + TimeCode::kMinutes, minutes);
  put(base, out + TimeCode::kSeconds, seconds);
  put(base, out + TimeCode::kPictures, pictures);
  guest::store_u16(base, out + TimeCode::kPosition, static_cast<uint16_t>(parity));
}

// Group time-code jump test of the instance r3 (header results r4): 0 without
// a latest record, and 0 for a small step forward (the current time code
// later than the latest record's by less than option 53 seconds); else 1.
PPC_FUNC_IMPL(__imp__sub_829C77C0) {
  const uint32_t instance = r32(ctx.r3);
  const uint32_t latest = instance + T::kLatestRecord;
  if (guest::load_u32(base, latest + TimeRecord::kValid) == 0) {
    ctx.r3 = 0;
    return;
  }
  guest::Frame frame(ctx, base, 112);
  const uint32_t current_ticks = frame.local(80), rate = frame.local(84);
  const uint32_t latest_ticks = frame.local(88), latest_rate = frame.local(92);
  ctx.r3 = instance + T::kTimeCode;
  ctx.r4 = current_ticks;
  ctx.r5 = rate;
  sub_829C57B8(ctx, base);
  ctx.r3 = latest + TimeRecord::kCode;
  ctx.r4 = latest_ticks;
  ctx.r5 = latest_rate;
  sub_829C57B8(ctx, base);
  const int32_t c = word(base, current_ticks);
  const int32_t l = word(base, latest_ticks);
  const int32_t limit =
      static_cast<int32_t>(static_cast<uint32_t>(l) +
                           static_cast<uint32_t>(option(ctx, base, instance, kOptionJumpSeconds)) *
                               guest::load_u32(base, rate));
  ctx.r3 = l < c && c < limit ? 0 : 1;
}

// A frame count r3 at the rate r4 (thousandths) in 90 kHz units: count x
// 90,000,000 / rate, 0 when the rate is 0.
PPC_FUNC_IMPL(__imp__sub_829C7718) {
  const int64_t count = static_cast<int32_t>(r32(ctx.r3));
  const int64_t rate = static_cast<int32_t>(r32(ctx.r4));
  ctx.r3 = static_cast<uint64_t>(guest::divd(count * 90000000, rate));
}
