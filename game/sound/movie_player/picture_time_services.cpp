// The video component's copy of a picture's header time code and its
// display-order statistics. The statistics are not built yet: they report
// their call and write nothing.
#include "ppc/unbuilt_routine.h"
#include "sound/movie_player/picture_store_records.h"
#include "sound/movie_player/time_records.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// Captures the time code of the picture information r3 into the time code
// r4: the frame-rate code, the group's drop-frame flag, hours, minutes,
// seconds and pictures, the temporal position, the signed duration byte as a
// 16-bit word, and a half count of 0.
PPC_FUNC_IMPL(__imp__sub_829C7D18) {
  using namespace velra::game::movie_player;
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
// Updates the display-order statistics of the picture entry r4 of the
// instance r3.
PPC_FUNC_IMPL(__imp__sub_829C8400) { unbuilt_routine(ctx, base, 0x829C8400); }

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
