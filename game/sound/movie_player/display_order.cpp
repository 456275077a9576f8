// Display order and time records of decoded pictures. Pictures arrive in
// decoding order; a B picture is shown before the reference picture decoded
// just before it. The display-order table (64 entries by temporal reference
// modulo 64, each {duration, position} in fields, 0xFFFF = not set) gives every
// accepted picture its display position inside its group, and the previous
// reference picture its position once the B pictures in front of it are
// known. Each picture also gets a time record (its time code with its time in
// ticks); the instance keeps the latest one, which only moves forward.
#include <algorithm>

#include "sound/movie_player/picture_store_records.h"
#include "sound/movie_player/time_records.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::movie_player;
using guest::r32;
using T = InstanceTiming;

int32_t word(const uint8_t* base, uint32_t address) {
  return static_cast<int32_t>(guest::load_u32(base, address));
}

// Display-order entry of the temporal reference t (modulo 64).
uint32_t order_entry(uint32_t instance, uint32_t t) {
  return instance + T::kDisplayOrder + 4 * (t % kDisplayOrderEntries);
}
uint16_t duration_of(const uint8_t* base, uint32_t entry) { return guest::load_u16(base, entry); }
uint16_t position_of(const uint8_t* base, uint32_t entry) {
  return guest::load_u16(base, entry + 2);
}

// Converts the time code at `code` into the ticks word and the rate word.
void convert(PPCContext& ctx, uint8_t* base, uint32_t code, uint32_t ticks, uint32_t rate) {
  ctx.r3 = code;
  ctx.r4 = ticks;
  ctx.r5 = rate;
  sub_829C57B8(ctx, base);
}

// Completes the time record `record` of the instance from its time code: its
// ticks less the tick base, its ticks per second, valid; it becomes the latest
// record unless that one is later.
void complete_record(PPCContext& ctx, uint8_t* base, uint32_t instance, uint32_t record) {
  convert(ctx, base, record + TimeRecord::kCode, record + TimeRecord::kTicks,
          record + TimeRecord::kRate);
  guest::store_u32(base, record + TimeRecord::kTicks,
                   guest::load_u32(base, record + TimeRecord::kTicks) -
                       guest::load_u32(base, instance + T::kTickBase));
  guest::store_u32(base, record + TimeRecord::kValid, 1);
  const uint32_t latest = instance + T::kLatestRecord;
  if (word(base, latest + TimeRecord::kTicks) <= word(base, record + TimeRecord::kTicks)) {
    guest::copy_guest(base, latest, record, TimeRecord::kSize);
  }
}

void update_statistics(PPCContext& ctx, uint8_t* base, uint32_t instance, uint32_t entry) {
  ctx.r3 = instance;
  ctx.r4 = entry;
  sub_829C8400(ctx, base);
}

}  // namespace

// Display-order update of one picture: instance r3, header results r4, r5
// non-zero at the first picture of a new group. The picture's duration goes to
// its table entry and its position (the end of the nearest earlier picture
// with a duration) to the entry and +3522; a reference picture clears the
// durations between the previous reference picture and itself (10-bit
// temporal references wrap at 1024); a B picture moves the previous reference
// picture behind itself. At most the 64 entries are cleared or searched,
// whatever the temporal references say.
PPC_FUNC_IMPL(__imp__sub_829C9268) {
  const uint32_t instance = r32(ctx.r3);
  const uint32_t header = r32(ctx.r4);
  const bool new_group = r32(ctx.r5) != 0;
  ctx.r3 = header;
  ctx.r4 = instance + T::kTimeCode;
  sub_829C7D18(ctx, base);

  const uint32_t store = guest::load_u32(base, instance + kInstancePictureStore);
  const uint32_t reference = guest::load_u32(base, store + PictureStore::kNewerReference);
  const uint32_t type = guest::load_u32(base, header + HeaderResults::kCodingType);
  const int32_t t = word(base, header + HeaderResults::kTemporalReference);
  const auto tu = static_cast<uint32_t>(t);
  if (new_group) {
    for (uint32_t i = 0; i < kDisplayOrderEntries; ++i) {
      guest::store_u16(base, order_entry(instance, i), kDisplayOrderUnset);
    }
    guest::store_u16(base, order_entry(instance, 0) + 2, kDisplayOrderUnset);
  } else if ((type == 1 || type == 2) && reference != 0) {
    const int32_t f = word(base, reference + PictureBuffer::kTemporalReference);
    const int64_t end = t < f ? int64_t{t} + 1024 : int64_t{t};
    // Entries f + 1 .. end - 1; more than 64 of them are all of them.
    const int64_t count = std::clamp<int64_t>(end - f - 1, 0, kDisplayOrderEntries);
    for (uint32_t i = 0; i < count; ++i) {
      guest::store_u16(base, order_entry(instance, static_cast<uint32_t>(f) + 1 + i),
                       kDisplayOrderUnset);
    }
  }

  const uint32_t e = order_entry(instance, tu);
  const uint16_t duration = guest::load_u16(base, instance + T::kDuration);
  guest::store_u16(base, e, duration);
  if (new_group || (t == 0 && position_of(base, order_entry(instance, 0)) == kDisplayOrderUnset)) {
    guest::store_u16(base, e + 2, 0);
  } else {
    for (uint32_t back = 1; back <= kDisplayOrderEntries; ++back) {
      const uint32_t earlier = order_entry(instance, tu - back);
      if (duration_of(base, earlier) != kDisplayOrderUnset) {
        guest::store_u16(
            base, e + 2,
            static_cast<uint16_t>(duration_of(base, earlier) + position_of(base, earlier)));
        break;
      }
    }
  }
  const uint16_t position = position_of(base, e);
  guest::store_u16(base, instance + T::kPosition, position);

  if (type == 3 && duration != 0 && reference != 0) {
    const auto after = static_cast<uint16_t>(duration + position);
    const uint32_t reference_t =
        guest::load_u32(base, reference + PictureBuffer::kTemporalReference);
    guest::store_u16(base, order_entry(instance, reference_t) + 2, after);
    guest::store_u16(base, reference + PictureBuffer::kPosition, after);
    ctx.r3 = instance;
    ctx.r4 = reference;
    sub_829C7738(ctx, base);
    update_statistics(ctx, base, instance, reference);
  }
}

// Time record of the picture entry r4 of the instance r3 from the entry's
// time code: its ticks less the instance's tick base, its ticks per second,
// valid; it becomes the latest record unless that one is later.
PPC_FUNC_IMPL(__imp__sub_829C7738) {
  const uint32_t instance = r32(ctx.r3);
  complete_record(ctx, base, instance, r32(ctx.r4) + PictureBuffer::kTimeRecord);
}

// Current picture's time record of the instance r3 from the current time
// code (+3492), valid, with its ticks less the tick base; it becomes the
// latest record unless that one is later.
PPC_FUNC_IMPL(__imp__sub_829C7C60) {
  const uint32_t instance = r32(ctx.r3);
  const uint32_t record = instance + T::kCurrentRecord;
  guest::copy_guest(base, record + TimeRecord::kCode, instance + T::kTimeCode, TimeCode::kSize);
  complete_record(ctx, base, instance, record);
}

// Keeps a copy of the current record of the instance r3 (+3700) while it lies
// before the first-output record.
PPC_FUNC_IMPL(__imp__sub_829C8028) {
  const uint32_t instance = r32(ctx.r3);
  const uint32_t current = instance + T::kCurrentRecord;
  if (word(base, current + TimeRecord::kTicks) <
      word(base, instance + T::kFirstOutput + TimeRecord::kTicks)) {
    guest::copy_guest(base, instance + T::kEarlyRecord, current, TimeRecord::kSize);
  }
}

// Gives the picture entry r4 the current record of the instance r3 and
// updates its display-order statistics.
PPC_FUNC_IMPL(__imp__sub_829C9818) {
  const uint32_t instance = r32(ctx.r3);
  const uint32_t entry = r32(ctx.r4);
  guest::copy_guest(base, entry + PictureBuffer::kTimeRecord, instance + T::kCurrentRecord,
                    TimeRecord::kSize);
  update_statistics(ctx, base, instance, entry);
}
